#include "shell/AppScript.h"

#include "app/Application.h"
#include "app/AutoUpdater.h"
#include "app/ConfigFileGame.h"
#include "app/ConfigFileSplash.h"
#include "app/Framework.h"
#include "app/LoadingThread.h"
#include "app/Tracker.h"
#include "app/WebUpdater.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/Control.h"
#include "dialogs/ControlButton.h"
#include "foundation/CallOut.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Platform.h"
#include "foundation/StringUtils.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "options/ConfigFileLoginDialog.h"
#include "options/ConfigFileRulesDialog.h"
#include "options/ConfigFileTellAFriendDialog.h"
#include "options/RulesDialog.h"
#include "options/ConfigFileHighDetailDialog.h"
#include "options/OptionsDialog.h"
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/PlayAsDialog.h"
#include "shell/ConfigFileMenu.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/MenuScreenButton.h"
#include "stage/AnimationManager.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextImage.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

int AppScript::_multilineSplit = 0;
std::string AppScript::_multilineEnd;

namespace {

// The screen mode changes as a step of the shell's work.
constexpr StepRule kFullScreenStep{"AppScript::SetFullScreen deleted the shell or its screen changing the screen mode",
                                   "change the mode only; end the game later, with Application::Quit"};

// The menu's resources load as a step of the shell's way to the menu.
constexpr StepRule kMenuResourcesStep{"Framework::LoadMenuResources deleted the shell loading the menu",
                                      "load only; end the game later, from the shell's own hooks"};
// On the way to the connection dialogs, the screen they show on is touched next.
constexpr StepRule kConnectResourcesStep{"Framework::LoadMenuResources deleted the shell loading the menu, or its "
                                         "screen",
                                         "load only; end the game later, from the shell's own hooks"};

// Menu and game sprites take priority 1 or more (an ordinary SetPriority gives no less);
// the shell shows its dialogs at 0, in front of every one of them, and a dialog stacked over
// one at -1. A dialog at a sprite's own priority would not stay in front: a sprite re-sorted
// while the dialog is up goes in front of its equals (the very button whose press the
// showing cancelled snaps back and re-sorts so).
constexpr int kShellDialogPriority = 0;

// Before the showing, which puts the dialog in front of the members of its priority.
void PutInFrontOfSprites(CastMemberDialog* dialog) {
    if (dialog != nullptr && dialog->GetPriority() > kShellDialogPriority)
        dialog->SetPriority(kShellDialogPriority, true);
}

// A visible sprite nearer than the shell's dialogs would paint over them: the log names it.
void NameSpritesInFront(Cast* cast, Debug* logger) {
    if (cast == nullptr || logger == nullptr) return;
    for (CastMember* member : *cast->GetCastMembers()) {
        if (member == nullptr || !member->IsVisible() || member->IsADialog()) continue;
        if (member->GetPriority() >= kShellDialogPriority) continue;
        const int kind = member->GetClassMemberType();
        if (kind == CMT_CURSOR || kind == CMT_TOOLTIP) continue;
        logger->DebugVar2(DEBUG_INFO,
                          "Sprite \"%s\" at priority %d stands in front of the shell's dialogs: menu and game "
                          "sprites take priority 1 or more",
                          member->GetName().c_str(), member->GetPriority());
    }
}
// Shows a first-level dialog of the shell centred, in front of the menu's and the game's
// sprites. The showing may reach the game, which may delete the shell or the dialog there:
// it is the caller's last step.
template <class Dialog>
void ShowShellDialog(Debug* shell, Dialog* dialog) {
    PutInFrontOfSprites(dialog);
    NameSpritesInFront(dialog->GetCast(), shell);
    dialog->Show(0, 0, -1, -1, false, 200);
}

AnimationManager* PrimaryOf(Framework* framework) {
    return framework != nullptr ? framework->primaryManager : nullptr;
}

// The shell's own hooks let the game end the shell (their rows: self), never the
// application: the shell's next step, and the frame around it, run on the application. A
// game that deletes it there stops at an assertion naming the hook, instead of the shell
// running on into the freed application. True when the shell outlived the hook.
constexpr const char* kApplicationKept = kQuitInsteadOfDeletingTheApplication;
template <class Hook>
[[nodiscard]] bool ShellHook(const DialogListener* shell, const Framework* app, const StepSite& site, Hook&& hook) {
    const Lifeline::Watch kept = WatchOf(app);
    const bool lives = CallOut(std::forward<Hook>(hook), shell);
    if (kept.Gone()) site.Broken();
    return lives;
}

// Where the shell stands before a step that calls the game and then moves the shell on by
// itself. A request the game makes meanwhile shows in the pending state, even one for the
// state the shell is in (the step asked to run again), and the shell's own next request
// must not overwrite it. Read inside a state, the pending state is -1 until a request.
class Standing {
public:
    explicit Standing(Script& script) : _script(script), _state(script.GetState()), _next(script.GetNextState()) {}
    bool Moved() const { return _script.GetState() != _state || _script.GetNextState() != _next; }

private:
    Script& _script;
    const int _state;
    const int _next;
};

// The cue of its own screen fade that a state waits for before it goes on; 0 for a state
// that goes on by itself.
int AwaitedCue(int state) {
    switch (state) {
        case SHELL_MENU_BUILD:
            return 7;
        case SHELL_SPLASH_FADE_OUT:
        case SHELL_CONNECTION:
        case SHELL_MENU_FADE_OUT:
        case SHELL_BACK_TO_MENU:
        case SHELL_QUIT_FADE:
            return 8;
        default:
            return 0;
    }
}

}  // namespace

AppScript::AppScript(Framework* framework, GameTime* time)
    : Script(time),
      _framework(framework),
      _menuCast(PrimaryOf(framework), PrimaryOf(framework) != nullptr ? PrimaryOf(framework)->GetFadeCanvas() : nullptr) {
    // Named before any is set: from here on, whatever object these point at, deleted by
    // anyone, leaves them null.
    _kept.Add(_framework, _gameCast, _currentCast, _menuAnimations, _startButtons, _rulesButton, _optionsButton,
              _quitButton, _updateButton, _playerButton, _playerNameText, _playerRatingText, _playAsDialog,
              _rulesDialog, _optionsDialog, _updaterDialog, _connectDialog, _connectProblemDialog,
              _enterNameDialog, _deleteNameDialog, _highDetailDialog, _tellAFriendDialog, _menuLoadingText,
              _gameLoadingText, _extraButtons, _newsTexts);
    SetName("AppScript");
    _menuCast.SetName("MenuCast");
    AnimationManager* manager = PrimaryOf(framework);
    if (manager != nullptr) {
        _gameCast = manager->GetCast();
        manager->SetCast(&_menuCast);
    }
    _currentCast = &_menuCast;
}

AppScript::~AppScript() {
    // Deleted after the application object: neither it nor the game cast its screen owned
    // is there any more (both read as null), and the checks below on null keep away from
    // both.
    // The threads call back into this object: they must be gone before anything else is.
    // A thread already inside a loading hook may be running the game's own code on the
    // game's part of this object, destroyed before this destructor began: only the game
    // can wait for it first.
    bool hookRunning = false;
    for (LoadingThread* thread : {_menuLoadingThread, _gameLoadingThread})
        if (thread != nullptr && !thread->CancelBeforeHook() && thread->InLoadingHook()) hookRunning = true;
    TYVO_ASSERT(!hookRunning &&
                "the shell was deleted while its loading thread ran a loading hook: "
                "call WaitOnThreads() on the shell before deleting it, or delete it once Application::Execute "
                "has returned");
    WaitOnThreads();
    delete _tracker;
    _tracker = nullptr;
    if (_framework != nullptr && _framework->GetScript() == this) _framework->SetScript(nullptr);

    // The dialogs. SafeDelete deletes a member that left its cast at once and lets a cast
    // that still holds it delete it when its frame ends. One the game deleted reads as null
    // and is passed over.
    _menuCast.SafeDelete(_playAsDialog);
    _playAsDialog = nullptr;
    ReleaseDialog(_rulesDialog);
    ReleaseDialog(_optionsDialog);
    for (CastMember** slot : {&_enterNameDialog, &_deleteNameDialog}) {
        _menuCast.SafeDelete(*slot);
        *slot = nullptr;
    }
    for (CastMemberDialogResizable** slot : {&_connectProblemDialog, &_connectDialog}) {
        _menuCast.SafeDelete(*slot);
        *slot = nullptr;
    }
    _menuCast.SafeDelete(_menuLoadingText);
    _menuLoadingText = nullptr;
    if (Cast* game = _gameCast; game != nullptr && _gameLoadingText != nullptr &&
                                            game->Contains(_gameLoadingText))
        game->SafeDelete(_gameLoadingText);
    _gameLoadingText = nullptr;
    ReleaseDialog(_highDetailDialog);
    ReleaseDialog(_tellAFriendDialog);
    for (CastMember* line : _newsTexts) _menuCast.SafeDelete(line);
    _newsTexts.clear();

    if (_menuObjectsBuilt) {
        for (CastMemberImage* anim : _menuAnimations) _menuCast.SafeDelete(anim);
        _menuAnimations.clear();
    }
    while (!_extraControls.empty()) {
        delete _extraControls.front();
        _extraControls.pop_front();
    }

    _menuCast.SafeDelete(_updaterDialog);
    _updaterDialog = nullptr;
    // What was handed to the menu cast above draws with the fonts and pictures of the
    // layouts released below: it goes now, not when the cast itself ends.
    _menuCast.EndAnimationCycle();
    for (Font*& font : _updateFonts) {
        ConfigFile::SafeFontDelete(font);
        font = nullptr;
    }

    delete _playAsConfig;
    _playAsConfig = nullptr;
    delete _highDetailConfig;
    _highDetailConfig = nullptr;
    delete _tellAFriendConfig;
    _tellAFriendConfig = nullptr;
    delete _rulesConfig;
    _rulesConfig = nullptr;
    delete _loadingConfig;
    _loadingConfig = nullptr;
    delete _splashConfig;
    _splashConfig = nullptr;
    delete _menuConfig;
    _menuConfig = nullptr;
    delete _playersConfig;
    _playersConfig = nullptr;
    delete _enterNameConfig;
    _enterNameConfig = nullptr;
    delete _deleteNameConfig;
    _deleteNameConfig = nullptr;
    // The high-detail, tell-a-friend, login and play-as layouts go here, before the
    // options file; the rules layout after it.
    delete _optionsConfig;
    _optionsConfig = nullptr;
    delete _loginConfig;
    _loginConfig = nullptr;
    delete _splashMusic;
    _splashMusic = nullptr;
    delete _menuMusic;
    _menuMusic = nullptr;
    delete _menuSound;
    _menuSound = nullptr;
    // A screen still showing the menu cast must not keep it after it is gone.
    AnimationManager* manager = PrimaryOf(_framework);
    Cast* game = _gameCast;
    if (manager != nullptr && manager->GetCast() == &_menuCast && game != nullptr) manager->SetCast(game);
    if (manager != nullptr) manager->ForgetCast(&_menuCast);
    if (manager != nullptr && manager->GetScript() == this) manager->SetScript(nullptr);
}

