// The game screen of the demo: sixteen cards (eight pairs) face down on the table, a score
// and a clock, a button back to the menu and a sparkle that runs its own animation script.
// Everything on it is a sprite of the game cast; a card is one CastMemberImage over the
// card sheet whose frame is its back or its face. A turn flips the card by scaling it flat,
// changing the frame and scaling it back, each half eased; a found pair flies to the pile
// and fades away. Only what changes is repainted, through the cast's dirty rectangles.
//
// The table asks its host for delays and for the way back through the host's own states
// (TableHost), so the shell's state machine keeps the one clock of the game.
#pragma once

#include "stage/ButtonListener.h"
#include "stage/CueListener.h"

#include <string>
#include <vector>

class Cast;
class CastMember;
class CastMemberButton;
class CastMemberImage;
class CastMemberText;
class Font;

class TableHost {
public:
    virtual ~TableHost() = default;
    // Calls TurnBack after ms.
    virtual void TurnBackLater(int ms) = 0;
    // The game ended with the score; the host goes back to the menu when it sees fit.
    virtual void GameOver(int score) = 0;
    // The player asked for the menu.
    virtual void LeaveGame() = 0;
};

class PairsTable : public CueListener, public ButtonListener {
public:
    static constexpr int kPairs = 8;
    static constexpr int kCards = 2 * kPairs;
    static constexpr int kMenuButtonId = 1;

    struct Fonts {
        Font* hud = nullptr;    // score and clock
        Font* label = nullptr;  // the menu button's word
        Font* big = nullptr;    // the closing line
    };

    // Deals the cards (shuffled by the application's generator) into cast; now is the
    // screen's time, from which the clock counts.
    PairsTable(Cast* cast, const Fonts& fonts, TableHost* host, unsigned int now);
    // Takes every sprite of the table out of its cast.
    ~PairsTable() override;

    // The clock's text, once a second.
    void Tick(unsigned int now);
    // Both cards of a failed pair go face down again.
    void TurnBack();

    void ButtonClicked(int id, int button) override;
    void Cue(CastMember* member, int kind, int value) override;
    using CueListener::Cue;

    // For input drivers and checks: where a card is, which picture it hides (0..7), and
    // whether it can be turned now.
    int CardCenterX(int card) const;
    int CardCenterY(int card) const;
    int Face(int card) const { return _cards[static_cast<size_t>(card)].face; }
    bool CanTurn(int card) const;
    bool Gone(int card) const { return _cards[static_cast<size_t>(card)].phase == Phase::Gone; }
    bool Busy() const;
    bool Finished() const { return _pairsFound == kPairs; }
    int Score() const { return _score; }
    CastMemberButton* MenuButton() const { return _menuButton; }

    PairsTable(const PairsTable&) = delete;
    PairsTable& operator=(const PairsTable&) = delete;

private:
    enum class Phase { Down, Closing, Opening, Up, Gone };
    struct Card {
        CastMemberImage* sprite = nullptr;
        int face = 0;
        Phase phase = Phase::Down;
        bool showFace = false;  // the frame the flip is turning towards
    };

    void Flip(int card, bool toFace);
    void FlipDone(int card);
    void PairCompleted();
    void UpdateScore();
    int CardAt(CastMember* member) const;

    Cast* _cast;
    Fonts _fonts;
    TableHost* _host;
    std::vector<Card> _cards;
    std::vector<int> _open;  // the cards turned up in this turn
    CastMemberImage* _backdrop = nullptr;
    CastMemberImage* _sparkle = nullptr;
    CastMemberButton* _menuButton = nullptr;
    CastMemberText* _menuLabel = nullptr;
    CastMemberText* _scoreText = nullptr;
    CastMemberText* _clockText = nullptr;
    CastMemberText* _doneText = nullptr;
    unsigned int _start;
    int _shownSeconds = -1;
    int _score = 0;
    int _missesSincePair = 0;
    int _pairsFound = 0;
    int _pile = 0;
};
