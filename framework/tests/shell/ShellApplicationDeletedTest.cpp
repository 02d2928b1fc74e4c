// The application deleted by the game inside one of the shell's own hooks, whose rows let
// the game end the shell only: the shell's next step runs on the application, so the run
// stops at the library's assertion, which names the hook, instead of going on into freed
// memory (from DeleteSplashObjects it went on into CreateMenuObjects, which built the
// menu's buttons on the freed screen). One row per hook, each reached the way the shell
// reaches it: the splash, the menu being built, a start button, the game and the way back.
#include "ShellGameFixtures.h"

#include "foundation/WatchedPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shelltest;
using tyvo::test::WriteFile;

namespace {

// The shell of a game that deletes its application in the one hook named, after the
// library's part of it.
class EndingShell : public RecordingShell<> {
public:
    EndingShell(Framework* app, GameTime* clock, std::string hook) : RecordingShell(app, clock), _hook(std::move(hook)) {}

    void CreateSplashObjects() override {
        RecordingShell::CreateSplashObjects();
        End("CreateSplashObjects");
    }
    void DeleteSplashObjects() override {
        RecordingShell::DeleteSplashObjects();
        End("DeleteSplashObjects");
    }
    void CreateMenuObjects() override {
        RecordingShell::CreateMenuObjects();
        End("CreateMenuObjects");
    }
    void CreateMenuAnimations(int state) override {
        RecordingShell::CreateMenuAnimations(state);
        End("CreateMenuAnimations");
    }
    void StartMenuMusic() override {
        RecordingShell::StartMenuMusic();
        End("StartMenuMusic");
    }
    bool HandleOptionalStartButtonBehavior() override {
        End("HandleOptionalStartButtonBehavior");
        return false;
    }
    void InitGame() override {
        RecordingShell::InitGame();
        End("InitGame");
    }
    void DestroyGame() override {
        RecordingShell::DestroyGame();
        End("DestroyGame");
    }
    int DetermineModeToEnterOnSaveGame(std::string) override {
        End("DetermineModeToEnterOnSaveGame");
        return 1;
    }

private:
    void End(const char* hook) {
        if (_hook == hook) delete _framework;
    }
    std::string _hook;
};

struct Row {
    const char* hook;
    bool savedGame;  // the game is launched on a saved game (the shell asks which mode)
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"CreateSplashObjects", false}, {"DeleteSplashObjects", false},
        {"CreateMenuObjects", false},   {"CreateMenuAnimations", false},
        {"StartMenuMusic", false},      {"HandleOptionalStartButtonBehavior", false},
        {"InitGame", false},            {"DestroyGame", false},
        {"DetermineModeToEnterOnSaveGame", true},
    };
    return rows;
}

class ShellApplicationDeleted : public ShellTest {
protected:
    // Frames until the shell enters state, while the application lives (bounded).
    bool Reach(EndingShell* shell, int state) {
        const size_t from = shell->trace.size();
        for (int i = 0; i < 4000 && alive; ++i) {
            app->Frame();
            if (!alive) break;
            for (size_t k = from; k < shell->trace.size(); ++k)
                if (shell->trace[k] == state) return true;
        }
        if (!alive) (void)app.release();  // the game deleted it: not the test's to delete again
        return false;
    }
    // The shell from its splash to its menu, into the game and back, as far as the run goes.
    void Play(const Row& row) {
        if (row.savedGame) {
            WriteFile(SupportFolder() + "players.cfg", "[info]\nn=1\ncurplayer=\n[players]\nBob=1\n");
            Framework::_saveGameToLaunch = "Bob (Expert).sav";
        }
        WriteGameSettings("allowloadingthread=0\n");
        app = std::make_unique<ShellGame>();
        alive = app.get();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        auto* shell = new EndingShell(app.get(), app->clock, row.hook);
        script.reset(shell);
        app->primaryManager->SetScript(shell);
        if (!Reach(shell, 11)) return;
        shell->ButtonClicked(1, 1);
        if (!alive) (void)app.release();
        if (!alive || !Reach(shell, 100)) return;
        shell->ChangeState(SHELL_BACK_TO_MENU);
        if (Reach(shell, 11)) reachedTheEnd = true;
    }
    WatchedPtr<Framework> alive;
    bool reachedTheEnd = false;
};

// Deleting nothing, the game reaches every hook of the table and comes back to its menu.
TEST_F(ShellApplicationDeleted, EveryHookIsReachedWhenTheGameDeletesNothing) {
    Play({"", false});
    EXPECT_TRUE(reachedTheEnd);
    auto* shell = static_cast<EndingShell*>(script.get());
    EXPECT_EQ(shell->hooks, (std::vector<std::string>{"splash", "unsplash", "init", "destroy"}));
}

TEST_F(ShellApplicationDeleted, StopsAtTheAssertionNamingTheHook) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.hook);
        const std::string stop = std::string("failed assertion.*AppScript::") + row.hook +
                                 " deleted the application; end the game with Application::Quit";
        EXPECT_DEATH(Play(row), stop);
    }
}

}  // namespace
