#pragma once

#include "foundation/Listener.h"

// Sees a screen's pointer moves and drags before its cast does, in the
// screen's coordinates. Answering true keeps the event from the cast.
class MouseMoveListener : public Listener {
public:
    MouseMoveListener() {}
    virtual ~MouseMoveListener() {}

    // A true answer keeps the move (and a drag) from the cast.
    virtual bool MouseMoved(int /*x*/, int /*y*/) { return false; }
    // A true answer keeps the drag from the cast.
    virtual bool MouseDragged(int /*x*/, int /*y*/) { return false; }
};
