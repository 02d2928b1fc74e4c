// The screen script every game's shell derives from: a Script that also listens to the
// buttons, cues and dialogs the shell shows. It drives the application through the shell
// states (ShellState): start-up and splash, the menu loading thread, the main menu, the
// hand-over to the game's own states (100 and up), the way back to the menu and the quit.
// The game constructs its subclass, attaches it to the primary screen as that screen's
// script and overrides the empty hooks; a subclass handling its own states must still
// pass the shell states on to AppScript::DoState.
// What the shell does in each state and what the game must drive: docs/guide.md.
//
// The data members are public: the game's subclass and the shell's dialogs (play-as,
// options) read and fill them.
#pragma once

#include "stage/ButtonListener.h"
#include "stage/Cast.h"
#include "stage/CueListener.h"
#include "stage/DialogListener.h"
#include "stage/Script.h"
#include "foundation/KeptSlots.h"

#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <string>

class CastMember;
class CastMemberButton;
class CastMemberDialogResizable;
class CastMemberImage;
class CastMemberText;
class CastMemberTextImage;
class ConfigFile;
class ConfigFileDeleteNameDialog;
class ConfigFileEnterNameDialog;
class ConfigFileLoginDialog;
class ConfigFileHighDetailDialog;
class ConfigFileMenu;
class ConfigFilePlayers;
class ConfigFileRulesDialog;
class ConfigFilePlayAsDialog;
class ConfigFileDeleteNameDialog;
class ConfigFileSplash;
class Control;
class ConfigFileTellAFriendDialog;
class Font;
class Framework;
class GameTime;
class LoadingThread;
class MenuScreenButton;
class Music;
class Sound;
class Tracker;

// The states of the shell; the game's own states start at SHELL_GAME_FIRST.
enum ShellState {
    SHELL_STARTUP = 0,
    SHELL_SPLASH_FADE_IN = 1,
    SHELL_MENU_LOADING_THREAD = 2,
    SHELL_SPLASH_FADE_OUT = 6,
    SHELL_CONNECTION = 7,
    SHELL_MENU_BUILD = 8,
    SHELL_GAME_LOADING_THREAD = 9,
    SHELL_UPDATER_RESULT = 10,
    SHELL_NEWS_AND_SAVED_GAME = 11,
    SHELL_GAME_START = 13,
    SHELL_MENU_FADE_OUT = 14,
    SHELL_GAME_CAST = 15,
    SHELL_GAME_INIT = 16,
    SHELL_RESTART = 17,
    SHELL_BACK_TO_MENU = 18,
    SHELL_MENU_CAST = 19,
    SHELL_GAME_DESTROY = 20,
    SHELL_QUIT_REQUEST = 21,
    SHELL_QUIT_FADE = 22,
    SHELL_QUIT = 23,
    SHELL_GAME_FIRST = 100,
};

class AppScript : public Script, public ButtonListener, public CueListener, public DialogListener {
public:
    // Makes the menu cast ("MenuCast") over the primary screen's fade canvas and shows it;
    // the cast the primary screen showed until then becomes the game cast.
    AppScript(Framework* framework, GameTime* time);
    // Tears the shell down: the loading threads end first, then the tracker, the dialogs
    // and sprites of the shell, the notice's fonts, the layouts and configurations, the
    // music; the menu cast deletes the sprites it still holds last.
    ~AppScript() override;

    using CueListener::Cue;
    using DialogListener::DialogItemSet;

    void DoState(int state) override;
    // The script's frame, then the loading threads that have finished are logged and
    // deleted.
    void DoScript(unsigned int now) override;
    // Builds the menu configuration files (usually on the menu loading thread); the flag
    // that state 8 waits for is set last. True in every case.
    bool LoadMenuResources(bool yield) override;

