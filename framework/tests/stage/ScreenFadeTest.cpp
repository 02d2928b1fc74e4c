// Screen fades and their cues, pause and resume, and the screen-mode switch under the
// dummy video driver.
#include "StageFixtures.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "media/SDL_VideoWrapper.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransition.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/Script.h"
#include "support/FrameOracle.h"
#include "support/TestSupport.h"

#include <csignal>
#include <functional>
#include <memory>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::DebugLog;
using tyvo::test::RunInChild;

namespace {

class CueRecorder : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* member, int kind, int value) override {
        EXPECT_EQ(member, nullptr);
        EXPECT_EQ(value, 0);
        kinds.push_back(kind);
    }
    std::vector<int> kinds;
};

class FadeTest : public ScreenTest {};

// A member that records the pause hooks and the shifts it is given.
class PauseProbe : public Probe {
public:
    using Probe::Probe;
    void OnPause() override {
        Log().push_back("pause " + tag);
        if (onPause) onPause();
    }
    void OnResume() override {
        Log().push_back("resume " + tag);
        if (onResume) onResume();
    }
    std::function<void()> onPause, onResume;
    void AdjustPauseTimes(unsigned int ms) override { shifts.push_back(ms); }
    std::vector<unsigned int> shifts;
};

// An application that counts its window calls.
class WindowApp : public Framework {
public:
    void IconifyWindow() override { ++iconified; }
    void OnInputFocus() override { ++focused; }
    int iconified = 0;
    int focused = 0;
};

// The primary screen of an application, on the fake clock.
class ModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        SDL_Surface* video = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(video, nullptr);
        Rectangle::SetScreenWH(800, 600);
        app = new WindowApp;
        clock = new FakeClock;
        mgr = new AnimationManager(app, video, false, true, clock);
        app->primaryManager = mgr;
        cast = mgr->GetCast();
        script = new Script(clock);
        mgr->SetScript(script);
    }
    void TearDown() override {
        delete app;  // and its primary screen
        delete script;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Frame(uint32_t t) {
        clock->now = t;
        mgr->DoIt();
        mgr->Render();
    }
    Color Pixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }
    Uint32 VideoFlags() { return SDL_GetVideoSurface()->flags; }
    WindowApp* app = nullptr;
    FakeClock* clock = nullptr;
    AnimationManager* mgr = nullptr;
    Cast* cast = nullptr;
    Script* script = nullptr;
};

}  // namespace

TEST_F(FadeTest, FadesMoveLinearlyInScreenTimeAndCueOnArrival) {
    struct Step {
        uint32_t t;
        int alpha;
        std::vector<int> cues;
    };
    struct Case {
        const char* label;
        int startAlpha;
        std::function<bool(AnimationManager*, CueListener*)> start;
        std::vector<Step> steps;
    } cases[] = {
        {"fade to 128", 255, [](AnimationManager* m, CueListener* l) { return m->FadeTo(128, 1000, l, false); },
         {{100, 255 - 12, {}}, {500, 192, {}}, {999, 128 + 1, {}}, {1000, 128, {9}}, {2000, 128, {9}}}},
        {"fade out", 255, [](AnimationManager* m, CueListener* l) { return m->FadeOut(1000, l, false); },
         {{250, 192, {}}, {1000, 0, {8}}}},
        {"fade in", 0, [](AnimationManager* m, CueListener* l) { return m->FadeIn(400, l, false); },
         {{100, 63, {}}, {5000, 255, {7}}}},
        {"zero time lasts 1 ms", 255, [](AnimationManager* m, CueListener* l) { return m->FadeOut(0, l, false); },
         {{10, 0, {8}}}},
        {"fade to a higher value", 0, [](AnimationManager* m, CueListener* l) { return m->FadeTo(100, 100, l, false); },
         {{50, 50, {}}, {100, 100, {9}}}},
        // Outside 0..255 the target is clamped: a fade ends where a screen can be.
        {"fade to -50", 255, [](AnimationManager* m, CueListener* l) { return m->FadeTo(-50, 100, l, false); },
         {{100, 0, {8}}}},
        {"fade to 300", 0, [](AnimationManager* m, CueListener* l) { return m->FadeTo(300, 100, l, false); },
         {{100, 255, {7}}}},
    };
    for (const Case& c : cases) {
        mgr->SetMasterAlpha(c.startAlpha);
        CueRecorder rec;
        clock->now = 0;
        ASSERT_TRUE(c.start(mgr, &rec)) << c.label;
        for (const Step& s : c.steps) {
            Frame(s.t);
            EXPECT_EQ(mgr->GetMasterAlpha(), s.alpha) << c.label << " at " << s.t;
            EXPECT_EQ(cast->GetAlpha(), s.alpha) << c.label << " at " << s.t;
            EXPECT_EQ(rec.kinds, s.cues) << c.label << " at " << s.t;
        }
        EXPECT_FALSE(mgr->FadingIn() || mgr->FadingOut()) << c.label;
        EXPECT_EQ(mgr->GetFadePercentage(), 0.0f) << c.label;
    }
}

