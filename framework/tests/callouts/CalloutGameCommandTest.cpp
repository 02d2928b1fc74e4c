// The hooks reached through the commands a game calls, not only through the frame's own
// walks: a game moves a sprite to another cast, deletes it, empties a cast, shows a
// dialog with a fade, brings hidden sprites back, gives a sprite a shadow, while one of
// its hooks ends that very sprite (or its cast, or its screen). Each row is a small game
// run in a child process; it passes when the child ends cleanly (no sanitizer report) and
// the hook really ran.
#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/WatchedPtr.h"
#include "media/Font.h"
#include "media/Image.h"
#include "stage/InputFixtures.h"
#include "stage/TextFixtures.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

// The row's deed: the first call of the named hook, once the game is built, runs it.
struct Deed {
    std::string hook;
    std::function<void()> del;
    bool armed = false;
    int fired = 0;
};
Deed& TheDeed() {
    static Deed deed;
    return deed;
}
void Hook(const char* name) {
    Deed& d = TheDeed();
    if (!d.armed || d.hook != name || d.fired++ != 0) return;
    const std::function<void()> del = d.del;
    del();
}

// A game's piece: a plain sprite that reacts in the hooks these rows reach.
class Piece : public CastMember {
public:
    Piece(Cast* cast, int x, int y) : CastMember(cast, x, y, 5) {
        SetDimensions(40, 20);
        AllowInput(true);
    }
    void OnMove(int x, int y, bool moved) override {
        CastMember::OnMove(x, y, moved);
        Hook("OnMove");
    }
    void OnAlpha(int alpha) override {
        CastMember::OnAlpha(alpha);
        Hook("OnAlpha");
    }
    void OnScale() override {
        CastMember::OnScale();
        Hook("OnScale");
    }
    void OnMouseHoverEnded() override {
        CastMember::OnMouseHoverEnded();
        Hook("OnMouseHoverEnded");
    }
    void OnMouseUp(int x, int y, int b) override {
        CastMember::OnMouseUp(x, y, b);
        Hook("OnMouseUp");
    }
};

// A game's dialog: a toast, a hint, a sticky note.
class Note : public CastMemberDialog {
public:
    explicit Note(Cast* cast) : CastMemberDialog(cast, 7, nullptr, nullptr) {}
    void OnMove(int x, int y, bool moved) override {
        CastMemberDialog::OnMove(x, y, moved);
        Hook("OnMove");
    }
    void OnAlpha(int alpha) override {
        CastMemberDialog::OnAlpha(alpha);
        if (alpha == 0) Hook("OnAlpha");
    }
    void OnMouseUp(int x, int y, int b) override {
        CastMemberDialog::OnMouseUp(x, y, b);
        Hook("OnMouseUp");
    }
};

// The attach listener of a menu: it does without the dialog coming up.
class Refuser : public DialogAttachListener {
public:
    void DialogAttached(CastMemberDialog*, int, bool) override { Hook("DialogAttached"); }
    void DialogDetached(CastMemberDialog*, int, bool) override {}
};

constexpr int kX = 100, kY = 100;

