// What the screen shows against what its state says, checked by the frame oracle after
// every frame: a member that leaves the screen in any way leaves no picture behind (with a
// background and without one), a transition deleted before its end (in its own end cue
// too) still leaves its picture and a fully shown screen, a screen with no cast holds its
// fade and transition for the next cast, and the oracle itself finds a stale picture, a
// stuck state change and a dark overlay.
#include "StageFixtures.h"

#include "media/Image.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/ScreenTransitionPixels.h"
#include "stage/ScreenTransitionWipe.h"
#include "stage/Script.h"
#include "support/FrameOracle.h"
#include "support/PrivateField.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using stagetest::FakeClock;
using stagetest::Probe;
using stagetest::SameRGB;
using tyvo::test::FrameOracle;
using tyvo::test::PrivateField;

const int kSize = 64;
const Color kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 160, 0, 255), kBlue(0, 0, 255, 255);

// A one-colour picture that owns its canvas (the whole screen unless smaller).
class Picture : public Image {
public:
    explicit Picture(Color colour, int size = kSize)
        : Image(new Canvas(SDL_CreateRGBSurface(0, size, size, 32, Canvas::kRMask32, Canvas::kGMask32,
                                                Canvas::kBMask32, 0))) {
        ForceCanvasDelete();
        GetCanvas()->Clear(colour);
    }
};

class CallbackListener : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* member, int kind, int) override {
        ++cues;
        lastKind = kind;
        if (onCue) onCue(member, kind);
    }
    std::function<void(CastMember*, int)> onCue;
    int cues = 0;
    int lastKind = 0;
};

// The screen keeps its fade flags to itself. A test that must show the oracle a state no
// screen is left in reaches the flag (support/PrivateField.h).
struct FadingOutFlag {
    using Type = bool AnimationManager::*;
};

// A small primary screen on a fake clock, checked by the oracle after every frame.
class ScreenOracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        SDL_Surface* video = SDL_SetVideoMode(kSize, kSize, 32, SDL_SWSURFACE);
        ASSERT_NE(video, nullptr);
        Rectangle::SetScreenWH(kSize, kSize);
        clock = new FakeClock;
        mgr = new AnimationManager(nullptr, video, false, true, clock);
        cast = mgr->GetCast();
        oracle = std::make_unique<FrameOracle>(mgr);
    }
    void TearDown() override {
        oracle.reset();
        if (mgr != nullptr) cast->SetBackground(static_cast<Image*>(nullptr));
        delete mgr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // One frame at time t; the oracle's answer after it.
    std::string Frame(uint32_t t) {
        clock->now = t;
        mgr->DoIt();
        mgr->Render();
        return oracle->Check();
    }
    Color Pixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }

    FakeClock* clock = nullptr;
    AnimationManager* mgr = nullptr;
    Cast* cast = nullptr;
    std::unique_ptr<FrameOracle> oracle;
};

