// The demo game: the smallest game on the library. Its application object derives from
// Framework and runs under Application::Execute, which opens the 800x600 window, the audio
// device and the fonts, and steps and paints the primary screen every pass. It runs until
// the window is closed, Escape is pressed on the main menu, or --frames N frames have passed.
//
// Like a real game it goes through the library's shell: its AppScript subclass shows the
// splash, loads the menu on the shell's loading thread, shows the main menu of
// "cfg/menu.cfg" and, on the start button, fades over to the game cast, where the bouncing
// scene runs. Escape in the game goes back to the menu. --autostart presses the start
// button through the screen's input once the menu is up, so a run without anybody at the
// keyboard still reaches the game.
//
// Its data folder ("data" beside the executable, written at build time) is loaded the way
// a game loads its own: the global configuration and strings table and "cfg/fonts.cfg" by
// the framework, the image store over "cfg/images.cfg" (filled on a loading thread while
// the window already runs), and the demo's configuration with its fonts and its [sounds]
// section. The game screen is drawn by one full-screen sprite in the game cast.
#include "app/Application.h"
#include "app/ConfigFileGame.h"
#include "app/ConfigFileSplash.h"
#include "app/Framework.h"
#include "app/LoadingThread.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/Sound.h"
#include "media/TextSurface.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The folder "data" beside the executable.
std::string DataFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "data";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + "data";
}

// Rendered text of [section] text in the section's font; null when either is missing.
std::unique_ptr<TextSurface> MakeText(ConfigFile& cfg, const std::string& section, Font*& font) {
    font = cfg.GetFont(section);
    std::string text = cfg.Value(section, "text", "").Text();
    if (font == nullptr || font->GetRawFont() == nullptr || text.empty()) return nullptr;
    Color white = Color::White();
    return std::make_unique<TextSurface>(text, font, white, 255, 0);
}

// The whole picture: a slow colour sweep, a box bouncing across it, the tiled floor and the
// animated ball once the loading thread has brought their sheets, and the two texts. It
// changes every frame, so it asks for a full repaint each time it is animated.
class DemoScene : public CastMember {
public:
    explicit DemoScene(Cast* cast) : CastMember(cast, 0, 0, 10) {
        SetDimensions(800, 600);
        SetName("DemoScene");
        _box.Clear(Color(240, 200, 40, 255));
        _box.DrawRect(Rectangle(0, 0, 64, 64), Color::White());
    }

    void Animate(unsigned int now) override {
        CastMember::Animate(now);
        ++_frame;
        if (ball != nullptr) {
            if (_frame % 6 == 0) ball->NextFrame();
            _bx += _dx;
            _by += _dy;
            bool bounced = false;
            if (_bx < 0 || _bx > 800 - ball->GetW()) _dx = -_dx, bounced = true;
            if (_by < 0 || _by > 440 - ball->GetH()) _dy = -_dy, bounced = true;
            if (bounced) Sound::Play("bounce", nullptr, -1, 0);
        }
        Repaint();
    }

    void Paint(Canvas* canvas, Rectangle*) override {
        Uint8 shade = static_cast<Uint8>((_frame * 2) % 256);
        canvas->Clear(Color(20, shade / 2, shade, 255));
        if (tile != nullptr && tile->GetCanvas() != nullptr)
            for (int y = 440; y < 600; y += tile->GetH())
                for (int x = 0; x < 800; x += tile->GetW()) tile->Blit(canvas, x, y);
        int x = static_cast<int>(_frame * 3 % (2 * (800 - 64)));
        if (x > 800 - 64) x = 2 * (800 - 64) - x;
        Rectangle at(x, 268, 64, 64), whole(0, 0, 64, 64);
        canvas->Blit(at, _box, whole);
        if (ball != nullptr) ball->Blit(canvas, _bx, _by);
        if (title != nullptr) title->Blit(canvas, 20, 16);
        if (hint != nullptr) hint->Blit(canvas, 20, 560);
    }

