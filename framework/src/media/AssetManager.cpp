/*
 * Keeps loaded assets in a map by key and builds, locks and purges them. GetData and the load
 * calls go through LoadAsset, which a subclass overrides to build an asset and can end in
 * StoreAsset, where the first asset stored under a key wins. The map is touched only under the
 * lock, which is not recursive, so it is released before anything is built, deleted or logged.
 * Purging passes over assets with a lock count above 0.
 */
#include "media/AssetManager.h"

#include "media/Asset.h"

#include <SDL.h>

#include <vector>

AssetManager::AssetManager(const std::string& listFile, const std::string& defaultSection, bool quiet)
    : Debug("AssetManager"),
      _assetList(listFile, false, false, false, quiet),
      _defaultSection(defaultSection) {}

// The subclass part is already destroyed here, so a subclass's override of DeleteAll is not run.
AssetManager::~AssetManager() { AssetManager::DeleteAll(); }

void AssetManager::DeleteAll() {
    for (;;) {
        Asset* asset = nullptr;
        {
            // Each turn detaches one asset under the lock and deletes it after release: a
            // destructor that called back into the store would otherwise spin forever.
            Guard guard(_lock);
            if (_assets.empty()) break;
            auto first = _assets.begin();
            asset = first->second;
            _assets.erase(first);
        }
        delete asset;
    }
}

Asset* AssetManager::GetAsset(const std::string& key) {
    Guard guard(_lock);
    auto it = _assets.find(key);
    return it == _assets.end() ? nullptr : it->second;
}

void* AssetManager::GetData(const std::string& key) {
    Asset* asset = GetAsset(key);
    // The lock is free between lookup and load, so two threads may both build the same key;
    // StoreAsset settles which one stays.
    if (asset == nullptr) asset = LoadAsset(&_assetList, _defaultSection, key);
    return asset == nullptr ? nullptr : asset->GetData();
}

Asset* AssetManager::LoadAsset(ConfigFile*, const std::string&, const std::string&) { return nullptr; }

Asset* AssetManager::StoreAsset(const std::string& key, Asset* asset) {
    Asset* kept = asset;
    {
        Guard guard(_lock);
        auto inserted = _assets.emplace(key, asset);
        if (!inserted.second) kept = inserted.first->second;
    }
    // The losing asset is deleted, so a caller must go on with the returned pointer, not the one
    // it passed in.
    if (kept != asset) delete asset;
    return kept;
}

void AssetManager::LoadAssets(ConfigFile* cfg, const std::string& section) {
    if (cfg == nullptr) return;
    std::vector<std::string> keys = cfg->GetKeysInSection(section);
    for (const std::string& key : keys) {
        if (GetAsset(key) != nullptr) continue;
        if (LoadAsset(cfg, section, key) == nullptr) continue;
        // Gives the main thread time to run while a loading thread fills the store.
        SDL_Delay(1);
    }
}

void AssetManager::LoadAssets(const std::string& section) { LoadAssets(&_assetList, section); }

Asset* AssetManager::LoadOneAsset(const std::string& section, const std::string& key) {
    Asset* asset = LoadAsset(&_assetList, section, key);
    // The lock count carries key through the purge of its own section, going from 0 to 1 and back
    // to 0. If the load failed, the section is purged all the same.
    if (asset != nullptr) LockAsset(key);
    PurgeAssets(section);
    if (asset != nullptr) UnlockAsset(key);
    return asset;
}

void AssetManager::LockAsset(const std::string& key) {
    if (key.empty()) return;
    {
        Guard guard(_lock);
        auto it = _assets.find(key);
        if (it != _assets.end()) {
            it->second->Increment();
            return;
        }
    }
    DebugOut("Attempt to lock asset that has not been loaded, " + key);
}

void AssetManager::UnlockAsset(const std::string& key) {
    if (key.empty()) return;
    Guard guard(_lock);
    auto it = _assets.find(key);
    // An unknown key is ignored silently, but a loaded one with a count of 0 trips the assertion
    // in Decrement.
    if (it != _assets.end()) it->second->Decrement();
}

int AssetManager::ReferenceCountAsset(const std::string& key) {
    Guard guard(_lock);
    auto it = _assets.find(key);
    return it == _assets.end() ? 0 : it->second->ReferenceCount();
}

int AssetManager::AssetCount() {
    Guard guard(_lock);
    return static_cast<int>(_assets.size());
}

void AssetManager::PurgeAssets(const std::string& section) {
    if (Verbose()) DebugVar2(DEBUG_DETAIL1, "Number of assets before purge = %d", AssetCount());
    int notPurged = 0;
    std::vector<std::string> keys = _assetList.GetKeysInSection(section);
    for (const std::string& key : keys) {
        Asset* asset = nullptr;
        {
            Guard guard(_lock);
            auto it = _assets.find(key);
            if (it != _assets.end() && it->second->IsPurgable() && !it->second->IsUsed() && !it->second->IsShown()) {
                asset = it->second;
                _assets.erase(it);
            }
        }
        if (asset == nullptr) {
            // Keys that were never loaded count too: of 10 keys with 4 loaded and 1 of those
            // locked, 3 are purged and 7 reported.
            ++notPurged;
            continue;
        }
        asset->Delete();
        delete asset;
        SDL_Delay(1);
    }
    if (Verbose()) {
        if (notPurged > 0) DebugVar2(DEBUG_DETAIL1, "Number of assets that failed to purge = %d", notPurged);
        DebugVar2(DEBUG_DETAIL1, "Number of assets after purge = %d", AssetCount());
    }
}

void AssetManager::DebugDumpAssets() {
    DebugOut("List of loaded assets: ");
    if (Verbose()) {
        // The keys are copied so that the slow logging runs without the lock.
        std::vector<std::string> keys;
        {
            Guard guard(_lock);
            for (const auto& entry : _assets) keys.push_back(entry.first);
        }
        for (const std::string& key : keys) DebugOut("--" + key + "--");
    }
    DebugOut("End list of loaded assets.");
    Debug::DebugFlush();
}