// A gem resting on a board (or on a screen with no picture at all, or on a picture that
// covers only part of the screen) leaves it in one of the ways a game has; its place shows
// what lies under it from the next frame on.
TEST_F(ScreenOracleTest, AMemberThatLeavesTheScreenLeavesNoPictureBehind) {
    // The board over the whole screen, none, an 8 x 8 board, the whole board zoomed to 16 x 16.
    enum Ground { kBoard, kBare, kSmallBoard, kZoomedBoard };
    struct Row {
        const char* name;
        Ground ground;
        // How the gem goes (from its own time cue when fromCue); other is a second cast of
        // the screen that is not shown.
        std::function<void(Probe* gem, Cast* cast, Cast* other)> leave;
        bool fromCue;
    };
    const Row rows[] = {
        {"moved to another cast with Cast::Add in its time cue", kBoard,
         [](Probe* gem, Cast*, Cast* other) { other->Add(gem); }, true},
        {"moved to another cast with SetCast in its time cue", kBoard,
         [](Probe* gem, Cast*, Cast* other) { gem->SetCast(other); }, true},
        {"moved to another cast, no background", kBare, [](Probe* gem, Cast*, Cast* other) { other->Add(gem); },
         true},
        {"deleted directly, no background", kBare, [](Probe* gem, Cast*, Cast*) { delete gem; }, false},
        {"safely deleted in its time cue, no background", kBare,
         [](Probe* gem, Cast* cast, Cast*) { cast->SafeDelete(gem); }, true},
        {"taken out, no background", kBare,
         [](Probe* gem, Cast* cast, Cast*) {
             gem->DeleteOnRemovedFromCast(true);
             cast->Remove(gem, false);
         },
         false},
        {"safely deleted, no background", kBare, [](Probe* gem, Cast* cast, Cast*) { cast->SafeDelete(gem); }, false},
        {"hidden, no background", kBare, [](Probe* gem, Cast*, Cast*) { gem->Hide(); }, false},
        {"moved away, no background", kBare, [](Probe* gem, Cast*, Cast*) { gem->Move(40, 40, true); }, false},
        {"moved away, off a smaller board", kSmallBoard, [](Probe* gem, Cast*, Cast*) { gem->Move(40, 40, true); },
         false},
        {"hidden, off a zoomed-out board", kZoomedBoard, [](Probe* gem, Cast*, Cast*) { gem->Hide(); }, false},
    };
    Picture board(kGreen), smallBoard(kGreen, 8);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cast->SetBackground(row.ground == kBare ? nullptr : row.ground == kSmallBoard ? &smallBoard : &board);
        if (row.ground == kZoomedBoard) cast->ZoomBackground(0.25f, 0, 0);
        mgr->RepaintAll(false);
        Cast other(mgr, nullptr);
        Probe* gem = new Probe(cast, 10, 10, 10, 10, 5, kRed, "gem");
        CallbackListener cue;
        cue.onCue = [&](CastMember*, int kind) {
            if (kind == CUE_TIME) row.leave(gem, cast, &other);
        };
        EXPECT_EQ(Frame(0), "");
        ASSERT_TRUE(SameRGB(Pixel(15, 15), kRed));
        if (row.fromCue) {
            gem->SetCueListener(&cue);
            gem->SetTimeCue(50);
        } else {
            row.leave(gem, cast, &other);
        }
        for (uint32_t t = 20; t <= 100; t += 20) EXPECT_EQ(Frame(t), "") << "at " << t;
        EXPECT_TRUE(SameRGB(Pixel(18, 18), row.ground == kBoard ? kGreen : kBlack));
        if (cast->Contains(gem)) {
            cast->Remove(gem, true);
            delete gem;
        }
        cast->ZoomBackground(1.0f, 0, 0);
        cast->SetBackground(static_cast<Image*>(nullptr));
        Frame(200);
    }
}

// A transition started as another one's fade-out ends takes its place: the fade-out's end
// leaves the first one to it, and it begins on the dark screen. Deleted in that fade-out's
// end cue, before it began, it must not leave the screen dark: nothing else will show it.
TEST_F(ScreenOracleTest, ATransitionDeletedBeforeItBeganOnTheDarkScreenItWaitedForShowsTheScreen) {
    Picture oldPicture(kGreen), newPicture(kBlue);
    cast->SetBackground(&oldPicture);
    CallbackListener owner;
    ScreenTransition* second = nullptr;
    owner.onCue = [&](CastMember*, int kind) {
        if (kind == CUE_SCREEN_FADE_OUT && second != nullptr) {
            delete second;
            second = nullptr;
        }
    };
    auto* first = new ScreenTransitionWipe(mgr, &newPicture, 1000, &owner, WIPE_FROM_LEFT);
    first->Start();
    EXPECT_EQ(Frame(0), "");
    EXPECT_EQ(Frame(900), "");
    // Started after this frame's paint (from a hook there): it would begin at the next one,
    // but the first one's fade-out ends before, and its cue deletes this one.
    second = new ScreenTransitionWipe(mgr, &newPicture, 1000, &owner, WIPE_FROM_LEFT);
    second->Start();
    for (uint32_t at = 1000; at <= 1400; at += 100) EXPECT_EQ(Frame(at), "") << "at " << at;
    EXPECT_EQ(second, nullptr) << "deleted in the first one's end cue";
    EXPECT_EQ(mgr->GetMasterAlpha(), 255);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), kGreen)) << "the screen shown as it stands";
    delete first;
    cast->SetBackground(nullptr);
}

