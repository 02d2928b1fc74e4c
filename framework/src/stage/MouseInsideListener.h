#pragma once

class AnimationManager;

// Told that the pointer is inside a screen.
class MouseInsideListener {
public:
    MouseInsideListener() {}
    virtual ~MouseInsideListener() {}

    virtual void AnimManagerMouseInside(AnimationManager* /*manager*/) {}
};