    std::unique_ptr<Image> ball, tile;
    std::unique_ptr<TextSurface> title, hint;

private:
    Canvas _box{64, 64, nullptr};
    long _frame = 0;
    int _bx = 100, _by = 120, _dx = 5, _dy = 4;
};

// The demo's shell: the splash picture of "cfg/splash.cfg" for a moment, then the main
// menu; the game cast (the bouncing scene) fades in when a start button is pressed.
class DemoShell : public AppScript {
public:
    explicit DemoShell(Framework* app) : AppScript(app, app->primaryManager->GetClock()) {}

    ~DemoShell() override {
        // The splash picture is the shell's; the menu cast must not keep a dangling sprite.
        DeleteSplashObjects();
    }

    void DoState(int state) override {
        // Each state once in the log, not every poll of a waiting state.
        if (state != _lastLogged) DebugVar2(DEBUG_INFO, "Demo shell state %d", state);
        _lastLogged = state;
        AppScript::DoState(state);
        // The splash has no exit of its own: the menu starts loading at once and the
        // splash fades out after it has been seen for a moment.
        if (state == SHELL_MENU_LOADING_THREAD) ChangeState(SHELL_SPLASH_FADE_OUT, kSplashShowMs);
    }

    void CreateSplashObjects() override {
        AppScript::CreateSplashObjects();
        if (_splash == nullptr && _splashConfig != nullptr && !_splashConfig->backgroundImage.empty()) {
            auto* picture = new Image(_splashConfig->backgroundImage, nullptr);
            _splash = new CastMemberImage(_currentCast, picture, 0, 0, 1, true);
            _splash->SetName("DemoSplash");
        }
        ChangeState(SHELL_MENU_LOADING_THREAD, 10);
    }

    void DeleteSplashObjects() override {
        AppScript::DeleteSplashObjects();
        if (_splash != nullptr) {
            Cast* cast = _splash->GetCast();
            if (cast != nullptr)
                cast->SafeDelete(_splash);
            else
                delete _splash;
            _splash = nullptr;
        }
    }

    // The game cast comes in the way the menu went out.
    void InitGame() override {
        AppScript::InitGame();
        if (_framework->primaryManager != nullptr) _framework->primaryManager->FadeIn(kGameFadeMs, this, false);
        DebugVar2(DEBUG_INFO, "Demo game started, variant %d", GetGameVariant());
    }

    void DestroyGame() override {
        AppScript::DestroyGame();
        DebugVar2(DEBUG_INFO, "Demo game left for the menu");
    }

    // The first start button, when the menu is up and taking input.
    CastMemberButton* StartButton() { return GetState() == SHELL_NEWS_AND_SAVED_GAME ? _startButtons[0] : nullptr; }

private:
    static constexpr int kSplashShowMs = 800;
    static constexpr unsigned int kGameFadeMs = 300;
    CastMemberImage* _splash = nullptr;
    int _lastLogged = -1;
};

class DemoGame : public Framework {
public:
    DemoGame(long frames, bool autostart) : _frames(frames), _autostart(autostart) {}

    ~DemoGame() override {
        // The shell first: its loading threads end and the screen gets the game cast back.
        delete _shell;
        _shell = nullptr;
        // What shows the store's sheets and the configuration's sounds goes before the
        // framework closes the store and the mixer.
        delete _loader;
        _loader = nullptr;
        delete _scene;  // leaves its cast on the way
        _scene = nullptr;
        ConfigFile::SafeFontDelete(_titleFont);
        ConfigFile::SafeFontDelete(_hintFont);
        _demo.reset();
    }