// The guide allows deleting a transition early. Deleted in its own end cue (cue 8) it still
// ends: its picture is the background and the screen fully shown. Deleted half way it
// stops: the screen is fully shown with the background it has (a cross-fade's picture is
// installed as it begins), and no fade of its own is left running; a fade-out the game
// forced in its place goes on.
TEST_F(ScreenOracleTest, ATransitionDeletedBeforeItsEndStillEnds) {
    enum When { kInItsEndCue, kHalfWay, kUnderAForcedFade };
    struct Row {
        const char* name;
        std::function<ScreenTransition*(AnimationManager*, Image*, CueListener*)> make;
        When when;
        bool newPictureAfter;  // the new picture is the background in the end
    };
    auto wipe = [](AnimationManager* m, Image* p, CueListener* l) {
        return new ScreenTransitionWipe(m, p, 1000, l, WIPE_FROM_LEFT);
    };
    auto cross = [](AnimationManager* m, Image* p, CueListener* l) {
        return new ScreenTransitionCrossFade(m, p, 1000, l);
    };
    auto cells = [](AnimationManager* m, Image* p, CueListener* l) {
        return new ScreenTransitionPixels(m, p, 1000, l, Dimension(8, 8), false, Color());
    };
    const Row rows[] = {
        {"wipe, in its end cue", wipe, kInItsEndCue, true},
        {"cross-fade, in its end cue", cross, kInItsEndCue, true},
        {"dissolve, in its end cue", cells, kInItsEndCue, true},
        {"wipe, half way", wipe, kHalfWay, false},
        {"cross-fade, half way", cross, kHalfWay, true},
        {"dissolve, half way", cells, kHalfWay, false},
        {"wipe, under a forced fade-out", wipe, kUnderAForcedFade, false},
    };
    Picture oldPicture(kGreen), newPicture(kBlue);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cast->SetBackground(&oldPicture);
        mgr->SetMasterAlpha(255);
        EXPECT_EQ(Frame(0), "");
        CallbackListener owner, game;
        ScreenTransition* t = row.make(mgr, &newPicture, &owner);
        owner.onCue = [&](CastMember*, int kind) {
            if (kind == CUE_SCREEN_FADE_OUT && row.when == kInItsEndCue) {
                delete t;
                t = nullptr;
            }
        };
        t->Start();
        EXPECT_EQ(Frame(0), "");
        EXPECT_TRUE(mgr->FadingOut());
        if (row.when == kUnderAForcedFade) {
            EXPECT_EQ(Frame(300), "");
            ASSERT_TRUE(mgr->FadeOut(400, &game, true));
        }
        EXPECT_EQ(Frame(500), "");
        if (row.when != kInItsEndCue) {
            delete t;
            t = nullptr;
            EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
            EXPECT_EQ(mgr->FadingOut(), row.when == kUnderAForcedFade);
        }
        for (uint32_t at = 600; at <= 1200; at += 100) EXPECT_EQ(Frame(at), "") << "at " << at;
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
        EXPECT_FALSE(mgr->PreventFades());
        EXPECT_FALSE(mgr->FadingIn() || mgr->FadingOut());
        const Color shown = row.newPictureAfter ? kBlue : kGreen;
        EXPECT_EQ(cast->GetBackground(), row.newPictureAfter ? &newPicture : &oldPicture);
        if (row.when == kUnderAForcedFade) {
            // The game's fade-out ran to its end and told the game, over the screen as it stood.
            EXPECT_EQ(mgr->GetMasterAlpha(), 0);
            EXPECT_EQ(game.lastKind, CUE_SCREEN_FADE_OUT);
            mgr->SetMasterAlpha(255);
            EXPECT_EQ(Frame(1300), "");
        }
        EXPECT_EQ(mgr->GetMasterAlpha(), 255);
        EXPECT_FALSE(cast->OverlayOn());
        // The picture at its own full strength (a cross-fade gave back its opacity).
        EXPECT_TRUE(SameRGB(Pixel(5, 5), shown));
        EXPECT_TRUE(SameRGB(Pixel(60, 60), shown));
        // A later fade darkens the new picture with the plain overlay (a cross-fade gave the
        // fade canvas back too).
        mgr->FadeTo(0, 1, nullptr, false);
        Frame(1400);
        EXPECT_TRUE(SameRGB(Pixel(5, 5), kBlack));
        mgr->SetMasterAlpha(255);
        Frame(1500);
        cast->SetBackground(static_cast<Image*>(nullptr));
    }
}

