#include "media/ImageResourceAsset.h"

#include "media/ImageResource.h"

ImageResourceAsset::ImageResourceAsset(ImageResource* sheet) : Asset(sheet) {}

ImageResourceAsset::~ImageResourceAsset() { ImageResourceAsset::Delete(); }

void ImageResourceAsset::Delete() {
    delete static_cast<ImageResource*>(_data);
    _data = nullptr;
}