TEST_F(FadeTest, AFadeAlreadyAtItsTargetCuesAtOnceAndStopsARunningFade) {
    CueRecorder rec;
    EXPECT_TRUE(mgr->FadeIn(500, &rec, false));
    EXPECT_EQ(rec.kinds, std::vector<int>{7});
    EXPECT_FALSE(mgr->FadingIn());
    mgr->SetMasterAlpha(0);
    EXPECT_TRUE(mgr->FadeOut(500, &rec, false));
    EXPECT_EQ(rec.kinds, (std::vector<int>{7, 8}));

    // A fade replaced by a request for the value already reached: one cue, once.
    mgr->SetMasterAlpha(255);
    CueRecorder first, second;
    clock->now = 0;
    mgr->FadeOut(1000, &first, false);
    Frame(500);
    ASSERT_EQ(mgr->GetMasterAlpha(), 128);
    EXPECT_FLOAT_EQ(mgr->GetFadePercentage(), 0.5f);
    EXPECT_TRUE(mgr->FadeTo(128, 1000, &second, false));
    for (uint32_t t = 600; t <= 2000; t += 700) Frame(t);
    EXPECT_EQ(second.kinds, std::vector<int>{9});
    EXPECT_TRUE(first.kinds.empty());
    EXPECT_EQ(mgr->GetMasterAlpha(), 128);
}

TEST_F(FadeTest, FadeOverlayDarkensTheScreenAsTheFadeRuns) {
    new Probe(cast, 0, 0, 100, 100, 5, Color(255, 0, 0, 255), "red");
    Frame(0);
    CueRecorder rec;
    mgr->FadeOut(1000, &rec, false);
    Frame(500);  // 255 - 127 = 128
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(128, 0, 0), 2));
    Frame(1000);
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(0, 0, 0)));
    mgr->FadeIn(1000, &rec, false);
    Frame(2000);
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(255, 0, 0)));
    EXPECT_FALSE(cast->OverlayOn());
    EXPECT_EQ(rec.kinds, (std::vector<int>{8, 7}));
}

