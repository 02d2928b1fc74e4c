/*
 * Routes one SDL event to one or more virtual handlers. Control enters at OnEvent, passes
 * FilterEvent and then a switch on the event type; the handlers below it are empty, so a derived
 * class overrides just those it needs. Handler calls that have more work after them go through
 * CallOut, whose result decides whether the dispatch may still touch this object; closing calls go
 * through CallOutLast, with nothing but the return behind them. Two flags, usedJoystick and
 * minimizing, are written before the handler runs, so an override already sees their value for the
 * current event.
 */
#include "app/EventHandler.h"

#include "foundation/CallOut.h"

EventHandler::EventHandler() {}

EventHandler::~EventHandler() {}

void EventHandler::OnEvent(SDL_Event* event) {
    if (event == nullptr) return;
    // Every handler is the game's, and the game may end the application from any of them:
    // the dispatch touches nothing after a handler but a further handler of the same
    // event, and only while the application is still there.
    bool consumed = false;
    // The result lands in a local, so reading it needs no member. A consumed event returns before
    // the switch and so leaves usedJoystick unchanged too.
    if (!CallOut([&] { consumed = FilterEvent(event); }, this) || consumed) return;
    switch (event->type) {
        case SDL_ACTIVEEVENT: {
            // Copied, because several handlers can run off this one event and the later bit tests
            // must not depend on what an earlier handler did to the caller's event.
            const SDL_ActiveEvent a = event->active;
            if (a.state & SDL_APPMOUSEFOCUS) {
                if (a.gain) {
                    if (!CallOut([&] { OnMouseFocus(); }, this)) return;
                } else if (!CallOut([&] { OnMouseBlur(); }, this)) {
                    return;
                }
            }
            // Separate tests, not alternatives, as one event can carry several bits: state 6
            // (input focus 2 + active 4) with gain 0 runs OnInputBlur and then OnMinimize.
            if (a.state & SDL_APPINPUTFOCUS) {
                if (a.gain) {
                    if (!CallOut([&] { OnInputFocus(); }, this)) return;
                } else {
                    minimizing = (a.state & SDL_APPACTIVE) != 0;
                    if (!CallOut([&] { OnInputBlur(); }, this)) return;
                    // Reached only when CallOut reported the object still there; clearing the flag
                    // after a deletion would write to freed memory.
                    minimizing = false;
                }
            }
            if (a.state & SDL_APPACTIVE) {
                if (a.gain) {
                    // Comes before OnRestore, so an override that restarts clocks and repaints
                    // there works on the screen as this step left it.
                    if (!CallOut([&] { ResetScreenMode(); }, this)) return;
                    CallOutLast([&] { OnRestore(); });
                } else {
                    CallOutLast([&] { OnMinimize(); });
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // Set ahead of the call, since no member may be touched once the handler has run.
            usedJoystick = false;
            CallOutLast([&] { OnKeyDown(event->key.keysym.sym, event->key.keysym.mod, event->key.keysym.unicode); });
            break;
        case SDL_KEYUP:
            usedJoystick = false;
            CallOutLast([&] { OnKeyUp(event->key.keysym.sym, event->key.keysym.mod, event->key.keysym.unicode); });
            break;
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event->motion;
            // SDL gives button n the bit 1 << (n - 1): left 1, middle 2, right 4. State 5
            // therefore means left and right held, middle up.
            const bool left = (m.state & 1) != 0, right = (m.state & 4) != 0, middle = (m.state & 2) != 0;
            CallOutLast([&] { OnMouseMove(m.x, m.y, m.xrel, m.yrel, left, right, middle, false); });
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            const SDL_MouseButtonEvent& b = event->button;
            // Other button numbers, such as the wheel's 4 and 5, match no branch and are dropped.
            if (b.button == SDL_BUTTON_LEFT)
                CallOutLast([&] { OnLButtonDown(b.x, b.y); });
            else if (b.button == SDL_BUTTON_RIGHT)
                CallOutLast([&] { OnRButtonDown(b.x, b.y); });
            else if (b.button == SDL_BUTTON_MIDDLE)
                CallOutLast([&] { OnMButtonDown(b.x, b.y); });
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event->button;
            if (b.button == SDL_BUTTON_LEFT)
                CallOutLast([&] { OnLButtonUp(b.x, b.y); });
            else if (b.button == SDL_BUTTON_RIGHT)
                CallOutLast([&] { OnRButtonUp(b.x, b.y); });
            else if (b.button == SDL_BUTTON_MIDDLE)
                CallOutLast([&] { OnMButtonUp(b.x, b.y); });
            break;
        }
        case SDL_JOYAXISMOTION:
            usedJoystick = true;
            CallOutLast([&] { OnJoyAxis(event->jaxis.which, event->jaxis.axis, event->jaxis.value); });
            break;
        case SDL_JOYBALLMOTION:
            usedJoystick = true;
            CallOutLast(
                [&] { OnJoyBall(event->jball.which, event->jball.ball, event->jball.xrel, event->jball.yrel); });
            break;
        case SDL_JOYHATMOTION:
            usedJoystick = true;
            // The hat value is a bit mask of directions, so a diagonal sets two bits: up 1 + right
            // 2 = 3.
            CallOutLast([&] { OnJoyHat(event->jhat.which, event->jhat.hat, event->jhat.value); });
            break;
        case SDL_JOYBUTTONDOWN:
            usedJoystick = true;
            CallOutLast([&] { OnJoyButtonDown(event->jbutton.which, event->jbutton.button); });
            break;
        case SDL_JOYBUTTONUP:
            usedJoystick = true;
            CallOutLast([&] { OnJoyButtonUp(event->jbutton.which, event->jbutton.button); });
            break;
        case SDL_QUIT:
        case SDL_SYSWMEVENT:
            break;  // the main loop ends on quit before dispatching
        case SDL_VIDEORESIZE:
            CallOutLast([&] { OnResize(event->resize.w, event->resize.h); });
            break;
        case SDL_VIDEOEXPOSE:
            CallOutLast([&] { OnExpose(); });
            break;
        default:  // no event, the reserved types and every user type
            // The user fields are read whatever the type, and mean something only for events
            // pushed as user events; an override should test the type first.
            CallOutLast([&] { OnUser(event->type, event->user.code, event->user.data1, event->user.data2); });
            break;
    }
}

// False lets the event go on to its handler; an override returning true stops it there.
bool EventHandler::FilterEvent(SDL_Event*) { return false; }
void EventHandler::OnInputFocus() {}
void EventHandler::OnInputBlur() {}
void EventHandler::OnMouseFocus() {}
void EventHandler::OnMouseBlur() {}
void EventHandler::ResetScreenMode() {}
void EventHandler::OnMinimize() {}
void EventHandler::OnRestore() {}
void EventHandler::OnKeyDown(SDLKey, SDLMod, unsigned short) {}
void EventHandler::OnKeyUp(SDLKey, SDLMod, unsigned short) {}
void EventHandler::OnMouseMove(unsigned short, unsigned short, short, short, bool, bool, bool, bool) {}
void EventHandler::OnLButtonDown(unsigned short, unsigned short) {}
void EventHandler::OnLButtonUp(unsigned short, unsigned short) {}
void EventHandler::OnRButtonDown(unsigned short, unsigned short) {}
void EventHandler::OnRButtonUp(unsigned short, unsigned short) {}
void EventHandler::OnMButtonDown(unsigned short, unsigned short) {}
void EventHandler::OnMButtonUp(unsigned short, unsigned short) {}
void EventHandler::OnJoyAxis(unsigned char, unsigned char, short) {}
void EventHandler::OnJoyButtonDown(unsigned char, unsigned char) {}
void EventHandler::OnJoyButtonUp(unsigned char, unsigned char) {}
void EventHandler::OnJoyHat(unsigned char, unsigned char, unsigned char) {}
void EventHandler::OnJoyBall(unsigned char, unsigned char, short, short) {}
void EventHandler::OnJoystickMove(unsigned char, unsigned char, unsigned char, short, short) {}
void EventHandler::OnJoystickButtonDown(unsigned char, unsigned char) {}
void EventHandler::OnJoystickButtonUp(unsigned char, unsigned char) {}
void EventHandler::OnJoystickTrigger(unsigned char, unsigned char, short, short) {}
void EventHandler::OnResize(int, int) {}
void EventHandler::OnExpose() {}
void EventHandler::OnUser(unsigned char, int, void*, void*) {}
