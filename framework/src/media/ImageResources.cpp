#include "media/ImageResources.h"

#include "foundation/FailedFiles.h"
#include "foundation/Mutex.h"
#include "media/ImageResource.h"
#include "media/ImageResourceAsset.h"
#include "media/ScrambledCopyWriter.h"

#include <map>

namespace {

// The keys whose picture did not load, each with whether a lock of it has been said to
// find nothing. A sprite locks its key each time it is made: a key whose load failure
// was logged says so once, not once per sprite.
Mutex g_failedKeysLock;
std::map<std::string, bool> g_failedKeys TYVO_GUARDED_BY(g_failedKeysLock);

void NoteFailedKey(const std::string& key, bool failed) {
    const Mutex::Hold guard(g_failedKeysLock);
    if (!failed) {
        g_failedKeys.erase(key);
        return;
    }
    // Bounded for games that ask for endless generated keys.
    if (g_failedKeys.size() >= 4096) g_failedKeys.clear();
    g_failedKeys.emplace(key, false);
}

// False when the key failed to load and a lock of it was already said to find nothing.
bool MaySayLockFindsNothing(const std::string& key) {
    const Mutex::Hold guard(g_failedKeysLock);
    auto it = g_failedKeys.find(key);
    if (it == g_failedKeys.end()) return true;
    if (it->second) return false;
    it->second = true;
    return true;
}

}  // namespace


ImageResources* ImageResources::_self = nullptr;

ImageResources::ImageResources(const std::string& listFile, const std::string& defaultSection, bool quiet)
    : AssetManager(listFile, defaultSection, quiet), _copies(std::make_unique<ScrambledCopyWriter>()) {
    SetName("ImageResources");
    TYVO_ASSERT(_self == NULL);
    _self = this;
}

ImageResources::~ImageResources() {
    if (_self == this) _self = nullptr;
    {
        const Mutex::Hold guard(g_failedKeysLock);
        g_failedKeys.clear();
    }
    // Images of missing pictures may outlive the store: the last of them deletes it.
    if (ImageResource* placeholder = _placeholder.exchange(nullptr)) placeholder->Drop(true);
    _copies.reset();
}

Asset* ImageResources::LoadAsset(ConfigFile* cfg, const std::string& section, const std::string& key) {
    if (Asset* loaded = GetAsset(key)) return loaded;
    const unsigned long repeats = FailedFiles::RepeatsOnThisThread();
    ImageResource* sheet = cfg == nullptr ? nullptr : cfg->NewImageResource(section, key);
    if (sheet == nullptr) {
        NoteFailedKey(key, true);
        // Code 0: a missing picture is a data fault, never a reason to stop the game. A
        // picture that failed before, unchanged since, was named then.
        if (FailedFiles::RepeatsOnThisThread() == repeats)
            DebugVar2(DEBUG_INFO, "No image for %s in section %s; nothing stored", key.c_str(), section.c_str());
        return nullptr;
    }
    NoteFailedKey(key, false);
    return StoreAsset(key, new ImageResourceAsset(sheet));
}

ImageResource* ImageResources::Placeholder() {
    ImageResource* sheet = _placeholder.load(std::memory_order_acquire);
    if (sheet != nullptr) return sheet;
    // Built outside any lock; should two threads race here, one sheet is kept.
    auto* made = new ImageResource(1, 1, 1, 1, nullptr, false);
    made->MarkCounted();
    made->Hold();
    if (_placeholder.compare_exchange_strong(sheet, made, std::memory_order_acq_rel)) return made;
    delete made;
    return sheet;
}

bool ImageResources::IsPlaceholder(const ImageResource* sheet) {
    ImageResources* self = _self;
    return sheet != nullptr && self != nullptr && sheet == self->_placeholder.load(std::memory_order_acquire);
}

ImageResource* ImageResources::Get(const std::string& key) {
    ImageResources* self = _self;
    if (self == nullptr) {
        Debug log;
        log.DebugVar2(DEBUG_INFO, "ImageResources::Get(%s) without an image store", key.c_str());
        return nullptr;
    }
    auto* sheet = static_cast<ImageResource*>(self->GetData(key));
    return sheet != nullptr ? sheet : self->Placeholder();
}

void ImageResources::Load(const std::string& section) {
    TYVO_ASSERT(_self);
    _self->LoadAssets(section);
}

void ImageResources::LoadOne(const std::string& section, const std::string& key) {
    TYVO_ASSERT(_self);
    _self->LoadOneAsset(section, key);
}

void ImageResources::Purge(const std::string& section) {
    TYVO_ASSERT(_self);
    _self->PurgeAssets(section);
}

void ImageResources::DebugDump() {
    TYVO_ASSERT(_self);
    _self->DebugDumpAssets();
}

void ImageResources::Lock(const std::string& key) {
    ImageResources* self = _self;
    if (self == nullptr) return;
    if (self->GetAsset(key) == nullptr && !MaySayLockFindsNothing(key)) return;
    self->LockAsset(key);
}

void ImageResources::Unlock(const std::string& key) {
    if (key.empty() || _self == nullptr) return;
    _self->UnlockAsset(key);
}

int ImageResources::ReferenceCount(const std::string& key) {
    return _self == nullptr ? 0 : _self->ReferenceCountAsset(key);
}
