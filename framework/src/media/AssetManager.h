// A store of loaded objects shared by key: the map of assets, the index file that says
// how each key is built, and the load, lock and purge operations. A subclass supplies
// the asset type by overriding LoadAsset; the base class can load nothing by itself.
//
// Threads: the map is guarded by a lock, so a loading thread may fill one section while
// the main thread reads others. Objects are built outside the lock (decoding is slow).
// The lock does not make an object outlive a purge: a section must not be purged while
// another thread still uses or loads its objects.
#pragma once

#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class Asset;

class AssetManager : public Debug {
public:
    // The index is read with neither pauses nor a required scrambled form; `quiet` keeps
    // a missing index out of the log.
    AssetManager(const std::string& listFile, const std::string& defaultSection, bool quiet);
    // Deletes every asset.
    ~AssetManager() override;

    // Deletes every asset (and its object), first key first.
    virtual void DeleteAll();
    // The object under key; one not loaded yet is loaded from the default section.
    // Null when nothing can be built for the key.
    virtual void* GetData(const std::string& key);
    // Loads every key of `section` of cfg that is not loaded yet, pausing 1 ms after each
    // load; keys that give nothing are passed over.
    virtual void LoadAssets(ConfigFile* cfg, const std::string& section);
    // The same over the store's own index.
    virtual void LoadAssets(const std::string& section);
    // The asset under key, or null when it is not loaded.
    virtual Asset* GetAsset(const std::string& key);
    // Builds and stores the asset of one entry; the base class has no asset type: null.
    virtual Asset* LoadAsset(ConfigFile* cfg, const std::string& section, const std::string& key);
    // Loads key from `section` of the index and purges the rest of the section, so that of
    // that section only key (besides locked and unpurgable assets) stays loaded.
    virtual Asset* LoadOneAsset(const std::string& section, const std::string& key);

    // Lock counts: a locked asset survives purges until every lock is undone.
    void LockAsset(const std::string& key);
    void UnlockAsset(const std::string& key);
    int ReferenceCountAsset(const std::string& key);
    // Removes the assets listed in `section` of the index that are purgable, unlocked and
    // not shown (Asset::IsShown).
    void PurgeAssets(const std::string& section);
    void DebugDumpAssets();

    // The number of loaded assets.
    int AssetCount();

    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

protected:
    // The lock of the map. Every sprite made from a key looks its sheet up here, and an
    // uncontended std::mutex costs as much as the lookup itself; the lock is only ever
    // held for a map operation (never while an object is built), so a waiter just yields.
    class MapLock {
    public:
        void lock() {
            while (_held.exchange(true, std::memory_order_acquire))
                while (_held.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
        void unlock() { _held.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> _held{false};
    };
    using Guard = std::lock_guard<MapLock>;

    // Stores a newly built asset under key. When another thread stored one first, the new
    // one is deleted and the stored one kept; returns the asset now under key.
    Asset* StoreAsset(const std::string& key, Asset* asset);

    std::map<std::string, Asset*> _assets;
    ConfigFile _assetList;
    std::string _defaultSection;
    MapLock _lock;
};