    // Blocks until each loading thread has ended (polled every 20 ms), then deletes it.
    virtual void WaitOnThreads();
    // Game hooks: entering the game (state 16) and leaving it (state 20). Empty here.
    virtual void InitGame();
    virtual void DestroyGame();
    virtual void SetFullScreen(bool on);
    virtual void SetOption(int bits);
    virtual bool HandleOptionalStartButtonBehavior();
    virtual int DetermineModeToEnterOnSaveGame(std::string mode);
    // A start button (1..10) with a player selected starts that variant (state 13); the
    // quit button quits (state 21). The other menu buttons open dialogs through hooks.
    void ButtonClicked(int id, int button) override;
    // Only the screen fades' cues act: 7 (fade-in done) and 8 (fade-out done).
    void Cue(CastMember* member, int kind, int value) override;
    void DialogTimesUp(int dialogId) override;
    void DialogButtonClicked(int dialogId, int itemId, int value) override;
    void DialogItemSet(int dialogId, int itemId, int subId, bool value) override;
    void DialogDetached(int dialogId) override;
    // Splash hooks: made in state 1, deleted when the menu is built. Empty here.
    virtual void CreateSplashObjects();
    virtual void DeleteSplashObjects();
    virtual void CreateMenuObjects();
    virtual void CreateMenuAnimations(int state);
    virtual void ShowURL(std::string url);
    virtual void SetPlayAsNames();
    virtual bool SetPlayAsNamesFromSave(std::string path);
    virtual void ShowHighScoresDialog();
    virtual void UpdatePlayerRating(int rating);
    virtual void ShowOptions();
    virtual void ShowPlayAsDialog(int variant);
    virtual void ShowReplayAnyBoard(bool on);
    virtual void ShowRules();
    // The play-as dialog chose a player: with chosen and a player-name text on the menu,
    // the player becomes current and is shown. The result says whether a start button
    // that led to the dialog is pressed again for the player (true here); a game returns
    // false to keep the player on the menu.
    virtual bool PlayAsDialogClosed(bool chosen, std::string name);
    virtual void DeletedPlayer(const std::string& name);
    // The primary screen's current cast.
    virtual Cast* GetCast();
    virtual Cast* GetGameCast();
    virtual Cast* GetMenuCast();
    virtual int GetGameVariant();
    virtual void SetGameVariant(int variant);
    virtual void UnsetGameVariant();
    // The shell's tracker, made on first use; null while the "betatracker" setting is off.
    virtual Tracker* GetTracker();
    virtual void StartMenuMusic();
    virtual void SetEarlyUpdate(bool on);
    // Forgets the shell's pointer to a dialog that a cast is destroying.
    virtual void OptionsRulesCheck(CastMember* member);
    // Whether a player is current.
    virtual bool PlayerIsSelected(int variant);
    virtual bool MultiplayerGame();
    virtual void ShowUpdaterDialog(std::string answer);
    virtual bool HandleUpdate(bool required, std::string message, std::string address);
    // The loading text of "cfg/loading.cfg" on the current cast, and its end (the text's
    // script goes to its state 100).
    virtual void ShowLoadingText();
    virtual void EndLoadingText();

    // The multi-line settings of the menu configuration, for dialog text boxes.
    static int GetMultilineSplit();
    static std::string GetMultilineEnd();