// A screen showing the level's cast, a spare cast to move to, one piece on the level.
struct Game : GameStage {
    Game() : sheet(160, 20, PerPixelFormat), image(&sheet) {
        sheet.Clear(Color(0, 200, 0, 255));
        level = new Cast(screen, screen->GetFadeCanvas());
        spare = new Cast(screen, screen->GetFadeCanvas());
        screen->SetCast(level.get());
        Run(40);
        piece = new Piece(level.get(), kX, kY);
        Run(40);
    }
    ~Game() {
        CheckScreen();
        delete note.get();
        delete piece.get();
        delete level.get();
        delete spare.get();
        delete screen;
        screen = nullptr;
        if (font != nullptr) {
            delete font;
            TTF_Quit();
        }
    }
    // What the game deletes in the hook.
    void Deletes(const std::string& hook, const std::string& victim) {
        Deed& d = TheDeed();
        d.hook = hook;
        if (victim == "self")
            d.del = [this] {
                if (note)
                    delete note.get();
                else
                    delete piece.get();
            };
        else if (victim == "cast")
            d.del = [this] {
                delete level.get();
                if (screen) screen->SetCast(spare.get());
            };
        else if (victim == "the cast it joins")
            d.del = [this] { delete spare.get(); };
        else
            d.del = [this] {
                delete screen;
                screen = nullptr;
            };
        d.armed = true;
    }
    // The pointer comes to rest on the piece, long enough for it to hover.
    void Hover() {
        if (screen) screen->MouseMove(kX + 10, kY + 10);
        Run(1500);
    }
    Note* MakeNote(bool show = true, int fadeIn = 0) {
        if (font == nullptr) {
            TTF_Init();
            font = new Font(kFontFile, 16);
        }
        note = new Note(level.get());
        note->InitTextFont(font, Color(255, 255, 255, 255), 0, Color(0, 0, 0, 255));
        note->AddButton(&image, 20, 20, 5, 0);
        note->SetFadeInTime(fadeIn);
        if (show) {
            note->Show(0, 0, 300, 200, false);
            Run(400);
        }
        return note.get();
    }
    Canvas sheet;
    Image image;
    WatchedPtr<Cast> level, spare;
    WatchedPtr<Piece> piece;
    WatchedPtr<Note> note;
    Font* font = nullptr;
};

// A small game and the command it plays; each victim is one row.
struct Scenario {
    const char* name;
    std::vector<std::string> victims;
    std::function<void(const std::string& victim)> play;
};

const std::vector<std::string> kAll{"self", "cast", "screen"};

