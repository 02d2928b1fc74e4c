#pragma once

#include "foundation/Listener.h"

// Told about clicks and hovering on buttons and clickable sprites, by the
// sprite's id. Every hook does nothing by default: override what you need.
class ButtonListener : public Listener {
public:
    ButtonListener() {}
    virtual ~ButtonListener() {}

    // The sprite with this id was clicked with this mouse button.
    virtual void ButtonClicked(int /*id*/, int /*button*/) {}
    // The pointer entered (true) or left (false) the button.
    virtual void OnButtonOver(int /*id*/, bool /*over*/) {}
    // A press on the button was released, whether or not it became a click.
    virtual void OnMouseUp(int /*id*/) {}
};
