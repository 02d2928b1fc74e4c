// Timed behaviours of cast members, driven frame by frame with explicit times.
#include "StageFixtures.h"

#include "stage/CueListener.h"
#include "stage/Receiver.h"
#include "support/TestSupport.h"

#include <cmath>
#include <utility>

using namespace stagetest;

namespace {

struct CueSeen {
    CastMember* member;
    int kind;
    bool visibleThen;
};

class CueRecorder : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* m, int kind, int value) override {
        EXPECT_EQ(value, 0);
        cues.push_back({m, kind, m != nullptr && m->IsVisible()});
    }
    std::vector<int> Kinds() const {
        std::vector<int> k;
        for (const CueSeen& c : cues) k.push_back(c.kind);
        return k;
    }
    std::vector<CueSeen> cues;
};

class MoveReceiver : public Receiver {
public:
    void ReceiverMoveEnded(CastMember* m) override { ended.push_back(m); }
    std::vector<CastMember*> ended;
};

// A probe that also records its moves, states and alpha hooks and makes a small scaled
// picture, so the scaled-surface handling is exercised (and checked for leaks).
class Actor : public Probe {
public:
    Actor(Cast* cast, int x, int y) : Probe(cast, x, y, 10, 10, 5) {}
    void OnMove(int x, int y, bool moved) override {
        if (moved) moves.push_back({x, y});
    }
    void DoState(int s) override { states.push_back(s); }
    void OnAlpha(int a) override { alphas.push_back(a); }
    SDL_Surface* CreateScaledSurface(float, float, float, bool) override {
        ++surfacesMade;
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0, 0, 0, 0);
    }
    bool HasScaledSurface() const { return _scaledSurface != nullptr; }
    void MarkRescale() { _rescalePending = true; }
    std::vector<std::pair<int, int>> moves;
    std::vector<int> states;
    std::vector<int> alphas;
    int surfacesMade = 0;
};

class BehaviourTest : public ScreenTest {
protected:
    Actor* NewActor(int x = 0, int y = 0) { return new Actor(cast, x, y); }
};

}  // namespace

TEST_F(BehaviourTest, TimedMoveLandsOnTimeAndReportsOneFrameLater) {
    for (bool askCue : {false, true}) {
        Actor* a = NewActor();
        CueRecorder rec;
        MoveReceiver receiver;
        a->SetCueListener(&rec);
        a->SetReceiver(&receiver);
        a->Animate(1);
        a->MoveTo(100, 40, 1000, false, 0.0f);
        if (askCue) a->SetMoveCue();
        a->Animate(501);
        EXPECT_EQ(a->GetX(), 50);
        EXPECT_EQ(a->GetY(), 20);
        a->Animate(1000);
        EXPECT_EQ(a->GetX(), 99);
        a->Animate(1001);
        EXPECT_EQ(a->GetX(), 100);
        EXPECT_EQ(a->GetY(), 40);
        EXPECT_TRUE(a->IsMoving());
        EXPECT_TRUE(rec.cues.empty());
        a->Animate(1017);
        EXPECT_FALSE(a->IsMoving());
        EXPECT_EQ(rec.Kinds(), askCue ? std::vector<int>{CUE_MOVE_ENDED} : std::vector<int>{}) << askCue;
        EXPECT_EQ(receiver.ended, std::vector<CastMember*>{a});
        EXPECT_EQ(a->moves.back(), std::make_pair(100, 40));
        a->SetCueListener(nullptr);
        a->SetReceiver(nullptr);
    }
}