const Scenario kScenarios[] = {
    // A hint sprite ends when the pointer leaves it; the level takes it away first.
    {"a hovered sprite moved to another cast (SetCast), in OnMouseHoverEnded",
     {"self", "cast", "screen", "the cast it joins"},
     [](const std::string& victim) {
         Game g;
         g.Hover();
         g.Deletes("OnMouseHoverEnded", victim);
         g.piece->SetCast(g.spare.get());
         g.Run(100);
     }},
    {"a hovered sprite given to SafeDelete, in OnMouseHoverEnded", kAll,
     [](const std::string& victim) {
         Game g;
         g.Hover();
         g.Deletes("OnMouseHoverEnded", victim);
         g.level->SafeDelete(g.piece.get());
         g.Run(100);
     }},
    {"a hovered sprite's cast emptied (RemoveAll), in OnMouseHoverEnded", kAll,
     [](const std::string& victim) {
         Game g;
         WatchedPtr<Piece> next = new Piece(g.level.get(), 400, 400);  // a sprite after it in the walk
         WatchedPtr<Piece> piece = g.piece;
         g.Run(40);
         g.Hover();
         g.Deletes("OnMouseHoverEnded", victim);
         g.level->RemoveAll();
         g.Run(100);
         // RemoveAll hands the members back to the game.
         delete next.get();
         delete piece.get();
     }},
    {"the screen shows another cast (Cast::Stop), in the hovered sprite's OnMouseHoverEnded", kAll,
     [](const std::string& victim) {
         Game g;
         g.Hover();
         g.Deletes("OnMouseHoverEnded", victim);
         g.screen->SetCast(g.spare.get());
         g.Run(100);
     }},
    // A piece dropped where nothing takes it snaps home.
    {"a dropped piece snapping home (MoveToPrev), in OnMove", kAll,
     [](const std::string& victim) {
         Game g;
         g.piece->AllowDragging(true);
         g.screen->MouseDown(kX + 10, kY + 10, 1);
         g.Run(1200);  // held past a click
         g.screen->MouseDrag(kX + 25, kY + 10);
         g.Run(40);
         g.Deletes("OnMove", victim);
         if (g.screen) g.screen->MouseUp(kX + 25, kY + 10, 1);
         g.Run(400);
     }},
    {"a dragged piece given to SafeDelete (the drag cancelled), in OnMouseUp", kAll,
     [](const std::string& victim) {
         Game g;
         g.piece->AllowDragging(true);
         g.screen->MouseDown(kX + 10, kY + 10, 1);
         g.Run(1200);
         g.screen->MouseDrag(kX + 60, kY + 60);
         g.Run(40);
         g.Deletes("OnMouseUp", victim);
         g.level->SafeDelete(g.piece.get());
         g.Run(400);
     }},
    // Dialogs shown by the game.
    {"a toast shown with a fade-in (Show), at OnAlpha(0)", kAll,
     [](const std::string& victim) {
         Game g;
         g.Deletes("OnAlpha", victim);
         g.MakeNote(true, 300);
         g.Run(400);
     }},
    {"a hint dialog shown (Show), in OnMove", kAll,
     [](const std::string& victim) {
         Game g;
         g.Deletes("OnMove", victim);
         g.MakeNote(true);
         g.Run(400);
     }},
    {"a hidden dialog brought back (FadeShow), at OnAlpha(0)", kAll,
     [](const std::string& victim) {
         Game g;
         Note* n = g.MakeNote(true);
         n->Hide();
         g.Run(40);
         g.Deletes("OnAlpha", victim);
         n->FadeShow(255, 200, nullptr);
         g.Run(400);
     }},
    {"a sticky note dragged and let go, in OnMouseUp", kAll,
     [](const std::string& victim) {
         Game g;
         Note* n = g.MakeNote(true);
         const int x = n->GetX() + 3, y = n->GetY() + 3;
         g.screen->MouseDown(x, y, 1);
         g.Run(1200);
         g.screen->MouseDrag(x + 60, y + 60);
         g.Run(40);
         g.Deletes("OnMouseUp", victim);
         if (g.screen) g.screen->MouseUp(x + 60, y + 60, 1);
         g.Run(400);
     }},
    {"a dialog shown (AttachDialog) whose cast's attach listener ends it", {"self", "cast"},
     [](const std::string& victim) {
         Game g;
         Refuser refuser;
         g.level->SetDialogAttachListener(&refuser);
         g.Deletes("DialogAttached", victim);
         g.MakeNote(true);
         g.Run(400);
         if (g.level) g.level->SetDialogAttachListener(nullptr);
     }},
    // Sprites the game changes.
    {"a hidden sprite brought back (FadeShow), in OnAlpha", kAll,
     [](const std::string& victim) {
         Game g;
         g.piece->Hide();
         g.Run(40);
         g.Deletes("OnAlpha", victim);
         g.piece->FadeShow(255, 200, nullptr);
         g.Run(400);
     }},
    {"sprites the cast hid come back (RestoreHidden), in OnAlpha", kAll,
     [](const std::string& victim) {
         Game g;
         new Piece(g.level.get(), 400, 400);
         g.level->HideVisible(0);
         g.Run(40);
         g.Deletes("OnAlpha", victim);
         g.level->RestoreHidden(200);
         g.Run(400);
     }},
    {"sprites the cast faded out (HideVisible) fade back (RestoreHidden), in OnAlpha", kAll,
     [](const std::string& victim) {
         Game g;
         g.piece->SetAlpha(100);
         g.level->HideVisible(200);
         g.Run(400);
         g.Deletes("OnAlpha", victim);
         g.level->RestoreHidden(200);
         g.Run(400);
     }},
    {"a scaled sprite given a shadow (SetDropShadow), in OnScale", kAll,
     [](const std::string& victim) {
         Game g;
         g.piece->SetScale(2.0f, 2.0f);
         g.Run(40);
         g.Deletes("OnScale", victim);
         g.piece->SetDropShadow(3, 3, Color(0, 0, 0, 255), 64);
         g.Run(100);
     }},
};

TEST(CalloutGameCommand, TheGameMayDeleteWhatItsHookAllows) {
    for (const Scenario& scenario : kScenarios) {
        for (const std::string& victim : scenario.victims) {
            const ChildResult r = RunInChild(
                [&] {
                    CheckScreens() = true;
                    scenario.play(victim);
                    if (TheDeed().fired == 0) {
                        std::fprintf(stderr, "the hook never ran\n");
                        std::_Exit(5);
                    }
                },
                30000);
            EXPECT_TRUE(r.exited && r.status == 0)
                << "ROW FAILED: " << scenario.name << " x " << victim << ": "
                << (r.timedOut ? "timed out"
                    : r.exited ? "exit status " + std::to_string(r.status)
                               : "signal " + std::to_string(r.status))
                << "\n"
                << r.err.substr(0, 1500);
        }
    }
}

}  // namespace
