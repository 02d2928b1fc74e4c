#pragma once

#include "foundation/Listener.h"

#include <string>

#include "SDL_keyboard.h"

class CastMember;

// Told about keys typed into a text-input sprite.
class KeyListener : public Listener {
public:
    KeyListener() {}
    virtual ~KeyListener() {}

    // Return or keypad Enter was pressed; text is what the input shows.
    virtual void OnEnterKey(CastMember* /*input*/, std::string /*text*/) {}
    // A key changed or was offered to the input; text is what it shows afterwards.
    virtual void OnKeyDown(CastMember* /*input*/, SDLKey /*key*/, SDLMod /*mod*/, unsigned short /*character*/, bool /*alphanumeric*/, std::string /*text*/) {}
};