template <class D>
void AppScript::ReleaseDialog(D*& dialog) {
    CastMember* doomed = dialog;
    dialog = nullptr;
    if (doomed == nullptr) return;
    // The dialog's leaving may reach the game (its hover, its press), the last step here.
    if (_menuCast.Contains(doomed)) {
        _menuCast.SafeDelete(doomed);
        return;
    }
    if (_gameCast != nullptr && _gameCast->Contains(doomed)) return;
    // In no cast (closed, or never shown): nobody else would delete it. Also when there
    // is no game cast at all.
    delete doomed;
}

// ---- Helpers ---------------------------------------------------------------------------

bool AppScript::FadeScreen(int state, bool in, int ms, bool force) {
    AnimationManager* manager = PrimaryOf(_framework);
    if (manager == nullptr) return true;
    const bool awaited = AwaitedCue(state) == (in ? 7 : 8);
    // Recorded first: a screen already at the target cues at once, from inside the call.
    if (awaited) _awaitedFade = AwaitedFade{state, in, ms, force, false};
    const unsigned int t = ms > 0 ? static_cast<unsigned int>(ms) : 0;
    bool taken = false;
    if (in) {
        if (!CallOut([&] { taken = manager->FadeIn(t, this, force); }, this)) return false;
    } else if (!CallOut([&] { taken = manager->FadeOut(t, this, force); }, this)) {
        return false;
    }
    if (taken || !awaited) return true;
    // Refused (a transition holds the screen): no cue will come for this request.
    _awaitedFade.lost = true;
    if (state == SHELL_QUIT_FADE) return GoOnAsFaded(state, 8);
    return true;
}

bool AppScript::KeepAwaitedFade() {
    if (_awaitedFade.state < 0) return true;
    if (GetState() != _awaitedFade.state) {
        _awaitedFade = AwaitedFade();
        return true;
    }
    AnimationManager* manager = PrimaryOf(_framework);
    if (manager == nullptr) return true;
    // With a transition scheduled or running, the screen's fade is (or is about to be)
    // the transition's own; a screen that stands still ended the fade without the cue
    // reaching this script (a fade of the game's replaced it).
    if (manager->PreventFades() || (!manager->FadingIn() && !manager->FadingOut())) _awaitedFade.lost = true;
    if (!_awaitedFade.lost) return true;
    // A quit does not wait on a game's transitions, which may follow one another for ever.
    if (_awaitedFade.state == SHELL_QUIT_FADE) return GoOnAsFaded(SHELL_QUIT_FADE, 8);
    if (manager->PreventFades()) return true;
    const AwaitedFade again = _awaitedFade;
    return FadeScreen(again.state, again.in, again.ms, again.force);
}

bool AppScript::GoOnAsFaded(int state, int kind) {
    _awaitedFade = AwaitedFade();
    // The game has asked for another state meanwhile: nothing goes on from this one.
    if (GetState() != state) return true;
    // The cue stands for the state's own fade: Cue takes it only as such.
    _awaitedFade.state = state;
    if (!CallOut([&] { Cue(nullptr, kind, 0); }, this)) return false;
    // A game's Cue that keeps the cue to itself leaves no fade to wait for either.
    _awaitedFade = AwaitedFade();
    return true;
}

int AppScript::MenuFadeTime() {
    const ConfigFileMenu* menu = LoadedMenu();
    return menu != nullptr ? menu->fadeTime : 0;
}

int AppScript::SplashFadeTime() { return _splashConfig != nullptr ? _splashConfig->fadeTime : 0; }

bool AppScript::NoMenu() { return _splashConfig != nullptr && _splashConfig->noMenu; }

void AppScript::ReapThread(LoadingThread*& thread, const char* failed, const char* loaded) {
    if (thread == nullptr || thread->IsRunning()) return;
    const int result = thread->GetReturnValue();
    if (result < 0)
        DebugVar2(1, failed, result);
    else if (result > 0)
        DebugVar2(1, loaded, result);
    delete thread;
    thread = nullptr;
}

bool AppScript::CollectUpdater() {
    if (_framework == nullptr) return false;
    WebUpdater* updater = _framework->webUpdater;
    if (updater == nullptr || updater->IsRunning()) return false;
    _updaterResponse = updater->GetUpdaterResponse();
    _connected = updater->IsConnected();
    _connectionError = updater->GetConnectionError();
    delete updater;
    _framework->webUpdater = nullptr;
    return true;
}

bool AppScript::ExamineUpdaterResponse() {
    if (NoMenu() || LoadedMenu() == nullptr) return true;
    const std::string& r = _updaterResponse;
    if (r.find("promo*") != std::string::npos) {
        if (r != _menuConfig->promo) {
            _menuConfig->SetPromo(r);
            return CallOut([&] { ShowUpdaterDialog(r); }, this);
        }
    } else if (r.find("news*") != std::string::npos) {
        const size_t first = r.find('*', r.find("news*"));
        const size_t second = r.find('*', first + 1);
        std::string text;
        if (second != std::string::npos)
            text = r.substr(first + 1, second - first - 1);
        else
            text = r.size() > 5 ? r.substr(5) : std::string();
        _menuConfig->SetNews(text);
    } else if (r.find("oof*") != std::string::npos) {
        return CallOut([&] { ShowUpdaterDialog(r); }, this);
    } else if (r.find("ood*") != std::string::npos) {
        _menuConfig->SetPromo(r);
        return CallOut([&] { ShowUpdaterDialog(r); }, this);
    } else if (_menuConfig->promo.find("ood*") != std::string::npos && _updateButton != nullptr) {
        _updateButton->Show();
        _updateButton->Blink(25);
    }
    return true;
}

// The connection dialogs go, and every dialog up with them: each one's leaving reaches the
// game (its listener, its hover), which may end the shell. True when the shell is still there.
// A quit the game asked for from one of its hooks stands: the step that called the hook
// does not replace it with the shell's own next state.
bool AppScript::QuitAsked() const { return _nextState >= SHELL_QUIT_REQUEST && _nextState <= SHELL_QUIT; }

// Left in place, the pause would outlive the round that asked for it: the menu's
// animations and the next round would stand still for good. Resuming tells the sprites
// (OnResume), which may end the shell or the screen.
bool AppScript::EndPauseLeftBehind(int state, AnimationManager* manager) {
    if (manager == nullptr || _framework == nullptr || !manager->PauseMode()) return true;
    DebugVar2(DEBUG_INFO, "State %d: the game left its screen paused; the pause ends here (call UnPauseGame before "
                          "leaving a paused game)", state);
    return CallOut([&] { _framework->UnPauseGame(true); }, Self(), manager);
}

bool AppScript::DropConnectDialogs() {
    if (Cast* cast = _currentCast; cast != nullptr && !CallOut([&] { cast->ForceDialogsDispose(false); }, this))
        return false;
    if (CastMember* problem = _connectProblemDialog;
        problem != nullptr && !CallOut([&] { _menuCast.SafeDelete(problem); }, this))
        return false;
    if (CastMember* connect = _connectDialog;
        connect != nullptr && !CallOut([&] { _menuCast.SafeDelete(connect); }, this))
        return false;
    _connectProblemDialog = nullptr;
    _connectDialog = nullptr;
    return true;
}

