// The application object a game derives from: one per game, registered when it is
// constructed and reachable from everywhere through GetApp(); the game runs it with
// Application::Execute. The random-number services are static so that
// configuration values and sprites can draw numbers before and without an application.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

#include "app/EventHandler.h"

class AnimationManager;
class CastMemberCursor;
class ConfigFileGame;
class Font;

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

    // The window: minimising it, and showing the software cursor again after a
    // screen-mode switch (cursorVisible).
    virtual void IconifyWindow();
    virtual void ShowCursor();
    // The application is active again: a screen left for a moment returns to full screen.
    void ResetScreenMode() override;

    // The player's settings ("game.cfg" in the per-user folder, section [game]), opened by
    // the constructor and deleted with the application. Read its fields each time a
    // setting is needed.
    ConfigFileGame* gameConfig = nullptr;
    // The primary screen, drawing on the video surface; owned.
    AnimationManager* primaryManager = nullptr;
    // The software cursor sprite; null until a game makes one.
    CastMemberCursor* cursor = nullptr;
    // The font of the frame-rate display; not owned. Null leaves the display alone.
    Font* smallFontBold = nullptr;

    bool inputFocus = true;
    bool highDetail = true;
    bool showFps = false;
    int fps = 0;
    int fpsSamples = 0;
    int movingAverageFps = 0;
    std::array<int, 20> fpsHistory{};
    bool cursorVisible = false;

    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
};

// Leaves full screen at once for a window and minimises it, marking the primary screen so
// that the next ResetScreenMode (the application active again) restores full screen.
// Nothing in a window or without application.
void GotoTempWindowedMode();
