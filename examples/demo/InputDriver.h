// What feeds the demo with input when nobody sits at the keyboard. The game calls its
// driver once per frame, after the frame was stepped and painted; the driver looks at the
// game through DemoGame's accessors and answers with input pushed onto SDL's event queue,
// exactly as a player's clicks and keys arrive, so everything from the event loop on runs
// as in a played game. Drivers differ only in what they push: the scripted visit of
// --autoplay, the random player of --soak.
#pragma once

#include <SDL.h>

#include <string>

class DemoGame;

class InputDriver {
public:
    virtual ~InputDriver() = default;
    // One frame of the driver's work. Anything pushed here is handled in the next frame.
    virtual void Frame(DemoGame& game) = 0;

protected:
    // Input as SDL delivers it. A click is a move to the point, the press and the release:
    // the release in the same pass as the press, so a button sees a whole click. A move
    // holds no button; a drag is the press, moves with the left button held in their state
    // (PushDrag: a cast drags only on motion that says the button is down) and the release.
    static void PushMove(int x, int y);
    static void PushDrag(int x, int y);
    static void PushPress(int x, int y);
    static void PushRelease(int x, int y);
    static void PushClick(int x, int y);
    // A key pressed and released, with the character it types (0 for none).
    static void PushKey(SDLKey key, unsigned short character);
    // Each character of text typed in turn (letters, digits and blanks).
    static void PushText(const std::string& text);
};