    // The application object, not owned: a game may delete it before it deletes this
    // script, and then it reads as null.
    Framework* _framework = nullptr;
    // Set by the menu loading thread when everything it builds is complete; the main
    // thread reads those objects only after it sees the flag.
    std::atomic<bool> _menuResourcesLoaded{false};
    // Owned: deleted by WaitOnThreads (the destructor's too) and set to null there, so they
    // cannot dangle.
    LoadingThread* _menuLoadingThread = nullptr;
    LoadingThread* _gameLoadingThread = nullptr;
    bool _connected = false;
    // The finished updater's reason for not connecting, kept with _connected.
    std::string _connectionError;
    ConfigFileSplash* _splashConfig = nullptr;
    ConfigFileMenu* _menuConfig = nullptr;
    ConfigFilePlayers* _playersConfig = nullptr;
    Music* _splashMusic = nullptr;
    Music* _menuMusic = nullptr;
    Sound* _menuSound = nullptr;
    ConfigFile* _optionsConfig = nullptr;
    ConfigFileEnterNameDialog* _enterNameConfig = nullptr;
    bool _menuObjectsBuilt = false;
    bool _returningToMenu = false;
    // The sprites, dialogs and casts below are kept, not solely owned: the casts that hold
    // them delete them too, and a game may delete them (or their cast) from its own hooks.
    // A deleted one reads as null (see _kept) and the shell leaves it alone.
    std::list<CastMemberImage*> _menuAnimations;
    CastMemberButton* _startButtons[10] = {};
    CastMemberButton* _rulesButton = nullptr;
    CastMemberButton* _optionsButton = nullptr;
    CastMemberButton* _quitButton = nullptr;
    CastMemberButton* _updateButton = nullptr;
    CastMemberButton* _playerButton = nullptr;
    CastMemberText* _playerNameText = nullptr;
    bool _showPlayerLocation = false;
    CastMemberText* _playerRatingText = nullptr;
    std::string _ratingTitle;
    bool _showPlayerRating = false;
    bool _ratingVisible = true;
    bool _locationInName = true;
    // The game cast belongs to the primary screen, which the application deletes.
    Cast* _gameCast = nullptr;
    Cast _menuCast;
    CastMember* _playAsDialog = nullptr;
    CastMember* _rulesDialog = nullptr;
    CastMember* _optionsDialog = nullptr;
    CastMember* _updaterDialog = nullptr;
    CastMemberDialogResizable* _connectDialog = nullptr;
    CastMemberDialogResizable* _connectProblemDialog = nullptr;
    CastMember* _enterNameDialog = nullptr;
    CastMember* _deleteNameDialog = nullptr;
    CastMember* _highDetailDialog = nullptr;
    CastMember* _tellAFriendDialog = nullptr;
    std::string _welcomeText;
    CastMemberTextImage* _menuLoadingText = nullptr;
    CastMemberTextImage* _gameLoadingText = nullptr;
    ConfigFile* _loadingConfig = nullptr;
    bool _loadingConfigFailed = false;
    std::string _updateURL;
    std::string _updaterResponse;
    bool _updateRequired = false;
    Font* _updateFonts[2] = {};
    std::list<CastMember*> _extraButtons;
    // The menu cast or the game cast.
    Cast* _currentCast = nullptr;
    int _gameVariant = -1;
    bool _restarting = false;
    bool _loadingTextShown = false;
    Tracker* _tracker = nullptr;
    bool _earlyUpdate = false;
    int _options = 1;
    // The news lines of the menu; replaced, not added to, each time the menu shows them.
    std::list<CastMember*> _newsTexts;
    // The controls of the menu configuration's [extras] section, owned; those of kind
    // button are shown through the sprites of _extraButtons.
    std::list<Control*> _extraControls;
    // The play-as layout's [text] "placement": non-zero puts the welcome text before the
    // player's name on the welcome line, 0 after it. 1 until a play-as layout sets it.
    int _playAsPlacement = 1;
    // The login form's layout ("cfg/dlogin.cfg"), loaded with the menu resources of a
    // multiplayer game only; kept for the game's login form.
    ConfigFileLoginDialog* _loginConfig = nullptr;
    // The layouts of the rules dialog and of the tell-a-friend form, built with the menu
    // resources; each outlives every dialog built from it.
    ConfigFileRulesDialog* _rulesConfig = nullptr;
    ConfigFileTellAFriendDialog* _tellAFriendConfig = nullptr;
    // The play-as layout ("cfg/dplayas.cfg"), built with the menu resources.
    ConfigFilePlayAsDialog* _playAsConfig = nullptr;
    // The delete-name layout ("cfg/ddelname.cfg"), built with the menu resources.
    ConfigFileDeleteNameDialog* _deleteNameConfig = nullptr;
    // The high-detail notice's layout ("cfg/dhighdetail.cfg"), built with the menu resources.
    ConfigFileHighDetailDialog* _highDetailConfig = nullptr;

    static int _multilineSplit;
    static std::string _multilineEnd;

