#pragma once

#include <cstdint>

// A pausable millisecond clock over SDL's tick count. Stopping it freezes its
// reading; starting it again resumes without counting the stopped span.
//
// Slow motion, shared by all clocks, is a test aid for animation: while it is
// set to n > 0 every reading of any clock sleeps 10 * n - 9 ms and advances a
// simulated tick count by exactly 1 ms.
//
// Readings are unsigned 32-bit and wrap as SDL's tick count does (about every
// 49.7 days); differences between readings stay correct across the wrap.
class GameTime {
public:
    // A running clock reading SDL's tick count from the start of the program.
    // Also sets the shared slow-motion value.
    explicit GameTime(int testSlow = 0);
    virtual ~GameTime();

    virtual void Start();
    virtual void Stop();
    virtual bool Stopped() const;
    virtual uint32_t Time();

    // Sets the shared slow-motion value; turning it on seeds the simulated
    // tick count from the real one so readings carry on from the present.
    static void SetTestSlow(int n);

private:
    uint32_t _startTick;
    uint32_t _accumulated;
    bool _stopAllowed;
    bool _running;
};
