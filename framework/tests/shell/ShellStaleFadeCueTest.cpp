// A shell state that waits for its own screen fade's cue, asked for by the game while an
// earlier state's fade is still under way: the earlier fade's cue must not pass over the
// asked-for state before it has run.
#include "ShellGameFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace shelltest;

namespace {

// A game's shell that can be a network game and shows its game screen at once.
class StaleCueShell : public RecordingShell<> {
public:
    using RecordingShell<>::RecordingShell;
    bool MultiplayerGame() override { return network; }
    void InitGame() override {
        RecordingShell<>::InitGame();
        _framework->primaryManager->SetMasterAlpha(255);
    }
    bool network = false;
};

// Where the fade runs from: the splash (resting in state 2) or the game (state 100).
enum class From { Splash, Game };

struct StaleCueCase {
    const char* name;
    From from;
    // Starts the earlier state's fade (200 ms) and runs the frame that begins it.
    std::function<void(StaleCueShell*, ShellGame*)> startFade;
    int state;  // asked for by the game while that fade runs; it waits for a cue of its own
    int next;   // where its own cue leads
    bool network;
};

void PrintTo(const StaleCueCase& c, std::ostream* out) { *out << c.name; }

void SplashFadeOut(StaleCueShell* s, ShellGame* app) {
    s->ChangeState(SHELL_SPLASH_FADE_OUT);
    app->Frame();
}

void SplashFadeIn(StaleCueShell* s, ShellGame* app) {
    app->primaryManager->SetMasterAlpha(0);
    s->ChangeState(SHELL_SPLASH_FADE_IN);
    app->Frame();
}

void BackToMenuFade(StaleCueShell* s, ShellGame* app) {
    s->ChangeState(SHELL_BACK_TO_MENU);
    app->Frame();
}

const StaleCueCase kStaleCueCases[] = {
    {"BackToTheMenuDuringTheSplashFadeOut", From::Splash, SplashFadeOut, SHELL_BACK_TO_MENU, SHELL_MENU_CAST, false},
    {"QuitFadeDuringTheSplashFadeOut", From::Splash, SplashFadeOut, SHELL_QUIT_FADE, SHELL_QUIT, false},
    {"MenuFadeOutDuringTheSplashFadeOut", From::Splash, SplashFadeOut, SHELL_MENU_FADE_OUT, SHELL_GAME_CAST, false},
    {"MenuBuildDuringTheSplashFadeIn", From::Splash, SplashFadeIn, SHELL_MENU_BUILD, SHELL_GAME_LOADING_THREAD, false},
    {"SplashFadeOutDuringTheWayBack", From::Game, BackToMenuFade, SHELL_SPLASH_FADE_OUT, SHELL_MENU_BUILD, false},
    {"ConnectionDuringTheWayBack", From::Game, BackToMenuFade, SHELL_CONNECTION, SHELL_MENU_BUILD, true},
};

class ShellStaleFadeCue : public ShellTest, public ::testing::WithParamInterface<StaleCueCase> {};

std::string StaleCueName(const ::testing::TestParamInfo<StaleCueCase>& info) { return info.param.name; }

}  // namespace

TEST_P(ShellStaleFadeCue, AskedForStateRunsBeforeItsCueLeadsOn) {
    const StaleCueCase& c = GetParam();
    auto* s = Start<StaleCueShell>("allowloadingthread=0\n");
    s->network = c.network;
    if (c.from == From::Splash) {
        s->plainSplash = false;
        ASSERT_TRUE(RunUntil(s, SHELL_SPLASH_FADE_IN));
        s->ChangeState(SHELL_MENU_LOADING_THREAD);
        ASSERT_TRUE(RunUntil(s, SHELL_MENU_LOADING_THREAD));
        // The menu's settings are there, so that the asked-for state does not wait for them.
        s->LoadMenuResources(false);
    } else {
        ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME));
        s->ButtonClicked(1, 1);
        ASSERT_TRUE(RunUntil(s, SHELL_GAME_FIRST));
    }
    for (int i = 0; i < 6; ++i) app->Frame();  // every fade of the road has ended
    c.startFade(s, app.get());
    ASSERT_TRUE(app->primaryManager->FadingIn() || app->primaryManager->FadingOut());
    s->trace.clear();
    // Asked for later than the running fade ends: its cue arrives while the state waits
    // to run.
    s->ChangeState(c.state, 400);
    for (int i = 0; i < 40; ++i) app->Frame();
    // Where each was first entered (the trace's length when never).
    const auto ran = std::find(s->trace.begin(), s->trace.end(), c.state) - s->trace.begin();
    const auto led = std::find(s->trace.begin(), s->trace.end(), c.next) - s->trace.begin();
    const auto never = s->trace.end() - s->trace.begin();
    EXPECT_NE(ran, never) << "the states: " << Folded(s->trace);
    EXPECT_NE(led, never) << "the states: " << Folded(s->trace);
    EXPECT_LT(ran, led) << "the states: " << Folded(s->trace);
}

INSTANTIATE_TEST_SUITE_P(States, ShellStaleFadeCue, ::testing::ValuesIn(kStaleCueCases), StaleCueName);
