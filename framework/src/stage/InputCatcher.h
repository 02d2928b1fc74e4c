#pragma once

#include "foundation/Listener.h"

#include "SDL_keyboard.h"

class CastMember;

// Sees every input event of a cast after its members; taken says whether a
// member took the event. The key hooks are asked only when no member took the
// key, and their answer becomes the cast's answer.
class InputCatcher : public Listener {
public:
    InputCatcher() {}
    virtual ~InputCatcher() {}

    virtual void MouseDown(int /*x*/, int /*y*/, int /*button*/, bool /*taken*/) {}
    virtual void MouseUp(int /*x*/, int /*y*/, int /*button*/, bool /*taken*/) {}
    virtual void MouseDrag(int /*x*/, int /*y*/, bool /*taken*/) {}
    virtual void MouseMove(int /*x*/, int /*y*/, bool /*taken*/) {}
    virtual void MouseHover(int /*x*/, int /*y*/, bool /*taken*/) {}
    virtual void MouseHoverEnded(int /*x*/, int /*y*/, bool /*taken*/) {}
    virtual void JoystickButtonDown(int /*x*/, int /*y*/, int /*button*/, bool /*taken*/) {}
    virtual void JoystickButtonUp(int /*x*/, int /*y*/, int /*button*/, bool /*taken*/) {}
    virtual void JoystickTriggerMove(int /*a*/, int /*b*/, bool /*taken*/) {}
    virtual void JoystickMove(int /*a*/, int /*b*/, int /*c*/, int /*d*/, bool /*taken*/) {}
    virtual bool KeyDown(SDLKey /*key*/, SDLMod /*mod*/, unsigned short /*character*/, bool /*alphanumeric*/) { return false; }
    virtual bool KeyUp(SDLKey /*key*/, SDLMod /*mod*/, unsigned short /*character*/, bool /*alphanumeric*/) { return false; }
    // A click (dragged false, someContained true) or a drop (dragged true;
    // someContained: some receiver contained the member but refused it)
    // found no receiver.
    virtual void NoReceiverAccepts(CastMember* /*member*/, bool /*dragged*/, bool /*someContained*/) {}
};