bool AppScript::ShowNewsLines() {
    if (LoadedMenu() == nullptr || _menuConfig->news.empty() || _menuConfig->newsFont == nullptr) return true;
    // The lines of an earlier visit to the menu are replaced, not stacked under the new
    // ones.
    // Letting a line go may reach the game (its hover ended), which may end the shell or
    // delete the other lines: the walk goes over the lines as they stood, skipping those
    // gone or taken off the list since.
    std::vector<CastMember*> walk(_newsTexts.begin(), _newsTexts.end());
    const WalkEnd end = CallOutEach(
        this, walk,
        [this](std::size_t, const CastMember* line) {
            return std::find(_newsTexts.begin(), _newsTexts.end(), line) != _newsTexts.end();
        },
        [&](CastMember* old) {
            Cast* owner = old->GetCast();
            return !CallOut([&] { (owner != nullptr ? owner : &_menuCast)->SafeDelete(old); }, this);
        });
    if (end != WalkEnd::Finished) return false;
    _newsTexts.clear();
    std::vector<std::string> lines;
    StringUtils::WordWrap(_menuConfig->news, lines, _menuConfig->newsLineLength, _menuConfig->newsFont);
    int y = _menuConfig->newsPos.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* text = new CastMemberText(_currentCast, lines[i], _menuConfig->newsFont, _menuConfig->newsColor,
                                        _menuConfig->newsColor, _menuConfig->newsShadowColor, _menuConfig->newsWidth,
                                        _menuConfig->newsPos.x, y, _menuConfig->newsPri);
        text->Justify(_menuConfig->newsJustify, true);
        // Kept before it is dressed: the shadow's scaling reaches the game, which may
        // delete the line (the lines after it are not shown then) or end the shell.
        _newsTexts.push_back(text);
        const Lifeline::Watch self = WatchOf(Self());
        if (!CallOut([&] {
                text->SetDropShadow(_menuConfig->newsShadow.x, _menuConfig->newsShadow.y, Color(0, 0, 0, 255), 64);
            }, Self(), text))
            return !self.Gone();
        char name[40];
        snprintf(name, sizeof name, "newsCastMember %d", static_cast<int>(i));
        text->SetName(name);
        y += text->GetH();
    }
    return true;
}

// ---- Frame and states ------------------------------------------------------------------

void AppScript::DoScript(unsigned int now) {
    // A state change runs the game's states and hooks, which may delete this script.
    if (!CallOut([&] { Script::DoScript(now); }, this)) return;
    if (!KeepAwaitedFade()) return;
    ReapThread(_menuLoadingThread, "MENU Screen failed to load some resources: %d", "MENU Screen loaded resources: %d");
    ReapThread(_gameLoadingThread, "GAME failed to load some resources: %d", "GAME loaded resources: %d");
}

void AppScript::WaitOnThreads() {
    for (LoadingThread** thread : {&_menuLoadingThread, &_gameLoadingThread}) {
        if (*thread == nullptr) continue;
        while ((*thread)->IsRunning()) SDL_Delay(20);
        delete *thread;
        *thread = nullptr;
    }
}

void AppScript::Cue(CastMember*, int kind, int) {
    const int state = GetState();
    // A fade's end moves the shell on only from the state that started that fade and waits
    // for it. The end of an earlier state's fade (the splash still fading out when the game
    // asks for its way back to the menu) would otherwise pass over a state that has not run.
    if (state != _awaitedFade.state || kind != AwaitedCue(state)) return;
    // A state asked for since (the same one again, say) and not yet run replaces this run:
    // it fades again when it runs, and waits for that fade's own cue.
    if (GetNextState() != -1) return;
    _awaitedFade = AwaitedFade();
    if (kind == 7) {
        if (state == SHELL_MENU_BUILD) ChangeState(SHELL_GAME_LOADING_THREAD);
        return;
    }
    if (kind != 8) return;
    switch (state) {
        case SHELL_SPLASH_FADE_OUT:
        case SHELL_CONNECTION: {
            Framework* app = _framework;
            const bool full = app != nullptr && app->gameConfig != nullptr && app->gameConfig->fullscreen;
            AnimationManager* manager = PrimaryOf(_framework);
            if (manager != nullptr) manager->SetScreenMode(full);
            const int delay = full ? 1500 : 1;
            if (NoMenu()) {
                ChangeState(SHELL_GAME_CAST, delay);
                break;
            }
            if (_framework != nullptr && !_framework->AllowLoadingThread() && !_menuResourcesLoaded) {
                // A state the game asks for while its menu loads is the next to run.
                const Standing asked(*this);
                CallOutStep([&] { _framework->LoadMenuResources(false); }, kMenuResourcesStep, Self());
                if (QuitAsked() || asked.Moved()) break;
            }
            ChangeState(SHELL_MENU_BUILD, delay);
            break;
        }
        case SHELL_MENU_FADE_OUT:
            ChangeState(SHELL_GAME_CAST);
            break;
        case SHELL_BACK_TO_MENU:
            ChangeState(SHELL_MENU_CAST);
            break;
        case SHELL_QUIT_FADE:
            ChangeState(SHELL_QUIT);
            break;
        default:
            break;
    }
}

