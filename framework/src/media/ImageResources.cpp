#include "media/ImageResources.h"

ImageResources* ImageResources::_self = nullptr;

ImageResource* ImageResources::Get(const std::string&) {
    // Without a store no key has a sheet.
    return nullptr;
}
