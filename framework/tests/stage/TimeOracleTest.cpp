// The time oracle itself: for each of its rules, scenes on a small screen that keep the
// rule and scenes that break it (a timer wound down by hand under a pause, a paused
// member stepped by hand, a script's change let go under the pause, a pause left over a
// cast that went), each checked after every frame.
#include "StageFixtures.h"

#include "foundation/Timer.h"
#include "stage/Script.h"
#include "support/TestSupport.h"
#include "support/TimeOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using stagetest::Probe;
using tyvo::test::ExpectFault;
using tyvo::test::TimeOracle;

class TimeOracleTest : public stagetest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        oracle = std::make_unique<TimeOracle>(mgr);
    }
    void TearDown() override {
        oracle.reset();
        ScreenTest::TearDown();
    }
    // Frames of 20 ms from `now` until `until`; the first fault the oracle names ("" for none).
    std::string Run(uint32_t until, const std::function<void()>& each = nullptr) {
        std::string fault;
        while (now < until) {
            now += 20;
            Frame(now);
            if (each) each();
            const std::string f = oracle->Check();
            if (fault.empty()) fault = f;
        }
        return fault;
    }
    uint32_t now = 0;
    std::unique_ptr<TimeOracle> oracle;
};

// A scene: what happens before the pause, under it (each frame), and after it.
struct Scene {
    const char* name;
    std::function<void()> under;  // each frame of the pause
    std::function<void()> after;  // once, as the pause ends
    const char* fault;            // a part of the fault named; null: none
};