    bool OnInit(int argc, char** argv) override {
        if (!Framework::OnInit(argc, argv)) return false;
        // Fast failure, armed by the global configuration, is meant for a game going full
        // screen; the windowed demo reports data faults and carries on.
        ConfigFile::SetFastFailure(false);
        // The demo stays in its window whatever the settings' default: the shell would go
        // full screen as the splash fades out. Only the value in memory changes, so the
        // player's settings file keeps what it said.
        if (gameConfig != nullptr) gameConfig->fullscreen = false;
        if (primaryManager == nullptr) return true;  // SDL did not start: the run ends with -1
        SetTitle("Tyvo Demo", "Tyvo Demo");
        DebugVar2(DEBUG_INFO, "Window open: %dx%d, log in %sdebug.txt", primaryManager->GetW(),
                  primaryManager->GetH(), GetApplicationSupportFolder().c_str());
        _loader = new LoadingThread(this, LOADING_THREAD_IMAGES, true, "images", "");
        _demo = std::make_unique<ConfigFile>("cfg/demo.cfg");
        _scene = new DemoScene(primaryManager->GetCast());
        _scene->title = MakeText(*_demo, "title", _titleFont);
        _scene->hint = MakeText(*_demo, "hint", _hintFont);
        // The scene's cast becomes the shell's game cast; the shell shows its own.
        _shell = new DemoShell(this);
        primaryManager->SetScript(_shell);
        return true;
    }

    void DoIt() override {
        // The pictures are used once the loading thread has finished with their section.
        if (_loader != nullptr && !_loader->IsRunning()) {
            delete _loader;
            _loader = nullptr;
            _scene->ball = std::make_unique<Image>("ball", false);
            _scene->tile = std::make_unique<Image>("tile", false);
        }
        Framework::DoIt();
        ++_frame;
        PressStartWhenShown();
        if (_frames >= 0 && _frame >= _frames) Application::Quit(0);
        SDL_Delay(15);
    }

    void OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) override {
        if (key == SDLK_ESCAPE) {
            const int state = _shell != nullptr ? _shell->GetState() : -1;
            if (state >= SHELL_GAME_FIRST)
                _shell->ChangeState(SHELL_BACK_TO_MENU);
            else if (state == SHELL_NEWS_AND_SAVED_GAME)
                _shell->ChangeState(SHELL_QUIT_REQUEST);
            else
                Application::Quit(0);
            return;
        }
        Framework::OnKeyDown(key, mod, unicode);
    }

    void OnExit() override {
        Framework::OnExit();
        DebugVar2(DEBUG_INFO, "Demo ended after %ld frames", _frame);
    }

private:
    // With --autostart, the start button is clicked through the screen's input once the
    // menu has been on screen for a few frames, and only the first time.
    void PressStartWhenShown() {
        if (!_autostart || _shell == nullptr) return;
        CastMemberButton* start = _shell->StartButton();
        if (start == nullptr) {
            _menuFrames = 0;
            return;
        }
        if (++_menuFrames < kMenuFramesBeforeStart) return;
        _autostart = false;
        const int x = start->GetX() + start->GetW() / 2, y = start->GetY() + start->GetH() / 2;
        DebugVar2(DEBUG_INFO, "Demo presses the start button at %d,%d", x, y);
        OnLButtonDown(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
        OnLButtonUp(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
    }

    static constexpr int kMenuFramesBeforeStart = 20;
    long _frames;
    bool _autostart;
    int _menuFrames = 0;
    DemoShell* _shell = nullptr;
    long _frame = 0;
    LoadingThread* _loader = nullptr;
    DemoScene* _scene = nullptr;
    std::unique_ptr<ConfigFile> _demo;
    Font* _titleFont = nullptr;
    Font* _hintFont = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    bool autostart = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::strtol(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--autostart") == 0) autostart = true;
    }

    Debug::SetProductName("Tyvo Demo");
    Debug::SetProductVersion("1.0");
    // The application's image store and configuration read from the working folder.
    if (chdir(DataFolder().c_str()) != 0) Debug("Demo").DebugVar2(DEBUG_INFO, "No data folder %s", DataFolder().c_str());
    // A display that is still coming up (a virtual one started just before) can refuse
    // SDL for a moment: a few more tries before giving up.
    int code = -1;
    for (int attempt = 0; attempt < 5 && code == -1; ++attempt) {
        if (attempt > 0) {
            Debug("Demo").DebugVar2(DEBUG_INFO, "SDL did not start (%s); trying again", SDL_GetError());
            SDL_Delay(500);
        }
        DemoGame game(frames, autostart);
        code = Application::Execute(argc, argv);
    }
    Framework::ExitChecks();
    return code;
}
