#include "shell/AppScript.h"

#include "app/Application.h"
#include "app/ConfigFileGame.h"
#include "app/ConfigFileSplash.h"
#include "app/Framework.h"
#include "app/LoadingThread.h"
#include "app/Tracker.h"
#include "app/WebUpdater.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Platform.h"
#include "foundation/StringUtils.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "options/ConfigFileHighDetailDialog.h"
#include "options/OptionsDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFileMenu.h"
#include "shell/ConfigFilePlayers.h"
#include "stage/AnimationManager.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextImage.h"

#include <SDL.h>

#include <vector>

int AppScript::_multilineSplit = 0;
std::string AppScript::_multilineEnd;

namespace {

AnimationManager* PrimaryOf(Framework* framework) {
    return framework != nullptr ? framework->primaryManager : nullptr;
}

}  // namespace

AppScript::AppScript(Framework* framework, GameTime* time)
    : Script(time),
      _framework(framework),
      _menuCast(PrimaryOf(framework), PrimaryOf(framework) != nullptr ? PrimaryOf(framework)->GetFadeCanvas() : nullptr) {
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
    // The threads call back into this object: they must be gone before anything else is.
    WaitOnThreads();
    delete _tracker;
    _tracker = nullptr;
    if (_framework != nullptr && _framework->GetScript() == this) _framework->SetScript(nullptr);
    // Loading texts and news lines still in a cast are the cast's; SafeDelete deletes a
    // member that left its cast at once.
    if (_menuLoadingText != nullptr) _menuCast.SafeDelete(_menuLoadingText);
    if (_gameCast != nullptr && _gameLoadingText != nullptr && _gameCast->Contains(_gameLoadingText))
        _gameCast->SafeDelete(_gameLoadingText);
    for (CastMember* line : _newsTexts) _menuCast.SafeDelete(line);
    _newsTexts.clear();
    if (_menuObjectsBuilt) {
        for (CastMemberImage* anim : _menuAnimations) _menuCast.SafeDelete(anim);
        _menuAnimations.clear();
    }
    // The options dialog and the dialogs it opened are deleted here when no cast holds
    // them; the menu cast deletes those it still holds.
    for (CastMember** slot : {&_optionsDialog, &_highDetailDialog, &_tellAFriendDialog}) {
        if (*slot != nullptr && (*slot)->GetCast() == nullptr) delete *slot;
        *slot = nullptr;
    }
    delete _highDetailConfig;
    _highDetailConfig = nullptr;
    delete _loadingConfig;
    delete _splashConfig;
    delete _menuConfig;
    delete _playersConfig;
    delete _enterNameConfig;
    delete _optionsConfig;
    _loadingConfig = nullptr;
    _splashConfig = nullptr;
    _menuConfig = nullptr;
    _playersConfig = nullptr;
    _enterNameConfig = nullptr;
    _optionsConfig = nullptr;
    delete _splashMusic;
    _splashMusic = nullptr;
    delete _menuMusic;
    _menuMusic = nullptr;
    delete _menuSound;
    _menuSound = nullptr;
    // A screen still showing the menu cast must not keep it after it is gone.
    AnimationManager* manager = PrimaryOf(_framework);
    if (manager != nullptr && manager->GetCast() == &_menuCast && _gameCast != nullptr) manager->SetCast(_gameCast);
    if (manager != nullptr && manager->GetScript() == this) manager->SetScript(nullptr);
}

// ---- Helpers ---------------------------------------------------------------------------

void AppScript::FadeScreen(bool in, int ms) {
    AnimationManager* manager = PrimaryOf(_framework);
    if (manager == nullptr) return;
    const unsigned int t = ms > 0 ? static_cast<unsigned int>(ms) : 0;
    if (in)
        manager->FadeIn(t, this, false);
    else
        manager->FadeOut(t, this, false);
}

int AppScript::MenuFadeTime() { return _menuConfig != nullptr ? _menuConfig->fadeTime : 0; }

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
    _connected = UpdaterConnected();
    delete updater;
    _framework->webUpdater = nullptr;
    return true;
}