TEST_F(BehaviourTest, EasedMovesAndTheMoveArea) {
    // The overshoot curve passes the target and still lands exactly on it.
    Actor* a = NewActor();
    a->MoveTo(100, 0, 1000, static_cast<TimeTransform>(TT_OVERSHOOT), 1.0f);
    int furthest = 0;
    for (unsigned t = 10; t <= 1000; t += 10) {
        a->Animate(t);
        furthest = std::max(furthest, a->GetX());
    }
    EXPECT_GT(furthest, 105);
    EXPECT_EQ(a->GetX(), 100);

    // A caller's own table: code 1000 with that table and knee.
    static double half[101];
    for (int i = 0; i <= 100; ++i) half[i] = 0.5;
    Actor* b = NewActor();
    b->MoveTo(200, 0, 1000, half, 1.0f, 100);
    b->Animate(300);
    EXPECT_EQ(b->GetX(), 100);

    // A step that would leave -1000..5000 ends at once, on the target.
    Actor* c = NewActor();
    c->MoveTo(20000, 0, 1000, false, 0.0f);
    c->Animate(300);
    EXPECT_EQ(c->GetX(), 20000);
    EXPECT_TRUE(c->IsMoving());
    c->Animate(310);
    EXPECT_FALSE(c->IsMoving());

    // A move of no duration lands at once even in its start millisecond.
    Actor* d = NewActor();
    d->Animate(50);
    d->MoveTo(30, 30, 0, static_cast<TimeTransform>(TT_LOG_EASE_IN), 1.0f);
    d->Animate(50);
    EXPECT_EQ(d->GetX(), 30);
    EXPECT_EQ(d->GetY(), 30);
}

TEST_F(BehaviourTest, SpeedMoveStepsAndEndsOnTheFourthFrame) {
    Actor* a = NewActor();
    CueRecorder rec;
    a->SetCueListener(&rec);
    a->MoveTo(12, 0, 0, true, 5.0f);
    a->SetMoveCue();
    for (unsigned t = 1; t <= 4; ++t) a->Animate(t * 16);
    EXPECT_EQ(a->moves, (std::vector<std::pair<int, int>>{{5, 0}, {10, 0}, {12, 0}}));
    EXPECT_FALSE(a->IsMoving());
    EXPECT_EQ(rec.Kinds(), std::vector<int>{CUE_MOVE_ENDED});

    // Speed 0 never arrives and gives up after 10000 steps.
    Actor* b = NewActor();
    b->MoveTo(50, 0, 0, true, 0.0f);
    unsigned t = 0;
    while (b->IsMoving() && t < 20000) b->Animate(++t);
    EXPECT_EQ(t, 10002u);
    EXPECT_EQ(b->GetX(), 50);

    // A negative speed runs away and ends, on the target, once it has left the area.
    Actor* c = NewActor(100, 0);
    c->MoveTo(200, 0, 0, true, -50.0f);
    int least = 100;
    for (t = 1; c->IsMoving() && t < 100; ++t) {
        c->Animate(t);
        least = std::min(least, c->GetX());
    }
    EXPECT_EQ(least, -1050);
    EXPECT_EQ(c->GetX(), 200);
    EXPECT_EQ(t, 26u);
}

TEST_F(BehaviourTest, VelocityMotionUnderGravityRestartsWhenSidewaysSpeedIsSpent) {
    Actor* a = NewActor(100, 300);
    a->SetVelocity(500, -300, false, -1, -1);
    EXPECT_TRUE(a->HasVelocity());
    a->Animate(10);
    for (unsigned t = 20; t <= 100; t += 10) a->Animate(t);
    // x = trunc(-600 * 100^2 / 2e6 + trunc(500 * 0.1 + 100)), y likewise under +600.
    EXPECT_EQ(a->GetX(), 147);
    EXPECT_EQ(a->GetY(), 273);
    EXPECT_EQ(a->GetCurVelX(), 440.0f);
    EXPECT_EQ(a->GetCurVelY(), -240.0f);
    EXPECT_FALSE(a->IsMovingDown());
    EXPECT_EQ(a->GetVelocitySquared(), 440.0f * 440.0f + 240.0f * 240.0f);
    for (unsigned t = 110; t <= 660; t += 10) a->Animate(t);
    EXPECT_EQ(a->GetVelX(), 500.0f);
    a->Animate(670);  // 500 - 402 = 98 pixels per second: at most 99, so it restarts
    EXPECT_EQ(a->GetVelX(), 98.0f);
    EXPECT_EQ(a->GetVelY(), 102.0f);
    const int x = a->GetX();
    for (unsigned t = 680; t <= 1670; t += 10) a->Animate(t);
    EXPECT_NEAR(a->GetX() - x, 98, 1);  // constant sideways from then on
    EXPECT_TRUE(a->IsMovingDown());

    // A MoveTo does not run while a velocity is set; after ResetVelocity it does.
    a->MoveTo(0, 0, 100, false, 0.0f);
    a->Animate(1680);
    EXPECT_NE(a->GetX(), 0);
    CueRecorder rec;
    a->SetCueListener(&rec);
    a->SetMoveCue();
    a->ResetVelocity();
    EXPECT_FALSE(a->IsMoving());
    a->Animate(1690);
    EXPECT_TRUE(rec.cues.empty());
    a->MoveTo(0, 0, 100, false, 0.0f);
    a->Animate(1790);
    EXPECT_EQ(a->GetX(), 0);
    EXPECT_EQ(a->GetY(), 0);
}

