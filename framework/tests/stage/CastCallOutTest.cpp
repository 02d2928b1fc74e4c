// A game is told things from inside every walk of its cast (a press, a key, a paint, a
// pause, a removal, a dialog, a drop) and deletes from there whatever it is done with: the
// sprite that was told, the whole level, the screen, another sprite, or its own listener.
// Each row is one such game, run in a process of its own: it must end without a memory
// error, the callback must really have fired, and the game must go on (more frames and
// input) with what is left. The paint is the exception: the sprite painted and its cast
// are not the game's to end there, and the library stops at its assertion.
#include "InputFixtures.h"

#include "foundation/WatchedPtr.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

enum class Victim { TheMember, TheCast, TheScreen, AnotherMember, TheListener };

const char* Name(Victim v) {
    switch (v) {
        case Victim::TheMember: return "the member told";
        case Victim::TheCast: return "the cast";
        case Victim::TheScreen: return "the screen";
        case Victim::AnotherMember: return "the other members";
        case Victim::TheListener: return "the listener";
    }
    return "";
}

class Level;

// The game's sprite: it takes presses, keys and the joystick, and reports every hook.
class Card : public CastMember {
public:
    Card(Level& level, Cast* cast, int x, int priority) : CastMember(cast, x, 100, priority), level(level) {
        SetDimensions(60, 60);
        AllowInput(true);
        AllowTracking(true);
        AllowKeystrokes(true);
        Show();
    }
    bool MouseDown(int x, int y, int b) override;
    bool MouseUp(int x, int y, int b) override;
    bool MouseMove(int x, int y, bool inside) override;
    void OnMouseHover(int x, int y) override;
    bool KeyDown(SDLKey k, SDLMod m, unsigned short c, bool a) override;
    bool JoystickButtonDown(int x, int y, int b) override;
    void Paint(Canvas* canvas, Rectangle* r) override;
    void OnPause() override;
    void OnResume() override;
    void RemovedFromCast() override;
    void Detach() override;
    Level& level;
};

// Everything else the game hears from its cast, in one listener.
class Table : public InputCatcher, public Receiver, public DialogAttachListener {
public:
    explicit Table(Level& level) : level(level) {}
    void MouseUp(int x, int y, int b, bool taken) override;
    bool KeyDown(SDLKey, SDLMod, unsigned short, bool) override;
    void NoReceiverAccepts(CastMember*, bool, bool) override;
    bool ReceiverAccepts(CastMember*, bool) override;
    void DialogAttached(CastMemberDialog*, int, bool) override;
    Level& level;
    bool accepts = false;
};

// One level: a cast of the game's own on the screen, the card told (priority 5), a card
// in front of it and one behind it, and the table listening.
class Level {
public:
    Level(std::string rowHook, Victim victim) : victim(victim) {
        cast = new Cast(stage.screen, stage.screen->GetFadeCanvas());
        stage.screen->SetCast(cast.get());
        card = new Card(*this, cast.get(), 100, 5);
        front = new Card(*this, cast.get(), 300, 1);
        back = new Card(*this, cast.get(), 500, 9);
        auto* t = new Table(*this);
        table = t;
        cast->SetInputCatcher(t);
        cast->AddReceiver(t);
        cast->SetDialogAttachListener(t);
        stage.Run(60);
        hook = std::move(rowHook);  // armed once the level stands
    }
    ~Level() {
        delete table.get();
        delete cast.get();  // with the cards still in it
        for (CastMember* m : {card.get(), front.get(), back.get()}) delete m;
    }
    // True when this hook is the row's: the victim is then deleted, once. The caller
    // touches nothing of its own afterwards.
    bool Strike(const char* where) {
        if (hook != where || fired > 0) return false;
        ++fired;
        switch (victim) {
            case Victim::TheMember: delete card.get(); break;
            case Victim::TheCast: delete cast.get(); break;
            case Victim::TheScreen:
                delete stage.screen;
                stage.screen = nullptr;
                break;
            case Victim::AnotherMember:
                delete front.get();
                delete back.get();
                break;
            case Victim::TheListener: delete table.get(); break;
        }
        return true;
    }
    // The game goes on: frames, a click on each card left and a key.
    void GoOn() {
        stage.Run(100);
        for (int x : {130, 330, 530}) {
            if (stage.screen == nullptr) return;
            stage.Click(x, 130);
            stage.screen->MouseMove(x + 5, 135);
            stage.Run(60);
        }
        if (stage.screen != nullptr) stage.screen->KeyDown(SDLK_a, KMOD_NONE, 'a');
        stage.Run(60);
    }
    GameStage stage;
    std::string hook;
    Victim victim;
    int fired = 0;
    WatchedPtr<Cast> cast;
    WatchedPtr<CastMember> card, front, back;
    // The table, watched through the first of its interfaces.
    WatchedPtr<InputCatcher> table;
};

