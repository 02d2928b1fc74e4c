// The shared image store: sprite sheets loaded once by key and shared by every image that
// shows them. This is its lookup, which images made from a key go through; the store
// itself (loading from the image index, locks and purges) is built on it.
#pragma once

#include <string>

class ImageResource;

class ImageResources {
public:
    // The sheet stored under key, or null while no store exists.
    static ImageResource* Get(const std::string& key);

protected:
    // The one store, or null.
    static ImageResources* _self;
};
