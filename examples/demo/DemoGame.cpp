#include "DemoGame.h"

#include "app/Application.h"
#include "app/ConfigFileGame.h"
#include "app/LoadingThread.h"
#include "foundation/ConfigFile.h"
#include "foundation/Platform.h"
#include "StepClock.h"
#include "stage/AnimationManager.h"

#include <SDL.h>

DemoGame::DemoGame(long frames, std::unique_ptr<InputDriver> driver, std::string shotsFolder, unsigned stepMs)
    : _frames(frames), _stepMs(stepMs), _driver(std::move(driver)), _shotsFolder(std::move(shotsFolder)) {
    StepClock::Use(stepMs);
    // The demo sets no SDL timers, yet SDL's timer subsystem, started with every other one,
    // keeps a thread that wakes every millisecond to look for due timers: a twentieth of a
    // core for as long as the demo runs, more under the sanitizers. The tick count and
    // SDL_Delay do without it.
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

DemoGame::~DemoGame() {
    // The shell first: its loading threads end, its sprites and dialogs go, and the screen
    // gets the game cast back.
    delete _shell;
    _shell = nullptr;
    delete _loader;
    _loader = nullptr;
    // The texts that used the fonts are gone with the shell.
    for (Font* font : {_fonts.title, _fonts.subtitle, _fonts.label, _fonts.hud}) ConfigFile::SafeFontDelete(font);
    // The demo's configuration holds the sounds: released before the framework closes the mixer.
    _demo.reset();
}

bool DemoGame::OnInit(int argc, char** argv) {
    if (!Framework::OnInit(argc, argv)) return false;
    // Fast failure, armed by the global configuration, is meant for a game going full
    // screen; the windowed demo reports data faults and carries on.
    ConfigFile::SetFastFailure(false);
    // The demo starts in its window whatever the settings say: the shell would go full
    // screen as the splash fades out. Only the value in memory changes; the options
    // dialog's full-screen box still switches it.
    if (gameConfig != nullptr) gameConfig->fullscreen = false;
    // On the step clock a frame's rest would only cost time: nothing waits on the real one.
    if (gameConfig != nullptr && _stepMs != 0) gameConfig->windowsdelay = 0;
    if (primaryManager == nullptr) return true;  // SDL did not start: the run ends with -1
    SetTitle("Pairs - Tyvo Demo", "Pairs");
    DebugVar2(DEBUG_INFO, "Window open: %dx%d, log in %sdebug.txt", primaryManager->GetW(), primaryManager->GetH(),
              GetApplicationSupportFolder().c_str());
    if (_stepMs != 0) DebugVar2(DEBUG_INFO, "Demo runs on a step clock: %u ms a frame, resting only while loading", _stepMs);
    // The pictures of the image store load on a thread while the splash shows.
    _loader = new LoadingThread(this, LOADING_THREAD_IMAGES, true, "images", "");
    _demo = std::make_unique<ConfigFile>("cfg/demo.cfg");
    _fonts.title = _demo->GetFont("title");
    _fonts.subtitle = _demo->GetFont("subtitle");
    _fonts.label = _demo->GetFont("label");
    _fonts.hud = _demo->GetFont("hud");
    _shell = new DemoShell(this, _fonts);
    primaryManager->SetScript(_shell);
    return true;
}

// The screen as the library makes it, with its own clock in place of the real one when the
// run goes on the step clock. The library's screen has set the video mode and logged it: it
// is built again on the same surface (which its deletion leaves to SDL) with the step clock.
AnimationManager* DemoGame::CreateAnimationManager(bool fullScreen) {
    AnimationManager* screen = Framework::CreateAnimationManager(fullScreen);
    if (screen == nullptr || _stepMs == 0) return screen;
    SDL_Surface* surface = screen->GetSurface();
    const bool full = screen->IsFullScreen();
    delete screen;
    return new AnimationManager(this, surface, full, true, new StepClock);
}

void DemoGame::DoIt() {
    StepClock::Advance();
    if (_loader != nullptr && !_loader->IsRunning()) {
        delete _loader;
        _loader = nullptr;
    }
    Framework::DoIt();
    ++_frame;
    if (_frameCheck) {
        if (_frame == 1) DebugVar2(DEBUG_INFO, "Demo checks the screen after every frame (frame, sound and time oracles)");
        const std::string fault = _frameCheck();
        if (!fault.empty()) {
            DebugVar2(DEBUG_ERROR, "Demo frame %ld: %s", _frame, fault.c_str());
            _frameCheck = nullptr;
        }
    }
    if (_driver != nullptr) _driver->Frame(*this);
    if (_frames >= 0 && _frame >= _frames) Application::Quit(0);
    // On the step clock the frames rest as on the real clock while a loading thread works:
    // the shell waits for its files frame by frame, and an autoplay step counts frames, so
    // frames that outran the thread would only burn the processor and run a step out of its
    // frames before the files are there.
    if (_stepMs == 0 || Loading()) SDL_Delay(10);
}

bool DemoGame::Loading() {
    if (_loader != nullptr && _loader->IsRunning()) return true;
    if (_shell == nullptr) return false;
    for (LoadingThread* thread : {_shell->_menuLoadingThread, _shell->_gameLoadingThread})
        if (thread != nullptr && thread->IsRunning()) return true;
    return false;
}

void DemoGame::OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) {
    // Escape leaves the game for the menu, and the menu for the desktop, unless a dialog
    // is open: the dialog takes it as its cancel.
    if (key == SDLK_ESCAPE && _shell != nullptr && _shell->GetCast() != nullptr &&
        _shell->GetCast()->GetDialog() == nullptr) {
        const int state = _shell->GetState();
        if (state >= SHELL_GAME_FIRST)
            _shell->ChangeState(SHELL_BACK_TO_MENU);
        else if (state == SHELL_NEWS_AND_SAVED_GAME)
            _shell->ChangeState(SHELL_QUIT_REQUEST);
        return;
    }
    // In a game, H shows a hint and N deals the next table.
    if ((key == SDLK_h || key == SDLK_n) && _shell != nullptr && _shell->Table() != nullptr) {
        if (key == SDLK_h ? _shell->ShowHint() : _shell->NextLevel()) return;
    }
    Framework::OnKeyDown(key, mod, unicode);
}

void DemoGame::OnExit() {
    Framework::OnExit();
    DebugVar2(DEBUG_INFO, "Demo ended after %ld frames", _frame);
}

void DemoGame::SaveShot(const std::string& name) {
    if (_shotsFolder.empty()) return;
    const std::string path = _shotsFolder + "/" + name + ".bmp";
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr || SDL_SaveBMP(screen, path.c_str()) != 0)
        DebugVar2(DEBUG_INFO, "Demo could not save %s", path.c_str());
    else
        DebugVar2(DEBUG_INFO, "Demo saved %s", path.c_str());
}

void DemoGame::Stop(int code) { Application::Quit(code); }