void AppScript::DoState(int state) {
    AnimationManager* manager = PrimaryOf(_framework);
    ConfigFileGame* game = _framework != nullptr ? _framework->gameConfig : nullptr;
    switch (state) {
        case SHELL_STARTUP: {
            if (_framework != nullptr) _framework->SetScript(this);
            if (_splashConfig == nullptr) _splashConfig = new ConfigFileSplash("cfg/splash.cfg");
            if (_splashMusic == nullptr) _splashMusic = Music::LoadMusic(_splashConfig->music);
            if (_framework == nullptr) break;
            if (game != nullptr && game->checkcpu) {
                // The processor speed is not measured on this platform: it counts as 900.
                if (GetDebugFlag()) DebugVar2(0, "System MHz = %d", 900);
                const bool high = _framework->GetCPUThreshold() <= 899;
                _framework->SetHighDetail(high);
                game->SetHighDetail(high, false);
                if (game->cpusbthreshold > 900) game->SetAllowDoubleBuffered(false, true);
            }
            if (game != nullptr) _framework->ShowFPS(game->fps);
            // The cursors are sprites of the current cast: dressing them reaches the game.
            if (!CallOut([&] { _framework->CreateCursors(_splashConfig, _currentCast); }, Self(), _framework, manager))
                return;
            Application::AllowDialogDropShadows(true);
            if (game != nullptr) {
                _framework->SetHighDetail(game->highdetail);
                if (manager != nullptr) manager->SetVideoMemThreshold(game->videomemthreshold);
                _framework->SetVolumeMusic(game->musicvol);
                _framework->SetVolumeSounds(game->soundsvol);
            }
            _framework->SetDefaultFontName(_splashConfig->defaultFont);
            if (manager != nullptr) {
                manager->SetMasterAlpha(0);
                manager->SetFadePriority(-2);
            }
            if (game != nullptr && game->fullscreen)
                ChangeState(SHELL_SPLASH_FADE_IN, 2000);
            else
                ChangeState(SHELL_SPLASH_FADE_IN);
            break;
        }
        case SHELL_SPLASH_FADE_IN:
            if (!ShellHook(Self(), _framework, StepSite("AppScript::CreateSplashObjects deleted the application", kApplicationKept),
                           [&] { CreateSplashObjects(); })) return;
            if (!FadeScreen(state, true, SplashFadeTime())) return;
            if (_framework != nullptr && !CallOut([&] { _framework->ShowCursor(); }, Self())) return;
            Music::FadeIn(_splashMusic, 500, -1, 0.0);
            break;
        case SHELL_MENU_LOADING_THREAD:
            if (_framework != nullptr && _framework->AllowLoadingThread() && _menuLoadingThread == nullptr)
                _menuLoadingThread = new LoadingThread(_framework, LOADING_THREAD_MENU, true, "", "");
            break;
        case SHELL_SPLASH_FADE_OUT:
            if (MultiplayerGame()) {
                ChangeState(SHELL_CONNECTION);
                break;
            }
            if (!FadeScreen(state, false, SplashFadeTime())) return;
            Music::FadeOut(SplashFadeTime());
            break;
        case SHELL_CONNECTION: {
            // The connection dialogs are laid out from the menu configuration, which the
            // loading thread may still be building: wait for it.
            if (!_menuResourcesLoaded) {
                if (_framework != nullptr && !_framework->AllowLoadingThread()) {
                    const Standing asked(*this);
                    CallOutStep([&] { _framework->LoadMenuResources(false); }, kConnectResourcesStep, Self(),
                                manager);
                    if (QuitAsked() || asked.Moved()) break;
                } else {
                    if (!CallOut([&] { ShowLoadingText(); }, Self())) return;
                    SameState(50);
                    break;
                }
            }
            WebUpdater* updater = _framework != nullptr ? _framework->webUpdater : nullptr;
            if (MultiplayerGame() && updater != nullptr && updater->IsRunning()) {
                if (_connectDialog == nullptr || !_connectDialog->IsVisible()) {
                    if (auto* cast = _currentCast;
                        cast != nullptr && !CallOut([&] { cast->ForceDialogsDispose(false); }, Self(), manager))
                        return;
                    if (!CallOut([&] { ShowConnectDialog(); }, Self(), manager)) return;
                    if (_framework != nullptr && !CallOut([&] { _framework->ShowCursor(); }, Self(), manager)) return;
                    if (manager != nullptr) manager->SetMasterInput(true);
                }
                ChangeState(SHELL_CONNECTION, 100);
                break;
            }
            if (CollectUpdater()) {
                if (_earlyUpdate && _updaterResponse.find("oof*") != std::string::npos &&
                    !CallOut([&] { ShowUpdaterDialog(_updaterResponse); }, this, manager))
                    return;
                if (MultiplayerGame() && !_connected) {
                    if (GetDebugFlag()) DebugVar2(0, "NETWORK CONNECTION FAILURE = %s", _connectionError.c_str());
                    if (manager != nullptr) manager->SetScreenMode(false);
                    CallOutStep([&] { SetFullScreen(false); }, kFullScreenStep, this, manager);
                    // A dialog's detach may end the screen: it is not kept from here on.
                    const WatchedPtr<AnimationManager> shown = manager;
                    if (!DropConnectDialogs() || (manager != nullptr && !shown)) return;
                    if (!CallOut([&] { ShowConnectProblemDialog(); }, Self(), manager)) return;
                    if (_framework != nullptr && !CallOut([&] { _framework->ShowCursor(); }, Self(), manager)) return;
                    if (manager != nullptr) manager->SetMasterInput(true);
                    break;
                }
            }
            if (MultiplayerGame()) {
                if (!DropConnectDialogs()) return;
                if (!FadeScreen(state, false, SplashFadeTime())) return;
                Music::FadeOut(SplashFadeTime());
            }
            break;
        }
        case SHELL_MENU_BUILD: {
            if (!EndPauseLeftBehind(state, manager)) return;
            if (!_menuResourcesLoaded) {
                if (!CallOut([&] { ShowLoadingText(); }, Self())) return;
                SameState(50);
                break;
            }
            EndLoadingText();
            PublishMenuSettings();
            if (!_returningToMenu &&
                !ShellHook(Self(), _framework, StepSite("AppScript::DeleteSplashObjects deleted the application", kApplicationKept),
                           [&] { DeleteSplashObjects(); }))
                return;
            if (!NoMenu()) {
                if (_playersConfig == nullptr) {
                    // A missing or damaged player file must not stop the program.
                    const bool wasArmed = Debug::ShowFastFailure(false);
                    _playersConfig = new ConfigFilePlayers(GetApplicationSupportFolder() + "players.cfg");
                    Debug::ShowFastFailure(wasArmed);
                }
                if (!_returningToMenu) {
                    if (!ShellHook(Self(), _framework, StepSite("AppScript::CreateMenuObjects deleted the application", kApplicationKept),
                                   [&] { CreateMenuObjects(); })) return;
                    if (Cast* cast = _currentCast; _menuConfig != nullptr && cast != nullptr)
                        cast->SetBackground(_menuConfig->backgroundImage);
                }
                if (_menuConfig != nullptr) {
                    if (_menuMusic == nullptr) _menuMusic = Music::LoadMusic(_menuConfig->music);
                    if (_menuSound == nullptr && !_menuConfig->volumeSound.empty())
                        _menuSound = Sound::LoadSound(_menuConfig->volumeSound, false);
                }
                // The game's own music may go with a game that ends its shell as the menu
                // begins: the state stops there.
                if (!ShellHook(Self(), _framework, StepSite("AppScript::StartMenuMusic deleted the application", kApplicationKept),
                               [&] { StartMenuMusic(); })) return;
                if (!FadeScreen(state, true, MenuFadeTime())) return;
            }
            if (_framework != nullptr && !CallOut([&] { _framework->ShowCursor(); }, Self())) return;
            _returningToMenu = false;
            break;
        }
        case SHELL_GAME_LOADING_THREAD:
            if (_framework != nullptr && _framework->AllowLoadingThread() && _gameLoadingThread == nullptr)
                _gameLoadingThread = new LoadingThread(_framework, LOADING_THREAD_GAME, true, "", "");
            if (manager != nullptr) manager->SetMasterInput(true);
            ChangeState(SHELL_UPDATER_RESULT, 100);
            break;
        case SHELL_UPDATER_RESULT: {
            CollectUpdater();
            // A state the game asks for from the notice's hook is where the shell goes: the
            // shell's own next step would overwrite it before it ran. Read before the hook,
            // as a game's DoState may have moved the shell before this step.
            const Standing asked(*this);
            if (!ExamineUpdaterResponse() || QuitAsked() || asked.Moved()) return;
            ChangeState(SHELL_NEWS_AND_SAVED_GAME);
            break;
        }
        case SHELL_NEWS_AND_SAVED_GAME:
            if (!ShowNewsLines()) return;
            if (!Framework::_saveGameToLaunch.empty()) {
                // Taken before the game's hooks hear of it: a hook that shows the menu again,
                // or deletes the shell, must not launch it a second time.
                const std::string path = Framework::_saveGameToLaunch;
                Framework::_saveGameToLaunch.clear();
                bool named = false;
                if (!CallOut([&] { named = SetPlayAsNamesFromSave(path); }, Self()) || !named) return;
                const std::string text = _playersConfig != nullptr ? _playersConfig->_saveGameMode : "";
                int mode = 0;
                // A game that moves the shell while choosing the mode (back to the menu, say)
                // is not overruled by the launch, which would start the game over its state.
                const Standing asked(*this);
                if (!ShellHook(Self(), _framework, StepSite("AppScript::DetermineModeToEnterOnSaveGame deleted the application", kApplicationKept),
                               [&] { mode = DetermineModeToEnterOnSaveGame(text); }) || mode <= 0 || asked.Moved())
                    return;
                _saveBeingLaunched = path;
                if (!CallOut([&] { ButtonClicked(mode, 1); }, Self())) return;
                _saveBeingLaunched.clear();
            }
            break;
        case SHELL_GAME_START:
            ChangeState(_restarting ? SHELL_GAME_CAST : SHELL_MENU_FADE_OUT);
            break;
        case SHELL_MENU_FADE_OUT:
            if (manager != nullptr) manager->SetMasterInput(false);
            if (LoadedMenu() != nullptr) {
                if (!FadeScreen(state, false, MenuFadeTime())) return;
                Music::FadeOut(MenuFadeTime());
            } else {
                // No menu to fade (a game that builds none): no cue would ever come.
                if (!GoOnAsFaded(state, 8)) return;
            }
            break;
        case SHELL_GAME_CAST:
            // A pause is over the cast it was asked for: ended before that cast goes, so the
            // round is never shown standing under the menu's pause, whatever state the game
            // asks for in place of the initialisation.
            if (!EndPauseLeftBehind(state, manager)) return;
            _restarting = false;
            if (manager != nullptr) manager->SetCast(_gameCast);
            _currentCast = _gameCast;
            ChangeState(SHELL_GAME_INIT);
            break;
        case SHELL_GAME_INIT: {
            if (!EndPauseLeftBehind(state, manager)) return;
            if (manager != nullptr) {
                manager->SetMasterAlpha(0);
                manager->SetFadePriority(-2);
            }
            if (_framework != nullptr && !CallOut([&] { _framework->ShowCursor(); }, Self(), manager)) return;
            if (manager != nullptr) manager->SetMasterInput(true);
            const Standing asked(*this);
            if (!ShellHook(Self(), _framework, StepSite("AppScript::InitGame deleted the application", kApplicationKept),
                           [&] { InitGame(); })) return;
            if (NoMenu() && !ShellHook(Self(), _framework, StepSite("AppScript::DeleteSplashObjects deleted the application", kApplicationKept),
                                       [&] { DeleteSplashObjects(); })) return;
            if (_framework != nullptr && !_framework->AllowLoadingThread())
                CallOutStep([&] { _framework->LoadGameResources(false); },
                            {"Framework::LoadGameResources deleted the shell loading the game",
                             "load only; end the game later, from the shell's own hooks"},
                            Self());
            // The game's resources load whatever the game asked for: a game that moved the
            // shell in its hooks (to its own first state, or back) still plays with them;
            // only the shell's own step into the game gives way to the game's state.
            if (QuitAsked() || asked.Moved()) break;
            ChangeState(SHELL_GAME_FIRST);
            break;
        }
        case SHELL_RESTART:
            _restarting = true;
            ChangeState(SHELL_BACK_TO_MENU);
            break;
        case SHELL_BACK_TO_MENU:
            if (!EndPauseLeftBehind(state, manager)) return;
            if (!_restarting) _gameVariant = -1;
            if (manager != nullptr) {
                manager->SetMasterInput(false);
                manager->SetFadePriority(-2);
                if (!FadeScreen(state, false, MenuFadeTime(), true)) return;
            }
            break;
        case SHELL_MENU_CAST:
            // Reached without the way back (asked for by the game), or paused again on it.
            if (!EndPauseLeftBehind(state, manager)) return;
            if (manager != nullptr) manager->SetCast(&_menuCast);
            _currentCast = &_menuCast;
            ChangeState(SHELL_GAME_DESTROY);
            break;
        case SHELL_GAME_DESTROY: {
            const Standing asked(*this);
            if (!ShellHook(Self(), _framework, StepSite("AppScript::DestroyGame deleted the application", kApplicationKept),
                           [&] { DestroyGame(); })) return;
            if (QuitAsked()) break;
            // The menu stands built whichever state comes next, the game's included: a later
            // menu build shows it again instead of building it twice.
            if (!_restarting) _returningToMenu = true;
            if (asked.Moved()) break;
            ChangeState(_restarting ? SHELL_GAME_START : SHELL_MENU_BUILD);
            break;
        }
        case SHELL_QUIT_REQUEST:
            ChangeState(SHELL_QUIT_FADE);
            break;
        case SHELL_QUIT_FADE:
            if (!FadeScreen(state, false, MenuFadeTime())) return;
            break;
        case SHELL_QUIT:
            // The game may delete the shell as soon as it hears of the quit.
            WaitOnThreads();
            Application::Quit(0);
            break;
        default:
            break;
    }
}

