#include "media/ImageResourceAsset.h"

#include "media/ImageResource.h"

ImageResourceAsset::ImageResourceAsset(ImageResource* sheet) : Asset(sheet) {
    if (sheet != nullptr) {
        sheet->MarkCounted();
        sheet->Hold();
    }
}

ImageResourceAsset::~ImageResourceAsset() { ImageResourceAsset::Delete(); }

void ImageResourceAsset::Delete() {
    // An image may still show the sheet: it then goes with the last such image.
    if (ImageResource* sheet = GetSheet()) sheet->Drop(true);
    _data = nullptr;
}

bool ImageResourceAsset::IsShown() const {
    const ImageResource* sheet = GetSheet();
    return sheet != nullptr && sheet->Holders() > 1;
}
