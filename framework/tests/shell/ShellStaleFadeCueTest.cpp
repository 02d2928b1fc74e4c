// A shell state that waits for its own screen fade's cue, asked for by the game while an
// earlier state's fade (or an earlier run of the same state) is still under way: the earlier
// fade's cue must not pass over the asked-for state before it has run.
#include "ShellGameFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // A game that asks for its next state as a state begins, before the shell's own work.
    void DoState(int state) override {
        if (state == askFrom) ChangeState(ask, 400);
        RecordingShell<>::DoState(state);
    }
    void InitGame() override {
        RecordingShell<>::InitGame();
        _framework->primaryManager->SetMasterAlpha(255);
    }
    bool network = false;
    int askFrom = -1;
    int ask = -1;
};

// Where the fade runs from: the splash (resting in state 2) or the game (state 100).
enum class From { Splash, Game };

struct StaleCueCase {
    const char* name;
    From from;
    int fading;  // the earlier state, whose fade (200 ms) runs
    int state;   // asked for by the game while that fade runs; it waits for a cue of its own
    int next;    // where its own cue leads
    bool network;
    // Asked for as the earlier state begins, before that state starts its fade (else once
    // the fade runs).
    bool askedAsTheFadingStateBegins = false;
};

void PrintTo(const StaleCueCase& c, std::ostream* out) { *out << c.name; }

const StaleCueCase kStaleCueCases[] = {
    {"BackToTheMenuDuringTheSplashFadeOut", From::Splash, SHELL_SPLASH_FADE_OUT, SHELL_BACK_TO_MENU, SHELL_MENU_CAST,
     false},
    {"QuitFadeDuringTheSplashFadeOut", From::Splash, SHELL_SPLASH_FADE_OUT, SHELL_QUIT_FADE, SHELL_QUIT, false},
    {"MenuFadeOutDuringTheSplashFadeOut", From::Splash, SHELL_SPLASH_FADE_OUT, SHELL_MENU_FADE_OUT, SHELL_GAME_CAST,
     false},
    {"MenuBuildDuringTheSplashFadeIn", From::Splash, SHELL_SPLASH_FADE_IN, SHELL_MENU_BUILD, SHELL_GAME_LOADING_THREAD,
     false},
    {"SplashFadeOutDuringTheWayBack", From::Game, SHELL_BACK_TO_MENU, SHELL_SPLASH_FADE_OUT, SHELL_MENU_BUILD, false},
    {"ConnectionDuringTheWayBack", From::Game, SHELL_BACK_TO_MENU, SHELL_CONNECTION, SHELL_MENU_BUILD, true},
    {"BackToTheMenuAskedAsTheSplashFadeOutBegins", From::Splash, SHELL_SPLASH_FADE_OUT, SHELL_BACK_TO_MENU,
     SHELL_MENU_CAST, false, true},
    {"MenuBuildAskedAsTheSplashFadeInBegins", From::Splash, SHELL_SPLASH_FADE_IN, SHELL_MENU_BUILD,
     SHELL_GAME_LOADING_THREAD, false, true},
    // The fading state asked for again: it runs again before the first run's cue leads on.
    {"BackToTheMenuAgainDuringItsOwnFade", From::Game, SHELL_BACK_TO_MENU, SHELL_BACK_TO_MENU, SHELL_MENU_CAST, false},
    {"SplashFadeOutAgainDuringItsOwnFade", From::Splash, SHELL_SPLASH_FADE_OUT, SHELL_SPLASH_FADE_OUT,
     SHELL_MENU_BUILD, false},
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
    if (c.askedAsTheFadingStateBegins) {
        s->askFrom = c.fading;
        s->ask = c.state;
    }
    // The earlier state's fade, begun in the frame that runs the state.
    if (c.fading == SHELL_SPLASH_FADE_IN) app->primaryManager->SetMasterAlpha(0);
    s->ChangeState(c.fading);
    app->Frame();
    ASSERT_TRUE(app->primaryManager->FadingIn() || app->primaryManager->FadingOut());
    s->trace.clear();
    // Asked for later than the running fade ends: its cue arrives while the state waits
    // to run.
    if (!c.askedAsTheFadingStateBegins) s->ChangeState(c.state, 400);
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
