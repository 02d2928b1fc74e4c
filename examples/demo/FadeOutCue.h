// Hears a screen fade and runs one function when the fade-out has reached black. The
// screen keeps a plain pointer to its fade listener: the owner keeps this object as long
// as the screen it fades.
#pragma once

#include "stage/CueListener.h"

#include <functional>

class FadeOutCue : public CueListener {
public:
    explicit FadeOutCue(std::function<void()> atBlack);
    using CueListener::Cue;
    void Cue(CastMember* member, int kind, int value) override;

private:
    std::function<void()> _atBlack;
};
