#include "PairsTable.h"

#include "app/Framework.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "media/Sound.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

const int kCardW = 96, kCardH = 120;
const int kColumns = 4;
const int kLeft = 187, kTop = 86, kGapX = 14, kGapY = 8;
// Lower priorities are in front: the table at the back, the cards on it, the piles of found
// pairs over the cards (each pair over the one before), the texts and the button in front.
const int kTablePriority = 100;
const int kCardPriority = 30;
const int kTextPriority = 5;
const int kFlipHalfMs = 140;
const int kFlyMs = 650;
const int kDealMs = 350;
const int kCardIdBase = 100;

Color Cream() { return Color(255, 244, 214, 255); }
Color Shadow() { return Color(0, 0, 0, 255); }

// The text sprite in the font, or null without one.
CastMemberText* Text(Cast* cast, const std::string& text, Font* font, int width, int x, int y, int justify) {
    if (font == nullptr) return nullptr;
    auto* t = new CastMemberText(cast, text, font, Cream(), Cream(), Shadow(), width, x, y, kTextPriority);
    t->Justify(justify, true);
    t->SetShadowDist(2);
    return t;
}

}  // namespace

PairsTable::PairsTable(Cast* cast, const Fonts& fonts, TableHost* host, unsigned int now)
    : _cast(cast), _fonts(fonts), _host(host), _cards(kCards), _start(now) {
    // The table's picture never changes: drawn again only where something on it moved.
    _backdrop = new CastMemberImage(cast, "table", 0, 0, kTablePriority, false);
    _backdrop->SetName("Table");

    std::vector<int> faces;
    for (int i = 0; i < kCards; ++i) faces.push_back(i / 2);
    for (int i = kCards - 1; i > 0; --i)
        std::swap(faces[static_cast<size_t>(i)], faces[Framework::RandInt32(0, static_cast<unsigned int>(i))]);
    for (int i = 0; i < kCards; ++i) {
        Card& card = _cards[static_cast<size_t>(i)];
        card.face = faces[static_cast<size_t>(i)];
        const int x = kLeft + (i % kColumns) * (kCardW + kGapX), y = kTop + (i / kColumns) * (kCardH + kGapY);
        // Dealt from a deck below the table: each card glides to its place, the later
        // ones a little longer on the way.
        card.sprite = new CastMemberImage(cast, 400 - kCardW / 2, 610, kCardPriority, "cards", 0, 0);
        card.sprite->MoveTo(x, y, static_cast<unsigned int>(kDealMs + i * 30), TT_LOG_EASE_OUT, 1.0f);
        card.sprite->SetName("Card");
        card.sprite->SetID(kCardIdBase + i);
        card.sprite->SetButtonListener(this);
        card.sprite->SetDropShadow(4, 4, Shadow(), 90);
    }

    _menuButton = new CastMemberButton(cast, "gamebutton", kMenuButtonId, 664, 18, kTextPriority + 1);
    _menuButton->SetButtonListener(this);
    _menuButton->SetName("MenuButton");
    _menuLabel = Text(cast, ConfigFile::GetString("GameMenu"), fonts.label, 120, 664, 22, 2);
    _scoreText = Text(cast, "", fonts.hud, 200, 24, 26, 0);
    _clockText = Text(cast, "", fonts.hud, 160, 24, 52, 0);
    UpdateScore();
    Tick(now);

    // The sparkle is the script's: where it goes and how it fades is in its file.
    _sparkle = new CastMemberImage("cfg/sparkle.cfg", nullptr, nullptr, nullptr);
    _sparkle->SetCast(cast);
    _sparkle->StartAnimation(0, false);
}

PairsTable::~PairsTable() {
    // A member deleted directly leaves its cast on the way.
    for (Card& card : _cards) delete card.sprite;
    for (CastMember* m : std::initializer_list<CastMember*>{_backdrop, _sparkle, _menuButton, _menuLabel, _scoreText,
                                                            _clockText, _doneText})
        delete m;
}

void PairsTable::Tick(unsigned int now) {
    if (Finished() || _clockText == nullptr) return;
    const int seconds = static_cast<int>((now - _start) / 1000);
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    char clock[16];
    std::snprintf(clock, sizeof(clock), "%d:%02d", seconds / 60, seconds % 60);
    _clockText->SetText(ConfigFile::GetString("GameTime") + clock);
}

void PairsTable::UpdateScore() {
    if (_scoreText != nullptr) _scoreText->SetText(ConfigFile::GetString("GameScore") + std::to_string(_score));
}

int PairsTable::CardCenterX(int card) const { return kLeft + (card % kColumns) * (kCardW + kGapX) + kCardW / 2; }
int PairsTable::CardCenterY(int card) const { return kTop + (card / kColumns) * (kCardH + kGapY) + kCardH / 2; }

