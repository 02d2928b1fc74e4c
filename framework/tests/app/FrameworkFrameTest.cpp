#include "AppTestGame.h"
#include "foundation/Dimension.h"
#include "foundation/GameTime.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/Script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace apptest;

namespace {

std::vector<std::string> events;

// Records each frame step of the screen it drives.
class StepScript : public Script {
public:
    StepScript(GameTime* clock, std::string name) : Script(clock), tag(std::move(name)) {}
    void DoScript(unsigned int now) override {
        events.push_back("step " + tag);
        if (onStep) onStep();
        Script::DoScript(now);
    }
    void DoState(int state) override {
        if (onState) onState(state);
    }
    std::string tag;
    std::function<void()> onStep;
    std::function<void(int)> onState;
};

// Records being painted and being released at the end of a frame.
class PaintProbe : public CastMember {
public:
    PaintProbe(Cast* cast, std::string name) : CastMember(cast, 0, 0, 1), tag(std::move(name)) {
        SetDimensions(10, 10);
    }
    void Paint(Canvas*, Rectangle*) override { events.push_back("paint " + tag); }
    void RemovedFromCast() override {
        events.push_back("released " + tag);
        CastMember::RemovedFromCast();
    }
    std::string tag;
};

// The started application with nested screens whose host sprites sit in the primary
// screen's cast (or elsewhere), each screen with a recording script and probe.
class FrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFontsConfig();
        app = std::make_unique<TestGame>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        primary = app->primaryManager;
        primaryScript = std::make_unique<StepScript>(primary->GetClock(), "P");
        primary->SetScript(primaryScript.get());
        new PaintProbe(primary->GetCast(), "P");
        // Nested screens run once the screen holding them has run four frames.
        for (int i = 0; i < 4; ++i) app->DoIt();
        events.clear();
    }
    void TearDown() override {
        // Each nested screen goes with its host sprite, which goes with its cast.
        for (AnimationManager* m : nested) app->RegisterSecondaryAnimationManager(m, false);
        primary->SetScript(nullptr);
        delete otherCast;
        app.reset();
    }
    AnimationManager* Nested(const std::string& name, Cast* hostCast) {
        CastMemberAnimationManager* host =
            new CastMemberAnimationManager(app.get(), hostCast, Dimension(20, 20), 0, 0, 5, false);
        host->Show();
        AnimationManager* m = host->GetSecondaryAnim();
        scripts.push_back(std::make_unique<StepScript>(m->GetClock(), name));
        m->SetScript(scripts.back().get());
        new PaintProbe(m->GetCast(), name);
        nested.push_back(m);
        app->RegisterSecondaryAnimationManager(m, true);
        return m;
    }
    void Frame() {
        primary->RepaintAll(false);
        for (AnimationManager* m : nested) m->RepaintAll(false);
        events.clear();
        app->DoIt();
    }
    std::unique_ptr<TestGame> app;
    AnimationManager* primary = nullptr;
    std::unique_ptr<StepScript> primaryScript;
    std::vector<std::unique_ptr<StepScript>> scripts;
    std::vector<AnimationManager*> nested;
    Cast* otherCast = nullptr;
};

TEST_F(FrameStep, NestedScreensStepAndPaintBeforeThePrimary) {
    AnimationManager* shown = Nested("A", primary->GetCast());
    AnimationManager* hidden = Nested("B", primary->GetCast());
    hidden->GetHostMember()->Hide();
    otherCast = new Cast(primary, primary->GetFadeCanvas());
    AnimationManager* elsewhere = Nested("C", otherCast);
    // A member leaving each nested cast shows which casts end their cycle.
    for (AnimationManager* m : {shown, hidden, elsewhere}) {
        PaintProbe* leaving = new PaintProbe(m->GetCast(), "gone");
        m->GetCast()->SafeDelete(leaving);
    }
    Frame();
    EXPECT_EQ(Joined(events), "step A,step B,step P,paint A,released gone,released gone,released gone,paint P");
    EXPECT_TRUE(app->AnimAllowedToRun(shown));
    EXPECT_FALSE(app->AnimAllowedToRun(hidden));
    EXPECT_TRUE(app->InCurrentCast(hidden));
    EXPECT_FALSE(app->InCurrentCast(elsewhere));
    EXPECT_FALSE(app->InCurrentCast(primary));
}

TEST_F(FrameStep, ARegistryChangeEndsThePassOverNestedScreens) {
    AnimationManager* a = Nested("A", primary->GetCast());
    Nested("B", primary->GetCast());
    scripts[0]->onStep = [&] { app->RegisterSecondaryAnimationManager(a, false); };
    Frame();
    EXPECT_EQ(Joined(events), "step A,step P,paint P");
    EXPECT_EQ(app->secondaryManagers.size(), 1u);
    scripts[0]->onStep = nullptr;
    nested.erase(nested.begin());
    delete a->GetHostMember();
    Frame();
    EXPECT_EQ(Joined(events), "step B,step P,paint B,paint P");

    // A second registration of the same screen keeps one entry and changes nothing.
    app->secondaryListChanged = false;
    app->RegisterSecondaryAnimationManager(nested[0], true);
    EXPECT_FALSE(app->secondaryListChanged);
    EXPECT_EQ(app->secondaryManagers.size(), 1u);
}