// A cast the game shows on a second screen as well (a picture-in-picture handed the cast
// of the screen it sits on) has one overlay, which the second screen's fade or transition
// moves. The screen that stands at master alpha 255 still shows the cast fully lit, and
// the second screen still shows it darkened. The frames run in the application's order:
// both screens' logic, then both renders, the second screen first.
TEST_F(FadeTest, AnotherScreenDarkeningTheCastLeavesThisScreenLit) {
    // Each row darkens the second screen; a transition it starts is the row's, deleted
    // before the screen goes.
    struct Row {
        const char* name;
        std::function<ScreenTransition*(AnimationManager*)> darken;
    } rows[] = {
        {"fade out under way",
         [](AnimationManager* o) -> ScreenTransition* {
             o->FadeOut(1000, nullptr, false);
             return nullptr;
         }},
        {"fade to 100 arrived",
         [](AnimationManager* o) -> ScreenTransition* {
             o->FadeTo(100, 10, nullptr, false);
             return nullptr;
         }},
        {"master alpha set",
         [](AnimationManager* o) -> ScreenTransition* {
             o->SetMasterAlpha(60);
             return nullptr;
         }},
        {"transition under way",
         [](AnimationManager* o) -> ScreenTransition* {
             auto* t = new ScreenTransitionCrossFade(o, nullptr, 1000, nullptr);
             t->Start();
             return t;
         }},
    };
    const Color red(255, 0, 0, 255);
    new Probe(cast, 10, 10, 40, 40, 5, red, "shared");
    tyvo::test::FrameOracle oracle(mgr);
    oracle.CheckProgress(false);
    uint32_t t = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* otherClock = new FakeClock;
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 200, 150, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        auto other = std::make_unique<AnimationManager>(nullptr, surface, false, false, otherClock);
        auto frame = [&](uint32_t now) {
            otherClock->now = clock->now = now;
            other->DoIt();
            mgr->DoIt();
            other->Render();
            mgr->Render();
        };
        other->SetCast(cast);
        frame(t += 100);
        ASSERT_EQ(other->GetCast(), cast);
        std::unique_ptr<ScreenTransition> transition(row.darken(other.get()));
        for (int i = 0; i < 4; ++i) frame(t += 100);
        ASSERT_LT(other->GetMasterAlpha(), 255) << "the second screen is darkened";
        EXPECT_EQ(mgr->GetMasterAlpha(), 255);
        EXPECT_EQ(cast->GetAlpha(), 255) << "the overlay as this screen painted it";
        EXPECT_TRUE(SameRGB(Pixel(30, 30), red)) << "the shared member on this screen";
        EXPECT_EQ(oracle.Check(), "");
        const Color seen = Canvas::GetPixel(surface, 30, 30);
        EXPECT_LT(seen.GetR(), 250) << "the shared member on the darkened screen";
        // The second screen goes: this one goes on as it was.
        transition.reset();
        other.reset();
        Frame(t += 100);
        EXPECT_TRUE(SameRGB(Pixel(30, 30), red));
        EXPECT_EQ(oracle.Check(), "");
    }
}

TEST_F(FadeTest, AGameDimmingItsCastItselfKeepsTheDim) {
    // Only another screen's alpha is put back: a dim the game gave its cast through the
    // cast's own AdjustAlpha stays.
    new Probe(cast, 10, 10, 40, 40, 5, Color(255, 0, 0, 255), "dimmed");
    Frame(100);
    cast->AdjustAlpha(128);
    Frame(200);
    Frame(300);
    EXPECT_EQ(cast->GetAlpha(), 128);
}

TEST_F(FadeTest, FadeColourAndPriorityReachTheCast) {
    new Probe(cast, 0, 0, 100, 100, 5, Color(255, 0, 0, 255), "back");
    Probe* front = new Probe(cast, 200, 0, 100, 100, 3, Color(0, 0, 255, 255), "front");
    mgr->SetFadeColor(Color(0, 255, 0, 255));
    mgr->SetFadePriority(4);
    EXPECT_EQ(cast->GetFadePriority(), 4);
    mgr->SetMasterAlpha(0);
    Frame(10);
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(0, 255, 0)));   // behind the plane: covered
    EXPECT_TRUE(SameRGB(Pixel(250, 50), Color(0, 0, 255)));  // in front: uncovered
    (void)front;
}

TEST_F(FadeTest, UnforcedFadesAreRefusedWhileATransitionIsScheduled) {
    ScreenTransition t(mgr, nullptr, 100, nullptr);
    EXPECT_FALSE(mgr->PreventFades());
    t.Start();
    EXPECT_TRUE(mgr->PreventFades());
    CueRecorder rec;
    mgr->SetMasterAlpha(0);
    EXPECT_FALSE(mgr->FadeIn(500, &rec, false));
    EXPECT_FALSE(mgr->FadingIn());
    EXPECT_TRUE(mgr->FadeIn(500, &rec, true));
    EXPECT_TRUE(mgr->FadingIn());
    EXPECT_TRUE(rec.kinds.empty());
}

// A screen that drives its frame itself calls the steps of DoIt and Render one by one.
TEST_F(FadeTest, FrameStepsCanBeCalledOneByOne) {
    CueRecorder rec;
    clock->now = 0;
    ASSERT_TRUE(mgr->FadeOut(1000, &rec, false));
    clock->now = 500;
    mgr->DoFades();
    EXPECT_EQ(mgr->GetMasterAlpha(), 255 - 127);
    clock->now = 1000;
    mgr->DoFades();
    EXPECT_EQ(rec.kinds, std::vector<int>{8});

    mgr->MouseDown(10, 10, 1);
    mgr->MouseUp(10, 10, 1);
    EXPECT_EQ(mgr->QueuedEvents(), 2u);
    mgr->ProcessMouseEvents();
    EXPECT_EQ(mgr->QueuedEvents(), 0u);

    mgr->SetMasterAlpha(255);
    ScreenTransition t(mgr, nullptr, 100, &rec);
    t.Start();
    mgr->StartScreenTransition();
    EXPECT_TRUE(mgr->FadingOut()) << "the transition runs on a fade-out";
    EXPECT_EQ(mgr->GetScreenTransition(), &t);
    clock->now = 1100;
    mgr->DoFades();
    EXPECT_EQ(mgr->GetScreenTransition(), nullptr) << "ended with its fade-out";
}