// A fade the game forced in place of a transition's own, down or back up, runs on when the
// transition is deleted: deleted in the frame that fade arrives, the screen stands where the
// game's fade went, which is no dark screen left by the transition.
TEST_F(ScreenOracleTest, ATransitionDeletedAsTheFadeForcedInItsPlaceArrivesLeavesTheScreenWhereThatFadeWent) {
    Picture oldPicture(kGreen), newPicture(kBlue);
    for (const int target : {77, 230}) {
        SCOPED_TRACE(target);
        cast->SetBackground(&oldPicture);
        mgr->SetMasterAlpha(255);
        EXPECT_EQ(Frame(0), "");
        CallbackListener game;
        auto* t = new ScreenTransitionWipe(mgr, &newPicture, 1000, nullptr, WIPE_FROM_LEFT);
        t->Start();
        EXPECT_EQ(Frame(0), "");
        EXPECT_EQ(Frame(300), "");
        ASSERT_TRUE(mgr->FadeTo(target, 400, &game, true));
        EXPECT_EQ(Frame(500), "");
        delete t;
        EXPECT_EQ(Frame(700), "");
        EXPECT_EQ(mgr->GetMasterAlpha(), target);
        EXPECT_FALSE(mgr->FadingIn() || mgr->FadingOut());
        mgr->SetMasterAlpha(255);
        EXPECT_EQ(Frame(800), "");
    }
    cast->SetBackground(static_cast<Image*>(nullptr));
}

// What changes the whole screen while the frame paints (a transition begun on a black
// screen ends as it begins; a member's paint, game code, sets a picture or the master
// alpha) shows from the next frame on, whether or not that frame already repainted
// everything.
TEST_F(ScreenOracleTest, AWholeScreenChangeMadeWhileTheFramePaintsShowsInTheNextFrame) {
    struct Painter : Probe {
        using Probe::Probe;
        void Paint(Canvas* canvas, Rectangle* r) override {
            Probe::Paint(canvas, r);
            if (onPaint && !FrameOracle::Checking()) std::exchange(onPaint, nullptr)();
        }
        std::function<void()> onPaint;
    };
    Picture oldPicture(kGreen), newPicture(kBlue);
    struct Row {
        const char* name;
        bool dark;  // the screen rests at master alpha 0 before the change
        std::function<void(AnimationManager*, Painter*, Image*, std::unique_ptr<ScreenTransition>&)> change;
    };
    const Row rows[] = {
        {"a wipe begun on a black screen", true,
         [](AnimationManager* m, Painter*, Image* p, std::unique_ptr<ScreenTransition>& t) {
             t = std::make_unique<ScreenTransitionWipe>(m, p, 300, nullptr, WIPE_FROM_LEFT);
             t->Start();
         }},
        {"a picture set in a member's paint", false,
         [](AnimationManager* m, Painter* gem, Image* p, std::unique_ptr<ScreenTransition>&) {
             gem->onPaint = [m, p] { m->GetCast()->SetBackground(p); };
             gem->Repaint();
         }},
        {"a picture set in a member's paint, everything repainted", false,
         [](AnimationManager* m, Painter* gem, Image* p, std::unique_ptr<ScreenTransition>&) {
             gem->onPaint = [m, p] { m->GetCast()->SetBackground(p); };
             m->RepaintAll(false);
         }},
        {"a picture and the master alpha set in a member's paint", true,
         [](AnimationManager* m, Painter* gem, Image* p, std::unique_ptr<ScreenTransition>&) {
             gem->onPaint = [m, p] {
                 m->GetCast()->SetBackground(p);
                 m->SetMasterAlpha(255);
             };
             gem->Repaint();
         }},
    };
    uint32_t now = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cast->SetBackground(&oldPicture);
        mgr->SetMasterAlpha(row.dark ? 0 : 255);
        auto* gem = new Painter(cast, 10, 10, 8, 8, 5, kRed, "gem");
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Frame(now += 10), "");
        std::unique_ptr<ScreenTransition> transition;
        row.change(mgr, gem, &newPicture, transition);
        Frame(now += 10);  // the change
        EXPECT_EQ(cast->GetBackground(), &newPicture);
        EXPECT_EQ(mgr->GetMasterAlpha(), 255);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Frame(now += 10), "");
        EXPECT_TRUE(SameRGB(Pixel(60, 60), kBlue));
        EXPECT_TRUE(SameRGB(Pixel(12, 12), kRed));
        transition.reset();
        cast->Remove(gem, true);
        delete gem;
        cast->SetBackground(static_cast<Image*>(nullptr));
        Frame(now += 10);
    }
}