// The building below runs on the menu loading thread. The application waits for the
// shell's loading threads before it goes.
bool AppScript::LoadMenuResources(bool yield) {
    const bool y = yield && _framework != nullptr && _framework->AllowLoadingThread();
    if (NoMenu()) {
        _menuResourcesLoaded = true;
        return true;
    }
    ConfigFile* theme = _framework != nullptr ? _framework->GetThemeConfig() : nullptr;
    if (_menuConfig == nullptr) _menuConfig = new ConfigFileMenu("cfg/menu.cfg", theme, y);
    // The dialogs of the main thread read the statics while the loading thread runs: on
    // that thread they are left to the menu's build (state 8).
    if (!yield) PublishMenuSettings();
    LoadDialogConfigs(y);
    // Set last: the main thread reads the objects above once it sees the flag.
    _menuResourcesLoaded = true;
    return true;
}

void AppScript::LoadDialogConfigs(bool yield) {
    ConfigFile* theme = LayoutTheme();
    if (_enterNameConfig == nullptr)
        _enterNameConfig = new ConfigFileEnterNameDialog("cfg/dentername.cfg", theme, yield);
    if (_deleteNameConfig == nullptr)
        _deleteNameConfig = new ConfigFileDeleteNameDialog("cfg/ddelname.cfg", theme, yield);
    LoadRulesLayout(yield);
    if (_optionsConfig == nullptr) _optionsConfig = new ConfigFile("cfg/doptions.cfg", theme, yield, false, false, false);
    LoadPlayAsLayout(yield);
    LoadHighDetailLayout(yield);
    LoadTellAFriendLayout(yield);
    if (MultiplayerGame()) LoadLoginLayout(yield);
}

ConfigFile* AppScript::LayoutTheme() { return _framework != nullptr ? _framework->GetThemeConfig() : nullptr; }

void AppScript::LoadRulesLayout(bool yield) {
    if (_rulesConfig == nullptr) _rulesConfig = new ConfigFileRulesDialog("cfg/drules.cfg", LayoutTheme(), yield);
}

void AppScript::LoadPlayAsLayout(bool yield) {
    if (_playAsConfig != nullptr) return;
    _playAsConfig = new ConfigFilePlayAsDialog("cfg/dplayas.cfg", LayoutTheme(), yield);
    _welcomeText = _playAsConfig->welcomeText;
    _playAsPlacement = _playAsConfig->placement;
}

void AppScript::LoadHighDetailLayout(bool yield) {
    if (_highDetailConfig == nullptr)
        _highDetailConfig = new ConfigFileHighDetailDialog("cfg/dhighdetail.cfg", LayoutTheme(), yield);
}

void AppScript::LoadTellAFriendLayout(bool yield) {
    if (_tellAFriendConfig == nullptr)
        _tellAFriendConfig = new ConfigFileTellAFriendDialog("cfg/dtellfriend.cfg", LayoutTheme(), yield);
}

void AppScript::LoadLoginLayout(bool yield) {
    if (_loginConfig == nullptr) _loginConfig = new ConfigFileLoginDialog("cfg/dlogin.cfg", LayoutTheme(), yield);
}

void AppScript::PublishMenuSettings() {
    if (_menuConfig == nullptr) return;
    _multilineSplit = _menuConfig->multilineSplit;
    _multilineEnd = _menuConfig->multilineEnd;
}

// ---- Loading text ----------------------------------------------------------------------

void AppScript::ShowLoadingText() {
    if (_loadingConfigFailed) return;
    if (_loadingConfig == nullptr) {
        _loadingConfig = new ConfigFile("cfg/loading.cfg", false, false, false, true);
        if (_loadingConfig->NumErrors() > 0) {
            delete _loadingConfig;
            _loadingConfig = nullptr;
            _loadingConfigFailed = true;
            return;
        }
    }
    if (_loadingTextShown) return;
    Cast* cast = GetCast();
    CastMemberTextImage* text = nullptr;
    CastMemberTextImage** slot = cast == &_menuCast ? &_menuLoadingText : cast != nullptr ? &_gameLoadingText : nullptr;
    if (slot != nullptr) {
        if (*slot == nullptr) *slot = new CastMemberTextImage("", _loadingConfig, nullptr, nullptr);
        text = *slot;
    }
    if (text == nullptr) return;
    // The shell keeps the text and deletes it itself: a script that ends with
    // "DeleteOnDone" may take it out of its cast, never delete it under the shell.
    text->DeleteOnRemovedFromCast(false);
    // Starting its script reaches the game, which may end the shell.
    if (!CallOut([&] { text->StartAnimation(0, false); }, this)) return;
    _loadingTextShown = true;
}

void AppScript::EndLoadingText() {
    CastMemberTextImage* menuText = _menuLoadingText;
    CastMemberTextImage* gameText = _gameLoadingText;
    Cast* game = _gameCast;
    if (GetCast() == &_menuCast && menuText != nullptr && _menuCast.Contains(menuText))
        menuText->ChangeState(100);
    else if (game != nullptr && gameText != nullptr && game->Contains(gameText))
        gameText->ChangeState(100);
    _loadingTextShown = false;
}

// ---- Buttons and dialogs ---------------------------------------------------------------

void AppScript::ButtonClicked(int id, int button) {
    if (!CallOut([&] { Sound::Play("AU_DIALOG_SELECT", nullptr, -1, 1); }, Self())) return;
    if (id >= 1 && id <= 10) {
        if (!PlayerIsSelected(_gameVariant)) {
            SetGameVariant(id);
            CallOutLast([&] { ButtonClicked(15, button); });
            return;
        }
        // A save handed over while the menu is up is for this press alone: taken here, it
        // does not start every later game until the menu is reached again.
        std::string save = _saveBeingLaunched;
        if (save.empty()) save.swap(Framework::_saveGameToLaunch);
        if (save.empty()) {
            SetPlayAsNames();
        } else {
            // Whether the save named a listed player changes nothing here: the names are set
            // either way.
            bool named = false;
            if (!CallOut([&] { named = SetPlayAsNamesFromSave(save); }, Self())) return;
        }
        // The game's own handling of a start button may end the shell, as the click may.
        // A state the game asks for there holds as a true answer would: the press starts
        // nothing over it.
        bool handled = false;
        const Standing asked(*this);
        if (!ShellHook(Self(), _framework, StepSite("AppScript::HandleOptionalStartButtonBehavior deleted the application", kApplicationKept),
                       [&] { handled = HandleOptionalStartButtonBehavior(); }) || handled || QuitAsked() ||
            asked.Moved())
            return;
        SetGameVariant(id);
        ChangeState(SHELL_GAME_START);
        return;
    }
    // The dialogs open through the game's overridable hooks, the last step here.
    switch (id) {
        case 11:
            ChangeState(SHELL_QUIT_REQUEST);
            break;
        case 12:
            CallOutLast([&] { ShowOptions(); });
            break;
        case 13:
            CallOutLast([&] { ShowRules(); });
            break;
        case 15: {
            const int variant = _gameVariant;
            CallOutLast([&] { ShowPlayAsDialog(variant); });
            break;
        }
        case 16: {
            const std::string promo = LoadedMenu() != nullptr ? _menuConfig->promo : std::string();
            CallOutLast([&] { ShowUpdaterDialog(promo); });
            break;
        }
        default:
            break;
    }
}

void AppScript::DialogTimesUp(int) {}