void AppScript::ExamineUpdaterResponse() {
    if (NoMenu() || _menuConfig == nullptr) return;
    const std::string& r = _updaterResponse;
    if (r.find("promo*") != std::string::npos) {
        if (r != _menuConfig->promo) {
            _menuConfig->SetPromo(r);
            ShowUpdaterDialog(r);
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
        ShowUpdaterDialog(r);
    } else if (r.find("ood*") != std::string::npos) {
        _menuConfig->SetPromo(r);
        ShowUpdaterDialog(r);
    } else if (_menuConfig->promo.find("ood*") != std::string::npos && _updateButton != nullptr) {
        _updateButton->Show();
        _updateButton->Blink(25);
    }
}

void AppScript::ShowNewsLines() {
    if (_menuConfig == nullptr || _menuConfig->news.empty() || _menuConfig->newsFont == nullptr) return;
    // The lines of an earlier visit to the menu are replaced, not stacked under the new
    // ones.
    for (CastMember* old : _newsTexts) {
        Cast* owner = old->GetCast();
        if (owner != nullptr)
            owner->SafeDelete(old);
        else
            _menuCast.SafeDelete(old);
    }
    _newsTexts.clear();
    std::vector<std::string> lines;
    StringUtils::WordWrap(_menuConfig->news, lines, _menuConfig->newsLineLength, _menuConfig->newsFont);
    int y = _menuConfig->newsPos.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* text = new CastMemberText(_currentCast, lines[i], _menuConfig->newsFont, _menuConfig->newsColor,
                                        _menuConfig->newsColor, _menuConfig->newsShadowColor, _menuConfig->newsWidth,
                                        _menuConfig->newsPos.x, y, _menuConfig->newsPri);
        text->Justify(_menuConfig->newsJustify, true);
        text->SetDropShadow(_menuConfig->newsShadow.x, _menuConfig->newsShadow.y, Color(0, 0, 0, 255), 64);
        char name[40];
        snprintf(name, sizeof name, "newsCastMember %d", static_cast<int>(i));
        text->SetName(name);
        _newsTexts.push_back(text);
        y += text->GetH();
    }
}

// ---- Frame and states ------------------------------------------------------------------

