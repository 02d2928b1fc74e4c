#include "foundation/GameTime.h"
#include "foundation/Timer.h"
#include "foundation/TimerListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ManualClock : public GameTime {
public:
    uint32_t Time() override { return now; }
    uint32_t now = 1000;
};

class Calls : public TimerListener {
public:
    void TimerStarted(int, unsigned int r) override { log.push_back("started " + std::to_string(r)); }
    void TimerAdjusted(int, unsigned int r) override { log.push_back("adjusted " + std::to_string(r)); }
    void TimerPause(int, unsigned int r) override { log.push_back("pause " + std::to_string(r)); }
    void TimerUnpause(int, unsigned int r) override { log.push_back("unpause " + std::to_string(r)); }
    void TimerStopped(int, unsigned int r) override { log.push_back("stopped " + std::to_string(r)); }
    void TimerTicked(int, unsigned int r, int ticks) override {
        log.push_back("ticked " + std::to_string(r) + " x" + std::to_string(ticks));
    }
    void TimerExpired(int id) override { log.push_back("expired " + std::to_string(id)); }
    std::vector<std::string> log;
};

// Runs frames every `step` ms until the clock reads `until`.
void RunUntil(Timer& t, ManualClock& clock, uint32_t until, uint32_t step = 10) {
    while (clock.now < until) {
        clock.now += step;
        t.DoIt();
    }
}

}  // namespace

TEST(Timer, CountsDownWithTicksThenStopsAndExpires) {
    ManualClock clock;
    Calls calls;
    Timer t(&clock, 7, nullptr, &calls);
    t.Start(3000, 1000);
    EXPECT_TRUE(t.Running());
    RunUntil(t, clock, 5000);  // the first frame (1010) begins the countdown
    const std::vector<std::string> expected = {"started 3000", "ticked 1990 x1", "ticked 980 x1", "stopped 0",
                                               "expired 7"};
    EXPECT_EQ(calls.log, expected);
    EXPECT_FALSE(t.Started());
    EXPECT_TRUE(t.Paused());
    EXPECT_TRUE(t.CanDetach());
    t.Detached();
    EXPECT_FALSE(t.CanDetach());
}

TEST(Timer, TickNeedsMoreThanTheInterval) {
    ManualClock clock;
    Calls calls;
    Timer t(&clock, 1, nullptr, &calls);
    t.Start(10000, 1000);
    t.DoIt();  // takes the start time at 1000
    clock.now = 2000;
    t.DoIt();
    EXPECT_EQ(calls.log.size(), 1u);
    clock.now = 2001;
    t.DoIt();
    ASSERT_EQ(calls.log.size(), 2u);
    EXPECT_EQ(calls.log[1], "ticked 8999 x1");
    clock.now = 5500;  // a long frame reports the whole intervals that passed
    t.DoIt();
    EXPECT_EQ(calls.log.back(), "ticked 5500 x3");
    EXPECT_EQ(t.GetTicksRemaining(), 5u);
}

TEST(Timer, PauseDelaysExpiryByThePausedSpan) {
    ManualClock clock;
    Calls calls;
    Timer t(&clock, 1, nullptr, &calls);
    t.Start(3000, 1000);
    t.DoIt();  // start at 1000
    clock.now = 2500;
    t.DoIt();
    t.Pause();
    EXPECT_FALSE(t.Running());
    clock.now = 7500;
    t.DoIt();  // paused: nothing counts
    EXPECT_EQ(t.GetTimeRemaining(), 1500);
    t.Unpause();
    clock.now = 8999;
    t.DoIt();
    EXPECT_EQ(t.GetTimeRemaining(), 1);
    clock.now = 9000;
    t.DoIt();
    EXPECT_EQ(calls.log.back(), "expired 1");
    EXPECT_EQ(calls.log[calls.log.size() - 2], "stopped 0");
    EXPECT_NE(std::find(calls.log.begin(), calls.log.end(), "pause 1500"), calls.log.end());
    EXPECT_NE(std::find(calls.log.begin(), calls.log.end(), "unpause 1500"), calls.log.end());
}

TEST(Timer, AdjustmentsClampAndMoveTheCountdown) {
    ManualClock clock;
    Calls calls;
    Timer t(&clock, 1, nullptr, &calls);
    t.Start(3000, 1000);
    t.DoIt();
    clock.now = 3000;
    t.DoIt();
    EXPECT_EQ(t.GetTimeRemaining(), 1000);
    t.Add(10000, true);
    EXPECT_EQ(t.GetTimeRemaining(), 3000);
    EXPECT_EQ(calls.log.back(), "adjusted 3000");
    clock.now = 3100;
    t.DoIt();
    EXPECT_EQ(t.GetTimeRemaining(), 2900);  // counting went on from the adjusted value
    t.Add(100, false);
    EXPECT_EQ(t.GetTimeRemaining(), 3000);

    clock.now = 5900;
    t.DoIt();
    EXPECT_EQ(t.GetTimeRemaining(), 200);
    t.Subtract(500, true);
    EXPECT_EQ(t.GetTimeRemaining(), 0);
    EXPECT_EQ(calls.log.back(), "adjusted 0");
    clock.now = 5910;
    t.DoIt();
    EXPECT_EQ(calls.log.back(), "expired 1");
}

