// One command of the keyframe splash, filed under its frame by the splash script: which
// sprite (its place in the splash file's sprite list), the command code and its argument
// text (the key of the "frame%05d-%05d" section line; the code is the line's value).
#pragma once

#include "foundation/Lifeline.h"

#include <string>

class KeyframeChange {
public:
    KeyframeChange();
    ~KeyframeChange();

    int sprite = 0;
    int code = 0;
    std::string argument;

    // A command of the frame being played may replace or delete changes of that frame: the
    // walk over them watches each one.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }

private:
    Lifeline _lifeline;
};
