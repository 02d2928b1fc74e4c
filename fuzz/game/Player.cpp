/*
 * Turns the fuzz input's next numbers into SDL events and pushes them onto SDL's queue, where the
 * game finds them on its next poll. Each event first picks its kind, then reads what that kind
 * needs; mouse and stick events share one helper for their position, which aims mostly at things
 * that can react. Input is consumed strictly in order, so adding, dropping or swapping a read
 * changes what every later number of a saved input means.
 */
#include "game/Player.h"

#include "game/Game.h"
#include "game/Input.h"

#include <SDL.h>

namespace gamefuzz {

namespace {

// A point on something: a board sprite, the dialog's button, the menu's start button, or
// anywhere.
void Point(int& x, int& y) {
    // One byte serves twice: its range picks the sort of target, its value the target itself and
    // the offset on it.
    const int p = g_in.Byte();
    const int n = static_cast<int>(g->board.size());
    if (p < 160 && n > 0) {
        if (CastMember* m = g->board[p % n].get()) {
            // On the dialog, its items one under another: the button, the box, the slider.
            const bool dialog = m->AsDialog() != nullptr;
            // Here p is below 160, so p >> 5 runs from 0 to 4: p = 100 gives 3, a point 24 across
            // a sprite, or 57 down a dialog.
            x = m->GetX() + 12 + (dialog ? 0 : (p >> 5) * 4);
            y = m->GetY() + 12 + (dialog ? (p >> 5) * 15 : 0);
            return;
        }
    }
    // Smaller values land here too when the board is empty or the chosen slot holds no sprite.
    if (p < 200) {  // the menu's buttons, a receiver, a corner
        const int spots[][2] = {{110, 210}, {110, 260}, {300, 230}, {380, 290},
                                {30, 210},  {30, 260},  {170, 210}, {170, 260}};
        x = spots[p % 8][0];
        y = spots[p % 8][1];
        return;
    }
    // Two fresh bytes reach up to 382 across and 318 down.
    x = g_in.Byte() * 3 / 2;
    y = g_in.Byte() * 5 / 4;
}

}  // namespace

void PlayerEvents() {
    const int count = g_in.Pick(4);
    for (int i = 0; i < count; ++i) {
        SDL_Event e{};
        int x = 0, y = 0;
        switch (g_in.Pick(kEventKinds)) {
            case kMotion:
            case kMotion + 1:
                Point(x, y);
                e.type = SDL_MOUSEMOTION;
                e.motion.x = Uint16(x);
                e.motion.y = Uint16(y);
                e.motion.state = g_in.Pick(2) ? SDL_BUTTON(1) : 0;
                break;
            case kDown:
            case kDown + 1:
                Point(x, y);
                e.type = SDL_MOUSEBUTTONDOWN;
                e.button.button = Uint8(1 + g_in.Pick(3));
                e.button.x = Uint16(x);
                e.button.y = Uint16(y);
                break;
            case kUp:
            case kUp + 1:
                Point(x, y);
                e.type = SDL_MOUSEBUTTONUP;
                e.button.button = Uint8(1 + g_in.Pick(3));
                e.button.x = Uint16(x);
                e.button.y = Uint16(y);
                break;
            case kKey:
            case kKey + 1: {
                static const SDLKey keys[] = {SDLK_RETURN, SDLK_ESCAPE, SDLK_DELETE, SDLK_UP, SDLK_DOWN,
                                              SDLK_a,      SDLK_b,      SDLK_SPACE,  SDLK_p,  SDLK_BACKSPACE};
                const SDLKey k = keys[g_in.Pick(10)];
                e.type = g_in.Pick(2) ? SDL_KEYUP : SDL_KEYDOWN;
                e.key.keysym.sym = k;
                // The arrow keys' codes lie above 127, so they carry no character.
                e.key.keysym.unicode = Uint16(k < 128 ? k : 0);
                break;
            }
            case kActive:
                e.type = SDL_ACTIVEEVENT;
                e.active.gain = Uint8(g_in.Pick(2));
                // One of SDL's three focus bits: mouse, input or active.
                e.active.state = Uint8(1 << g_in.Pick(3));
                break;
            case kStick:
                // The stick moves the game's stick cursor to a point, then acts there.
                e.type = Uint8(SDL_JOYAXISMOTION + g_in.Pick(5));
                e.jaxis.value = Sint16(g_in.Byte() * 256 - 32768);
                // Written straight into the game's state, so the cursor has moved before the
                // queued event is read.
                Point(g->stickX, g->stickY);
                break;
            case kUser:
                e.type = Uint8(SDL_USEREVENT + g_in.Pick(2));
                break;
            case kWindow:
                // The quit, the window resized, or uncovered.
                switch (g_in.Pick(8)) {
                    case 0: e.type = SDL_QUIT; break;
                    case 7:
                        e.type = SDL_VIDEORESIZE;
                        e.resize.w = 400;
                        e.resize.h = 300;
                        break;
                    default: e.type = SDL_VIDEOEXPOSE; break;
                }
                break;
        }
        // SDL copies the event, so the local may go; a full queue drops it.
        SDL_PushEvent(&e);
    }
}

}  // namespace gamefuzz
