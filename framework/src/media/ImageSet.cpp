/*
 * Keeps owned images in insertion order and finds them by comparing pointers, not pictures.
 */
#include "media/ImageSet.h"

#include "media/Image.h"

#include <algorithm>

ImageSet::ImageSet() : Debug("Image Set") {}

ImageSet::~ImageSet() {
    while (!_images.empty()) {
        Image* img = _images.front();
        // Unlinked before the delete, so the loop always moves on to the next entry.
        _images.erase(_images.begin());
        delete img;
    }
}

void ImageSet::AddImage(Image* img) { _images.push_back(img); }

int ImageSet::FindImage(Image* img) const {
    auto it = std::find(_images.begin(), _images.end(), img);
    return it == _images.end() ? -1 : static_cast<int>(it - _images.begin());
}

void ImageSet::RemoveImage(Image* img) {
    auto it = std::find(_images.begin(), _images.end(), img);
    // Erasing end() would be undefined, so an absent image changes nothing; otherwise later
    // indices drop by one.
    if (it != _images.end()) _images.erase(it);
}
