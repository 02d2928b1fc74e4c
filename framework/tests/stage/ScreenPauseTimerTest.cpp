// A round's timer on a paused screen: while the screen is in pause mode the countdown
// stands still and reports nothing (no tick, no expiry), and after the pause it goes on
// from where it stood, whether the timer was started, paused by itself or cut short in
// the meantime.
#include "StageFixtures.h"

#include "foundation/Timer.h"
#include "foundation/TimerListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace stagetest;

namespace {

// Every report, with the clock reading at which it came.
class Reports : public TimerListener {
public:
    explicit Reports(FakeClock* clock) : clock(clock) {}
    void TimerTicked(int, unsigned int, int) override { Note("ticked"); }
    void TimerStopped(int, unsigned int) override { Note("stopped"); }
    void TimerExpired(int) override { Note("expired"); }
    void Note(const std::string& what) { seen.push_back({clock->now, what}); }
    FakeClock* clock;
    std::vector<std::pair<uint32_t, std::string>> seen;
};

class ScreenPauseTimer : public ScreenTest {};

}  // namespace

TEST_F(ScreenPauseTimer, ACountdownStandsStillThroughThePauseAndGoesOnAfter) {
    struct Step {
        uint32_t at;  // before the frame at this clock reading
        std::function<void(AnimationManager*, Timer&)> act;
    };
    const auto start = [](AnimationManager*, Timer& t) { t.Start(3000, 1000); };
    const auto pause = [](AnimationManager* m, Timer&) { m->PauseMode(true, true); };
    const auto resume = [](AnimationManager* m, Timer&) { m->PauseMode(false, false); };
    const auto own = [](AnimationManager*, Timer& t) { t.Pause(); };
    const auto ownEnd = [](AnimationManager*, Timer& t) { t.Unpause(); };
    const auto cut = [](AnimationManager*, Timer& t) { t.Subtract(5000, true); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint32_t pausedFrom, pausedUntil;  // the screen's pause
        uint32_t expiry;                   // the frame that reports the expiry
    } cases[] = {
        // 1000 counted before the pause, 2000 after it.
        {"paused mid-count", {{1000, start}, {2000, pause}, {7000, resume}}, 2000, 7000, 9000},
        // The countdown begins with the first frame after the pause.
        {"started while paused", {{500, pause}, {1000, start}, {6000, resume}}, 500, 6000, 9000},
        // Still from its own pause (1500) to the screen's resume (7000): 500 counted before.
        {"own pause begun before", {{1000, start}, {1500, own}, {2000, pause}, {4000, ownEnd}, {7000, resume}},
         2000, 7000, 9500},
        // Still from the screen's pause (2000) to its own resume (8000): 1000 counted before.
        {"own pause ended after", {{1000, start}, {2000, pause}, {3000, own}, {7000, resume}, {8000, ownEnd}},
         2000, 7000, 10000},
        // Cut to nothing while paused: it runs out at the first frame after the pause.
        {"cut short while paused", {{1000, start}, {2000, pause}, {3000, cut}, {7000, resume}}, 2000, 7000, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports reports(clock);
        Timer timer(clock, 1, mgr, &reports);
        int heldAt = -1;  // the time left as the pause began, read at its first frame
        size_t next = 0;
        for (uint32_t now = 0; now <= 12000; now += 50) {
            clock->now = now;
            for (; next < c.steps.size() && c.steps[next].at == now; ++next) c.steps[next].act(mgr, timer);
            mgr->DoIt();
            const bool paused = now >= c.pausedFrom && now < c.pausedUntil;
            if (paused && timer.Started()) {
                // Nothing counts down (the cut is the game's own adjustment).
                if (heldAt < 0 || now == 3000) heldAt = timer.GetTimeRemaining();
                EXPECT_EQ(timer.GetTimeRemaining(), heldAt) << "at " << now;
            }
        }
        std::vector<std::string> inPause;
        for (const auto& [at, what] : reports.seen)
            if (at >= c.pausedFrom && at < c.pausedUntil) inPause.push_back(what + " at " + std::to_string(at));
        EXPECT_EQ(inPause, std::vector<std::string>{});
        ASSERT_FALSE(reports.seen.empty());
        EXPECT_EQ(reports.seen.back(), std::make_pair(c.expiry, std::string("expired")));
    }
}