TEST_F(BehaviourTest, VelocityGapAdvancesFiftyMillisecondsAndPausedVelocityStands) {
    Actor* a = NewActor();
    a->SetVelocity(1000, 0, false, 0, 0);
    a->Animate(100);
    EXPECT_EQ(a->GetX(), 100);
    a->Animate(600);  // 500 ms gap
    EXPECT_EQ(a->GetX(), 150);
    a->Animate(610);
    EXPECT_EQ(a->GetX(), 160);
    EXPECT_EQ(a->PredictNextLocation().x, 0);  // the start of the motion, rounded
    cast->PauseVelocity();
    a->Animate(620);
    EXPECT_EQ(a->GetX(), 160);
    cast->UnpauseVelocity();
    a->Animate(630);
    EXPECT_EQ(a->GetX(), 180);

    // A motion with no speed at all stays where it is instead of resuming an old move.
    Actor* b = NewActor(5, 5);
    b->MoveTo(300, 300, 100, false, 0.0f);
    b->SetVelocity(0, 0, false, 0, 0);
    b->Animate(10);
    b->Animate(20);
    EXPECT_EQ(b->GetX(), 5);
    EXPECT_EQ(b->GetY(), 5);
    EXPECT_FALSE(b->IsMoving());
}

TEST_F(BehaviourTest, BlinkTimelines) {
    struct Case {
        int times;
        bool hideAfter, cue;
        std::vector<std::pair<unsigned, bool>> changes;  // (time, visible) at each change
    } cases[] = {
        {2, false, true, {{2, false}, {52, true}, {152, false}, {202, true}}},
        {0, false, false, {{2, false}, {52, true}}},
        {1, true, true, {{2, false}}},  // shown and hidden again in the same step
    };
    for (const Case& k : cases) {
        Actor* a = NewActor();
        CueRecorder rec;
        a->SetCueListener(&rec);
        a->SetBlinkRate(100, 50);
        a->HideAfterBlink(k.hideAfter);
        if (k.cue) a->SetBlinkCue();
        a->Blink(k.times);
        std::vector<std::pair<unsigned, bool>> seen;
        bool was = a->IsVisible();
        for (unsigned t = 1; t <= 400; ++t) {
            a->Animate(t);
            if (a->IsVisible() != was) seen.push_back({t, was = a->IsVisible()});
        }
        EXPECT_EQ(seen, k.changes) << k.times;
        ASSERT_EQ(rec.Kinds(), k.cue ? std::vector<int>{CUE_BLINK_DONE} : std::vector<int>{}) << k.times;
        if (k.cue) {
            EXPECT_EQ(rec.cues[0].visibleThen, !k.hideAfter);
        }
        a->SetCueListener(nullptr);
    }

    // StopBlinking lets the blink under way finish shown.
    Actor* b = NewActor();
    b->Blink(5, 10);
    b->Animate(1);
    b->Animate(2);
    EXPECT_FALSE(b->IsVisible());
    b->StopBlinking();
    for (unsigned t = 3; t <= 400; ++t) b->Animate(t);
    EXPECT_TRUE(b->IsVisible());
}