// A listener that asks for the same fade again in every cue, as a looping game does.
TEST_F(FadeTest, AFadeAskedAgainInsideItsOwnCueIsToldAtTheNextFrame) {
    struct Again : CueListener {
        using CueListener::Cue;
        void Cue(CastMember*, int kind, int) override {
            kinds.push_back(kind);
            if (kinds.size() < 50) manager->FadeIn(100, this, false);
        }
        AnimationManager* manager = nullptr;
        std::vector<int> kinds;
    } again;
    again.manager = mgr;
    mgr->SetMasterAlpha(0);
    clock->now = 0;
    mgr->FadeIn(100, &again, false);
    Frame(100);  // arrives: cue 7, and the fade asked there is already at its target
    EXPECT_EQ(again.kinds, std::vector<int>{7});
    Frame(120);
    Frame(140);
    EXPECT_EQ(again.kinds, (std::vector<int>{7, 7, 7}));  // one a frame, never nested
    // A new fade replaces the cue still kept for the next frame.
    mgr->FadeOut(100, nullptr, false);
    Frame(160);
    EXPECT_EQ(again.kinds.size(), 3u);
}

// A member that pauses the screen again in OnPause, or resumes it there; and the same
// inside a resume. The member behind it ("q", told after it) hears last of what holds.
TEST_F(FadeTest, APauseOrResumeAskedInsideThePauseWalkEndsOnTheLastWord) {
    new PauseProbe(cast, 20, 0, 10, 10, 1, Color(), "q");
    PauseProbe* p = new PauseProbe(cast, 0, 0, 10, 10, 1, Color(), "p");
    Frame(100);
    Log().clear();
    p->onPause = [&] { mgr->PauseMode(true, false); };
    mgr->PauseMode(true, true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"pause p", "pause q"}));  // heard once: no recursion
    EXPECT_TRUE(mgr->PauseMode());
    EXPECT_TRUE(mgr->PauseButtonPressed());
    Frame(600);
    p->onResume = [&] { mgr->PauseMode(false, false); };
    Log().clear();
    mgr->PauseMode(false, false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"resume p", "resume q"}));
    EXPECT_FALSE(mgr->PauseMode());
    EXPECT_EQ(p->shifts, std::vector<unsigned int>{500});

    // Resumed from inside the pause: the resume is the last word.
    p->onPause = [&] { mgr->PauseMode(false, false); };
    p->onResume = nullptr;
    Log().clear();
    mgr->PauseMode(true, false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"pause p", "resume p", "resume q"}));
    EXPECT_FALSE(mgr->PauseMode());

    // Paused again from inside the resume: still paused, from when the pause began.
    p->onPause = nullptr;
    mgr->PauseMode(true, false);
    Frame(1000);
    p->onResume = [&] { mgr->PauseMode(true, false); };
    Log().clear();
    mgr->PauseMode(false, false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"resume p", "pause p", "pause q"}));
    EXPECT_TRUE(mgr->PauseMode());
    EXPECT_EQ(mgr->GetElapsedTimePaused(), 400u);
    p->onResume = nullptr;
    Frame(1300);
    mgr->PauseMode(false, false);
    EXPECT_EQ(p->shifts, (std::vector<unsigned int>{500, 0, 700}));
}

