// The demo's shell: the library's AppScript with the game's parts filled in. It shows the
// splash picture for a moment, words on the menu's picture buttons from the strings table
// and the game's title; on the first start (no player yet) it opens the play-as dialog,
// which opens the enter-name form by itself. The start button fades over to the game cast,
// where a PairsTable is dealt; the game's own states (100 and up) time its turns, and its
// end stores the player's best score and goes back to the menu. During a game a hint can
// be asked for (a notice the shell deletes in its own button report), and the next level
// dealt: the screen fades out, and when it is black the level shown goes and the next one,
// a cast of its own, takes the screen.
#pragma once

#include "FadeOutCue.h"
#include "PairsTable.h"
#include "shell/AppScript.h"

#include <memory>

class CastMemberDialogResizable;
class CastMemberImage;
class CastMemberText;
class ConfigFile;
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

    void DialogButtonClicked(int dialogId, int itemId, int value) override;

    void TurnBackLater(int ms) override;
    void GameOver(int score) override;
    void LeaveGame() override;

    // The table while a game is on, else null.
    PairsTable* Table() { return _table.get(); }
    // Whether the main menu is up and takes input (no dialog of the shell open).
    bool MenuReady();
    // The frame time of the screen when the game ended (0 while it runs).
    unsigned int GameEndedAt() const { return _endedAt; }
    // During a game with no dialog open: a short note on the rules over the table. False
    // when it cannot be shown now.
    bool ShowHint();
    // The hint while it is open, else null.
    CastMemberDialogResizable* Hint() { return _hint; }
    // During a game with no dialog open: the screen fades out, and the next level is dealt
    // when it is black. False when no level change can start now.
    bool NextLevel();
    // The levels dealt since the game started (0: the first table, on the game cast).
    int Level() const { return _levelNumber; }

private:
    // Wipes the screen over to the picture of the image store's key, in place of the
    // screen's fade-out; the shell hears the end as it hears a fade-out's.
    void WipeTo(const std::string& key, int style);
    void EndWipe();
    // A word from the strings table laid over a menu button.
    void Label(CastMemberButton* button, const char* key);
    // At black: the level shown goes, the next is dealt on a new cast and fades in.
    void DealNextLevel();
    // The hint and the levels' casts, gone with the game.
    void EndLevels();

    static constexpr int kSplashShowMs = 900;
    static constexpr int kWipeMs = 700;
    static constexpr int kEndShowMs = 2500;
    static constexpr int kStartingRating = 1500;
    static constexpr int kHintDialogId = 900;
    static constexpr int kLevelFadeMs = 400;
    Fonts _fonts;
    // The splash picture and its title, deleted when the menu is built.
    CastMember* _splash = nullptr;
    CastMember* _splashTitle = nullptr;
    std::unique_ptr<PairsTable> _table;
    // The transition running or last run, and its picture; both the shell's.
    std::unique_ptr<ScreenTransition> _wipe;
    std::unique_ptr<Image> _wipePicture;
    std::unique_ptr<ConfigFile> _hintLayout;
    CastMemberDialogResizable* _hint = nullptr;
    // The level shown after the first (which is on the shell's game cast), and its number.
    Cast* _level = nullptr;
    int _levelNumber = 0;
    bool _levelFading = false;
    FadeOutCue _levelCue;
    bool _labelsMade = false;
    bool _askedForPlayer = false;
    unsigned int _now = 0;
    unsigned int _endedAt = 0;
    int _lastLogged = -1;
};
