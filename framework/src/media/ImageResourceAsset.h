// The asset of the image store: one sprite sheet, owned and held (ImageResource::Hold).
#pragma once

#include "media/Asset.h"

class ImageResource;

class ImageResourceAsset : public Asset {
public:
    explicit ImageResourceAsset(ImageResource* sheet);
    ~ImageResourceAsset() override;
    // Lets go of the sheet (when there is one) and forgets it: the sheet is deleted now,
    // or by the last image that still shows it.
    void Delete() override;
    // An image shows the sheet.
    bool IsShown() const override;

    ImageResource* GetSheet() const { return static_cast<ImageResource*>(_data); }
};
