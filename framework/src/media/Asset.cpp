#include "media/Asset.h"

#include "foundation/Debug.h"

#include <cassert>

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
    assert(_referenceCount >= 0);
    // Without assertions, one stray unlock must not turn the next lock into a no-op.
    if (_referenceCount < 0) _referenceCount = 0;
}
