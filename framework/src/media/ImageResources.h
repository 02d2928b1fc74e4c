// The image store: the one AssetManager whose assets are sprite sheets, built from the
// entries of an image index (normally "cfg/images.cfg", section "images") and reached
// through static operations. The application object owns the single instance.
//
// Bad data never ends the program here: a key whose entry is missing or whose file does
// not load is logged and stored as nothing (a repaired file loads on a later request),
// Get then hands out a blank 1x1 placeholder sheet that the store owns and never purges,
// and Load passes over the key.
//
// While the store lives, the scrambled copies of the pictures loaded (through it or not)
// are written by its writer thread (ScrambledCopyWriter) instead of by the thread that
// loads them; the store's destructor waits until every one is written.
#pragma once

#include "media/AssetManager.h"

#include <atomic>
#include <memory>
#include <string>

class ImageResource;
class ScrambledCopyWriter;

class ImageResources : public AssetManager {
public:
    // There must be no other store at the same time.
    ImageResources(const std::string& listFile, const std::string& defaultSection, bool quiet);
    // Writes the scrambled copies still queued, then deletes every sheet; afterwards a new
    // store may be made.
    ~ImageResources() override;

    // An already loaded sheet is returned as it is; otherwise the sheet is built by cfg's
    // NewImageResource and stored. Null (logged) when the entry gives no sheet.
    Asset* LoadAsset(ConfigFile* cfg, const std::string& section, const std::string& key) override;

    // The sheet under key, loaded from the default section on first use; the placeholder
    // sheet when the key gives none. Null only when no store exists.
    static ImageResource* Get(const std::string& key);
    // Loads a whole section of the index (typically on the loading thread).
    static void Load(const std::string& section);
    // Loads key and purges every other unlocked sheet of the section.
    static void LoadOne(const std::string& section, const std::string& key);
    static void Purge(const std::string& section);
    static void DebugDump();
    // Lock counts; an empty key is ignored.
    static void Lock(const std::string& key);
    static void Unlock(const std::string& key);
    static int ReferenceCount(const std::string& key);

    // The blank sheet handed out for keys that give none; whether a sheet is it.
    static bool IsPlaceholder(const ImageResource* sheet);

private:
    ImageResource* Placeholder();

    static ImageResources* _self;
    std::atomic<ImageResource*> _placeholder{nullptr};
    std::unique_ptr<ScrambledCopyWriter> _copies;
};
