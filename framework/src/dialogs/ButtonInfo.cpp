/*
 * Stores the four values as given, copying only the image pointer.
 */
#include "dialogs/ButtonInfo.h"

ButtonInfo::ButtonInfo(Image* image_, FrPoint position_, int id_, int role_)
    : image(image_), position(position_), id(id_), role(role_) {}