TEST_F(FadeTest, PauseFreezesMembersAndResumeShiftsBehavioursAndTheScript) {
    Script script(clock);
    mgr->SetScript(&script);
    PauseProbe* p = new PauseProbe(cast, 0, 0, 10, 10, 1, Color(), "p");
    PauseProbe* hiding = new PauseProbe(cast, 20, 0, 10, 10, 1, Color(), "h");
    hiding->Show();
    hiding->HideOnPause(true);
    Frame(10);  // the script enters state 0
    script.ChangeState(5, 3000);  // due at 3010
    Frame(300);
    Log().clear();
    mgr->PauseMode(true, true);
    EXPECT_TRUE(mgr->PauseMode());
    EXPECT_TRUE(mgr->PauseButtonPressed());
    EXPECT_FALSE(hiding->IsVisible());
    EXPECT_EQ(Log(), (std::vector<std::string>{"pause h", "pause p"}));  // front first
    const int animatesBefore = p->animates;
    Frame(1500);
    Frame(2300);
    EXPECT_EQ(p->animates, animatesBefore);  // pauseable members stand still
    EXPECT_EQ(mgr->GetElapsedTimePaused(), 2000u);
    mgr->PauseMode(true, false);  // no change: nothing happens
    EXPECT_TRUE(mgr->PauseButtonPressed());

    mgr->PauseMode(false, false);
    EXPECT_FALSE(mgr->PauseMode());
    EXPECT_FALSE(mgr->PauseButtonPressed());
    EXPECT_EQ(mgr->GetElapsedTimePaused(), 0u);
    EXPECT_TRUE(hiding->IsVisible());
    EXPECT_EQ(p->shifts, std::vector<unsigned int>{2000});
    EXPECT_EQ(hiding->shifts, std::vector<unsigned int>{2000});
    EXPECT_EQ(script.GetNextState(), 5);
    Frame(5000);
    EXPECT_EQ(script.GetNextState(), 5);  // postponed by the paused 2 s: due at 5010
    Frame(5010);
    EXPECT_EQ(script.GetState(), 5);
    EXPECT_EQ(script.GetNextState(), -1);
    EXPECT_GT(p->animates, animatesBefore);
    mgr->SetScript(nullptr);
}

TEST_F(ModeTest, FullScreenAndBackUnderTheDummyDriver) {
    new Probe(cast, 0, 0, 20, 20, 1, Color(0, 255, 0, 255), "g");
    Frame(10);
    mgr->SetScreenMode(false);  // already windowed: nothing
    EXPECT_FALSE(mgr->AboutToSetNewScreenMode());

    mgr->SetScreenMode(true);
    EXPECT_TRUE(mgr->AboutToSetNewScreenMode());
    EXPECT_FALSE(mgr->IsFullScreen());  // performed at the end of the next Render
    Frame(20);
    EXPECT_FALSE(mgr->AboutToSetNewScreenMode());
    EXPECT_TRUE(mgr->IsFullScreen());
    EXPECT_NE(VideoFlags() & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(mgr->GetSurface(), SDL_GetVideoSurface());
    // The dummy driver reports no video memory: below the threshold, single buffering.
    ASSERT_NE(vidInfo, nullptr);
    EXPECT_EQ(vidInfo->video_mem, 0u);
    EXPECT_FALSE(mgr->GetDoubleBuffered());
    EXPECT_FALSE(SDL_VideoWrapper::_isDoubleBuffered);
    EXPECT_TRUE(app->cursorVisible);
    EXPECT_EQ(app->focused, 1);
    EXPECT_EQ(Canvas::GetDefaultPixelFormat(), SDL_GetVideoSurface()->format);
    Frame(30);
    EXPECT_EQ(mgr->GetPaintCanvas(), mgr);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(0, 255, 0)));  // repainted on the new surface

    mgr->SetScreenMode(false);
    Frame(40);
    EXPECT_FALSE(mgr->IsFullScreen());
    EXPECT_EQ(VideoFlags() & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(app->focused, 1);
    EXPECT_EQ(app->iconified, 0);
    Frame(50);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(0, 255, 0)));
}

TEST_F(ModeTest, EnoughVideoMemoryGivesDoubleBufferingThroughTheScreenBuffer) {
    new Probe(cast, 0, 0, 20, 20, 1, Color(0, 0, 255, 255), "b");
    mgr->SetVideoMemThreshold(0);
    struct Case {
        bool highDetail;
        bool doubleBuffered;
    } cases[] = {{true, true}, {false, false}};
    uint32_t t = 10;
    for (const Case& c : cases) {
        app->SetHighDetail(c.highDetail);
        mgr->SetScreenMode(true);
        Frame(t += 10);
        EXPECT_TRUE(mgr->IsFullScreen());
        EXPECT_EQ(mgr->GetDoubleBuffered(), c.doubleBuffered);
        EXPECT_EQ(SDL_VideoWrapper::_isDoubleBuffered, c.doubleBuffered);
        Frame(t += 10);
        EXPECT_EQ(mgr->GetPaintCanvas() != mgr, c.doubleBuffered);
        EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(0, 0, 255)));
        mgr->SetScreenMode(false);
        Frame(t += 10);
        EXPECT_EQ(mgr->GetPaintCanvas(), mgr);
    }
}