TEST_F(FrameStep, FocusMinimiseAndRestoreDriveTheClocks) {
    AnimationManager* a = Nested("A", primary->GetCast());
    struct Step {
        std::function<void()> event;
        bool hold;
        bool stopped, focus, swallow;
    } steps[] = {
        {[&] { app->OnInputBlur(); }, false, true, false, true},
        {[&] { app->OnInputFocus(); }, false, false, true, true},
        {[&] { app->OnInputBlur(); }, true, true, false, true},
        // Held game time: focus comes back, the clocks stay stopped.
        {[&] { app->OnInputFocus(); }, true, true, true, true},
        {[&] { app->OnRestore(); }, false, false, true, true},
        {[&] { app->OnMinimize(); }, false, true, true, true},
        {[&] { app->OnRestore(); }, false, false, true, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        app->holdGameTime = s.hold;
        s.event();
        EXPECT_EQ(primary->GetClock()->Stopped(), s.stopped) << i;
        EXPECT_EQ(a->GetClock()->Stopped(), s.stopped) << i;
        EXPECT_EQ(app->HasInputFocus(), s.focus) << i;
        EXPECT_EQ(app->swallowDelete, s.swallow) << i;
        ++i;
    }
}

struct CueLog : CueListener {
    void Cue(CastMember*, int kind, int) override { cues.push_back(kind); }
    std::vector<int> cues;
};

// A panel that plays a transition of its own: the panel's script starts it from a state,
// and it ends (cue 8, the panel shown whole) on the panel's clock like any screen's, also
// when the panel is hidden, paused or out of focus for a while as it starts.
TEST_F(FrameStep, ATransitionANestedScriptStartsEnds) {
    AnimationManager* panel = Nested("A", primary->GetCast());
    CastMember* host = panel->GetHostMember();
    struct Case {
        const char* what;
        std::function<void()> away, back;
    } cases[] = {
        {"shown", [] {}, [] {}},
        {"hidden a while", [&] { host->Hide(); }, [&] { host->Show(); }},
        {"paused a while", [&] { host->OnPause(); }, [&] { host->OnResume(); }},
        {"out of focus a while", [&] { app->OnInputBlur(); }, [&] { app->OnInputFocus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CueLog log;
        ScreenTransitionCrossFade fade(panel, nullptr, 20, &log);
        scripts[0]->onState = [&](int state) {
            if (state == 1) {
                fade.Start();
                c.away();
            }
        };
        scripts[0]->ChangeState(1, 1);
        const Uint32 start = SDL_GetTicks();
        for (int frame = 0; log.cues.empty() && SDL_GetTicks() - start < 1000; ++frame) {
            if (frame == 5) c.back();
            SDL_Delay(2);
            Frame();
        }
        EXPECT_EQ(log.cues, std::vector<int>{8});
        EXPECT_EQ(panel->GetScreenTransition(), nullptr);
        EXPECT_EQ(panel->GetMasterAlpha(), 255);
        scripts[0]->onState = nullptr;
    }
}

// After a focus loss Delete is dropped until another key comes; the other key clears it.
TEST_F(FrameStep, DeleteIsSwallowedAfterAFocusLossUntilAnotherKey) {
    app->OnInputBlur();
    for (int i = 0; i < 3; ++i) app->OnKeyDown(SDLK_DELETE, KMOD_NONE, 127);
    EXPECT_TRUE(app->swallowDelete);
    app->OnKeyDown(SDLK_a, KMOD_NONE, 'a');
    EXPECT_FALSE(app->swallowDelete);
    app->OnKeyDown(SDLK_DELETE, KMOD_NONE, 127);
    EXPECT_FALSE(app->swallowDelete);
}

}  // namespace

// Keys that end the run at once: Alt+F4 quits with 0, Command+Q pushes SDL's quit event,
// which ends the loop in the same pass. A plain F4 or Q does neither.
TEST(FrameworkKeys, AltF4AndCommandQEndTheRun) {
    struct Case {
        SDLKey key;
        int mod;
        bool ends;
    } cases[] = {{SDLK_F4, KMOD_LALT, true},  {SDLK_F4, KMOD_RALT, true},  {SDLK_q, KMOD_LMETA, true},
                 {SDLK_q, KMOD_RMETA, true},  {SDLK_F4, KMOD_NONE, false}, {SDLK_q, KMOD_LCTRL, false}};
    for (const Case& c : cases) {
        tyvo::test::ChildResult r = tyvo::test::RunInChild([&] {
            WriteFontsConfig();
            TestGame game;
            game.quitAfter = 5;
            game.quitCode = 9;
            game.onFrame = [&](int pass) {
                if (pass != 1) return;
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = c.key;
                e.key.keysym.mod = static_cast<SDLMod>(c.mod);
                SDL_PushEvent(&e);
            };
            const int code = Application::Execute(0, nullptr);
            if (code != (c.ends ? 0 : 9)) std::_Exit(10);
            if (game.passes != (c.ends ? 1 : 5)) std::_Exit(11);
        });
        EXPECT_TRUE(r.exited && r.status == 0) << c.key << "/" << c.mod << ": " << r.status << r.err;
    }
}
