// The demo's shell: the library's AppScript with the game's parts filled in. It shows the
// splash picture for a moment, words on the menu's picture buttons from the strings table
// and the game's title; on the first start (no player yet) it opens the play-as dialog,
// which opens the enter-name form by itself. The start button fades over to the game cast,
// where a PairsTable is dealt; the game's own states (100 and up) time its turns, and its
// end stores the player's best score and goes back to the menu.
#pragma once

#include "PairsTable.h"
#include "shell/AppScript.h"

#include <memory>

class CastMemberImage;
class CastMemberText;
class Font;
class Image;
class ScreenTransition;

class DemoShell : public AppScript, public TableHost {
public:
    enum GameState { kPlaying = SHELL_GAME_FIRST, kTurnBack, kGameEnded };

    struct Fonts {
        Font* title = nullptr;
        Font* subtitle = nullptr;
        Font* label = nullptr;
        Font* hud = nullptr;
    };

    // The fonts stay the caller's and must outlive the shell.
    DemoShell(Framework* app, const Fonts& fonts);
    ~DemoShell() override;

    void DoState(int state) override;
    void DoScript(unsigned int now) override;
    void CreateSplashObjects() override;
    void DeleteSplashObjects() override;
    void CreateMenuObjects() override;
    void InitGame() override;
    void DestroyGame() override;

    void TurnBackLater(int ms) override;
    void GameOver(int score) override;
    void LeaveGame() override;

    // The table while a game is on, else null.
    PairsTable* Table() { return _table.get(); }
    // Whether the main menu is up and takes input (no dialog of the shell open).
    bool MenuReady();
    // The frame time of the screen when the game ended (0 while it runs).
    unsigned int GameEndedAt() const { return _endedAt; }

private:
    // Wipes the screen over to the picture of the image store's key, in place of the
    // screen's fade-out; the shell hears the end as it hears a fade-out's.
    void WipeTo(const std::string& key, int style);
    void EndWipe();
    // A word from the strings table laid over a menu button.
    void Label(CastMemberButton* button, const char* key);

    static constexpr int kSplashShowMs = 900;
    static constexpr int kWipeMs = 700;
    static constexpr int kEndShowMs = 2500;
    static constexpr int kStartingRating = 1500;
    Fonts _fonts;
    // The splash picture and its title, deleted when the menu is built.
    CastMember* _splash = nullptr;
    CastMember* _splashTitle = nullptr;
    std::unique_ptr<PairsTable> _table;
    // The transition running or last run, and its picture; both the shell's.
    std::unique_ptr<ScreenTransition> _wipe;
    std::unique_ptr<Image> _wipePicture;
    bool _labelsMade = false;
    bool _askedForPlayer = false;
    unsigned int _now = 0;
    unsigned int _endedAt = 0;
    int _lastLogged = -1;
};