void AppScript::DialogButtonClicked(int dialogId, int itemId, int) {
    if (!CallOut([&] { Sound::Play("AU_DIALOG_SELECT", nullptr, -1, 1); }, Self())) return;
    const bool accepted = itemId == 1 || itemId == 5;
    switch (dialogId) {
        case 60:  // update notice
            if (accepted) {
                std::string version = Debug::GetProductVersion();
                version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
                const std::string description = _updateURL + "updater" + version + ".ini";
                if (Debug::FileExists("WebUpdater.exe")) {
                    WaitOnThreads();
                    Application::Quit(0);
                    if (!AutoUpdater::HandleUpdateNew(description)) CallOutLast([&] { ShowURL(_updateURL); });
                } else {
                    CallOutLast([&] { ShowURL(_updateURL); });
                }
            } else if (!_updateRequired) {
                // Declined for now: the button lets the player fetch it later.
                if (_updateButton != nullptr) _updateButton->Show();
            } else {
                ChangeState(SHELL_QUIT_REQUEST);
            }
            break;
        case 61:  // news or promotion notice
            if (accepted) CallOutLast([&] { ShowURL(_updateURL); });
            break;
        case 62:  // connecting
            ChangeState(SHELL_QUIT_REQUEST);
            break;
        case 63:  // connection problem
            if (itemId == 1) {
                if (_framework != nullptr) _framework->CreateNewWebUpdater(0, "", "");
                ChangeState(SHELL_CONNECTION, 100);
            } else {
                ChangeState(SHELL_QUIT_REQUEST);
            }
            break;
        default:
            break;
    }
}

void AppScript::DialogItemSet(int, int, int, bool) {}

void AppScript::DialogDetached(int) {}

void AppScript::OptionsRulesCheck(CastMember* member) {
    if (member == nullptr) return;
    // Every dialog pointer the shell keeps is forgotten when its cast destroys the dialog,
    // so that none is deleted a second time later.
    for (CastMember** slot : {&_optionsDialog, &_rulesDialog, &_playAsDialog, &_updaterDialog, &_enterNameDialog,
                              &_deleteNameDialog, &_highDetailDialog, &_tellAFriendDialog})
        if (*slot == member) *slot = nullptr;
    for (CastMemberDialogResizable** slot : {&_connectDialog, &_connectProblemDialog})
        if (*slot == member) *slot = nullptr;
    if (_menuLoadingText == member) _menuLoadingText = nullptr;
    if (_gameLoadingText == member) _gameLoadingText = nullptr;
    _newsTexts.remove(member);
}

bool AppScript::PlayerIsSelected(int) {
    if (_playerNameText == nullptr) return true;
    const std::string t = _playerNameText->GetText();
    if (t == _welcomeText) return false;
    return !t.empty();
}

// ---- Small operations and hooks --------------------------------------------------------

void AppScript::InitGame() {}

void AppScript::DestroyGame() {}

void AppScript::SetFullScreen(bool on) {
    AnimationManager* manager = PrimaryOf(_framework);
    if (manager != nullptr) manager->SetScreenMode(on);
}

void AppScript::SetOption(int bits) { _options |= bits; }

bool AppScript::HandleOptionalStartButtonBehavior() { return false; }

int AppScript::DetermineModeToEnterOnSaveGame(std::string) { return 1; }

void AppScript::CreateSplashObjects() {}

void AppScript::DeleteSplashObjects() {}

void AppScript::CreateMenuObjects() {
    if (_quitButton != nullptr || LoadedMenu() == nullptr) return;
    ConfigFileMenu* menu = _menuConfig;
    const int starts = std::min(menu->numStartButtons, static_cast<int>(menu->startButtons.size()));
    for (int i = 0; i < starts && i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "startButton %d", i);
        CastMemberButton* start = nullptr;
        if (!MakeMenuButton(menu->startButtons[static_cast<size_t>(i)], i + 1, name, start)) return;
        _startButtons[i] = start;
    }
    const struct {
        CastMemberButton** slot;
        MenuScreenButton* record;
        int id;
        const char* name;
    } others[] = {{&_rulesButton, menu->rulesButton, 13, "RulesButton"},
                  {&_optionsButton, menu->optionsButton, 12, "OptionsButton"},
                  {&_quitButton, menu->quitButton, 11, "QuitButton"},
                  {&_updateButton, menu->updateButton, 16, "UpdateButton"},
                  {&_playerButton, menu->playerButton, 15, "PlayerButton"}};
    for (const auto& other : others) {
        CastMemberButton* made = nullptr;
        if (!MakeMenuButton(other.record, other.id, other.name, made)) return;
        *other.slot = made;
        // The update button waits hidden until an update is offered.
        if (other.slot == &_updateButton && made != nullptr) made->Hide();
    }

    // A current player who is no longer listed (or none at all) leaves no trace in the file.
    if (_playersConfig != nullptr) {
        const std::string name = _playersConfig->_curPlayer;
        if (_playersConfig->Value("players", name, std::string()).Text().empty()) {
            _playersConfig->_curPlayer.clear();
            _playersConfig->_curPlayerId = 0;
            _playersConfig->_curPlayerLoc.clear();
            _playersConfig->_curPlayerRating.clear();
            for (const char* key : {"curplayer", "curplayerid", "curplayerloc", "curplayerrating"})
                _playersConfig->DeleteKey("info", key);
            _playersConfig->Flush();
        }
    }
    const std::string player = _playersConfig != nullptr ? _playersConfig->_curPlayer : std::string();

    if (menu->welcomeFont != nullptr) {
        const std::string text = player.empty() ? _welcomeText : WelcomeWithName(player);
        auto* welcome = new CastMemberText(_currentCast, text, menu->welcomeFont, menu->welcomeColor,
                                           menu->welcomeColor, menu->welcomeShadowColor, menu->welcomeWidth,
                                           menu->welcomePos.x, menu->welcomePos.y, menu->welcomePri);
        _playerNameText = welcome;
        welcome->Justify(menu->welcomeJustify, true);
        // Dressing and filling the line reach the game, which may delete the line (the
        // menu goes on without it) or end the shell.
        const Lifeline::Watch self = WatchOf(Self());
        if (!CallOut([&] {
                welcome->SetDropShadow(menu->welcomeShadow.x, menu->welcomeShadow.y, Color(0, 0, 0, 255), 64);
            }, Self(), welcome)) {
            if (self.Gone()) return;
        } else {
            welcome->SetName("PlayerNameCastMember");
        }
        if (_showPlayerLocation) {
            const std::string loc = PlayerInfo("curplayerloc");
            if (!loc.empty()) {
                if (_framework != nullptr) _framework->SetPlayerLocation(loc);
                if (CastMemberText* text = _playerNameText;
                    _locationInName && text != nullptr &&
                    !CallOut([&] { text->SetText(text->GetText() + " " + FromText() + " " + loc); }, Self()))
                    return;
            }
        }
    }

    if (_showPlayerRating) {
        const int rating = StoredPlayerRating();
        if (_framework != nullptr) _framework->SetPlayerRating(rating);
        _ratingTitle = ConfigFile::GetString("PlayerRating");
        const FrPoint pos = menu->ValueAsPosition("rating", "pos", FrPoint(0, 0));
        const int pri = menu->ValueAsRequiredInt("rating", "pri", -Control::kMaxCount, Control::kMaxCount);
        // The rating line is drawn in the welcome line's style; without its font there is
        // nothing to draw it with.
        if (menu->welcomeFont != nullptr) {
            const std::string text = rating == -1 ? std::string() : RatingLine(rating);
            auto* line = new CastMemberText(GetCast(), text, menu->welcomeFont, menu->welcomeColor, menu->welcomeColor,
                                            menu->welcomeShadowColor, menu->welcomeWidth, pos.x, pos.y, pri);
            _playerRatingText = line;
            line->Justify(menu->welcomeJustify, true);
            const Lifeline::Watch self = WatchOf(Self());
            if (!CallOut([&] {
                    line->SetDropShadow(menu->welcomeShadow.x, menu->welcomeShadow.y, Color(0, 0, 0, 255), 64);
                }, Self(), line)) {
                if (self.Gone()) return;
            } else {
                line->SetName("PlayerRatingCastMember");
                if (!_ratingVisible) line->Hide();
            }
        }
    }

    if (!ShellHook(Self(), _framework, StepSite("AppScript::CreateMenuAnimations deleted the application", kApplicationKept),
                   [&] { CreateMenuAnimations(0); })) return;
    CreateExtraControls();
    _menuObjectsBuilt = true;
}

void AppScript::CreateMenuAnimations(int state) {
    if (LoadedMenu() == nullptr) return;
    const std::vector<Anim*>& anims = _menuConfig->anims;
    for (int i = 0; i < _menuConfig->numAnims && i < static_cast<int>(anims.size()); ++i) {
        Anim* a = anims[static_cast<size_t>(i)];
        if (a == nullptr) continue;
        CastMemberImage* sprite = nullptr;
        if (!a->config.empty()) {
            sprite = new CastMemberImage(a->config, nullptr, nullptr, nullptr);
            sprite->DeleteOnRemovedFromCast(false);  // the shell deletes its animations
        } else {
            sprite = new CastMemberImage(_currentCast, a->img, a->pos.x, a->pos.y, a->pri, false);
        }
        // Kept before it starts: starting, moving and dressing it reach the game, which
        // may delete it (the menu goes on without it) or end the shell.
        _menuAnimations.push_back(sprite);
        const Lifeline::Watch self = WatchOf(Self());
        if (!CallOut([&] {
                if (!a->config.empty()) {
                    if (!CallOut([&] { sprite->StartAnimation(state, false); }, sprite)) return;
                    if (a->pos.x != 0 || a->pos.y != 0) sprite->Move(a->pos.x, a->pos.y, true);
                } else {
                    sprite->SetDropShadow(a->shadow.x, a->shadow.y, Color(0, 0, 0, 255), 64);
                }
            }, Self(), sprite)) {
            if (self.Gone()) return;
            continue;
        }
        if (a->config.empty()) {
            if (a->transparency) sprite->UseTransparency(true);
            sprite->Loop(a->speed, a->loops < 1 ? -1 : a->loops, a->beginDelay, a->loopDelay);
        }
        char name[32];
        std::snprintf(name, sizeof name, "anAnimation %d", i);
        sprite->SetName(name);
    }
}