// A listener that answers every adjustment with one of its own (a bonus for a bonus):
// its own adjustment is made, and it is not told of it from inside its own call.
TEST(Timer, AnAdjustmentMadeInsideTimerAdjustedIsMadeWithoutTellingItAgain) {
    ManualClock clock;
    struct Bonus : Calls {
        void TimerAdjusted(int id, unsigned int r) override {
            Calls::TimerAdjusted(id, r);
            timer->Add(100, false);
        }
        Timer* timer = nullptr;
    } calls;
    Timer t(&clock, 1, nullptr, &calls);
    calls.timer = &t;
    t.Start(3000, 1000);
    t.DoIt();
    t.Add(500, false);
    EXPECT_EQ(t.GetTimeRemaining(), 3600);
    t.Subtract(1000, false);
    EXPECT_EQ(t.GetTimeRemaining(), 2700);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"started 3000", "adjusted 3500", "adjusted 2600"}));
}

TEST(Timer, AdjustingBeforeTheFirstFrameIsKept) {
    ManualClock clock;
    clock.now = 5000;
    Timer t(&clock, 1, nullptr, nullptr);
    t.Start(3000, 1000);
    t.Subtract(1000, true);
    clock.now = 5010;
    t.DoIt();
    EXPECT_EQ(t.GetTimeRemaining(), 1990);
}

TEST(Timer, RestartStartsAfreshWithoutReportingAStop) {
    ManualClock clock;
    Calls calls;
    Timer t(&clock, 1, nullptr, &calls);
    t.Start(3000, 500);
    t.DoIt();
    clock.now = 2000;
    t.DoIt();
    t.Start(100, 10);  // ignored while started
    t.Restart();
    const std::vector<std::string> expected = {"started 3000", "ticked 2000 x2", "started 3000"};
    EXPECT_EQ(calls.log, expected);
    EXPECT_TRUE(t.Running());
    EXPECT_FALSE(t.CanDetach());
    t.Stop(true);  // silent: nothing reported, not detachable
    EXPECT_EQ(calls.log.size(), 3u);
    EXPECT_FALSE(t.CanDetach());
}

TEST(Timer, OverrunsAndZeroIntervalsStaySane) {
    ManualClock clock;
    Calls calls;
    {
        Timer t(&clock, 1, nullptr, &calls);
        t.Start(100, 0);  // counts as 1 ms instead of dividing by zero
        t.DoIt();
        clock.now += 250;
        t.DoIt();
        // An overrun is reported as nothing left, not as a wrapped huge number.
        EXPECT_EQ(calls.log[1], "ticked 0 x250");
        EXPECT_EQ(calls.log[2], "stopped 0");
        EXPECT_EQ(t.GetTimeRemaining(), -150);
        EXPECT_EQ(t.GetTicksRemaining(), 0u);
        t.Start(500, 100);
    }
    // Deleting a running timer reports its stop.
    EXPECT_EQ(calls.log.back(), "stopped 500");
}

// The start rules a game meets first: a timer never started holds 60 ms (ticks of 1000), so
// Restart() alone runs a 60 ms countdown; Start() on a started timer, paused or not, is
// ignored, and Restart() runs it again with the length it has.
TEST(Timer, StartAndRestartKeepTheLengthTheTimerHas) {
    ManualClock clock;
    Calls calls;
    Timer fresh(&clock, 1, nullptr, &calls);
    fresh.Stop(false);  // not started: nothing to stop, nothing reported
    EXPECT_TRUE(calls.log.empty());
    fresh.Restart();
    EXPECT_EQ(calls.log, std::vector<std::string>{"started 60"});
    RunUntil(fresh, clock, 1000 + 10 + 60);  // the first frame (1010) begins the countdown
    EXPECT_EQ(calls.log.back(), "expired 1") << "a Restart before any Start runs 60 ms";

    calls.log.clear();
    Timer paused(&clock, 2, nullptr, &calls);
    paused.Start(30000, 1000);
    paused.DoIt();
    paused.Pause();
    paused.Start(500, 10);  // ignored: the timer is started, if paused
    EXPECT_EQ(paused.GetTimeRemaining(), 30000);
    EXPECT_TRUE(paused.Paused());
    paused.Restart();  // the old length, running again
    EXPECT_TRUE(paused.Running());
    const std::vector<std::string> expected = {"started 30000", "pause 30000", "started 30000"};
    EXPECT_EQ(calls.log, expected);
}
