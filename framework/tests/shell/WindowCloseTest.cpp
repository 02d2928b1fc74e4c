// The window's close (an SDL quit event) ends the main loop at once and runs OnExit: the
// shell's states, DestroyGame among them, do not run. A game that saves its game in
// progress in OnExit (as the guide says) keeps it, whether the close comes with the game
// on, with a dialog up over it, or in the middle of the fade back to the menu.
#include "ShellGameFixtures.h"

#include "dialogs/CastMemberDialog.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

using namespace shelltest;
using tyvo::test::ReadFile;

namespace {

class SavingShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    void InitGame() override {
        RecordingShell::InitGame();
        roundRunning = true;
    }
    void DestroyGame() override {
        RecordingShell::DestroyGame();
        Save("left");
        roundRunning = false;
    }
    // What the game keeps of its round; written wherever it is saved.
    void Save(const std::string& why) { WriteFile(SupportFolder() + "round.sav", "score=42 " + why); }
    bool roundRunning = false;
};

// The application runs the real loop; each frame moves its clock on and lets the test act.
class ClosingGame : public ShellGame {
public:
    bool OnInit(int argc, char** argv) override {
        if (!ShellGame::OnInit(argc, argv)) return false;
        shell = new SavingShell(this, clock);
        primaryManager->SetScript(shell);
        return true;
    }
    void DoIt() override {
        clock->now += 50;
        ShellGame::DoIt();
        if (++frames > 3000) Application::Quit(9);  // never reached when the close works
        if (onFrame) onFrame();
    }
    void OnExit() override {
        exitSawStates = shell != nullptr ? Folded(shell->trace) : "";
        if (shell != nullptr && shell->roundRunning) shell->Save("on exit");
        ShellGame::OnExit();
    }
    static void Close() {
        SDL_Event quit;
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    SavingShell* shell = nullptr;
    std::function<void()> onFrame;
    std::string exitSawStates;
    int frames = 0;
};

bool Reached(SavingShell* shell, int state) {
    return std::find(shell->trace.begin(), shell->trace.end(), state) != shell->trace.end();
}

}  // namespace

TEST_F(ShellTest, WindowCloseLeavesTheGameToOnExit) {
    enum When { kGameOn, kDialogUp, kFadingToMenu };
    for (When when : {kGameOn, kDialogUp, kFadingToMenu}) {
        SCOPED_TRACE(when);
        WriteGameSettings("allowloadingthread=0\n");
        WriteFile(SupportFolder() + "round.sav", "");
        {
            ClosingGame game;
            bool closed = false;
            game.onFrame = [&] {
                SavingShell* s = game.shell;
                if (closed) return;
                if (Reached(s, SHELL_BACK_TO_MENU)) {
                    // The fade back to the menu has begun; DestroyGame is still to come.
                    ClosingGame::Close();
                    closed = true;
                } else if (s->GetState() == SHELL_NEWS_AND_SAVED_GAME && !Reached(s, SHELL_GAME_INIT)) {
                    s->ChangeState(SHELL_GAME_START);
                } else if (Reached(s, SHELL_GAME_FIRST)) {
                    if (when == kFadingToMenu) {
                        s->ChangeState(SHELL_BACK_TO_MENU);
                        return;
                    }
                    if (when == kDialogUp) {
                        // A dialog of the game's over its board; the cast deletes it.
                        auto* d = new CastMemberDialog(s->GetCast(), 70, nullptr, nullptr);
                        d->Show(0, 0, -1, -1, false);
                    }
                    ClosingGame::Close();
                    closed = true;
                }
            };
            EXPECT_EQ(Application::Execute(0, nullptr), 0) << "the close keeps the exit code";
            ASSERT_TRUE(closed) << Folded(game.shell->trace);
            // The close skipped the shell's way out: no quit states, no DestroyGame.
            EXPECT_EQ(game.exitSawStates.find("21"), std::string::npos) << game.exitSawStates;
            EXPECT_EQ(game.shell->hooks.back(), "init") << "DestroyGame did not run";
            delete game.shell;
        }
        EXPECT_EQ(ReadFile(SupportFolder() + "round.sav"), "score=42 on exit");
    }
}
