// The drag-and-drop example of the guide, played through the screen's input queue: a card
// dropped on a pile that refuses it glides home, one the pile takes glides into the pile
// and the pile hears that it landed, a press that moves a card less than the snap distance
// snaps it back, a click reaches the game's ButtonClicked, and two clicks close together
// are the game's double click. The classes are the guide's, word for word.
#include "InputFixtures.h"
#include "SpriteFixtures.h"

#include "stage/ButtonListener.h"
#include "stage/CastMemberImage.h"
#include "stage/Receiver.h"

#include <SDL.h>

#include <string>
#include <vector>

using namespace stagetest;

namespace {

// ---- From the guide ----------------------------------------------------------------------

// A foundation: takes the card of the rank it waits for, and glides it onto itself.
class Pile : public Receiver {
public:
    Pile(int x, int y) : _x(x), _y(y) {}
    bool ReceiverContains(int x, int y) override { return x >= _x && x < _x + 60 && y >= _y && y < _y + 80; }
    bool ReceiverAccepts(CastMember* card, bool dragged) override {
        if (!dragged || card->GetNumber() != _next) return false;  // refused: the card glides home
        ++_next;
        card->MoveTo(_x, _y, 150, false, 0.0f);  // accepted: it stays where dropped unless moved
        return true;
    }
    // The card this pile accepted has finished its glide onto the pile.
    void ReceiverMoveEnded(CastMember* card) override { landed.push_back(card->GetNumber()); }
    std::vector<int> landed;

private:
    int _x, _y;
    int _next = 1;
};

// The board: clicks on cards (draggable or not) come here; a double click is two clicks
// on one card within 400 ms, timed by the game.
class Board : public ButtonListener {
public:
    void ButtonClicked(int id, int) override {
        const Uint32 now = SDL_GetTicks();
        if (id == _lastId && now - _lastClick <= 400) {
            doubleClicks.push_back(id);
            _lastId = -1;
            return;
        }
        clicks.push_back(id);
        _lastId = id;
        _lastClick = now;
    }
    std::vector<int> clicks, doubleClicks;

private:
    int _lastId = -1;
    Uint32 _lastClick = 0;
};

CastMemberImage* DealCard(Cast* cast, Image* face, int rank, int x, int y, Board* board) {
    auto* card = new CastMemberImage(cast, face, x, y, 10, false);
    card->SetID(rank);
    card->SetNumber(rank);
    card->AllowDragging(true);
    card->MoveBackOnNoReceiver(true);  // without it a card dropped where no pile takes it stays there
    card->SetButtonListener(board);
    return card;
}

// ---- End of the guide's code ---------------------------------------------------------------

class DragAndDropGuide : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        sheet = new ImageResource(1, 1, 60, 80, nullptr, false);
        face = std::make_unique<Image>(sheet, 0, 0, true, false);
        cast->AddReceiver(&pile);
        two = DealCard(cast, face.get(), 2, 100, 300, &board);
        ace = DealCard(cast, face.get(), 1, 200, 300, &board);
        At(t);
    }
    void TearDown() override {
        cast->RemoveAllReceivers();
        cast->SafeDelete(two);
        cast->SafeDelete(ace);
        At(t += 20);
        face.reset();
        InputTest::TearDown();
    }
    // A press on the card's middle, a drag by (dx, dy) in steps, a release there.
    void Drag(CastMember* card, int dx, int dy) {
        const int x = card->GetX() + 30, y = card->GetY() + 40;
        mgr->MouseDown(x, y, 1);
        At(t += 20);
        for (int i = 1; i <= 4; ++i) {
            mgr->MouseDrag(x + dx * i / 4, y + dy * i / 4);
            At(t += 20);
        }
        mgr->MouseUp(x + dx, y + dy, 1);
        At(t += 20);
    }
    void Click(CastMember* card) {
        const int x = card->GetX() + 30, y = card->GetY() + 40;
        mgr->MouseDown(x, y, 1);
        At(t += 20);
        mgr->MouseUp(x, y, 1);
        At(t += 20);
    }
    void Settle() {
        for (int i = 0; i < 30; ++i) At(t += 20);
    }
    ImageResource* sheet = nullptr;  // the image deletes it
    std::unique_ptr<Image> face;
    Pile pile{500, 100};
    Board board;
    CastMemberImage* two = nullptr;
    CastMemberImage* ace = nullptr;
    uint32_t t = 10000;
};

}  // namespace

TEST_F(DragAndDropGuide, RefusedDropGlidesHomeAcceptedOneLandsOnThePile) {
    // The two is not the pile's next card: refused, it glides back to where it was taken.
    Drag(two, 400, -200);
    EXPECT_NE(two->GetX(), 100) << "the glide home takes its time";
    Settle();
    EXPECT_EQ(two->GetX(), 100);
    EXPECT_EQ(two->GetY(), 300);
    EXPECT_TRUE(pile.landed.empty());
    EXPECT_TRUE(board.clicks.empty()) << "a drag is no click";

    // The ace is: it glides onto the pile, and the pile hears when it is there.
    Drag(ace, 310, -180);
    Settle();
    EXPECT_EQ(ace->GetX(), 500);
    EXPECT_EQ(ace->GetY(), 100);
    EXPECT_EQ(pile.landed, std::vector<int>{1});

    // Now the two is next.
    Drag(two, 400, -200);
    Settle();
    EXPECT_EQ(two->GetX(), 500);
    EXPECT_EQ(pile.landed, (std::vector<int>{1, 2}));
}

TEST_F(DragAndDropGuide, ShortDragSnapsBackAndClicksReachTheBoard) {
    // Within the snap distance (30 pixels) a refused drop is put back at once.
    Drag(two, 20, 0);
    EXPECT_EQ(two->GetX(), 100);
    EXPECT_TRUE(board.clicks.empty()) << "20 pixels is more than a click's 10";

    // A click on a draggable card reaches ButtonClicked; a second one soon after is the
    // game's double click.
    Click(ace);
    EXPECT_EQ(board.clicks, std::vector<int>{1});
    Click(ace);
    EXPECT_EQ(board.doubleClicks, std::vector<int>{1});
    EXPECT_EQ(ace->GetX(), 200) << "a click leaves the card where it was";
}
