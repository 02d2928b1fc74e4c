#include "media/ImageResources.h"

#include "media/ImageResource.h"
#include "media/ImageResourceAsset.h"
#include "media/ScrambledCopyWriter.h"


ImageResources* ImageResources::_self = nullptr;

ImageResources::ImageResources(const std::string& listFile, const std::string& defaultSection, bool quiet)
    : AssetManager(listFile, defaultSection, quiet), _copies(std::make_unique<ScrambledCopyWriter>()) {
    SetName("ImageResources");
    TYVO_ASSERT(_self == NULL);
    _self = this;
}

ImageResources::~ImageResources() {
    if (_self == this) _self = nullptr;
    // Images of missing pictures may outlive the store: the last of them deletes it.
    if (ImageResource* placeholder = _placeholder.exchange(nullptr)) placeholder->Drop(true);
    _copies.reset();
}

Asset* ImageResources::LoadAsset(ConfigFile* cfg, const std::string& section, const std::string& key) {
    if (Asset* loaded = GetAsset(key)) return loaded;
    ImageResource* sheet = cfg == nullptr ? nullptr : cfg->NewImageResource(section, key);
    if (sheet == nullptr) {
        // Code 0: a missing picture is a data fault, never a reason to stop the game.
        DebugVar2(DEBUG_INFO, "No image for %s in section %s; nothing stored", key.c_str(), section.c_str());
        return nullptr;
    }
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
    if (_self != nullptr) _self->LockAsset(key);
}

void ImageResources::Unlock(const std::string& key) {
    if (key.empty() || _self == nullptr) return;
    _self->UnlockAsset(key);
}

int ImageResources::ReferenceCount(const std::string& key) {
    return _self == nullptr ? 0 : _self->ReferenceCountAsset(key);
}
