#include "app/EventHandler.h"

EventHandler::EventHandler() {}

EventHandler::~EventHandler() {}

void EventHandler::OnEvent(SDL_Event* event) {
    if (event == nullptr || FilterEvent(event)) return;
    switch (event->type) {
        case SDL_ACTIVEEVENT: {
            const SDL_ActiveEvent& a = event->active;
            if (a.state & SDL_APPMOUSEFOCUS) {
                if (a.gain)
                    OnMouseFocus();
                else
                    OnMouseBlur();
            }
            if (a.state & SDL_APPINPUTFOCUS) {
                if (a.gain) {
                    OnInputFocus();
                } else {
                    minimizing = (a.state & SDL_APPACTIVE) != 0;
                    OnInputBlur();
                    minimizing = false;
                }
            }
            if (a.state & SDL_APPACTIVE) {
                if (a.gain) {
                    ResetScreenMode();
                    OnRestore();
                } else {
                    OnMinimize();
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            usedJoystick = false;
            OnKeyDown(event->key.keysym.sym, event->key.keysym.mod, event->key.keysym.unicode);
            break;
        case SDL_KEYUP:
            usedJoystick = false;
            OnKeyUp(event->key.keysym.sym, event->key.keysym.mod, event->key.keysym.unicode);
            break;
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event->motion;
            OnMouseMove(m.x, m.y, m.xrel, m.yrel, (m.state & 1) != 0, (m.state & 4) != 0, (m.state & 2) != 0, false);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            const SDL_MouseButtonEvent& b = event->button;
            if (b.button == SDL_BUTTON_LEFT)
                OnLButtonDown(b.x, b.y);
            else if (b.button == SDL_BUTTON_RIGHT)
                OnRButtonDown(b.x, b.y);
            else if (b.button == SDL_BUTTON_MIDDLE)
                OnMButtonDown(b.x, b.y);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event->button;
            if (b.button == SDL_BUTTON_LEFT)
                OnLButtonUp(b.x, b.y);
            else if (b.button == SDL_BUTTON_RIGHT)
                OnRButtonUp(b.x, b.y);
            else if (b.button == SDL_BUTTON_MIDDLE)
                OnMButtonUp(b.x, b.y);
            break;
        }
        case SDL_JOYAXISMOTION:
            usedJoystick = true;
            OnJoyAxis(event->jaxis.which, event->jaxis.axis, event->jaxis.value);
            break;
        case SDL_JOYBALLMOTION:
            usedJoystick = true;
            OnJoyBall(event->jball.which, event->jball.ball, event->jball.xrel, event->jball.yrel);
            break;
        case SDL_JOYHATMOTION:
            usedJoystick = true;
            OnJoyHat(event->jhat.which, event->jhat.hat, event->jhat.value);
            break;
        case SDL_JOYBUTTONDOWN:
            usedJoystick = true;
            OnJoyButtonDown(event->jbutton.which, event->jbutton.button);
            break;
        case SDL_JOYBUTTONUP:
            usedJoystick = true;
            OnJoyButtonUp(event->jbutton.which, event->jbutton.button);
            break;
        case SDL_QUIT:
        case SDL_SYSWMEVENT:
            break;  // the main loop ends on quit before dispatching
        case SDL_VIDEORESIZE:
            OnResize(event->resize.w, event->resize.h);
            break;
        case SDL_VIDEOEXPOSE:
            OnExpose();
            break;
        default:  // no event, the reserved types and every user type
            OnUser(event->type, event->user.code, event->user.data1, event->user.data2);
            break;
    }
}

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