TEST_F(BehaviourTest, FadesRunOverTimeAndReport) {
    Actor* a = NewActor();
    CueRecorder rec;
    a->FadeHide(500, &rec);
    EXPECT_TRUE(a->FadingOut());
    a->Animate(250);
    EXPECT_EQ(a->GetAlpha(), 128);
    EXPECT_TRUE(a->IsVisible());
    a->Animate(500);
    EXPECT_EQ(a->GetAlpha(), 0);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(a->Fading());
    ASSERT_EQ(rec.Kinds(), std::vector<int>{CUE_FADE_DONE});
    EXPECT_FALSE(rec.cues[0].visibleThen);  // hidden before the cue

    // A fade on a hidden member does nothing; FadeShow brings it in from transparent.
    a->FadeIn(255, 100, &rec);
    EXPECT_FALSE(a->Fading());
    a->FadeShow(200, 0, nullptr);  // no time: 1 ms
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(a->GetAlpha(), 0);
    a->Animate(501);
    EXPECT_EQ(a->GetAlpha(), 200);
    EXPECT_FALSE(a->Fading());

    // The wrong way round: the alpha goes away from the target, and the fade still ends
    // when its time is up.
    rec.cues.clear();
    a->FadeIn(100, 100, &rec);
    a->Animate(551);
    EXPECT_EQ(a->GetAlpha(), 250);
    a->Animate(601);
    EXPECT_EQ(a->GetAlpha(), 255);
    EXPECT_FALSE(a->Fading());
    EXPECT_EQ(rec.Kinds(), std::vector<int>{CUE_FADE_DONE});

    // SetAlpha ignores negatives and hands the hook the value as passed.
    a->alphas.clear();
    a->SetAlpha(-5);
    a->SetAlpha(300);
    EXPECT_EQ(a->GetAlpha(), 255);
    EXPECT_EQ(a->alphas, std::vector<int>{300});
}

TEST_F(BehaviourTest, ScaleClampsAndTimedScaleEases) {
    Actor* a = NewActor();
    struct Case {
        float x, y, ex, ey;
    } cases[] = {{20, 0, 10, 10}, {0.05f, 3, 0.1f, 3}, {2, 0, 2, 2}, {1, 1, 1, 1}};
    for (const Case& k : cases) {
        a->SetScale(k.x, k.y);
        EXPECT_FLOAT_EQ(a->GetScaleX(), k.ex);
        EXPECT_FLOAT_EQ(a->GetScaleY(), k.ey);
    }
    EXPECT_EQ(a->surfacesMade, 3);
    EXPECT_FALSE(a->HasScaledSurface());  // full size again: no scaled picture

    CueRecorder rec;
    a->ScaleTo(2.0f, 1000, &rec, static_cast<TimeTransform>(TT_LOG_EASE_IN), 1.0f, 0.0f);
    a->Animate(500);
    EXPECT_NEAR(a->GetScaleX(), 1.150515, 1e-5);
    EXPECT_NEAR(a->GetScaleY(), 1.150515, 1e-5);
    // Hidden, the scale stands still; shown again it catches up with its clock.
    a->Hide();
    a->Animate(700);
    EXPECT_NEAR(a->GetScaleX(), 1.150515, 1e-5);
    a->Show();
    a->Animate(1000);
    EXPECT_EQ(a->GetScaleX(), 2.0f);
    EXPECT_EQ(rec.Kinds(), std::vector<int>{CUE_SCALE_DONE});
    EXPECT_TRUE(a->HasScaledSurface());

    // A changed picture is rebuilt on the next step.
    const int made = a->surfacesMade;
    a->MarkRescale();
    a->Animate(1010);
    EXPECT_EQ(a->surfacesMade, made + 1);
    a->Animate(1020);
    EXPECT_EQ(a->surfacesMade, made + 1);

    // Separate y target, and no duration.
    a->ScaleTo(1.0f, 0, nullptr, 3.0f);
    a->Animate(1020);
    EXPECT_EQ(a->GetScaleX(), 1.0f);
    EXPECT_EQ(a->GetScaleY(), 3.0f);
}

