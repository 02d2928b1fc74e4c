// A screen's script under the screen's pause: a change it was waiting for when the pause
// began waits through it, however short its delay, and fires once the pause is over,
// postponed by the paused span; a change asked for during the pause (a pause menu's way
// out) runs on its own delay. A sub-script is held with its script.
#include "StageFixtures.h"

#include "stage/Script.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace stagetest;

namespace {

// Every state entered, with the clock reading of the frame that entered it.
class StateLog : public Script {
public:
    explicit StateLog(FakeClock* clock) : Script(clock), clock(clock) {}
    void DoState(int state) override { entered.push_back({clock->now, state}); }
    FakeClock* clock;
    std::vector<std::pair<uint32_t, int>> entered;
};

class ScreenPauseScript : public ScreenTest {};

}  // namespace

TEST_F(ScreenPauseScript, AChangeAskedBeforeThePauseWaitsForItsEnd) {
    using Act = std::function<void(AnimationManager*, Script&)>;
    const Act pause = [](AnimationManager* m, Script&) { m->PauseMode(true, true); };
    const Act resume = [](AnimationManager* m, Script&) { m->PauseMode(false, false); };
    const auto ask = [](int state, int delay) { return Act([=](AnimationManager*, Script& s) { s.ChangeState(state, delay); }); };
    struct Step {
        uint32_t at;  // before the frame at this clock reading
        Act act;
    };
    struct Case {
        const char* name;
        bool onSubScript;  // the requests go to a sub-script of the screen's script
        std::vector<Step> steps;
        std::vector<std::pair<uint32_t, int>> entered;  // after state 0, entered at 20
    } cases[] = {
        // A request counts from the last frame (80 here), the pause from the last frame
        // before it (380 to 1380): 300 ms of the 500 before the pause, the rest after it.
        {"due under the pause", false, {{100, ask(5, 500)}, {400, pause}, {1400, resume}}, {{1580, 5}}},
        {"due under the pause, on a sub-script", true, {{100, ask(5, 500)}, {400, pause}, {1400, resume}},
         {{1580, 5}}},
        // A short delay with the pause asked in the same frame.
        {"a delay of 1", false, {{100, ask(5, 1)}, {100, pause}, {1100, resume}}, {{1100, 5}}},
        // The pause menu's own request replaces the one held, and runs on its own delay.
        {"replaced under the pause", false, {{100, ask(5, 500)}, {400, pause}, {600, ask(7, 200)}, {2000, resume}},
         {{780, 7}}},
        {"asked under the pause", false, {{400, pause}, {600, ask(7, 200)}, {2000, resume}}, {{780, 7}}},
        // Due after the pause anyway: postponed by the paused span, as before.
        {"due after the pause", false, {{100, ask(5, 2000)}, {400, pause}, {600, resume}}, {{2280, 5}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateLog script(clock);
        StateLog sub(clock);
        script.SetSubScript(&sub);
        mgr->SetScript(&script);
        StateLog& asked = c.onSubScript ? sub : script;
        size_t next = 0;
        for (uint32_t t = 20; t <= 3000; t += 20) {
            for (; next < c.steps.size() && c.steps[next].at <= t; ++next) {
                clock->now = c.steps[next].at;
                c.steps[next].act(mgr, asked);
            }
            Frame(t);
        }
        std::vector<std::pair<uint32_t, int>> expected{{20, 0}};
        expected.insert(expected.end(), c.entered.begin(), c.entered.end());
        EXPECT_EQ(asked.entered, expected);
        mgr->SetScript(nullptr);
    }
}
