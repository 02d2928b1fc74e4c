// A game tears down in the order it finds natural, not in the one the library would pick:
// each row deletes the application object first and what it made afterwards, and must end
// without touching freed memory (ASan watches) and without a leak.
#include "shell/ShellGameFixtures.h"

#include "stage/Cast.h"
#include "stage/CastMember.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace shelltest;

namespace {

class TeardownOrderTest;

struct Teardown {
    const char* name;
    std::function<void(TeardownOrderTest&)> run;
};

// The row's name in the test's output.
void PrintTo(const Teardown& row, std::ostream* os) { *os << row.name; }

class TeardownOrderTest : public ShellTest, public ::testing::WithParamInterface<Teardown> {
public:
    using Shell = RecordingShell<>;
    Shell* StartShell() { return Start(); }
    // The same, with a cast the game made shown on the screen before the shell starts.
    Shell* StartShellOver(Cast*& board) {
        WriteGameSettings();
        app = std::make_unique<ShellGame>();
        EXPECT_TRUE(app->OnInit(0, nullptr));
        AnimationManager* screen = app->primaryManager;
        board = new Cast(screen, screen->GetFadeCanvas());
        screen->SetCast(board);
        app->Frame();
        auto* shell = new Shell(app.get(), app->clock);
        script.reset(shell);
        screen->SetScript(shell);
        EXPECT_EQ(shell->GetGameCast(), board);
        return shell;
    }
    bool Reach(Shell* shell, int state) { return RunUntil(shell, state); }
    // The application goes first, then the shell script.
    void DeleteFrameworkThenScript() {
        app.reset();
        EXPECT_EQ(Framework::GetApp(), nullptr) << "no one may reach the application object any more";
        script.reset();
    }
    ShellGame* Game() { return app.get(); }
};

TEST_P(TeardownOrderTest, EndsWithoutAMemoryError) { GetParam().run(*this); }

const Teardown kOrders[] = {
    {"ScriptNeverRun", [](TeardownOrderTest& t) {
         t.StartShell();
         t.DeleteFrameworkThenScript();
     }},
    {"ScriptAtTheMenu", [](TeardownOrderTest& t) {
         auto* shell = t.StartShell();
         ASSERT_TRUE(t.Reach(shell, SHELL_NEWS_AND_SAVED_GAME));
         t.DeleteFrameworkThenScript();
     }},
    {"ScriptInTheGame", [](TeardownOrderTest& t) {
         auto* shell = t.StartShell();
         ASSERT_TRUE(t.Reach(shell, SHELL_NEWS_AND_SAVED_GAME));
         shell->ButtonClicked(2, 1);
         ASSERT_TRUE(t.Reach(shell, SHELL_GAME_FIRST));
         for (int i = 0; i < 400 && shell->_gameLoadingThread != nullptr; ++i) {
             t.Game()->Frame();
             SDL_Delay(1);
         }
         t.DeleteFrameworkThenScript();
     }},
    {"GameOwnCastOutlivesTheFramework", [](TeardownOrderTest& t) {
         // The game shows a board of its own before it starts the shell, which takes it
         // for its game cast; the board is the last thing the game deletes.
         Cast* board = nullptr;
         auto* shell = t.StartShellOver(board);
         auto* piece = new CastMember(board, 10, 10, 1);
         piece->SetDimensions(20, 20);
         ASSERT_TRUE(t.Reach(shell, SHELL_NEWS_AND_SAVED_GAME));
         t.DeleteFrameworkThenScript();
         piece->Move(30, 30, true);
         EXPECT_EQ(board->Size(), 1);
         delete board;
     }},
};

INSTANTIATE_TEST_SUITE_P(FrameworkFirst, TeardownOrderTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<Teardown>& info) { return std::string(info.param.name); });

}  // namespace
