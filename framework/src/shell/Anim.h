// One animation of the menu screen: a button record (picture, position, shadow, priority,
// opacity) with the looping it runs. A plain record; like its base it never deletes the
// picture, which belongs to the configuration that loaded it.
#pragma once

#include "shell/MenuScreenButton.h"

#include <string>

class Anim : public MenuScreenButton {
public:
    Anim();
    ~Anim();

    // An animation configuration file; when set, the sprite is built from that file
    // instead of from this record.
    std::string config;
    // Frames laid out as the columns of one row of the picture.
    int frames = 0;
    int loops = 0;
    int speed = 0;
    int beginDelay = 0;
    int loopDelay = 0;
    // Draw the picture with its colour key.
    bool transparency = false;
};
