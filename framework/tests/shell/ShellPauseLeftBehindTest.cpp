// A round left while paused: the game's pause menu asks for the way back to the menu (or
// for another round) without ending its pause first. The pause must not outlive the round
// that asked for it: the shell ends it, with a line in the log, and what comes next (the
// menu, the new round) moves.
#include "ShellGameFixtures.h"

#include "stage/Cast.h"
#include "stage/CastMember.h"

#include <gtest/gtest.h>

#include <string>

using namespace shelltest;
using tyvo::test::DebugLog;

namespace {

// A pauseable sprite that counts the frames it is animated in.
class Ticker : public CastMember {
public:
    using CastMember::CastMember;
    void Animate(unsigned int now) override {
        CastMember::Animate(now);
        ++frames;
    }
    int frames = 0;
};

class ShellPauseLeftBehind : public ShellTest {};

}  // namespace

TEST_F(ShellPauseLeftBehind, LeavingAPausedRoundEndsThePauseOutLoud) {
    const std::string line = "the game left its screen paused; the pause ends here";
    struct Case {
        const char* name;
        int asked;    // what the pause menu asks for
        int arrival;  // where the shell comes to rest
    } cases[] = {
        {"back to the menu", SHELL_BACK_TO_MENU, SHELL_NEWS_AND_SAVED_GAME},
        {"another round", SHELL_RESTART, SHELL_GAME_FIRST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shell = Start("allowloadingthread=0\n");
        ASSERT_TRUE(RunUntil(shell, SHELL_NEWS_AND_SAVED_GAME));
        shell->ButtonClicked(1, 1);
        ASSERT_TRUE(RunUntil(shell, SHELL_GAME_FIRST));
        // The pause button, then the pause menu's choice.
        app->PauseGame(true, true);
        ASSERT_TRUE(app->primaryManager->PauseMode());
        const size_t logged = DebugLog().size();
        shell->ChangeState(c.asked);
        ASSERT_TRUE(RunUntil(shell, c.arrival)) << Folded(shell->trace);

        EXPECT_FALSE(app->primaryManager->PauseMode());
        EXPECT_NE(DebugLog().substr(logged).find(line), std::string::npos);
        auto* ticker = new Ticker(app->primaryManager->GetCast(), 0, 0, 5);
        for (int i = 0; i < 3; ++i) app->Frame();
        EXPECT_EQ(ticker->frames, 3) << "what comes after the round stands still";

        script.reset();
        app.reset();
    }
}

// A pause ends before the cast it was asked over goes, whatever the game asks for next: the
// menu's pause as the round's cast comes in (the game asking for another round at once, in
// place of the round's initialisation), the round's pause as the game brings the menu's
// cast straight in.
TEST_F(ShellPauseLeftBehind, APauseEndsBeforeItsCastGoes) {
    struct Case {
        const char* name;
        bool inRound;   // paused in the round, else in the menu
        int asked;      // what the game asks for under the pause (-1: the start button)
        int castState;  // where the cast the pause was asked over goes
        int thenAsked;  // what the game asks for there (-1: nothing)
        int arrival;    // where the shell comes to rest
    } cases[] = {
        {"the menu's pause, another round at once", false, -1, SHELL_GAME_CAST, SHELL_RESTART, SHELL_GAME_FIRST},
        {"the round's pause, the menu's cast at once", true, SHELL_MENU_CAST, SHELL_MENU_CAST, -1,
         SHELL_NEWS_AND_SAVED_GAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shell = Start("allowloadingthread=0\n");
        ASSERT_TRUE(RunUntil(shell, SHELL_NEWS_AND_SAVED_GAME));
        if (c.inRound) {
            shell->ButtonClicked(1, 1);
            ASSERT_TRUE(RunUntil(shell, SHELL_GAME_FIRST));
        }
        app->PauseGame(true, true);
        bool asked = false;
        shell->onState = [&](int state) {
            if (state != c.castState || c.thenAsked < 0 || asked) return;
            asked = true;
            shell->ChangeState(c.thenAsked, 200);
        };
        if (c.asked < 0)
            shell->ButtonClicked(1, 1);
        else
            shell->ChangeState(c.asked);
        ASSERT_TRUE(RunUntil(shell, c.castState)) << Folded(shell->trace);
        EXPECT_FALSE(app->primaryManager->PauseMode()) << "the new cast is shown under the old pause";
        ASSERT_TRUE(RunUntil(shell, c.arrival)) << Folded(shell->trace);
        EXPECT_FALSE(app->primaryManager->PauseMode());

        script.reset();
        app.reset();
    }
}