void AppScript::ShowURL(std::string url) {
    // The browser opens on the desktop, which full screen would hide.
    CallOutStep([&] { SetFullScreen(false); }, kFullScreenStep, this);
    // The address may come from the updater's answer: only web and mail addresses are
    // handed to the desktop, never a local file or program.
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (url.find(':') == std::string::npos || (scheme != "http" && scheme != "https" && scheme != "mailto")) {
        DebugVar2(DEBUG_INFO, "ShowURL opens only http, https and mailto addresses, not '%s'",
                  url.empty() ? "" : scheme.c_str());
        return;
    }
    OpenCFURLRef(url);
}

void AppScript::SetPlayAsNames() {
    if (_playerNameText == nullptr || _framework == nullptr) return;
    const std::string line = _playerNameText->GetText();
    const std::string player = _playersConfig != nullptr ? _playersConfig->_curPlayer : std::string();
    std::string name;
    if (line.compare(0, _welcomeText.size(), _welcomeText) == 0) {
        // Welcome text first: the rest of the line is the name (and the location).
        name = line.substr(_welcomeText.size());
    } else if (!player.empty() && line.compare(0, player.size(), player) == 0) {
        // The name first: what follows it, less the welcome text, is the location part,
        // so the result reads as it does with the welcome text first.
        std::string rest = line.substr(player.size());
        const std::string welcome = " " + _welcomeText;
        if (!_welcomeText.empty() && rest.compare(0, welcome.size(), welcome) == 0) rest.erase(0, welcome.size());
        name = " " + player + rest;
    } else if (line.size() > _welcomeText.size()) {
        name = line.substr(_welcomeText.size());
    }
    _framework->playerName = name;
    _framework->playerFileName = player + ".plr";
    _framework->playerNameOnly = player;
}

bool AppScript::SetPlayAsNamesFromSave(std::string path) {
    if (path.empty()) return false;
    // Only the file name counts: folders may hold brackets and dots of their own, and are
    // separated by either slash.
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name;
    std::string mode;
    const size_t open = file.rfind('(');
    if (open != std::string::npos && open > 0) {
        name = file.substr(0, open - 1);
        const size_t close = file.rfind(')');
        if (close != std::string::npos && close > open) {
            mode = file.substr(open + 1, close - open - 1);
        } else {
            const size_t dot = file.find('.', open);
            mode = file.substr(open + 1, dot == std::string::npos ? std::string::npos : dot - open - 1);
        }
    } else {
        name = file.substr(0, file.find('.'));
    }
    if (_playersConfig == nullptr) {
        SetPlayAsNames();
        return false;
    }
    _playersConfig->_saveGameMode = mode;
    const std::string found = _playersConfig->ContainsPlayer(name);
    if (found.empty()) {
        SetPlayAsNames();
        return false;
    }
    _playersConfig->_curPlayer = found;
    SetPlayAsNames();
    _playersConfig->SetCurrentPlayer(found);
    if (_playerNameText == nullptr) return true;
    const std::string loc = PlayerInfo("curplayerloc");
    if (_showPlayerLocation && _locationInName && !loc.empty()) {
        if (_framework != nullptr) _framework->SetPlayerLocation(loc);
        _playerNameText->SetText(found + " " + FromText() + " " + loc);
    } else {
        _playerNameText->SetText(WelcomeWithName(found));
    }
    return true;
}

void AppScript::ShowHighScoresDialog() {}

void AppScript::UpdatePlayerRating(int rating) {
    if (!_showPlayerRating) return;
    if (_framework != nullptr) _framework->SetPlayerRating(rating);
    if (auto* text = _playerRatingText;
        text != nullptr && !CallOut([&] { text->SetText(RatingLine(rating)); }, this))
        return;
    // Stored under the player's key in the list: the name the application shows may carry
    // a leading blank and the location, and would file the rating under no player.
    const std::string player = _playersConfig != nullptr ? _playersConfig->_curPlayer : std::string();
    if (!player.empty()) _playersConfig->AddRating(player, rating);
}

void AppScript::ShowOptions() {
    if (!MenuBuildSettled() || _optionsConfig == nullptr || _framework == nullptr) {
        DebugVar2(DEBUG_INFO, "Options requested before the menu resources loaded: no options dialog");
        return;
    }
    // A dialog still in its cast is deleted by the cast at the end of the frame.
    // Letting it go may reach the game (its hover ended), which may end the shell.
    if (CastMember* old = _optionsDialog; old != nullptr) {
        _optionsDialog = nullptr;
        if (Cast* cast = old->GetCast(); cast == nullptr)
            delete old;
        else if (!CallOut([&] { cast->SafeDelete(old); }, this))
            return;
    }
    Framework* app = _framework;
    if (app == nullptr) return;
    auto* options = new OptionsDialog(app, this, app->gameConfig, _optionsConfig, _highDetailConfig, _tellAFriendConfig,
                                      GetCast(), 4, nullptr, nullptr);
    _optionsDialog = options;
    // Building it from the layout reaches the game; the showing is the last step.
    if (!CallOut([&] { options->Init(_optionsConfig, "dialog"); }, this, options)) return;
    ShowShellDialog(this, options);
}

void AppScript::ShowPlayAsDialog(int) {
    if (_playAsDialog != nullptr) {
        // The cast may still hold the old dialog (fading out) or have let it go; either
        // way it is deleted once, at the end of the frame if the cast still holds it.
        CastMember* old = _playAsDialog;
        _playAsDialog = nullptr;
        Cast* owner = old->GetCast() != nullptr ? old->GetCast() : &_menuCast;
        if (!CallOut([&] { owner->SafeDelete(old); }, this)) return;
    }
    if (!MenuBuildSettled() || _playAsConfig == nullptr || _playersConfig == nullptr) {
        DebugVar2(DEBUG_INFO, "The play-as dialog needs the menu resources and the player list; not shown");
        return;
    }
    auto* dialog =
        new PlayAsDialog(_playersConfig, _playAsConfig, this, GetCast(), 1, nullptr, _framework, nullptr);
    _playAsDialog = dialog;
    if (!CallOut([&] { dialog->Init(_playAsConfig, "dialog"); }, this, dialog)) return;
    ShowShellDialog(this, dialog);
}

void AppScript::ShowReplayAnyBoard(bool) {}

void AppScript::ShowRules() {
    // A member's destructor takes it out of the cast that may still hold it, so the dialog
    // shown before goes with a plain delete whether it is up, fading or closed.
    delete _rulesDialog;
    _rulesDialog = nullptr;
    // Before the menu resources have loaded there is no layout to build from (the loading
    // thread may still be writing it).
    if (!MenuBuildSettled() || _rulesConfig == nullptr) return;
    auto* dialog = new RulesDialog(_rulesConfig, GetCast(), 5, nullptr, nullptr);
    _rulesDialog = dialog;
    if (!CallOut([&] { dialog->Init(_rulesConfig, "dialog"); }, this, dialog)) return;
    // Showing it tells the cast's attach listener, which may delete it: the showing is
    // the last step, and the kept pointer reads null then.
    ShowShellDialog(this, dialog);
}

bool AppScript::PlayAsDialogClosed(bool chosen, std::string name) {
    if (_playerNameText == nullptr || !chosen) return true;
    // Each text set reaches the game, which may end the shell: no start button is pressed
    // again then.
    if (CastMemberText* text = _playerNameText;
        !CallOut([&] { text->SetText(WelcomeWithName(name)); }, this))
        return false;
    if (_playersConfig != nullptr) _playersConfig->SetCurrentPlayer(name);
    if (_showPlayerLocation) {
        const std::string loc = PlayerInfo("curplayerloc");
        if (!loc.empty()) {
            if (_framework != nullptr) _framework->SetPlayerLocation(loc);
            CastMemberText* text = _playerNameText;
            if (_locationInName && text != nullptr &&
                !CallOut([&] { text->SetText(text->GetText() + " " + FromText() + " " + loc); }, this))
                return false;
        }
    }
    if (_showPlayerRating) {
        const int rating = StoredPlayerRating();
        if (rating == -1) return true;
        if (_framework != nullptr) _framework->SetPlayerRating(rating);
        if (CastMemberText* line = _playerRatingText; line != nullptr) {
            if (!CallOut([&] { line->SetText(""); }, this)) return false;
            if (_ratingVisible) {
                line = _playerRatingText;
                if (line != nullptr && !CallOut([&] { line->SetText(RatingLine(rating)); }, this)) return false;
            }
        }
    }
    return true;
}

void AppScript::DeletedPlayer(const std::string&) {}