TEST_F(TimeOracleTest, ATimerOfThePausedScreenStandsAndGoesOnFromWhereItStood) {
    Timer* timer = nullptr;
    const Scene scenes[] = {
        {"a timer that pauses itself with the screen", [] {}, [] {}, nullptr},
        {"a timer wound down under the pause", [&] { timer->Subtract(100, true); }, [] {}, "counts down"},
        {"a timer that jumps by the pause's length as it ends", [] {}, [&] { timer->Subtract(2000, true); },
         "jumped at the end of the pause"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Timer t(clock, 7, mgr, nullptr);
        timer = &t;
        t.Start(60000, 1000);
        EXPECT_EQ(Run(now + 200), "") << "a running timer of a screen at work";
        mgr->PauseMode(true, false);
        // The screen's pause is the timer's (as a game holds its timers today).
        t.Pause();
        std::string fault = Run(now + 1000, scene.under);
        mgr->PauseMode(false, false);
        t.Unpause();
        scene.after();
        if (fault.empty()) fault = Run(now + 200);
        ExpectFault(fault, scene.fault);
        t.Stop(true);
        Run(now + 40);
    }
}

// A pause asked for once the clock has moved on, before the screen's frame (from a screen
// stepped before it, say): the timer stands at its count of the frame before, and the
// clock time from there to the pause is still its to count once the pause ends.
TEST_F(TimeOracleTest, ATimerPausedBeforeTheScreensFrameCountsTheTimeBeforeThePauseAfterIt) {
    const struct {
        const char* name;
        unsigned int more;  // taken off the timer as the pause ends
        const char* fault;
    } cases[] = {
        {"the frame before the pause and the frame after it", 0, nullptr},
        {"more than those two frames", 1, "jumped at the end of the pause"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timer t(clock, 7, mgr, nullptr);
        t.Start(60000, 1000);
        EXPECT_EQ(Run(now + 200), "");
        now += 20;
        clock->now = now;
        mgr->PauseMode(true, false);
        Frame(now);
        std::string fault = oracle->Check();
        if (fault.empty()) fault = Run(now + 1000);
        mgr->PauseMode(false, false);
        t.Subtract(c.more, false);
        if (fault.empty()) fault = Run(now + 200);
        ExpectFault(fault, c.fault);
        t.Stop(true);
        Run(now + 40);
    }
}

// The pause ends after one check and another begins before the next, once the screen's
// frame has counted its timers: the frame between the two pauses is the timer's to count,
// and the new pause holds it from there.
TEST_F(TimeOracleTest, APauseThatEndsAndBeginsAgainBetweenTwoChecksHoldsTheTimerFromTheNewPause) {
    const struct {
        const char* name;
        unsigned int under;  // taken off the timer each frame of the new pause
        const char* fault;
    } cases[] = {
        {"the frame between the two pauses counted", 0, nullptr},
        {"a timer wound down under the new pause", 1, "counts down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timer t(clock, 7, mgr, nullptr);
        t.Start(60000, 1000);
        EXPECT_EQ(Run(now + 200), "");
        mgr->PauseMode(true, false);
        std::string fault = Run(now + 200);
        mgr->PauseMode(false, false);
        now += 20;
        Frame(now);
        mgr->PauseMode(true, false);
        if (fault.empty()) fault = oracle->Check();
        if (fault.empty()) fault = Run(now + 200, [&] { t.Subtract(c.under, false); });
        mgr->PauseMode(false, false);
        if (fault.empty()) fault = Run(now + 200);
        ExpectFault(fault, c.fault);
        t.Stop(true);
        Run(now + 40);
    }
}

TEST_F(TimeOracleTest, APauseableMemberStandsUnderThePause) {
    Probe* gem = nullptr;
    const Scene scenes[] = {
        {"pauseable members stand", [] {}, [] {}, nullptr},
        {"a member that is not pauseable goes on", [&] { gem->SetPauseable(false); }, [] {}, nullptr},
        {"a pauseable member stepped under the pause", [&] { gem->Animate(now); }, [] {}, "moves on under the pause"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        gem = new Probe(cast, 10, 10, 10, 10, 5);
        EXPECT_EQ(Run(now + 100), "");
        mgr->PauseMode(true, false);
        std::string fault = Run(now + 400, scene.under);
        mgr->PauseMode(false, false);
        if (fault.empty()) fault = Run(now + 100);
        ExpectFault(fault, scene.fault);
        delete gem;
    }
}

// A script that fires its change when its delay runs out, held by the pause or not.
class Impatient : public Script {
public:
    using Script::Script;
    bool impatient = false;
    void DoScript(unsigned int now) override {
        if (impatient && _delay > 0 && now - _requestedAt >= static_cast<uint32_t>(_delay)) {
            _state = _nextState;
            _nextState = -1;
            _delay = 0;
        }
        Script::DoScript(now);
    }
};

TEST_F(TimeOracleTest, AChangeTheScriptWaitedForStandsUnderThePause) {
    Impatient* script = nullptr;
    const Scene scenes[] = {
        {"the change waits", [] {}, [] {}, nullptr},
        {"the pause menu asks its own change", [&] { if (script->GetNextState() == 5) script->ChangeState(7, 40); },
         [] {}, nullptr},
        {"the pause menu asks the same change again",
         [&] { if (script->GetNextState() == 5) script->ChangeState(5, 40); }, [] {}, nullptr},
        {"the change let go under the pause", [&] { script->impatient = true; }, [] {}, "fired under it"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Impatient s(clock);
        script = &s;
        mgr->SetScript(&s);
        EXPECT_EQ(Run(now + 100), "");
        // Seen waiting by a check before the pause: what the pause then holds.
        s.ChangeState(5, 200);
        EXPECT_EQ(Run(now + 40), "");
        mgr->PauseMode(true, false);
        std::string fault = Run(now + 600, scene.under);
        mgr->PauseMode(false, false);
        if (fault.empty()) fault = Run(now + 300);
        ExpectFault(fault, scene.fault);
        mgr->SetScript(nullptr);
    }
}

TEST_F(TimeOracleTest, APauseEndsWithTheCastItWasAskedOver) {
    enum Scripted { kNone, kAtThePause, kUnderThePause };
    // Whether the script moves on and the cast goes in one frame, or a frame apart.
    enum Order { kTogether, kScriptFirst, kCastFirst };
    struct Case {
        const char* name;
        bool endPause;      // the pause ended before the cast goes
        Scripted script;    // the screen's script, set before the pause or under it, which
        bool movesOn;       // goes to another state as the cast goes
        Order order;
        bool deleted;       // the game deletes the cast, else sets the next one
        const char* fault;
    } cases[] = {
        {"a pause ended before the next cast", true, kNone, false, kTogether, false, nullptr},
        {"a pause left on as the script moves on to the next round", false, kAtThePause, true, kTogether, false,
         "outlives the cast"},
        {"a pause left on as the script moves on and the cast is deleted", false, kAtThePause, true, kTogether, true,
         "outlives the cast"},
        {"a pause left on as a script set under it moves on", false, kUnderThePause, true, kTogether, false,
         "outlives the cast"},
        {"a pause left on as the script moves on, the cast going a frame later", false, kAtThePause, true,
         kScriptFirst, false, "outlives the cast"},
        // The game swapping or deleting its own casts under its own pause is its own business:
        // in the state that paused, or on a screen with no script to move it on; and so is
        // what its script does next under that pause (the game may move it on itself).
        {"a cast swapped under the pause in the same state", false, kAtThePause, false, kTogether, false, nullptr},
        {"a cast swapped under the pause on a screen without a script", false, kNone, false, kTogether, false, nullptr},
        {"a cast deleted under the pause on a screen without a script", false, kNone, false, kTogether, true, nullptr},
        {"a cast deleted under the pause in the same state, the script moved on a frame later", false, kAtThePause,
         true, kCastFirst, true, nullptr},
        {"a cast deleted under the pause on a screen without a script, one set and moved on later", false,
         kUnderThePause, true, kCastFirst, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* paused = new Cast(mgr, nullptr);
        Cast round(mgr, nullptr);
        Script script(clock);
        mgr->SetCast(paused);
        if (c.script == kAtThePause) mgr->SetScript(&script);
        Run(now + 40);
        mgr->PauseMode(true, false);
        std::string fault = Run(now + 100);
        if (c.endPause) mgr->PauseMode(false, false);
        const auto castGoes = [&] {
            if (c.deleted) {
                delete paused;
                paused = nullptr;
            } else {
                mgr->SetCast(&round);
            }
        };
        if (c.order == kCastFirst) {
            castGoes();
            if (fault.empty()) fault = Run(now + 40);
        }
        if (c.script == kUnderThePause) {
            mgr->SetScript(&script);
            if (fault.empty()) fault = Run(now + 40);
        }
        if (c.movesOn) script.ChangeState(3, 1);
        if (c.order == kScriptFirst && fault.empty()) fault = Run(now + 40);
        if (c.order != kCastFirst) castGoes();
        if (fault.empty()) fault = Run(now + 100);
        ExpectFault(fault, c.fault);
        mgr->PauseMode(false, false);
        mgr->SetCast(cast);
        mgr->SetScript(nullptr);
        Run(now + 40);
        delete paused;
    }
}

}  // namespace
