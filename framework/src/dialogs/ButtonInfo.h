// The record of a button that an image dialog adds each time it is shown: the picture,
// where it goes, the item id and its role. The role is also the button's exit code: 1
// makes it the dialog's Enter-key item, 2 its Escape-key item.
#pragma once

#include "foundation/FrPoint.h"

class Image;

class ButtonInfo {
public:
    ButtonInfo(Image* image, FrPoint position, int id, int role);

    Image* image;  // not owned
    FrPoint position;
    int id;
    int role;
};
