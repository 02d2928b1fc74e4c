// The asset of the image store: one sprite sheet, owned.
#pragma once

#include "media/Asset.h"

class ImageResource;

class ImageResourceAsset : public Asset {
public:
    explicit ImageResourceAsset(ImageResource* sheet);
    ~ImageResourceAsset() override;
    // Deletes the sheet (when there is one) and forgets it.
    void Delete() override;

    ImageResource* GetSheet() const { return static_cast<ImageResource*>(_data); }
};
