// The demo's clock for runs that must not wait on real time (--step-clock MS): game time
// moves by a fixed step each frame and by nothing else, so a frame loop that does not
// sleep (DemoGame rests only while a loading thread works) plays the same screens, fades
// and timers as a real-clock run, only as fast as the processor allows. One time line serves the screen's clock, the screens' tick count
// (clicks, the pause a new dialog ignores input) and the autoplay's own waits.
#pragma once

#include "foundation/GameTime.h"

#include <cstdint>

class StepClock : public GameTime {
public:
    // The screen's clock: it reads the shared time line, less the spans it was stopped.
    StepClock();

    void Start() override;
    void Stop() override;
    bool Stopped() const override;
    uint32_t Time() override;

    // Sets the step and puts the time line under the screens' tick count; 0 leaves the
    // real clock in place.
    static void Use(uint32_t stepMs);
    static bool InUse() { return _step != 0; }
    // One frame has passed.
    static void Advance() { _now += _step; }
    // The time line in ms. It starts a second in, as SDL's tick count is well past 0 by the
    // first frame and a reading of 0 means "never" to some of the screens' bookkeeping.
    static uint32_t Now() { return _now; }

private:
    static uint32_t _step;
    static uint32_t _now;
    uint32_t _startTick;
    uint32_t _accumulated = 0;
    bool _running = true;
};
