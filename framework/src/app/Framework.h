// The application object a game derives from: one per game, registered when it is
// constructed and reachable from everywhere through GetApp(); the game runs it with
// Application::Execute. The random-number services are static so that
// configuration values and sprites can draw numbers before and without an application.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EventHandler.h"
#include "foundation/FrPoint.h"
#include "foundation/KeptSlots.h"
#include "foundation/Lifeline.h"
#include "media/ImageResources.h"

class AnimationManager;
class Cast;
class CastMemberCursor;
class ConfigFile;
class ConfigFileGame;
class ConfigFileSplash;
class Font;
class Script;
class TRandomMersenne;
class WebUpdater;

class Framework : public EventHandler {
public:
    // Registers the new object as the application (as Application, too: see there).
    Framework();
    // Forgets the registration when this object is the registered one.
    ~Framework() override;

    // The registered application, or null while none exists.
    static Framework* GetApp();

    // A whole number from the lower to the higher bound, both included, from the C
    // library's rand(); the bounds may come in either order.
    static int RandInt(int min, int max);
    // A number from the lower bound up to a hair (0.000001) above the higher one, from
    // rand(); the bounds may come in either order.
    static float RandFloat(float min, float max);
    // A whole number from the lower to the higher bound, both included, from the
    // application's Mersenne Twister generator; the bounds may come in either order. The
    // generator is process-wide, so numbers can be drawn before an application exists;
    // constructing the application seeds it afresh from the tick count.
    static unsigned int RandInt32(unsigned int min, unsigned int max);

    // The game's name as its saved games record it: "None" unless the game says otherwise.
    virtual std::string GetGameName();

    // Saved games. The folder of a game's saved games is the documents folder's path
    // followed by "\Saved Games\Tyvo\<gameFolder>" (backslashes: one folder beside the
    // documents folder, where earlier saves are); it is written into path (capacity size,
    // its NUL included). False, with path empty, when the documents folder is unknown or
    // the folder's path does not fit.
    bool GetSavedGamesPath(char* path, int size, std::string gameFolder);
    // Writes "<saved-games folder>/<fileName>.<extension>": a 4136-byte header (magic "RGMH",
    // version 1, the header's size, the game id parsed from gameId (all zero when it does
    // not parse), the game's name and the file's own path) followed by whatever
    // WriteRichSavedGameAppData writes. Nothing is written when the folder does not exist
    // (the library does not make it), when a name holds "/" or is "." or "..", or when the
    // path is over 999 characters. The file is written beside its target and put in place
    // only when complete, so a failed save (a full disk) leaves an earlier save as it was.
    // Failures are logged, not reported.
    // The int and the last text are accepted and not used.
    void WriteRichSavedGame(std::string fileName, std::string extension, std::string gameFolder, int unused,
                            std::string gameId, std::string unusedText);
    // The game's own data, written after the header to the open stream (an SDL_RWops*).
    // Nothing here.
    virtual void WriteRichSavedGameAppData(void* stream);

    // Whether the window has keyboard and mouse focus (inputFocus). Screens drop queued
    // mouse input while it is false.
    virtual bool HasInputFocus();

    // The frame-rate display: whether it is wanted, and the samples the primary screen
    // measures (one about every 500 ms). The moving average is the mean of the last 20
    // samples, and 0 until 20 samples were taken.
    virtual bool ShowFPS();
    virtual void ShowFPS(bool on);
    virtual void SetFPS(int sample);
    virtual int GetFPS();
    virtual int GetMovingAverageFPS();

    // Detail level: high detail blends the screen fade, low detail pixelates it.
    virtual void SetHighDetail(bool on);
    virtual bool GetHighDetail();

    // Whether full screen may be double buffered (the settings' "allowdoublebuffered").
    virtual bool AllowDoubleBufferMode();
    // The game area from the settings ("appwidth", "appheight", "appbytesperpixel": bits
    // per pixel): 800 x 600 pixels at 32 bits per pixel by default.
    virtual int GetAppWidth();
    virtual int GetAppHeight();
    virtual int GetAppBytesPerPixel();
    // The pixel format of what the primary screen paints into; null without a primary
    // screen.
    virtual SDL_PixelFormat* GetSWPixelFormat();

    // A game setting read from the application's settings, or `fallback` while there is
    // no application or no settings (tools, tests): every reader of a setting goes
    // through here, so the library behaves the same with or without a "game.cfg".
    static int GameSetting(int ConfigFileGame::*field, int fallback);
    static bool GameSetting(bool ConfigFileGame::*field, bool fallback);

