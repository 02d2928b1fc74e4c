// Turns each SDL event the main loop hands over into one call of a named handler with the
// event's fields unpacked. Every handler is empty here: the framework overrides the ones it
// needs and a game may override any. Also remembers whether the player last used a
// joystick or the keyboard.
#pragma once

#include "app/Application.h"

class EventHandler : public Application {
public:
    EventHandler();
    ~EventHandler() override;

    // The dispatch: FilterEvent first (true consumes the event), then the handler of the
    // event's type. An active event tests its mouse-focus, input-focus and application
    // bits in that order, so iconifying reports OnInputBlur (with IsMinimizing() true)
    // before OnMinimize, and a restore OnInputFocus before ResetScreenMode and OnRestore.
    void OnEvent(SDL_Event* event) override;
    // True after a joystick event, false after a key event; mouse events leave it.
    bool UsedJoystick() const { return usedJoystick; }

    virtual bool FilterEvent(SDL_Event* event);
    virtual void OnInputFocus();
    virtual void OnInputBlur();
    virtual void OnMouseFocus();
    virtual void OnMouseBlur();
    virtual void ResetScreenMode();
    virtual void OnMinimize();
    virtual void OnRestore();
    virtual void OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode);
    virtual void OnKeyUp(SDLKey key, SDLMod mod, unsigned short unicode);
    virtual void OnMouseMove(unsigned short x, unsigned short y, short relX, short relY, bool left, bool right,
                             bool middle, bool other);
    virtual void OnLButtonDown(unsigned short x, unsigned short y);
    virtual void OnLButtonUp(unsigned short x, unsigned short y);
    virtual void OnRButtonDown(unsigned short x, unsigned short y);
    virtual void OnRButtonUp(unsigned short x, unsigned short y);
    virtual void OnMButtonDown(unsigned short x, unsigned short y);
    virtual void OnMButtonUp(unsigned short x, unsigned short y);
    virtual void OnJoyAxis(unsigned char device, unsigned char axis, short value);
    virtual void OnJoyButtonDown(unsigned char device, unsigned char button);
    virtual void OnJoyButtonUp(unsigned char device, unsigned char button);
    virtual void OnJoyHat(unsigned char device, unsigned char hat, unsigned char value);
    virtual void OnJoyBall(unsigned char device, unsigned char ball, short relX, short relY);
    // Hooks for derived classes; no SDL event leads to them.
    virtual void OnJoystickMove(unsigned char, unsigned char, unsigned char, short, short);
    virtual void OnJoystickButtonDown(unsigned char, unsigned char);
    virtual void OnJoystickButtonUp(unsigned char, unsigned char);
    virtual void OnJoystickTrigger(unsigned char, unsigned char, short, short);
    virtual void OnResize(int width, int height);
    virtual void OnExpose();
    virtual void OnUser(unsigned char type, int code, void* data1, void* data2);

protected:
    // True only during the OnInputBlur of an event that also iconifies the application.
    bool minimizing = false;
    bool usedJoystick = false;
};
