// The application object: one per game, registered when it is constructed and reachable
// from everywhere through GetApp(). The random-number services are static so that
// configuration values and sprites can draw numbers before and without an application.
#pragma once

#include <string>

class ConfigFileGame;

class Framework {
public:
    // Registers the new object as the application.
    Framework();
    // Forgets the registration when this object is the registered one.
    virtual ~Framework();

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

    // The player's settings ("game.cfg" in the per-user folder, section [game]), opened by
    // the constructor and deleted with the application. Read its fields each time a
    // setting is needed.
    ConfigFileGame* gameConfig = nullptr;

    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
};