    // The player's settings ("game.cfg" in the per-user folder, section [game]), opened by
    // the constructor and deleted with the application. Read its fields each time a
    // setting is needed.
    ConfigFileGame* gameConfig = nullptr;
    // The primary screen, drawing on the video surface; owned.
    AnimationManager* primaryManager = nullptr;
    // The software cursor sprite; null until a game makes one, and again once it is
    // deleted (a game may replace it with a sprite of its own).
    CastMemberCursor* cursor = nullptr;
    // The font of the frame-rate display; not owned. Null leaves the display alone.
    Font* smallFontBold = nullptr;

    bool inputFocus = true;
    bool highDetail = true;
    bool showFps = false;
    int fps = 0;
    int fpsSamples = 0;
    int movingAverageFps = 0;
    int fpsHistory[20] = {};

    // ---- Start-up and shut-down ---------------------------------------------------------

    // Loads the global configuration and strings, writes the log banner, hides the system
    // cursor, opens the window with the primary screen (master input off), the audio
    // device (a failure only turns music off for the run), the mixer channels, TrueType,
    // the fonts of "cfg/fonts.cfg" and the dialog look. False when TrueType or the primary
    // screen cannot be had: the run then ends with -4. After SDL failed to start nothing
    // beyond the banner is tried and the run ends with -1.
    bool OnInit(int argc, char** argv) override;
    // The exit line, then the script's loading threads are waited for.
    void OnExit() override;
    void OnIdle(unsigned int idleMs) override;
    // The primary screen in a window of the settings' size and depth; null (logged) when
    // no video surface can be made.
    virtual AnimationManager* CreateAnimationManager(bool fullScreen);
    // Hooks for the game, empty here.
    virtual void SetDialogAttributes();
    virtual void ParseOPParams(int param);
    // Starts one request to the outside services (see WebUpdater): the request still
    // under way, if any, is deleted first (which waits for its thread), so at most one
    // exists. The application owns it; its destructor waits at most 5 s for it.
    virtual void CreateNewWebUpdater(int mode, std::string first, std::string second);
    // 10 mixer channels unless the settings' "audiochannels" asks for another number.
    virtual int GetNumAudioChannels();
    virtual bool IsFlashAvailable();
    virtual int GetSessionId();
    // The game's last call after the application is gone: frees the sound and channel
    // registries and closes the debug log with its report of objects never destroyed.
    static void ExitChecks();
    void FreeFlashPlayer();
    bool InitFlashPlayer();
    void DumpFlashVersion();
    bool IsVistaOrLater();
    int DetermineOSVersion();
    static int GetOSVersion();

    // ---- Frame step and input routing ---------------------------------------------------