void AppScript::DoScript(unsigned int now) {
    Script::DoScript(now);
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
    if (kind == 7) {
        if (state == SHELL_MENU_BUILD) ChangeState(SHELL_GAME_LOADING_THREAD);
        return;
    }
    if (kind != 8) return;
    switch (state) {
        case SHELL_SPLASH_FADE_OUT:
        case SHELL_CONNECTION: {
            const bool full = _framework != nullptr && _framework->gameConfig != nullptr &&
                              _framework->gameConfig->fullscreen;
            AnimationManager* manager = PrimaryOf(_framework);
            if (manager != nullptr) manager->SetScreenMode(full);
            const int delay = full ? 1500 : 1;
            if (NoMenu()) {
                ChangeState(SHELL_GAME_CAST, delay);
                break;
            }
            if (_framework != nullptr && !_framework->AllowLoadingThread() && !_menuResourcesLoaded)
                _framework->LoadMenuResources(false);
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
            _framework->CreateCursors(_splashConfig, _currentCast);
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
            CreateSplashObjects();
            FadeScreen(true, SplashFadeTime());
            if (_framework != nullptr) _framework->ShowCursor();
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
            FadeScreen(false, SplashFadeTime());
            Music::FadeOut(SplashFadeTime());
            break;
        case SHELL_CONNECTION: {
            // The connection dialogs are laid out from the menu configuration, which the
            // loading thread may still be building: wait for it.
            if (!_menuResourcesLoaded) {
                if (_framework != nullptr && !_framework->AllowLoadingThread()) {
                    _framework->LoadMenuResources(false);
                } else {
                    ShowLoadingText();
                    SameState(50);
                    break;
                }
            }
            WebUpdater* updater = _framework != nullptr ? _framework->webUpdater : nullptr;
            if (MultiplayerGame() && updater != nullptr && updater->IsRunning()) {
                if (_connectDialog == nullptr || !_connectDialog->IsVisible()) {
                    _currentCast->ForceDialogsDispose(false);
                    ShowConnectDialog();
                    if (_framework != nullptr) _framework->ShowCursor();
                    if (manager != nullptr) manager->SetMasterInput(true);
                }
                ChangeState(SHELL_CONNECTION, 100);
                break;
            }
            if (CollectUpdater()) {
                if (_earlyUpdate && _updaterResponse.find("oof*") != std::string::npos)
                    ShowUpdaterDialog(_updaterResponse);
                if (MultiplayerGame() && !_connected) {
                    if (GetDebugFlag()) DebugVar2(0, "NETWORK CONNECTION FAILURE = %s", "");
                    if (manager != nullptr) manager->SetScreenMode(false);
                    SetFullScreen(false);
                    _currentCast->ForceDialogsDispose(false);
                    if (_connectProblemDialog != nullptr) _menuCast.SafeDelete(_connectProblemDialog);
                    if (_connectDialog != nullptr) _menuCast.SafeDelete(_connectDialog);
                    _connectProblemDialog = _connectDialog = nullptr;
                    ShowConnectProblemDialog();
                    if (_framework != nullptr) _framework->ShowCursor();
                    if (manager != nullptr) manager->SetMasterInput(true);
                    break;
                }
            }
            if (MultiplayerGame()) {
                _currentCast->ForceDialogsDispose(false);
                if (_connectProblemDialog != nullptr) _menuCast.SafeDelete(_connectProblemDialog);
                if (_connectDialog != nullptr) _menuCast.SafeDelete(_connectDialog);
                _connectProblemDialog = _connectDialog = nullptr;
                FadeScreen(false, SplashFadeTime());
                Music::FadeOut(SplashFadeTime());
            }
            break;
        }
        case SHELL_MENU_BUILD: {
            if (!_menuResourcesLoaded) {
                ShowLoadingText();
                SameState(50);
                break;
            }
            EndLoadingText();
            if (!_returningToMenu) DeleteSplashObjects();
            if (!NoMenu()) {
                if (_playersConfig == nullptr) {
                    // A missing or damaged player file must not stop the program.
                    const bool wasArmed = Debug::ShowFastFailure(false);
                    _playersConfig = new ConfigFilePlayers(GetApplicationSupportFolder() + "players.cfg");
                    Debug::ShowFastFailure(wasArmed);
                }
                if (!_returningToMenu) {
                    CreateMenuObjects();
                    if (_menuConfig != nullptr) _currentCast->SetBackground(_menuConfig->backgroundImage);
                }
                if (_menuConfig != nullptr) {
                    if (_menuMusic == nullptr) _menuMusic = Music::LoadMusic(_menuConfig->music);
                    if (_menuSound == nullptr && !_menuConfig->volumeSound.empty())
                        _menuSound = Sound::LoadSound(_menuConfig->volumeSound, false);
                }
                StartMenuMusic();
                FadeScreen(true, MenuFadeTime());
            }
            if (_framework != nullptr) _framework->ShowCursor();
            _returningToMenu = false;
            break;
        }
        case SHELL_GAME_LOADING_THREAD:
            if (_framework != nullptr && _framework->AllowLoadingThread() && _gameLoadingThread == nullptr)
                _gameLoadingThread = new LoadingThread(_framework, LOADING_THREAD_GAME, true, "", "");
            if (manager != nullptr) manager->SetMasterInput(true);
            ChangeState(SHELL_UPDATER_RESULT, 100);
            break;
        case SHELL_UPDATER_RESULT:
            CollectUpdater();
            ExamineUpdaterResponse();
            ChangeState(SHELL_NEWS_AND_SAVED_GAME);
            break;
        case SHELL_NEWS_AND_SAVED_GAME:
            ShowNewsLines();
            if (!Framework::_saveGameToLaunch.empty()) {
                const std::string path = Framework::_saveGameToLaunch;
                if (SetPlayAsNamesFromSave(path)) {
                    const std::string text = _playersConfig != nullptr ? _playersConfig->_saveGameMode : "";
                    const int mode = DetermineModeToEnterOnSaveGame(text);
                    if (mode > 0) ButtonClicked(mode, 1);
                }
                Framework::_saveGameToLaunch.clear();
            }
            break;
        case SHELL_GAME_START:
            ChangeState(_restarting ? SHELL_GAME_CAST : SHELL_MENU_FADE_OUT);
            break;
        case SHELL_MENU_FADE_OUT:
            if (manager != nullptr) manager->SetMasterInput(false);
            if (_menuConfig != nullptr) {
                FadeScreen(false, MenuFadeTime());
                Music::FadeOut(MenuFadeTime());
            }
            break;
        case SHELL_GAME_CAST:
            _restarting = false;
            if (manager != nullptr) manager->SetCast(_gameCast);
            _currentCast = _gameCast;
            ChangeState(SHELL_GAME_INIT);
            break;
        case SHELL_GAME_INIT:
            if (manager != nullptr) {
                manager->SetMasterAlpha(0);
                manager->SetFadePriority(-2);
            }
            if (_framework != nullptr) _framework->ShowCursor();
            if (manager != nullptr) manager->SetMasterInput(true);
            InitGame();
            if (NoMenu()) DeleteSplashObjects();
            if (_framework != nullptr && !_framework->AllowLoadingThread()) _framework->LoadGameResources(false);
            ChangeState(SHELL_GAME_FIRST);
            break;
        case SHELL_RESTART:
            _restarting = true;
            ChangeState(SHELL_BACK_TO_MENU);
            break;
        case SHELL_BACK_TO_MENU:
            if (!_restarting) _gameVariant = -1;
            if (manager != nullptr) {
                manager->SetMasterInput(false);
                manager->SetFadePriority(-2);
                manager->FadeOut(static_cast<unsigned int>(MenuFadeTime() > 0 ? MenuFadeTime() : 0), this, true);
            }
            break;
        case SHELL_MENU_CAST:
            if (manager != nullptr) manager->SetCast(&_menuCast);
            _currentCast = &_menuCast;
            ChangeState(SHELL_GAME_DESTROY);
            break;
        case SHELL_GAME_DESTROY:
            DestroyGame();
            if (_restarting) {
                ChangeState(SHELL_GAME_START);
            } else {
                _returningToMenu = true;
                ChangeState(SHELL_MENU_BUILD);
            }
            break;
        case SHELL_QUIT_REQUEST:
            ChangeState(SHELL_QUIT_FADE);
            break;
        case SHELL_QUIT_FADE:
            FadeScreen(false, MenuFadeTime());
            break;
        case SHELL_QUIT:
            Application::Quit(0);
            break;
        default:
            break;
    }
}

bool AppScript::LoadMenuResources(bool yield) {
    const bool y = yield && _framework != nullptr && _framework->AllowLoadingThread();
    if (NoMenu()) {
        _menuResourcesLoaded = true;
        return true;
    }
    ConfigFile* theme = _framework != nullptr ? _framework->GetThemeConfig() : nullptr;
    if (_menuConfig == nullptr) _menuConfig = new ConfigFileMenu("cfg/menu.cfg", theme, y);
    _multilineSplit = _menuConfig->multilineSplit;
    _multilineEnd = _menuConfig->multilineEnd;
    LoadDialogConfigs(y);
    // Set last: the main thread reads the objects above once it sees the flag.
    _menuResourcesLoaded = true;
    return true;
}

void AppScript::LoadDialogConfigs(bool yield) {
    ConfigFile* theme = _framework != nullptr ? _framework->GetThemeConfig() : nullptr;
    if (_enterNameConfig == nullptr)
        _enterNameConfig = new ConfigFileEnterNameDialog("cfg/dentername.cfg", theme, yield);
    if (_optionsConfig == nullptr) _optionsConfig = new ConfigFile("cfg/doptions.cfg", theme, yield, false, false, false);
    if (_highDetailConfig == nullptr)
        _highDetailConfig = new ConfigFileHighDetailDialog("cfg/dhighdetail.cfg", theme, yield);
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
    if (cast == &_menuCast) {
        if (_menuLoadingText == nullptr) _menuLoadingText = new CastMemberTextImage("", _loadingConfig, nullptr, nullptr);
        text = _menuLoadingText;
    } else if (cast != nullptr) {
        if (_gameLoadingText == nullptr) _gameLoadingText = new CastMemberTextImage("", _loadingConfig, nullptr, nullptr);
        text = _gameLoadingText;
    }
    if (text == nullptr) return;
    text->StartAnimation(0, false);
    _loadingTextShown = true;
}

void AppScript::EndLoadingText() {
    if (GetCast() == &_menuCast && _menuLoadingText != nullptr && _menuCast.Contains(_menuLoadingText))
        _menuLoadingText->ChangeState(100);
    else if (_gameCast != nullptr && _gameLoadingText != nullptr && _gameCast->Contains(_gameLoadingText))
        _gameLoadingText->ChangeState(100);
    _loadingTextShown = false;
}

// ---- Buttons and dialogs ---------------------------------------------------------------

void AppScript::ButtonClicked(int id, int button) {
    Sound::Play("AU_DIALOG_SELECT", nullptr, -1, 1);
    if (id >= 1 && id <= 10) {
        if (!PlayerIsSelected(_gameVariant)) {
            SetGameVariant(id);
            ButtonClicked(15, button);
            return;
        }
        if (!Framework::_saveGameToLaunch.empty())
            SetPlayAsNamesFromSave(Framework::_saveGameToLaunch);
        else
            SetPlayAsNames();
        if (HandleOptionalStartButtonBehavior()) return;
        SetGameVariant(id);
        ChangeState(SHELL_GAME_START);
        return;
    }
    switch (id) {
        case 11:
            ChangeState(SHELL_QUIT_REQUEST);
            break;
        case 12:
            ShowOptions();
            break;
        case 13:
            ShowRules();
            break;
        case 15:
            ShowPlayAsDialog(_gameVariant);
            break;
        case 16:
            ShowUpdaterDialog(_menuConfig != nullptr ? _menuConfig->promo : std::string());
            break;
        default:
            break;
    }
}

void AppScript::DialogTimesUp(int) {}

void AppScript::DialogButtonClicked(int, int, int) {}

void AppScript::DialogItemSet(int, int, int, bool) {}

void AppScript::DialogDetached(int) {}

void AppScript::OptionsRulesCheck(CastMember* member) {
    if (member == nullptr) return;
    // Every dialog pointer the shell keeps is forgotten when its cast destroys the dialog,
    // so that none is deleted a second time later.
    CastMember** slots[] = {&_optionsDialog,    &_rulesDialog,         &_playAsDialog,     &_updaterDialog,
                            &_connectDialog,    &_connectProblemDialog, &_enterNameDialog,  &_deleteNameDialog,
                            &_highDetailDialog, &_tellAFriendDialog};
    for (CastMember** slot : slots)
        if (*slot == member) *slot = nullptr;
    if (member == _menuLoadingText) _menuLoadingText = nullptr;
    if (member == _gameLoadingText) _gameLoadingText = nullptr;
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

void AppScript::CreateMenuObjects() {}

void AppScript::CreateMenuAnimations(int) {}

void AppScript::ShowURL(std::string) {}

void AppScript::SetPlayAsNames() {}

bool AppScript::SetPlayAsNamesFromSave(std::string) { return false; }

void AppScript::ShowHighScoresDialog() {}

void AppScript::UpdatePlayerRating(int) {}

void AppScript::ShowOptions() {
    if (_optionsConfig == nullptr || _framework == nullptr) {
        DebugVar2(DEBUG_INFO, "Options requested before the menu resources loaded: no options dialog");
        return;
    }
    // A dialog still in its cast is deleted by the cast at the end of the frame.
    if (_optionsDialog != nullptr) {
        Cast* cast = _optionsDialog->GetCast();
        if (cast != nullptr)
            cast->SafeDelete(_optionsDialog);
        else
            delete _optionsDialog;
        _optionsDialog = nullptr;
    }
    // The tell-a-friend layout joins with the form's own class; until then none is given.
    auto* options = new OptionsDialog(_framework, this, _framework->gameConfig, _optionsConfig, _highDetailConfig,
                                      nullptr, GetCast(), 4, nullptr, nullptr);
    _optionsDialog = options;
    options->Init(_optionsConfig, "dialog");
    options->Show(0, 0, -1, -1, false, 200);
}

void AppScript::ShowPlayAsDialog(int) {}

void AppScript::ShowReplayAnyBoard(bool) {}

void AppScript::ShowRules() {}

void AppScript::PlayAsDialogClosed(bool, std::string) {}

void AppScript::DeletedPlayer(const std::string&) {}

Cast* AppScript::GetCast() {
    AnimationManager* manager = PrimaryOf(_framework);
    return manager != nullptr ? manager->GetCast() : nullptr;
}

Cast* AppScript::GetGameCast() { return _gameCast; }

Cast* AppScript::GetMenuCast() { return &_menuCast; }

int AppScript::GetGameVariant() { return _gameVariant; }

void AppScript::SetGameVariant(int variant) { _gameVariant = variant; }

void AppScript::UnsetGameVariant() { _gameVariant = -1; }

Tracker* AppScript::GetTracker() {
    if (_framework == nullptr || _framework->gameConfig == nullptr || !_framework->gameConfig->betatracker)
        return nullptr;
    if (_tracker == nullptr) _tracker = new Tracker(_framework, this);
    return _tracker;
}

void AppScript::StartMenuMusic() { Music::FadeIn(_menuMusic, 500, -1, 0.0); }

void AppScript::SetEarlyUpdate(bool on) { _earlyUpdate = on; }

bool AppScript::MultiplayerGame() { return false; }

void AppScript::ShowUpdaterDialog(std::string) {}

bool AppScript::HandleUpdate(bool, std::string, std::string) { return false; }

void AppScript::ShowConnectDialog() {}

void AppScript::ShowConnectProblemDialog() {}

bool AppScript::UpdaterConnected() { return true; }

int AppScript::GetMultilineSplit() { return _multilineSplit; }

std::string AppScript::GetMultilineEnd() { return _multilineEnd; }
