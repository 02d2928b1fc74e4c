// A small owning list of images, offered to games.
#pragma once

#include "foundation/Debug.h"

#include <vector>

class Image;

class ImageSet : public Debug {
public:
    ImageSet();
    // Deletes every image still in the set.
    ~ImageSet() override;

    // Appends img; the set owns it from now on.
    void AddImage(Image* img);
    // The i-th image; i must be below ImageCount().
    Image* GetImage(int i) { return _images[static_cast<size_t>(i)]; }
    int ImageCount() const { return static_cast<int>(_images.size()); }
    // Index of the first entry that is img, or -1.
    int FindImage(Image* img) const;
    bool HasImage(Image* img) const { return FindImage(img) >= 0; }
    // Takes the first entry that is img out of the set without deleting the image.
    void RemoveImage(Image* img);

    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;

private:
    std::vector<Image*> _images;
};