// ---- The oracle finds what it is there for ---------------------------------------------

TEST_F(ScreenOracleTest, OracleNamesTheFirstRectangleThatDiffersAndTheMembersOverIt) {
    Picture board(kGreen);
    cast->SetBackground(&board);
    Probe* gem = new Probe(cast, 28, 28, 10, 10, 5, kRed, "gem");
    gem->SetName("gem");
    // (the frame after a change paints its areas once more, for the other page of a flip)
    for (uint32_t t = 0; t <= 20; t += 10) EXPECT_EQ(Frame(t), "");
    // A stale picture: pixels no state accounts for.
    SDL_Rect scribble = {30, 30, 4, 4};
    SDL_FillRect(SDL_GetVideoSurface(), &scribble, SDL_MapRGB(SDL_GetVideoSurface()->format, 255, 255, 255));
    std::string fault = oracle->Check();
    EXPECT_NE(fault.find("differs from a full repaint in (24, 24, 16, 16)"), std::string::npos) << fault;
    EXPECT_NE(fault.find("at (30, 30) it shows (255, 255, 255) where a repaint gives (255, 0, 0)"), std::string::npos)
        << fault;
    EXPECT_NE(fault.find("gem [type 0, priority 5, visible, at (28, 28, 10, 10)]"), std::string::npos) << fault;
    // A member changed behind the screen's back is missing from the screen as well.
    mgr->RepaintAll(false);
    EXPECT_EQ(Frame(30), "");
    gem->colour = kBlue;
    fault = oracle->Check();
    EXPECT_NE(fault.find("where a repaint gives (0, 0, 255)"), std::string::npos) << fault;
    // An area the next frame paints anyway is not a fault yet.
    gem->Repaint();
    EXPECT_EQ(oracle->Check(), "");
    EXPECT_EQ(Frame(40), "");
    cast->SetBackground(static_cast<Image*>(nullptr));
}

TEST_F(ScreenOracleTest, OracleFindsChangesThatNeverComeAndADarkOverlay) {
    Script script(clock);
    mgr->SetScript(&script);
    Probe* gem = new Probe(cast, 10, 10, 10, 10, 5, kRed, "gem");
    gem->SetName("gem");
    EXPECT_EQ(Frame(1), "");
    // Changes that come in their time are no fault.
    script.ChangeState(2, 50);
    gem->ChangeState(4, 30);
    gem->MoveTo(30, 30, 100, false, 0.0f);
    for (uint32_t t = 20; t <= 200; t += 20) EXPECT_EQ(Frame(t), "") << "at " << t;
    EXPECT_EQ(script.GetState(), 2);
    // Changes asked for with a delay the script never fires are, after the grace frames.
    script.ChangeState(3, 0);
    EXPECT_EQ(Frame(220), "");
    std::string fault = Frame(240);
    EXPECT_NE(fault.find("no progress: the script"), std::string::npos) << fault;
    EXPECT_NE(fault.find("change to state 3 with a delay of 0 ms, which never fires"), std::string::npos) << fault;
    script.ChangeState(1, 1);
    EXPECT_EQ(Frame(260), "");
    gem->ChangeState(5, 0);
    EXPECT_EQ(Frame(280), "");
    fault = Frame(300);
    EXPECT_NE(fault.find("a change to state 5 with a delay of 0 ms never fires: gem"), std::string::npos) << fault;
    gem->ChangeState(5, 1);
    EXPECT_EQ(Frame(320), "");
    // A transition left with no fade under it, part of the way down, stays for good. No
    // screen leaves one so (any fade that arrives ends it): the fade is stopped by hand.
    Picture picture(kBlue);
    ScreenTransitionWipe wipe(mgr, &picture, 100, nullptr, WIPE_FROM_LEFT);
    wipe.Start();
    EXPECT_EQ(Frame(340), "");
    EXPECT_EQ(Frame(360), "");
    ASSERT_TRUE(mgr->FadingOut());
    mgr->*PrivateField<FadingOutFlag>::pointer = false;
    Frame(380);
    fault = Frame(400);
    EXPECT_NE(fault.find("a screen transition stays on the screen with no fade to carry it"), std::string::npos)
        << fault;
    // A fade forced under it carries it to its end.
    mgr->FadeOut(10, nullptr, true);
    Frame(420);
    EXPECT_EQ(Frame(440), "");
    // An overlay darker than the screen's master alpha.
    cast->AdjustAlpha(100);
    fault = oracle->Check();
    EXPECT_NE(fault.find("the cast's overlay stands at alpha 100, the screen's master alpha at 255"),
              std::string::npos)
        << fault;
    cast->AdjustAlpha(255);
    EXPECT_EQ(Frame(440), "");
    cast->SetBackground(static_cast<Image*>(nullptr));
    mgr->SetScript(nullptr);
}