    AppScript(const AppScript&) = delete;
    AppScript& operator=(const AppScript&) = delete;

protected:
    // The dialogs of the connection states of a network game (7): the "connectdialog"
    // (id 62) while the updater runs, and the "connectproblemdialog" (id 63) after a
    // failed connection, both built from the menu configuration.
    virtual void ShowConnectDialog();
    virtual void ShowConnectProblemDialog();
    // Builds the layouts of the shell's dialogs with the menu resources (yield as for the
    // menu configuration), in this order: enter-name, delete-name, rules, options (a plain
    // file), play-as, high-detail, tell-a-friend and, for a multiplayer game, login. The
    // layouts whose classes live with their dialogs are built by the hooks below.
    virtual void LoadDialogConfigs(bool yield);
    // One hook per layout built with its dialog's class: "cfg/drules.cfg",
    // "cfg/dplayas.cfg" (it also gives _welcomeText and the placement),
    // "cfg/dhighdetail.cfg", "cfg/dtellfriend.cfg", "cfg/dlogin.cfg" (multiplayer games
    // only). A game may override one to build its own layout class.
    virtual void LoadRulesLayout(bool yield);
    virtual void LoadPlayAsLayout(bool yield);
    virtual void LoadHighDetailLayout(bool yield);
    virtual void LoadTellAFriendLayout(bool yield);
    virtual void LoadLoginLayout(bool yield);
    // The theme configuration the layouts take missing keys from.
    ConfigFile* LayoutTheme();

private:
    // The shell's own life, watched across a call into the game's hooks: the game may
    // delete its script from inside one (quitting from InitGame, say).
    const DialogListener* Self() const { return this; }
    // The saved game being launched while its start button is pressed: taken from
    // Framework::_saveGameToLaunch before any hook runs, so that no hook sees it twice.
    std::string _saveBeingLaunched;
    // The screen fade whose cue a state waits for (7 in state 8; 8 in states 6, 7, 14, 18
    // and 22). The screen refuses an unforced fade while a transition is scheduled or
    // running, and a transition that starts takes the screen's fade over with its own
    // listener: the cue would then never come. Such a fade is asked for again once no
    // transition holds the screen; the quit fade is not waited for at all.
    struct AwaitedFade {
        int state = -1;  // the state waiting; -1: none
        bool in = false;
        int ms = 0;
        bool force = false;
        bool lost = false;  // refused, taken over, or ended without its cue reaching here
    };
    AwaitedFade _awaitedFade;
    // Fades the primary screen in or out over ms with this script as the listener; when
    // state (the one running) waits for the cue, the fade is recorded in _awaitedFade as
    // its own. The fade's cue may come from inside, and the game may end the shell there:
    // false then.
    [[nodiscard]] bool FadeScreen(int state, bool in, int ms, bool force = false);
    // Once a frame: drops the record once its state has moved on, notices a fade that
    // was lost, and asks for it again when the screen takes fades (the quit goes on).
    // False when the game ended the shell meanwhile.
    [[nodiscard]] bool KeepAwaitedFade();
    // What the cue of state's fade would have done, without a fade: the cue is handed to
    // Cue, unless the game has asked for another state meanwhile. False when the game
    // ended the shell there.
    [[nodiscard]] bool GoOnAsFaded(int state, int kind);
    // Whether the main thread may read what LoadMenuResources builds: not while the menu
    // loading thread may still be writing it (the thread sets _menuResourcesLoaded last).
    bool MenuBuildSettled() const { return _menuResourcesLoaded || _menuLoadingThread == nullptr; }
    // The menu configuration, null while the menu loading thread may still be building it.
    ConfigFileMenu* LoadedMenu() const { return MenuBuildSettled() ? _menuConfig : nullptr; }
    // The menu configuration's fade time, 0 without one (or before it is built).
    int MenuFadeTime();
    int SplashFadeTime();
    bool NoMenu();
    // Takes the answer of a finished updater (states 7 and 10); false while none finished.
    bool CollectUpdater();
    // Both reach the game (a notice shown, a line let go or dressed); false when the game
    // ended the shell meanwhile.
    [[nodiscard]] bool ExamineUpdaterResponse();
    [[nodiscard]] bool ShowNewsLines();
    // Takes every dialog down, the connection dialogs deleted; false when the game ended
    // the shell meanwhile.
    [[nodiscard]] bool DropConnectDialogs();
    bool QuitAsked() const;
    // A pause the game left on the primary screen (manager) when it asked for the way back
    // to the menu (or for a new round) is ended by state, with a log line, through the
    // application's own UnPauseGame (the audio the pause held comes back with it). False
    // when the game ended the shell or the screen meanwhile.
    [[nodiscard]] bool EndPauseLeftBehind(int state, AnimationManager* manager);
    void ReapThread(LoadingThread*& thread, const char* failed, const char* loaded);
    // A menu button in the current cast from its record, reporting to this script, in
    // made. Dressing it reaches the game: false when the game ended the shell meanwhile;
    // made is null when the game deleted the button.
    [[nodiscard]] bool MakeMenuButton(MenuScreenButton* record, int id, const std::string& name,
                                      CastMemberButton*& made);
    // The welcome line for a player: the welcome text and the name in the play-as
    // layout's order.
    std::string WelcomeWithName(const std::string& name);
    // The string table's "From", or the word itself when the table has none.
    static std::string FromText();
    // A key of the player list's [info] section (empty without a player list).
    std::string PlayerInfo(const std::string& key);
    // The rating stored for the current player; -1 when none.
    int StoredPlayerRating();
    std::string RatingLine(int rating);
    void CreateExtraControls();
    // Copies the menu configuration's multi-line settings into the statics the dialogs'
    // text drawing reads; done on the main thread only.
    void PublishMenuSettings();
    // Deletes a dialog of the shell no cast will delete: one in the menu cast is handed
    // to it, one in the game cast is left to that cast, one in none is deleted here.
    template <class D>
    void ReleaseDialog(D*& dialog);

    friend class AnimatedAppScript;
    friend class OptionsDialog;
    friend class PlayAsDialog;
    // The registrations of the sprites, dialogs and casts above, which set a member to null
    // when its object dies. Declared last, so that it lets go of them first.
    KeptSlots _kept;
};
