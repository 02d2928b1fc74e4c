// The smallest game built against the installed library, outside its source tree: it sees
// only the installed headers ("app/Framework.h" under include/TyvoFramework) and links
// libTyvoFramework.so through the CMake package or through pkg-config.
//
// Its application derives from Framework and its shell from AppScript. The shell shows the
// splash, loads and shows the main menu of "cfg/menu.cfg" with a welcome line, and then
// leaves through the shell's own quit: the quit request, the fade, Application::Quit(0).
// A run that has not reached the menu within --frames N frames (default 600) ends with 3.
#include "app/Application.h"
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/Color.h"
#include "foundation/Debug.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/CastMemberText.h"

#include <cstdlib>
#include <cstring>

namespace {

class TinyShell : public AppScript {
public:
    explicit TinyShell(Framework* app) : AppScript(app, app->primaryManager->GetClock()) {}

    ~TinyShell() override { delete _greeting; }

    void DoState(int state) override {
        AppScript::DoState(state);
        // The splash has no picture here: the menu loads at once and the splash fades out.
        if (state == SHELL_MENU_LOADING_THREAD) ChangeState(SHELL_SPLASH_FADE_OUT, 100);
        if (state == SHELL_NEWS_AND_SAVED_GAME && !menuShown) {
            menuShown = true;
            if (_framework->fontNormal != nullptr)
                _greeting = new CastMemberText(GetMenuCast(), "A game outside the tree", _framework->fontNormal,
                                               Color::White(), Color::White(), Color::Black(), 300, 20, 60, 5);
            // A few frames of the menu, then the shell's own way out.
            ChangeState(SHELL_QUIT_REQUEST, 300);
        }
    }

    void CreateSplashObjects() override {
        AppScript::CreateSplashObjects();
        ChangeState(SHELL_MENU_LOADING_THREAD, 10);
    }

    bool menuShown = false;

private:
    CastMemberText* _greeting = nullptr;
};

class TinyGame : public Framework {
public:
    explicit TinyGame(long frames) : _frames(frames) {}

    ~TinyGame() override { delete _shell; }

    bool OnInit(int argc, char** argv) override {
        if (!Framework::OnInit(argc, argv)) return false;
        if (primaryManager == nullptr) return true;  // SDL did not start: the run ends with -1
        // A window, whatever the player's settings say; only the value in memory changes.
        if (gameConfig != nullptr) gameConfig->fullscreen = false;
        SetTitle("Tyvo installed game", "Tyvo installed game");
        _shell = new TinyShell(this);
        primaryManager->SetScript(_shell);
        return true;
    }

    void DoIt() override {
        Framework::DoIt();
        if (++_frame >= _frames && !(_shell != nullptr && _shell->menuShown)) Application::Quit(3);
    }

private:
    long _frames;
    long _frame = 0;
    TinyShell* _shell = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    long frames = 600;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[i + 1], nullptr, 10);
    Debug::SetProductName("Tyvo installed game");
    int code;
    {
        TinyGame game(frames);
        code = Application::Execute(argc, argv);
    }
    Framework::ExitChecks();
    return code;
}