bool Card::MouseDown(int x, int y, int b) {
    if (this == level.card.get() && level.Strike("mouse down")) return true;
    return CastMember::MouseDown(x, y, b);
}
bool Card::MouseUp(int x, int y, int b) {
    if (this == level.card.get() && level.Strike("mouse up")) return true;
    return CastMember::MouseUp(x, y, b);
}
bool Card::MouseMove(int x, int y, bool inside) {
    if (inside && this == level.card.get() && level.Strike("mouse move")) return true;
    return CastMember::MouseMove(x, y, inside);
}
void Card::OnMouseHover(int x, int y) {
    if (this == level.card.get() && level.Strike("hover")) return;
    CastMember::OnMouseHover(x, y);
}
bool Card::KeyDown(SDLKey k, SDLMod m, unsigned short c, bool a) {
    if (this == level.card.get() && level.Strike("key")) return true;
    return CastMember::KeyDown(k, m, c, a);
}
bool Card::JoystickButtonDown(int x, int y, int b) {
    if (this == level.card.get() && level.Strike("joystick")) return true;
    return CastMember::JoystickButtonDown(x, y, b);
}
void Card::Paint(Canvas* canvas, Rectangle* r) {
    // (the frame oracle's repaint is no paint of the game's frames)
    if (this == level.card.get() && !tyvo::test::FrameOracle::Checking() && level.Strike("paint")) return;
    Rectangle area = GetRect() - *r;
    if (!area.IsEmpty()) canvas->FillRect(area, Color(0, 0, 200, 255));
}
void Card::OnPause() {
    if (this == level.card.get() && level.Strike("pause")) return;
    CastMember::OnPause();
}
void Card::OnResume() {
    if (this == level.card.get() && level.Strike("resume")) return;
    CastMember::OnResume();
}
void Card::RemovedFromCast() {
    if (this == level.card.get() && level.Strike("removed")) return;
    CastMember::RemovedFromCast();
}
void Card::Detach() {
    if (this == level.card.get()) level.Strike("detach");
}

void Table::MouseUp(int, int, int, bool) { level.Strike("catcher mouse up"); }
bool Table::KeyDown(SDLKey, SDLMod, unsigned short, bool) {
    level.Strike("catcher key");
    return false;
}
void Table::NoReceiverAccepts(CastMember*, bool, bool) { level.Strike("no receiver"); }
bool Table::ReceiverAccepts(CastMember*, bool) {
    const bool answer = accepts;  // the table may be gone after the strike
    level.Strike("receiver");
    return answer;
}
void Table::DialogAttached(CastMemberDialog*, int, bool) { level.Strike("dialog attached"); }

struct Walk {
    const char* hook;
    void (*trigger)(Level&);
};

const Walk kWalks[] = {
    {"mouse down", [](Level& l) { l.stage.Click(130, 130); }},
    {"mouse up", [](Level& l) { l.stage.Click(130, 130); }},
    {"mouse move", [](Level& l) { l.stage.screen->MouseMove(130, 130); }},
    {"hover",
     [](Level& l) {
         l.hook = "";  // the move that brings the pointer to rest is not the row's
         l.stage.screen->MouseMove(130, 130);
         l.stage.Run(60);
         l.hook = "hover";
         l.stage.Run(1500);
     }},
    {"key", [](Level& l) { l.stage.screen->KeyDown(SDLK_a, KMOD_NONE, 'a'); }},
    {"catcher key",
     [](Level& l) {
         for (CastMember* m : {l.card.get(), l.front.get(), l.back.get()}) m->AllowKeystrokes(false);
         l.stage.screen->KeyDown(SDLK_a, KMOD_NONE, 'a');
     }},
    {"joystick", [](Level& l) { l.cast->JoystickButtonDown(130, 130, 1); }},
    {"paint", [](Level& l) { l.card->MarkDirty(); }},
    {"pause", [](Level& l) { l.stage.screen->PauseMode(true, false); }},
    {"resume",
     [](Level& l) {
         l.stage.screen->PauseMode(true, false);
         l.stage.Run(40);
         l.stage.screen->PauseMode(false, false);
     }},
    {"removed",
     [](Level& l) {
         // The whole row of cards goes at once: the card told first (newest removal), the
         // others still queued behind it.
         l.cast->Remove(l.back.get(), false);
         l.cast->Remove(l.front.get(), false);
         l.cast->Remove(l.card.get(), false);
     }},
    {"dialog attached", [](Level& l) { l.cast->AttachDialogMember(l.card.get(), false, false); }},
    {"detach",
     [](Level& l) {
         l.hook = "";
         l.cast->AttachDialogMember(l.card.get(), false, false);
         l.hook = "detach";
         l.cast->AttachDialogMember(nullptr, false, false);
     }},
    {"catcher mouse up", [](Level& l) { l.stage.Click(130, 130); }},
    {"receiver", [](Level& l) { l.cast->DetermineReceiverOnClick(l.card.get()); }},
    {"no receiver", [](Level& l) { l.cast->DetermineReceiverOnClick(l.card.get()); }},
};