// A screen whose cast the game deleted stands still: a fade under way, a transition under
// way and a transition scheduled on the black screen the game left (no fade-out can carry
// it) wait for the next cast with no fault meanwhile, and come to their end in its first
// frames, the screen then fully shown (or as dark as its own fade asked).
TEST_F(ScreenOracleTest, AScreenWithNoCastHoldsItsFadeAndTransitionForTheNextCast) {
    enum Waiting { kFade, kRunningTransition, kScheduledOnBlack };
    struct Row {
        const char* name;
        Waiting what;
        int alphaAfter;
    };
    const Row rows[] = {
        {"a fade-out under way", kFade, 0},
        {"a transition under way", kRunningTransition, 255},
        {"a transition scheduled on a black screen", kScheduledOnBlack, 255},
    };
    Picture newPicture(kBlue);
    uint32_t t = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mgr->SetMasterAlpha(row.what == kScheduledOnBlack ? 0 : 255);
        auto* level = new Cast(mgr, mgr->GetFadeCanvas());
        mgr->SetCast(level);
        EXPECT_EQ(Frame(t += 20), "");
        ASSERT_EQ(mgr->GetCast(), level);
        ScreenTransitionWipe wipe(mgr, &newPicture, 100, nullptr, WIPE_FROM_LEFT);
        if (row.what == kFade) {
            ASSERT_TRUE(mgr->FadeOut(100, nullptr, false));
        }
        if (row.what == kRunningTransition) {
            wipe.Start();
            EXPECT_EQ(Frame(t += 20), "");
            ASSERT_TRUE(mgr->FadingOut());
        }
        delete level;
        ASSERT_EQ(mgr->GetCast(), nullptr);
        if (row.what == kScheduledOnBlack) wipe.Start();
        // Far past every time, with no cast: all still waits.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(t += 100), "") << "at " << t;
        EXPECT_EQ(mgr->FadingOut(), row.what != kScheduledOnBlack);
        EXPECT_EQ(mgr->GetScreenTransition() == &wipe, row.what != kFade);
        mgr->SetCast(cast);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(t += 20), "") << "at " << t;
        EXPECT_EQ(mgr->GetScreenTransition(), nullptr);
        EXPECT_FALSE(mgr->FadingIn() || mgr->FadingOut());
        EXPECT_EQ(mgr->GetMasterAlpha(), row.alphaAfter);
        mgr->SetMasterAlpha(255);
        EXPECT_EQ(Frame(t += 20), "");
        cast->SetBackground(static_cast<Image*>(nullptr));
    }
}

TEST_F(ScreenOracleTest, OracleRepaintsWithTheCheckingMarkSetAndOutlivesItsScreen) {
    struct Watcher : Probe {
        using Probe::Probe;
        void Paint(Canvas* canvas, Rectangle* r) override {
            Probe::Paint(canvas, r);
            (FrameOracle::Checking() ? duringCheck : duringFrame)++;
        }
        int duringCheck = 0, duringFrame = 0;
    };
    auto* w = new Watcher(cast, 0, 0, 8, 8, 3, kRed, "w");
    EXPECT_EQ(Frame(0), "");
    EXPECT_EQ(w->duringCheck, 1);
    EXPECT_GE(w->duringFrame, 1);
    EXPECT_FALSE(FrameOracle::Checking());
    delete mgr;
    mgr = nullptr;
    EXPECT_EQ(oracle->Check(), "");
}

}  // namespace

template struct tyvo::test::TakePrivateField<FadingOutFlag, &AnimationManager::_fadingOut>;
