#pragma once

#include "foundation/Listener.h"

class AnimationManager;

// Told that the pointer is inside a screen.
class MouseInsideListener : public Listener {
public:
    MouseInsideListener() {}
    virtual ~MouseInsideListener() {}

    virtual void AnimManagerMouseInside(AnimationManager* /*manager*/) {}
};
