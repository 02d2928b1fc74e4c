// The delayed state machine behind a screen. A state is an integer; entering one calls
// the virtual DoState, which a screen's subclass fills with its behaviour. A change is
// requested with a delay in milliseconds of the screen's clock and fires in the frame in
// which the delay has run out, when the screen's manager calls DoScript. Requests can be
// locked out, a pending change waits through the screen's pause, and a
// sub-script runs in step with this one and receives its keys.
#pragma once

#include <cstdint>

#include "SDL_keyboard.h"
#include "foundation/Debug.h"
#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"

class GameTime;

class Script : public Debug {
public:
    // A new script holds a pending change to state 0 after 1 ms: the first DoScript with
    // a time of 1 or more enters state 0.
    explicit Script(GameTime* clock);
    ~Script() override;

    // Entering a state; empty here.
    virtual void DoState(int state);
    // One frame: the sub-script first, then at most one pending change fires.
    virtual void DoScript(unsigned int now);

    virtual int GetState();
    // The state that was current before the last change that fired.
    virtual int GetPrevState();
    // The target of the pending change; -1 once it fired.
    virtual int GetNextState();

    // Requests: state + 1, or the given state, after 1 ms. Both go through
    // ChangeState(int, int), so a subclass overriding it sees every request.
    virtual void ChangeState();
    virtual void ChangeState(int state);
    // Requests `state` (-1: the current state + 1) after `delay` ms; the current state
    // names the target at once. Ignored while locked; replaces a request not yet fired.
    // A delay of 0 or less never fires.
    virtual void ChangeState(int state, int delay);
    // Requests are ignored while the lock is set; a change that fires clears it.
    virtual void ChangeStateLock(bool locked);
    // The current state again, after 1 ms or after `delay` ms.
    virtual void SameState();
    virtual void SameState(int delay);
    // Sets the current state at once, without DoState and leaving a pending change alone.
    virtual void SetState(int state);

    // Hooks for subclasses, empty here: the cursor after a screen-mode switch, the user's
    // mouse activity (translated position and the event's SDL tick count).
    virtual void PositionCursor();
    virtual void UserActivity(int x, int y, unsigned int ticks);
    // Keys no sprite took: passed on to the sub-script; false in every case here.
    virtual bool KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric);
    virtual bool KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric);
    virtual bool LoadMenuResources(bool now);

    // Postpones a pending change by a paused span (the sub-script's first).
    virtual void AdjustPauseTime(unsigned int ms);
    // The screen's pause begins (true) or ends (false), the sub-script's too. A change
    // asked for before the pause waits through it, however short its delay: it fires once
    // the pause is over, postponed by the paused span. A change asked for during the pause
    // (a pause menu's way back to the menu) runs on its own delay.
    void ScreenPaused(bool paused);
    // Attaches (null: detaches) a sub-script, which stays its creator's. A sub-script
    // deleted while attached is simply not run any more.
    virtual void SetSubScript(Script* sub);

    // A watch that reports the script gone once it is deleted: a state may delete its own
    // script, or a sub-script's state its parent, and the screen running it must stop.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }

protected:
    int32_t _state = 0;
    int32_t _nextState = 0;
    int32_t _prevState = 0;
    int32_t _delay = 1;
    uint32_t _requestedAt = 0;
    uint32_t _now = 0;
    GameTime* _clock;
    bool _locked = false;
    WatchedPtr<Script> _subScript;
    // The pending change was asked for before the screen's pause, which holds it.
    bool _heldByPause = false;

private:
    Lifeline _lifeline;
    // The state current when the pending change was first requested: overlapping
    // requests replace the target, not where the change started from.
    int32_t _changeFrom = 0;
};
