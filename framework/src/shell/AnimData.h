// One sprite of the keyframe splash as "cfg/splashanim.cfg" lists it under [animations]:
// its picture, starting look and frame cycling. Each field is named after the key that
// fills it ("anim<i>img" fills img, and so on). A plain record filled by
// SpriteRunnerConfigFile, which owns it.
#pragma once

#include "foundation/FrPoint.h"

#include <string>

class AnimData {
public:
    AnimData();
    ~AnimData();

    // Path of the picture; "0" when the entry names none (the sprite then gets none of
    // the settings below).
    std::string img;
    // Equal cells side by side in one row.
    int frames = 1;
    FrPoint pos;
    // Kept for the game; the splash's default set-up does not apply it.
    FrPoint shadow;
    int pri = 5;
    // 0 no cycling (frame 0 shown), below 0 endless, above 0 that many passes.
    int loops = 0;
    // Milliseconds per frame while cycling.
    int speed = 0;
    int begindelay = 0;
    int loopdelay = 0;
    // 1 colour key from the top-left pixel, 2 the file's own alpha, else no setting.
    int transparency = 1;
    int alpha = 255;
    bool visible = true;
    bool smooth = true;
    float scale = 1.0f;
    // Degrees: turned to at once, or by this much every rotmillis ms when that is above 0.
    float rotation = 0.0f;
    int rotmillis = 0;
    // Frames to cycle through, comma-separated, or one frame to show; empty for none.
    std::string sequence;
    // "h" or "v" mirrors the sprite; anything else leaves it.
    std::string mirror;
};