bool PairsTable::Busy() const {
    if (_open.size() >= 2) return true;
    for (const Card& card : _cards)
        if (card.phase == Phase::Closing || card.phase == Phase::Opening) return true;
    return false;
}

bool PairsTable::CanTurn(int card) const {
    return card >= 0 && card < kCards && _cards[static_cast<size_t>(card)].phase == Phase::Down && _open.size() < 2;
}

int PairsTable::CardAt(CastMember* member) const {
    for (size_t i = 0; i < _cards.size(); ++i)
        if (_cards[i].sprite == member) return static_cast<int>(i);
    return -1;
}

void PairsTable::ButtonClicked(int id, int) {
    if (id == kMenuButtonId) {
        _host->LeaveGame();
        return;
    }
    const int card = id - kCardIdBase;
    if (!CanTurn(card)) return;
    _open.push_back(card);
    Sound::Play("flip", nullptr, -1, 0);
    Flip(card, true);
}

// The first half of a flip: the card narrows to an edge, easing in.
void PairsTable::Flip(int card, bool toFace) {
    Card& c = _cards[static_cast<size_t>(card)];
    c.showFace = toFace;
    c.phase = Phase::Closing;
    c.sprite->ScaleTo(MINIMUM_SCALE, kFlipHalfMs, this, TT_LOG_EASE_IN, 1.0f, 1.06f);
}

void PairsTable::Cue(CastMember* member, int kind, int) {
    const int card = CardAt(member);
    if (card < 0 || kind != CUE_SCALE_DONE) return;
    Card& c = _cards[static_cast<size_t>(card)];
    if (c.phase == Phase::Closing) {
        // Edge on: the other side comes into view as it widens again, easing out.
        c.sprite->SetFrame(c.showFace ? c.face + 1 : 0, 0);
        c.phase = Phase::Opening;
        c.sprite->ScaleTo(1.0f, kFlipHalfMs, this, TT_LOG_EASE_OUT, 1.0f, 1.0f);
    } else if (c.phase == Phase::Opening) {
        FlipDone(card);
    }
}

void PairsTable::FlipDone(int card) {
    Card& c = _cards[static_cast<size_t>(card)];
    c.phase = c.showFace ? Phase::Up : Phase::Down;
    if (!c.showFace || _open.size() < 2) return;
    const int a = _open[0], b = _open[1];
    if (_cards[static_cast<size_t>(a)].phase != Phase::Up || _cards[static_cast<size_t>(b)].phase != Phase::Up) return;
    if (_cards[static_cast<size_t>(a)].face == _cards[static_cast<size_t>(b)].face) {
        PairCompleted();
    } else {
        ++_missesSincePair;
        Sound::Play("miss", nullptr, -1, 0);
        _host->TurnBackLater(700);
    }
}

// The found pair flies to the piles at the sides, shrinking, and dims there; the score
// grows by less for every miss since the last pair.
void PairsTable::PairCompleted() {
    Sound::Play("match", nullptr, -1, 0);
    _score += std::max(10, 100 - 10 * _missesSincePair);
    _missesSincePair = 0;
    UpdateScore();
    for (size_t k = 0; k < _open.size(); ++k) {
        Card& c = _cards[static_cast<size_t>(_open[k])];
        c.phase = Phase::Gone;
        c.sprite->AllowInput(false);
        const int cx = k == 0 ? 92 : 708, cy = 130 + _pile * 56;
        c.sprite->SetPriority(kCardPriority - 1 - _pile, false);
        c.sprite->MoveTo(cx - kCardW / 2, cy - kCardH / 2, kFlyMs, TT_START_END_SLOW, 1.0f);
        c.sprite->ScaleTo(0.5f, kFlyMs, nullptr, TT_START_END_SLOW, 1.0f, 0.5f);
        c.sprite->FadeOut(150, kFlyMs, nullptr);
    }
    ++_pile;
    _open.clear();
    if (++_pairsFound < kPairs) return;
    Sound::Play("win", nullptr, -1, 0);
    _doneText = Text(_cast, ConfigFile::GetString("GameDone"), _fonts.big, 800, 0, 260, 2);
    if (_doneText != nullptr) {
        _doneText->SetPriority(1, false);
        _doneText->SetAlpha(0);
        _doneText->FadeIn(255, 400, nullptr);
    }
    _host->GameOver(_score);
}

void PairsTable::TurnBack() {
    for (int card : _open) {
        Sound::Play("flip", nullptr, -1, 0);
        Flip(card, false);
    }
    _open.clear();
}