    // One frame: the logic of every nested screen shown in the current cast, then of the
    // primary screen; then the painting of the nested screens allowed to run, then of the
    // primary one, so a nested screen is up to date when its host sprite is painted. A
    // nested screen registered or unregistered meanwhile ends the pass over the list.
    void DoIt() override;
    // Command+Q quits through SDL's quit event, Command+H hides the application, Alt+F4
    // quits with 0 and reaches no screen; after a focus loss Delete is dropped until some
    // other key comes. Keys go to the nested screens allowed to run, then to the primary.
    void OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) override;
    void OnKeyUp(SDLKey key, SDLMod mod, unsigned short unicode) override;
    // Moves the cursor sprite; a move with a button held is a drag.
    void OnMouseMove(unsigned short x, unsigned short y, short relX, short relY, bool left, bool right, bool middle,
                     bool other) override;
    // A click reported at (0, 0) happened where the cursor sprite is.
    void OnLButtonDown(unsigned short x, unsigned short y) override;
    void OnLButtonUp(unsigned short x, unsigned short y) override;
    void OnRButtonDown(unsigned short x, unsigned short y) override;
    void OnRButtonUp(unsigned short x, unsigned short y) override;
    void OnMButtonDown(unsigned short x, unsigned short y) override;
    void OnMButtonUp(unsigned short x, unsigned short y) override;
    // Joystick input goes to the primary screen only.
    void OnJoystickMove(unsigned char a, unsigned char b, unsigned char c, short d, short e) override;
    void OnJoystickButtonDown(unsigned char a, unsigned char b) override;
    void OnJoystickButtonUp(unsigned char a, unsigned char b) override;
    void OnJoystickTrigger(unsigned char a, unsigned char b, short c, short d) override;
    // Losing input focus stops every screen's clock and pauses the audio; regaining it
    // restarts the clocks (unless holdGameTime) and the audio, but for what the game's
    // pause holds (see AudioFocus). Minimising stops the clocks, restoring restarts them.
    void OnInputFocus() override;
    void OnInputBlur() override;
    void OnMouseFocus() override;
    void OnMouseBlur() override;
    void OnMinimize() override;
    void OnRestore() override;
    void ResetScreenMode() override;
    void OnExpose() override;
    // Music and sounds pause (false) or resume (true) with the application's focus and the
    // game's pause. Audio plays again only once neither holds it: while the focus is away
    // nothing resumes; while the game's pause holds the audio, the focus brings back only
    // what played after the pause began (its pause menu). Sounds paused through their own
    // Channel::Pause stay paused.
    virtual void AudioFocus(bool gained);
    // Every screen in or out of pause mode, the audio with it when asked: a pause with its
    // audio holds what plays until an UnPauseGame(true), while new sounds (the pause
    // menu's) play. The opposite request made from a hook the screens call on the way (a
    // sprite's OnPause or OnResume) is the last word: the one under way stops there.
    virtual void PauseGame(bool pauseAudio, bool byPauseButton);
    virtual void UnPauseGame(bool resumeAudio);
    // Puts the pointer at (x, y) and tells every screen.
    virtual void ForceMousePosition(int x, int y);
    // The nested screens stepped each frame (not owned); adding one twice keeps one entry.
    virtual void RegisterSecondaryAnimationManager(AnimationManager* manager, bool add);
    // A screen being deleted (its destructor calls this): the application stops pointing
    // at it, as the primary screen or a nested one, so a game may delete either from any
    // hook and the frame goes on without it.
    void ForgetScreen(AnimationManager* manager);
    // Clicks reach the nested screens only while the primary screen shows no modal dialog.
    virtual void SecondaryAnimsMouseDown(unsigned short x, unsigned short y, int button);
    virtual void SecondaryAnimsMouseUp(unsigned short x, unsigned short y, int button);
    virtual void SecondaryAnimsRepaintAll();
    virtual void SecondaryAnimsGameTime(bool start);
    // The cursor sprite's position moved by a stick value / 1000 (y inverted: a positive
    // value moves up).
    int JoystickXToMouseX(int value);
    int JoystickYToMouseY(int value);

    // ---- Fonts ----------------------------------------------------------------------------

    // The nine framework fonts, all from the default font file: normal, bold, italic and
    // underlined at the default and at the small size, and the bold dialog font.
    virtual void CloseFrameworkFonts();
    virtual void CreateFrameworkFonts();
    // Closes and recreates the nine; a game calls it again after changing the font's name
    // or sizes. Users that kept a font from a field fetch it again afterwards.
    virtual void CreateFonts();
    virtual const char* GetDefaultFontName();
    void SetDefaultFontName(std::string name);
    int GetDefaultFontSize();
    int GetDefaultSmallFontSize();
    int GetDefaultDialogSize();
    // Registers one font per [registeredfonts] entry under the name of the section the
    // entry names (its "font", "fontsize" 16 and "fontstyle" 0); an entry whose section
    // names no font file is logged and skipped.
    void CreateRegisteredFonts(ConfigFile* fontsConfig);

    // ---- Cursor, shadows, volumes, player, settings ---------------------------------------

    virtual ConfigFile* GetThemeConfig();
    virtual void SetTitle(const char* title, const char* iconTitle);
    virtual void ShowCursor();
    virtual void HideCursor();
    virtual bool CursorVisible();
    // Allows or forbids sprites' drop shadows, repainting when that changes; the old value.
    virtual bool ToggleDropShadows(bool on);
    virtual void SetVolumeSounds(int volume);
    virtual void SetVolumeMusic(int volume);
    virtual std::string GetPlayerFileName();
    virtual std::string GetPlayerName();
    virtual std::string GetPlayerNameOnly();
    virtual std::string GetPlayerLocation();
    virtual void SetPlayerLocation(std::string location);
    int GetPlayerRating();
    void SetPlayerRating(int rating);
    // The index of the title whose range [x, y) holds rating, moved by offset; -1 outside
    // the list. A rating in no range counts as lying just below the first range.
    int GetTitleIndexWithRating(int rating, int offset);
    void SetPlayerTitle(int rating, std::string title);
    void SetPlayerTitleRange(int index, FrPoint range);
    FrPoint GetPlayerTitleRange(int rating, int offset);
    std::string GetPlayerTitle(int rating, int offset);
    virtual void IconifyWindow();
    virtual void SetScript(Script* s);
    virtual Script* GetScript();
    virtual bool AllowLoadingThread();
    virtual int GetAudioBufferSize();
    virtual int GetCPUThreshold();
    virtual void SetPauseOnTitleBarClick(bool on);
    virtual bool GetPauseOnTitleBarClick();
    // Whether a nested screen's host sprite is in the primary screen's current cast (seen
    // through the screens holding it); false for a screen without a host.
    bool InCurrentCast(AnimationManager* manager);
    // In the current cast, and its host sprite is in a cast and visible.
    virtual bool AnimAllowedToRun(AnimationManager* manager);
    static void SetSeed(unsigned int seed);
    static void AKeyWasPressed(bool pressed);
    static bool WasAKeyPressed();
    // Builds the cursor sprite into cast from the splash settings' arrow, hand and wait
    // cursors (each image file cut into its frame count; colour-keyed with a black shadow,
    // or with their own alpha and no shadow) and starts the arrow's loop. A second call
    // deletes the earlier sprite before it makes the new one: a cast only points at its
    // cursor and never deletes it, so a sprite left behind would leak and stay drawn.
    virtual void CreateCursors(ConfigFileSplash* splash, Cast* cast);

    // ---- Loading hooks (see LoadingThread) ------------------------------------------------

    // Negative: some resources failed to load; positive: loaded; 0: nothing to report. The
    // menu's go to the script, threaded only when the settings allow loading threads.
    virtual int LoadMenuResources(bool threaded);
    virtual int LoadGameResources(bool threaded);
    virtual int LoadOtherResources(int type, bool threaded);

    bool cursorVisible = true;
    Font* fontNormal = nullptr;
    Font* fontBold = nullptr;
    Font* fontItalic = nullptr;
    Font* fontUnderline = nullptr;
    Font* smallFontNormal = nullptr;
    Font* smallFontItalic = nullptr;
    Font* smallFontUnderline = nullptr;
    Font* dialogFont = nullptr;
    // Objects a game hands to the application; deleted with it.
    Debug* gameObject1 = nullptr;
    Debug* gameObject2 = nullptr;
    Debug* gameObject3 = nullptr;
    // Set to log the casts once in the next frame.
    bool dumpCasts = false;
    std::string playerFileName;
    std::string playerName;
    std::string playerNameOnly;
    std::string playerLocation;
    int playerRating = 1500;
    std::vector<std::string> playerTitles;
    std::vector<FrPoint> playerTitleRanges;  // [x, y) per title
    // Set by a game: regaining focus or being restored leaves the clocks stopped.
    bool holdGameTime = false;
    bool swallowDelete = false;
    std::string defaultFontName;
    int defaultFontSize = 16;
    int defaultSmallFontSize = 12;
    int defaultDialogSize = 16;
    bool singleMarginDialogs = false;
    // A screen takes itself off this list as it is deleted (ForgetScreen): no element can dangle.
    std::vector<AnimationManager*> secondaryManagers;
    bool secondaryListChanged = false;
    // The shell script; null once the game deletes it.
    Script* script = nullptr;
    ConfigFile* themeConfig = nullptr;
    ImageResources imageResources{"cfg/images.cfg", "images", true};
    int sessionId = 0;
    bool pauseOnTitleBarClick = true;
    // The latest request to the outside services; owned, null until one is made.
    WebUpdater* webUpdater = nullptr;

    static int _OSVersionNum;
    static std::string _OSVersionName;
    static std::string ApplicationName;
    static std::string MutexName;
    static std::string _saveGameToLaunch;
    static std::string _cmdLineArgList[10];

    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