TEST_F(ModeTest, SixteenBitGamesSetTheModeTwice) {
    tyvo::test::WriteFile(tyvo::test::SupportFolder() + "game.cfg", "[game]\nappbytesperpixel=16\n");
    delete app->gameConfig;
    app->gameConfig = new ConfigFileGame(tyvo::test::SupportFolder() + "game.cfg");
    ASSERT_EQ(app->GetAppBytesPerPixel(), 16);
    new Probe(cast, 0, 0, 20, 20, 1, Color(255, 0, 0, 255), "r");
    mgr->SetScreenMode(true);
    Frame(10);
    EXPECT_EQ(SDL_GetVideoSurface()->format->BitsPerPixel, 16);
    EXPECT_EQ(mgr->GetSurface(), SDL_GetVideoSurface());
    // The default format is the one in use now, not the one the second setting replaced.
    EXPECT_EQ(Canvas::GetDefaultPixelFormat(), SDL_GetVideoSurface()->format);
    Frame(20);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(255, 0, 0), 8));
}

TEST_F(ModeTest, TemporaryWindowRoundTrip) {
    mgr->SetScreenMode(true);
    Frame(10);
    ASSERT_TRUE(mgr->IsFullScreen());

    GotoTempWindowedMode();  // at once, not at the next frame
    EXPECT_FALSE(mgr->IsFullScreen());
    EXPECT_FALSE(mgr->AboutToSetNewScreenMode());
    EXPECT_EQ(VideoFlags() & SDL_FULLSCREEN, 0u);
    EXPECT_TRUE(mgr->IsTemporaryWindowed());
    EXPECT_EQ(app->iconified, 1);
    GotoTempWindowedMode();  // windowed: nothing
    EXPECT_EQ(app->iconified, 1);

    app->ResetScreenMode();  // the application is active again
    EXPECT_FALSE(mgr->IsTemporaryWindowed());
    EXPECT_TRUE(mgr->AboutToSetNewScreenMode());
    Frame(20);
    EXPECT_TRUE(mgr->IsFullScreen());
    EXPECT_NE(VideoFlags() & SDL_FULLSCREEN, 0u);

    // After a reset in full screen, going windowed minimises the window first.
    mgr->SetScreenMode(false);
    EXPECT_EQ(app->iconified, 2);
    Frame(30);
    EXPECT_FALSE(mgr->IsFullScreen());
    app->ResetScreenMode();  // windowed and not temporary: nothing
    EXPECT_FALSE(mgr->AboutToSetNewScreenMode());
}

TEST(ScreenModeLog, SwitchLogsItsChoicesWhenVerbose) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Surface* video = SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
    ASSERT_NE(video, nullptr);
    Debug::UseDebugVar(true);
    {
        AnimationManager mgr(nullptr, video, false, true, new FakeClock);
        mgr.SetLogLevel(2);
        mgr.SetScreenMode(true);
        mgr.Render();
        EXPECT_TRUE(mgr.IsFullScreen());
    }
    const std::string log = DebugLog();
    EXPECT_NE(log.find("SET SCREEN MODE 1"), std::string::npos) << log;
    EXPECT_NE(log.find("Not enough video memory -- using single buffering: 0"), std::string::npos);
    EXPECT_NE(log.find("Not Using Double Buffering"), std::string::npos);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#ifndef NDEBUG
TEST(ScreenModeGuard, OnlyThePrimaryScreenGoesFullScreen) {
    ChildResult r = RunInChild([] {
        SDL_Surface* s = SDL_CreateRGBSurface(0, 10, 10, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        AnimationManager nested(nullptr, s, false, false, new FakeClock);
        nested.SetScreenMode(false);  // windowed stays allowed
        nested.SetScreenMode(true);
        std::_Exit(0);  // not reached
    });
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.status, SIGABRT);
    EXPECT_NE(r.err.find("_primary || (! fullScreen)"), std::string::npos) << r.err;
}
#endif