const Victim kVictims[] = {Victim::TheMember, Victim::TheCast, Victim::TheScreen, Victim::AnotherMember,
                           Victim::TheListener};

}  // namespace

TEST(CastCallOut, EveryWalkSurvivesTheGameDeletingWhatItIsDoneWith) {
    for (const Walk& walk : kWalks) {
        for (Victim victim : kVictims) {
            const ChildResult r = RunInChild(
                [&] {
                    CheckScreens() = true;
                    auto level = std::make_unique<Level>(walk.hook, victim);
                    walk.trigger(*level);
                    level->stage.Run(60);
                    level->GoOn();
                    if (level->fired != 1) std::_Exit(3);
                    level->stage.CheckScreen();
                },
                60000);
            // A paint is a step of the cast's own walk: a game that ends the sprite being
            // painted, or its cast, stops at the assertion that names the paint and the safe
            // way.
            if (walk.hook == std::string("paint") && (victim == Victim::TheMember || victim == Victim::TheCast)) {
                EXPECT_FALSE(r.exited) << walk.hook << " deletes " << Name(victim) << ": ended without the assertion";
                EXPECT_NE(r.err.find("failed assertion `CastMember::Paint deleted the sprite it paints"), std::string::npos)
                    << walk.hook << " deletes " << Name(victim) << ":\n" << r.err.substr(0, 2500);
                continue;
            }
            EXPECT_TRUE(r.exited && r.status == 0)
                << walk.hook << " deletes " << Name(victim) << ": "
                << (r.timedOut ? "timed out" : r.exited ? (r.status == 3 ? "the callback never fired" : "exit status ")
                                                         : "signal ")
                << r.status << "\n"
                << r.err.substr(0, 2500);
        }
    }
}

// A sprite taken off for deletion and put back before the frame ends stays: the game
// changed its mind.
TEST(CastCallOut, AMemberSafeDeletedThenAddedAgainIsKept) {
    Level level("", Victim::TheMember);
    CastMember* card = level.card.get();
    level.cast->SafeDelete(card);
    card->SetCast(level.cast.get());
    level.stage.Run(100);
    ASSERT_TRUE(level.card) << "the card was deleted at the end of the frame";
    EXPECT_TRUE(level.cast->Contains(card));
    EXPECT_FALSE(level.cast->RemovedMembersContains(card));
}

// The cursor a cast shows is replaced: the old one is never drawn or animated there again,
// and deleting it after the cast is safe.
TEST(CastCallOut, AReplacedCursorIsLeftAlone) {
    const ChildResult r = RunInChild([] {
        Level level("", Victim::TheMember);
        Cast* cast = level.cast.get();
        // A pointer sprite of the game's own, joining the cast as its cursor.
        struct Pointer : CastMember {
            Pointer() : CastMember(nullptr, 0, 0, 0) { SetDimensions(8, 8); }
            int GetClassMemberType() override { return CMT_CURSOR; }
        };
        auto* first = new Pointer;
        auto* second = new Pointer;
        first->SetCast(cast);
        if (cast->GetCursor() != first) std::_Exit(5);
        second->SetCast(cast);
        if (cast->GetCursor() != second || first->GetCast() == cast) std::_Exit(4);
        level.stage.Run(60);
        delete level.cast.get();
        delete first;
        delete second;
    });
    EXPECT_TRUE(r.exited && r.status == 0) << r.status << "\n" << r.err.substr(0, 2500);
}