TEST_F(BehaviourTest, TurnsAndSpins) {
    Actor* a = NewActor();
    CueRecorder rec;
    a->RotateTo(90, 1000, &rec);
    EXPECT_EQ(a->GetRotatingIncrement(), -1.0f);
    EXPECT_EQ(a->GetRotatingMills(), 1000);
    a->Animate(500);
    EXPECT_FLOAT_EQ(a->GetRotation(), -45.0f);
    a->Animate(1000);
    EXPECT_EQ(a->GetRotation(), -90.0f);
    EXPECT_EQ(rec.Kinds(), std::vector<int>{CUE_ROTATE_DONE});
    EXPECT_TRUE(a->HasScaledSurface());
    a->SetRotation(90);
    EXPECT_EQ(a->GetRotation(), 90.0f);

    // A spin asked to stop upright runs on until it passes 0, in either direction.
    for (float inc : {30.0f, -30.0f, 400.0f}) {
        Actor* s = NewActor();
        s->SetRotation(10);
        s->Rotate(inc, 100);
        s->Animate(100);
        EXPECT_FLOAT_EQ(s->GetRotation(), inc > 0 ? 10 + std::min(inc, 360.0f) - (inc > 350 ? 360 : 0) : 340.0f);
        s->StopRotating(true);
        unsigned t = 100;
        while (s->GetRotation() != 0.0f && t < 10000) s->Animate(t += 100);
        EXPECT_EQ(s->GetRotation(), 0.0f) << inc;
        const unsigned stopped = t;
        s->Animate(t + 100);
        EXPECT_EQ(s->GetRotation(), 0.0f);
        EXPECT_LT(stopped, 1400u) << inc;
    }
    // Stopping without upright freezes the angle at once.
    Actor* f = NewActor();
    f->Rotate(15, 10);
    f->Animate(10);
    f->StopRotating(false);
    f->Animate(20);
    EXPECT_EQ(f->GetRotation(), 15.0f);
}

TEST_F(BehaviourTest, StateScriptAndTimeCue) {
    Actor* a = NewActor();
    a->Animate(1);
    EXPECT_EQ(a->states, std::vector<int>{0});  // fresh members enter state 0 first
    a->ChangeState(5, 100);
    EXPECT_EQ(a->GetState(), 5);
    a->Animate(100);
    EXPECT_EQ(a->states.size(), 1u);
    a->Animate(101);
    EXPECT_EQ(a->states.back(), 5);
    EXPECT_EQ(a->GetPrevState(), 5);
    EXPECT_EQ(a->GetNextState(), -1);

    a->ChangeState(7);  // one argument: the state, after 1 ms
    a->ChangeStateLock(true);
    a->ChangeState(9, 1);
    a->Animate(102);
    EXPECT_EQ(a->states.back(), 7);
    a->ChangeState();  // the lock went with the firing
    a->Animate(103);
    EXPECT_EQ(a->states.back(), 8);

    // Out of a cast the script stands still.
    Actor b(nullptr, 0, 0);
    b.Animate(50);
    EXPECT_TRUE(b.states.empty());

    CueRecorder rec;
    a->SetTimeCue(200);
    a->Animate(300);
    EXPECT_TRUE(rec.cues.empty());  // no listener: nothing, and the cue waits
    a->SetCueListener(&rec);
    a->Animate(302);
    a->Animate(303);
    EXPECT_EQ(rec.Kinds(), std::vector<int>{CUE_TIME});
    a->SetTimeCue(10);
    a->CancelAllCues();
    a->Animate(400);
    EXPECT_EQ(rec.cues.size(), 1u);
}

