// A screen's pause belongs to the screen, not to the cast it was asked over: a game that
// deletes that cast under its own pause (between frames, or from a hook of the cast's own)
// keeps its screen paused until it ends the pause itself. The next cast it shows stands
// with the screen and moves on from the resume; one shown after the resume moves at once.
#include "StageFixtures.h"

#include <gtest/gtest.h>

using namespace stagetest;

namespace {

class ScreenPauseCast : public ScreenTest {
protected:
    // Frames of 20 ms until `until`.
    void RunTo(uint32_t until) {
        while (now < until) Frame(now += 20);
    }
    uint32_t now = 0;
};

}  // namespace

TEST_F(ScreenPauseCast, ACastTheGameDeletesUnderItsPauseLeavesThePauseToTheGame) {
    struct Case {
        const char* name;
        bool inHook;       // deleted from a hook of its own (a member let go by the pause), else between frames
        bool resumeFirst;  // the game ends the pause before it builds the next cast, else after
    } cases[] = {
        {"between frames, the next cast under the pause", false, false},
        {"in a hook, the next cast under the pause", true, false},
        {"between frames, the pause ended first", false, true},
        {"in a hook, the pause ended first", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cast* paused = new Cast(mgr, mgr->GetFadeCanvas());
        auto* panel = new Probe(paused, 0, 0, 10, 10, 1);
        panel->SetPauseable(false);
        mgr->SetCast(paused);
        RunTo(now + 100);
        mgr->PauseMode(true, true);
        RunTo(now + 100);
        if (c.inHook)
            panel->onAnimate = [paused](Probe*) { delete paused; };
        else
            delete paused;
        RunTo(now + 100);
        EXPECT_EQ(mgr->GetCast(), nullptr);
        EXPECT_TRUE(mgr->PauseMode()) << "only the game ends its pause";

        if (c.resumeFirst) mgr->PauseMode(false, false);
        Cast next(mgr, mgr->GetFadeCanvas());
        auto* piece = new Probe(&next, 0, 0, 10, 10, 1);
        mgr->SetCast(&next);
        piece->MoveTo(100, 0, 400, false, 0.0f);
        RunTo(now + 200);
        EXPECT_EQ(piece->GetX(), c.resumeFirst ? 50 : 0);
        if (!c.resumeFirst) {
            mgr->PauseMode(false, false);
            RunTo(now + 200);
            EXPECT_EQ(piece->GetX(), 50) << "half way 200 ms after the resume";
        }
        RunTo(now + 400);
        EXPECT_EQ(piece->GetX(), 100);
        mgr->SetCast(cast);
        RunTo(now + 40);
    }
}
