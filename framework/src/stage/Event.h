// One queued input event of a screen. The screen queues mouse events as they arrive and
// hands them to its cast in the next frame, oldest first.
#pragma once

#include "foundation/Debug.h"

#include <SDL.h>

#include <cstdint>

// The mouse event kinds a screen queues.
enum EventType {
    EVENT_MOUSE_DOWN = 1,
    EVENT_MOUSE_UP = 2,
    EVENT_MOUSE_MOVE = 3,
    // A move with a button held.
    EVENT_MOUSE_DRAG = 4,
};

class Event : public Debug {
public:
    // A mouse event; the form the screen queues.
    Event(int type, int x, int y, int button);
    Event(int type, int x, int y, int joystickDatum, int button);
    Event(int type, SDLKey& key);
    explicit Event(int type);

    int GetType() const { return _type; }
    int GetX() const { return _x; }
    int GetY() const { return _y; }
    int GetButtonNum() const { return _button; }
    int GetJoyData() const { return _joystickDatum; }
    SDLKey& GetKey() { return _key; }

private:
    int32_t _type;
    int32_t _x;
    int32_t _y;
    int32_t _button;
    SDLKey _key = SDLK_UNKNOWN;
    int32_t _joystickDatum = -1;
};
