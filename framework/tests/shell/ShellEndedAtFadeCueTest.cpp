// A game that ends its shell from the cue of a screen fade, where the cue comes from inside
// the shell's own fade request: the screen is already where the fade would take it, and
// tells the listener at once. The shell must touch nothing of itself after that request.
// Each row runs on under the sanitizers for a while after the shell is gone.
#include "ShellGameFixtures.h"

#include "stage/CastMember.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace shelltest;

namespace {

// What the game saw: the state the shell was in when the cue came, and the cue's kind.
struct Ending {
    int state = -1;
    int kind = 0;
};

class EndingShell : public AppScript {
public:
    EndingShell(Framework* app, GameTime* clock) : AppScript(app, clock) {}
    void DoState(int state) override {
        if (state == endAt) {
            armed = true;
            // The screen already stands where the state's fade would take it.
            _framework->primaryManager->SetMasterAlpha(alphaAtStart);
        }
        AppScript::DoState(state);  // the last step: the game may have ended the shell in it
    }
    void Cue(CastMember* member, int kind, int value) override {
        if (!armed) {
            AppScript::Cue(member, kind, value);
            return;
        }
        *ending = Ending{GetState(), kind};
        owner->release();
        delete this;
    }
    int endAt = -1;
    int alphaAtStart = 0;
    bool armed = false;
    Ending* ending = nullptr;
    std::unique_ptr<AppScript>* owner = nullptr;
};

struct EndCase {
    const char* name;
    int state;
    int alphaAtStart;
    int kind;  // the cue the state's fade gives
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

const EndCase kEndCases[] = {
    {"SplashFadeIn", SHELL_SPLASH_FADE_IN, 255, 7},
    {"SplashFadeOut", SHELL_SPLASH_FADE_OUT, 0, 8},
    {"MenuBuild", SHELL_MENU_BUILD, 255, 7},
    {"MenuFadeOut", SHELL_MENU_FADE_OUT, 0, 8},
    {"BackToTheMenu", SHELL_BACK_TO_MENU, 0, 8},
    {"QuitFade", SHELL_QUIT_FADE, 0, 8},
};

class ShellEndedAtFadeCue : public ShellTest, public ::testing::WithParamInterface<EndCase> {};

}  // namespace

TEST_P(ShellEndedAtFadeCue, ShellStopsAtOnceAndTheGameRunsOn) {
    const EndCase& c = GetParam();
    auto* shell = Start<EndingShell>("allowloadingthread=0\n");
    Ending ending;
    shell->ending = &ending;
    shell->owner = &script;
    // The splash is up, with nothing of its own to end it.
    for (int i = 0; i < 10; ++i) app->Frame();
    ASSERT_EQ(shell->GetState(), SHELL_SPLASH_FADE_IN);
    // The menu resources are there as they would be at that point of the road.
    if (c.state != SHELL_SPLASH_FADE_IN) {
        ASSERT_TRUE(shell->LoadMenuResources(false));
    }
    shell->endAt = c.state;
    shell->alphaAtStart = c.alphaAtStart;
    shell->ChangeState(c.state);
    for (int i = 0; i < 10 && script != nullptr; ++i) app->Frame();
    ASSERT_EQ(script, nullptr) << "the shell's fade gave no cue";
    EXPECT_EQ(ending.state, c.state);
    EXPECT_EQ(ending.kind, c.kind);
    // The application goes on without its shell.
    for (int i = 0; i < 20; ++i) app->Frame();
}

INSTANTIATE_TEST_SUITE_P(States, ShellEndedAtFadeCue, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