private:
    void MouseButton(unsigned short x, unsigned short y, int button, bool down);
    // Calls fn on each nested screen allowed to run, by index over the live list, so a
    // screen that fn (un)registers costs at most a skipped or repeated visit, never a
    // dangling one. fn answers false when the application is gone (a step may reach the
    // game, which may delete it); the walk then stops and answers false.
    [[nodiscard]] bool ForEachAllowedSecondary(const std::function<bool(AnimationManager*)>& fn);
    // An error line that does not end the run even while fast failure is armed: the
    // conditions it reports (no audio device, fewer channels) are the machine's, not
    // the game's.
    void LogMachineError(const char* text);
    // Shut-down: gives the updater's thread up to 5 s to end, polling every 20 ms, then
    // deletes the updater; one still running after that is left to run on, undeleted,
    // because deleting it would wait for it without end.
    void EndWebUpdater();

    // The game's pause holds the audio (PauseGame with its audio, until UnPauseGame with
    // it): the focus coming back resumes only what played after the pause began.
    bool _gameHoldsAudio = false;
    // The game's last request of PauseGame (true) or UnPauseGame (false). The screens'
    // hooks may ask for the opposite while one walks them; that request runs whole and
    // the one under way stops where it stands, as each screen's own pause does.
    bool _gamePauseWanted = false;
    // The music was playing when the focus went: it comes back with the focus, also while
    // the game's pause holds the music it paused itself.
    bool _musicPausedByFocus = false;

    // Sets cursor and script to null when their objects die. Declared last, so that it
    // lets go of them first.
    KeptSlots _kept;
};

// Platform: leave full screen for a window for a moment and hide the application (the
// next activation restores full screen); the next application's turn; hiding.
void GotoTempWindowedMode();
void NextApplication();
void HideApplication();
bool RelaunchMediaCenter();