Cast* AppScript::GetCast() {
    AnimationManager* manager = PrimaryOf(_framework);
    return manager != nullptr ? manager->GetCast() : nullptr;
}

// The member itself: a game's loading hook may ask from its thread.
Cast* AppScript::GetGameCast() { return _gameCast; }

Cast* AppScript::GetMenuCast() { return &_menuCast; }

int AppScript::GetGameVariant() { return _gameVariant; }

void AppScript::SetGameVariant(int variant) { _gameVariant = variant; }

void AppScript::UnsetGameVariant() { _gameVariant = -1; }

Tracker* AppScript::GetTracker() {
    Framework* app = _framework;
    if (app == nullptr || app->gameConfig == nullptr || !app->gameConfig->betatracker)
        return nullptr;
    if (_tracker == nullptr) _tracker = new Tracker(_framework, this);
    return _tracker;
}

void AppScript::StartMenuMusic() { Music::FadeIn(_menuMusic, 500, -1, 0.0); }

void AppScript::SetEarlyUpdate(bool on) { _earlyUpdate = on; }

bool AppScript::MultiplayerGame() { return false; }

void AppScript::ShowUpdaterDialog(std::string answer) {
    const size_t npos = std::string::npos;
    _updateRequired = false;
    std::string message;
    // Fields are counted by the stars of the whole answer, the marker's own included. A
    // missing opening star starts the field at the beginning, a missing closing one runs
    // it to the end: an answer without stars is its own message and address.
    const size_t s1 = answer.find('*');
    const size_t s2 = s1 == npos ? npos : answer.find('*', s1 + 1);
    const size_t s3 = s2 == npos ? npos : answer.find('*', s2 + 1);
    auto field = [&answer](size_t from, size_t to) {
        const size_t start = from == npos ? 0 : from + 1;
        return answer.substr(start, to == npos ? npos : to - start);
    };
    if (answer.find("oof*") != npos) _updateRequired = true;
    int id = 61;
    if (_updateRequired || answer.find("ood*") != npos) {
        id = 60;
        _updateURL = field(s1, s2);
        if (s3 != npos) message = field(s2, s3);
        if (HandleUpdate(_updateRequired, message, _updateURL)) return;
        if (message.size() <= 4 && LoadedMenu() != nullptr)
            message = _updateRequired ? _menuConfig->newerVersionRequiredText : _menuConfig->newerVersionText;
    } else {
        message = field(s1, s2);
        _updateURL = field(s2, s3);
    }
    Cast* cast = GetCast();
    if (LoadedMenu() == nullptr || cast == nullptr) {
        DebugVar2(DEBUG_INFO, "ShowUpdaterDialog: no menu configuration or screen yet; notice %d not shown", id);
        return;
    }
    if (auto* current = _currentCast;
        current != nullptr && !CallOut([&] { current->ForceDialogsDispose(false); }, this, cast))
        return;

    // The notice before this one may still be in a cast, closing or closed: it is deleted
    // once, by the cast at the end of its frame when it still holds it. Nothing draws it
    // any longer, so its fonts can go with it.
    if (_updaterDialog != nullptr) {
        CastMember* old = _updaterDialog;
        _updaterDialog = nullptr;
        Cast* owner = old->GetCast() != nullptr ? old->GetCast() : &_menuCast;
        if (!CallOut([&] { owner->SafeDelete(old); }, this, cast)) return;
    }
    for (Font*& font : _updateFonts) {
        ConfigFile::SafeFontDelete(font);
        font = nullptr;
    }

    auto* dialog = new CastMemberDialogResizable(_menuConfig, cast, id, nullptr, this);
    _updaterDialog = dialog;
    dialog->SetName("updateDialog");
    if (!CallOut([&] { dialog->Init(_menuConfig, _updateRequired ? "updaterequireddialog" : "updatedialog"); }, this,
                 dialog))
        return;
    _updateFonts[0] = _menuConfig->GetFont("update");
    _updateFonts[1] = _menuConfig->GetFont("update");
    if (_updateFonts[0] == nullptr)
        DebugVar2(DEBUG_INFO, "ShowUpdaterDialog: [update] of %s gives no font; the notice uses the dialog's font",
                  "cfg/menu.cfg");
    const Color colour = _menuConfig->ValueAsColor("update", "textcolor", Color(0, 0, 0, 255));
    const FrPoint shadow = _menuConfig->ValueAsPosition("update", "textshadow", FrPoint(0, 0));
    dialog->SetHTMLText(message, "", colour, shadow, _updateFonts[0], _updateFonts[1]);
    ShowShellDialog(this, dialog);
}

bool AppScript::HandleUpdate(bool, std::string, std::string) { return false; }

void AppScript::ShowConnectDialog() {
    if (_connectDialog == nullptr) {
        if (_menuConfig == nullptr) {
            DebugVar2(DEBUG_INFO, "ShowConnectDialog: no menu configuration");
            return;
        }
        auto* dialog = new CastMemberDialogResizable(_menuConfig, GetCast(), 62, nullptr, this);
        _connectDialog = dialog;
        if (!CallOut([&] { dialog->Init(_menuConfig, "connectdialog"); }, this, dialog)) return;
        dialog->SetName("connectDialog");
        dialog->AllowDragging(false);
    }
    if (_connectDialog != nullptr) ShowShellDialog(this, _connectDialog);
}

void AppScript::ShowConnectProblemDialog() {
    if (_menuConfig == nullptr) {
        DebugVar2(DEBUG_INFO, "ShowConnectProblemDialog: no menu configuration");
        return;
    }
    auto* dialog = new CastMemberDialogResizable(_menuConfig, GetCast(), 63, nullptr, this);
    _connectProblemDialog = dialog;
    dialog->AllowDragging(false);
    if (!CallOut([&] { dialog->Init(_menuConfig, "connectproblemdialog"); }, this, dialog)) return;
    dialog->SetName("connectProblemDialog");
    ShowShellDialog(this, dialog);
}

int AppScript::GetMultilineSplit() { return _multilineSplit; }

std::string AppScript::GetMultilineEnd() { return _multilineEnd; }

// ---- Menu construction helpers ---------------------------------------------------------

bool AppScript::MakeMenuButton(MenuScreenButton* record, int id, const std::string& name, CastMemberButton*& made) {
    // A configuration always gives every record; an empty one still makes a (blank) button.
    MenuScreenButton blank;
    const MenuScreenButton& r = record != nullptr ? *record : blank;
    auto* button = new CastMemberButton(_currentCast, r.img, id, r.pos.x, r.pos.y, r.pri);
    made = nullptr;
    // The shadow and the alpha scale the button, which reaches the game.
    const Lifeline::Watch self = WatchOf(Self());
    if (!CallOut([&] { button->SetDropShadow(r.shadow.x, r.shadow.y, Color(0, 0, 0, 255), 64); }, Self(), button))
        return !self.Gone();
    button->SetButtonListener(this);
    if (!CallOut([&] { button->SetAlpha(r.alpha); }, Self(), button)) return !self.Gone();
    button->UseTransparency(true);
    button->UsePerPixelAccuracy(r.perPixelAccuracy);
    button->SetName(name);
    made = button;
    return true;
}

std::string AppScript::WelcomeWithName(const std::string& name) {
    return _playAsPlacement != 0 ? _welcomeText + " " + name : name + " " + _welcomeText;
}

std::string AppScript::FromText() {
    const std::string from = ConfigFile::GetString("From");
    return from.empty() ? std::string("From") : from;
}

std::string AppScript::PlayerInfo(const std::string& key) {
    return _playersConfig != nullptr ? _playersConfig->Value("info", key, std::string()).Text() : std::string();
}

int AppScript::StoredPlayerRating() {
    if (_playersConfig == nullptr) return -1;
    // -1: none stored.
    return _playersConfig->ValueAsInt("info", "curplayerrating", -1, -Control::kMaxCount, Control::kMaxCount);
}

std::string AppScript::RatingLine(int rating) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", rating);
    return _ratingTitle + " " + number;
}

void AppScript::CreateExtraControls() {
    std::vector<std::string> keys = _menuConfig->GetKeysInSection("extras");
    std::sort(keys.begin(), keys.end());
    const int pri = _menuConfig->rulesButton != nullptr ? _menuConfig->rulesButton->pri : 0;
    for (const std::string& key : keys) {
        const std::string section = _menuConfig->Value("extras", key, std::string("_end_")).Text();
        Control* control = Control::CreateControlFromConfig(_menuConfig, section);
        if (control == nullptr) continue;
        // Reading a control's layout builds and deletes nothing of the shell's.
        CallOutStep([&] { control->Load(_menuConfig, section); },
                    {"Control::Load deleted the shell reading the menu's layout",
                     "end the shell from a later hook, once the menu is built"},
                    this);
        if (control->GetKind() == CONTROL_BUTTON) {
            auto* button = new CastMemberButton(_currentCast, static_cast<ControlButton*>(control)->image,
                                                control->id, control->pos.x, control->pos.y, pri);
            button->SetButtonListener(this);
            button->UseTransparency(true);
            button->SetName("menu extra button");
            _extraButtons.push_back(button);
        }
        _extraControls.push_back(control);
    }
}
