#pragma once

#include "foundation/Listener.h"

// Told about one countdown timer: every call carries the id the timer was built with
// and, where it makes sense, the milliseconds left. All calls do nothing here; a screen
// or a game overrides what it needs. After TimerTicked and TimerStopped the timer is
// still working: a listener never deletes the timer from inside those two (stop it, and
// delete it in TimerExpired or once its screen has dropped it); doing so stops the
// program with an assertion. The other calls are the timer's last word on the matter,
// and a listener may delete the timer, or its screen, from any of them.
class TimerListener : public Listener {
public:
    TimerListener() {}
    virtual ~TimerListener() {}

    virtual void TimerStarted(int /*id*/, unsigned int /*remaining*/) {}
    // Add or Subtract changed the time left.
    virtual void TimerAdjusted(int /*id*/, unsigned int /*remaining*/) {}
    virtual void TimerPause(int /*id*/, unsigned int /*remaining*/) {}
    virtual void TimerUnpause(int /*id*/, unsigned int /*remaining*/) {}
    virtual void TimerStopped(int /*id*/, unsigned int /*remaining*/) {}
    // ticks: whole tick intervals since the last report, normally 1.
    virtual void TimerTicked(int /*id*/, unsigned int /*remaining*/, int /*ticks*/) {}
    // Comes right after TimerStopped when the countdown ran out.
    virtual void TimerExpired(int /*id*/) {}
};
