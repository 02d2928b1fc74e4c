// A countdown in the milliseconds of a screen's clock, with a periodic tick report.
// Starting it attaches it to its screen (an AnimationManager), whose frame work calls
// DoIt once per frame; the countdown begins at the first frame after Start. Stopping the
// screen's clock, pausing the screen (pause mode) or pausing the timer freezes it, with no
// report, and it goes on from where it stood afterwards. A timer that expired or was stopped
// (not silently) becomes detachable and its screen drops it in a later frame; the owner
// deletes a timer, and deleting one that is still attached takes it off its screen.
//
// The screen and the listener are not the timer's: either may be deleted while the timer
// lives, and the timer then goes on without it (a timer on the screen's clock stands
// still once the screen, and its clock with it, is gone). A listener may delete the timer
// from TimerExpired (its last word); from TimerTicked or TimerStopped, after which the
// timer still has work to do, it is stopped with an assertion: stop the timer there and
// delete it in TimerExpired or once its screen dropped it.
#pragma once

#include "foundation/Debug.h"
#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"
#include "foundation/TimerListener.h"

#include <cstdint>

class AnimationManager;
class GameTime;

class Timer : public Debug {
public:
    // clock, manager and listener stay their owners'; manager and listener may be null.
    Timer(GameTime* clock, int id, AnimationManager* manager, TimerListener* listener);
    ~Timer() override;

    // Ignored while started (use Restart). A tick interval of 0 counts as 1.
    virtual void Start(int ms, unsigned int tickMs);
    // A silent stop, then Start with the last duration and tick interval. A timer never
    // started holds 60 ms and ticks of 1000 ms, so Restart before any Start runs 60 ms.
    virtual void Restart();
    // With clamp, the time left never rises above the duration (Add) or below 0
    // (Subtract). Both work whether or not the timer runs.
    virtual void Add(unsigned int ms, bool clamp);
    virtual void Subtract(unsigned int ms, bool clamp);
    // A silent stop reports nothing and leaves the timer attached.
    virtual void Stop(bool silent);
    virtual void Pause();
    virtual void Unpause();
    virtual int GetID();
    // One frame of counting, called by the screen.
    virtual void DoIt();
    virtual bool CanDetach();
    // The screen dropped the timer.
    virtual void Detached();
    // The time left; 0 or below once expired.
    virtual int GetTimeRemaining();
    // Whole tick intervals left (0 once expired).
    virtual unsigned int GetTicksRemaining();
    virtual bool Paused();
    virtual bool Started();
    // Started and not paused.
    virtual bool Running();

    // The screen is going away: the timer no longer attaches to it.
    void ForgetManager();
    // The screen the timer is attached to entered (true) or left (false) pause mode, set by
    // that screen: while it is paused the countdown stands still and reports nothing, and
    // the paused span is not counted. Independent of the timer's own Pause and Unpause: a
    // span covered by both is left out once.
    void ScreenPaused(bool paused);
    // A watch that reports the timer gone once it is deleted: its screen walks its timers
    // while their listeners may delete them.
    Lifeline::Watch Watched() const { return _lifeline.Watched(); }
    const Lifeline& Life() const { return _lifeline; }

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    // The clock reading less the time spent paused; while the timer stands still (paused,
    // or held by its screen's pause), the reading at which it stopped.
    uint32_t CountingTime();
    // Counting now: started, not paused, and its screen not paused.
    bool Counting() const { return _started && !_paused && !_screenPaused; }
    // What listeners are told is left: an overrun counts as nothing left.
    unsigned int Reported() const { return _remaining > 0 ? static_cast<unsigned int>(_remaining) : 0u; }
    // The clock, or null once the screen it came from is gone.
    GameTime* Clock() const;
    // Tells the listener something after which the timer goes on working: deleting the
    // timer from there is the forbidden order the destructor stops on. False when the
    // timer is gone all the same (a build without assertions).
    template <class Call>
    [[nodiscard]] bool TellAndGoOn(Call&& call);
    // Tells the listener of an adjustment (Add, Subtract).
    void TellAdjusted();

    Lifeline _lifeline;
    GameTime* _clock;
    // The clock is the screen's own and goes with it.
    bool _screenClock = false;
    // Inside a call after which the timer goes on (see TellAndGoOn).
    int _goingOn = 0;
    bool _adjusting = false;  // the listener is being told of an adjustment
    int _id;
    bool _started = false;
    bool _paused = true;
    int32_t _remaining = 60;
    int32_t _duration = 60;
    uint32_t _tickInterval = 1000;
    WatchedPtr<TimerListener> _listener;
    WatchedPtr<AnimationManager> _manager;
    uint32_t _startTime = 0;  // 0: taken at the next frame
    uint32_t _lastTick = 0;
    bool _detach = false;
    uint32_t _pauseBegan = 0;  // when the timer last stopped counting (its pause or its screen's)
    uint32_t _pausedTotal = 0;
    bool _screenPaused = false;  // its screen is in pause mode
};
