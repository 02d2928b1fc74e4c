#include "media/Asset.h"

#include "foundation/Debug.h"


Asset::Asset(void* data) : _data(data), _purgable(true), _referenceCount(0) {}

Asset::~Asset() {}

void Asset::Delete() {
    // The base class cannot know what _data points at, so freeing it here could only be
    // wrong; a concrete asset that forgot to override this leaks its object instead.
    Debug log;
    log.DebugVar2(DEBUG_ERROR, "Asset::Delete() virtual function call");
    Debug::DebugFlush();
    _data = nullptr;
}

void Asset::Increment() { ++_referenceCount; }

void Asset::Decrement() {
    --_referenceCount;
    TYVO_ASSERT(_referenceCount >= 0);
}
