// One button of the menu screen as its configuration describes it: the picture, where it
// stands, its shadow, priority and opacity, and whether clicks test its pixels. A plain
// record; the configuration that fills it owns the picture, so the record never deletes it.
#pragma once

#include "foundation/FrPoint.h"

class Image;

class MenuScreenButton {
public:
    MenuScreenButton();
    ~MenuScreenButton();

    // Null when the configuration names no picture.
    Image* img = nullptr;
    FrPoint pos;
    FrPoint shadow;
    int pri = 0;
    // 255 = opaque.
    int alpha = 255;
    // Handed to the sprite's per-pixel hit testing.
    bool perPixelAccuracy = false;
};