TEST_F(BehaviourTest, PauseShiftsEveryBehaviourOfPauseableMembers) {
    // twin runs without a pause; paused and unpausable see a 2000 ms pause.
    Actor* twin = NewActor();
    Actor* paused = NewActor();
    Actor* unpausable = NewActor();
    unpausable->SetPauseable(false);
    CueRecorder rec;
    for (Actor* m : {twin, paused, unpausable}) {
        m->SetCueListener(&rec);
        m->Animate(1);
        m->MoveTo(100, 0, 400, false, 0.0f);
        m->FadeOut(0, 400, nullptr);
        m->ScaleTo(3.0f, 400, nullptr, 0.0f);
        m->RotateTo(40, 400, nullptr);
        m->ChangeState(4, 300);
        m->SetTimeCue(300);
        m->SetBlinkRate(100, 250);
        m->Blink(1);
        m->Animate(2);
        m->Animate(3);  // hidden by the blink until 253
        m->Animate(101);
    }
    paused->AdjustPauseTimes(2000);
    unpausable->AdjustPauseTimes(2000);
    twin->Animate(201);
    paused->Animate(2201);
    unpausable->Animate(2201);
    EXPECT_EQ(paused->GetX(), twin->GetX());
    EXPECT_EQ(paused->GetX(), 50);
    EXPECT_EQ(paused->GetAlpha(), twin->GetAlpha());
    EXPECT_EQ(paused->states, twin->states);
    EXPECT_EQ(paused->IsVisible(), twin->IsVisible());
    EXPECT_FALSE(paused->IsVisible());
    EXPECT_TRUE(rec.cues.empty() || rec.cues.front().member == unpausable);
    twin->Show();
    paused->Show();
    twin->Animate(202);
    paused->Animate(2202);
    EXPECT_EQ(paused->GetScaleX(), twin->GetScaleX());
    EXPECT_EQ(paused->GetRotation(), twin->GetRotation());
    EXPECT_NE(paused->GetRotation(), -40.0f);

    // The unpausable one jumped to the end of everything.
    EXPECT_EQ(unpausable->GetX(), 100);
    EXPECT_EQ(unpausable->GetAlpha(), 0);
    EXPECT_EQ(unpausable->states.back(), 4);
    std::vector<int> kinds;
    for (const CueSeen& c : rec.cues)
        if (c.member == unpausable) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, std::vector<int>{CUE_TIME});
}

// A member that joins the paused screen's cast (its own again, from another cast, or made
// under the pause) stands where the pause began, as the members paused with it do: a move
// given to it under the pause starts when the pause ends, not the pause's length later. A
// member let go by the pause runs on the screen's clock at once.
TEST_F(BehaviourTest, AMemberJoiningThePausedScreenMovesOnFromTheResume) {
    Cast other(mgr, mgr->GetFadeCanvas());
    Actor* pausedWithIt = NewActor();
    Actor* rejoining = NewActor();
    Actor* movedIn = new Actor(&other, 0, 0);
    Actor *built = nullptr, *letGo = nullptr;
    Frame(1000);
    mgr->PauseMode(true, false);
    Frame(1500);
    rejoining->SetCast(cast);
    movedIn->SetCast(cast);
    built = NewActor();
    letGo = NewActor();
    letGo->SetPauseable(false);
    struct Case {
        const char* what;
        Actor* actor;
        int xUnderThePause;
    } cases[] = {
        {"paused with it", pausedWithIt, 0}, {"back into its own cast", rejoining, 0},
        {"from another cast", movedIn, 0},   {"made under the pause", built, 0},
        {"let go by the pause", letGo, 25},
    };
    for (const Case& c : cases) c.actor->MoveTo(100, 0, 400, false, 0.0f);
    Frame(1600);
    for (const Case& c : cases) EXPECT_EQ(c.actor->GetX(), c.xUnderThePause) << c.what;
    Frame(3000);
    mgr->PauseMode(false, false);
    Frame(3200);
    for (const Case& c : cases) {
        if (c.actor == letGo) continue;
        EXPECT_EQ(c.actor->GetX(), 50) << c.what << ": half way 200 ms after the resume";
    }
    EXPECT_EQ(letGo->GetX(), 100);
}

TEST_F(BehaviourTest, ClockBehindTheMoveStartIsLoggedAndMakesNoProgress) {
    Actor* a = NewActor(7, 7);
    a->Animate(1000);
    a->MoveTo(100, 100, 100, false, 0.0f);
    a->Animate(500);
    EXPECT_EQ(a->GetX(), 7);
    EXPECT_TRUE(a->IsMoving());
    EXPECT_NE(tyvo::test::DebugLog().find("ERROR: _curTime is < _moveToStartTime - THIS SHOULD NEVER HAPPEN"),
              std::string::npos);
    a->Animate(1100);
    EXPECT_EQ(a->GetX(), 100);
}
