// A game ends a dialog the obvious way: from inside the report that told it, it deletes
// the dialog, the cast holding it, the whole screen, or the listener that heard it. Each
// row is one such game, played through real frames, mouse clicks and keys, in a process
// of its own: it must end without a memory error, and the report it waited for must have
// come. Every row runs for the plain and the image dialog, heard by a listener and by the
// dialog's own hooks (a game dialog class).
#include "DialogFixtures.h"

#include "dialogs/CastMemberDialogImage.h"
#include "foundation/WatchedPtr.h"
#include "media/Canvas.h"
#include "stage/Cast.h"
#include "stage/DialogAttachListener.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>

#include <memory>
#include <string>

using stagetest::GameStage;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

enum class Kind { Plain, Image };
enum class Hearer { Listener, Hook };
enum class Victim { Dialog, Cast, Screen, Listener };
enum class Heard { Clicked, Detached, ItemSet, TextSet, TimesUp, Attached, Detach };
enum class Action { ClickOK, ClickCancel, ClickLink, TickImmediateBox, Return, Escape, WaitForTimeOut, Show };

struct CallOutRow {
    const char* name;
    Action action;
    Heard heard;
};

const CallOutRow kCallOuts[] = {
    {"a click on OK -> DialogButtonClicked", Action::ClickOK, Heard::Clicked},
    {"a click on OK -> DialogDetached", Action::ClickOK, Heard::Detached},
    {"a click on OK -> DialogItemSet (a check box committed)", Action::ClickOK, Heard::ItemSet},
    {"a click on OK -> DialogItemSet (a text committed)", Action::ClickOK, Heard::TextSet},
    {"a click on Cancel -> DialogButtonClicked", Action::ClickCancel, Heard::Clicked},
    {"a click on a link -> DialogButtonClicked (the dialog stays)", Action::ClickLink, Heard::Clicked},
    {"a click on an immediate check box -> DialogItemSet", Action::TickImmediateBox, Heard::ItemSet},
    {"Return -> DialogButtonClicked", Action::Return, Heard::Clicked},
    {"Return -> DialogItemSet (a text committed)", Action::Return, Heard::TextSet},
    {"Escape -> DialogButtonClicked", Action::Escape, Heard::Clicked},
    {"Escape -> DialogDetached", Action::Escape, Heard::Detached},
    {"the time-out -> DialogTimesUp", Action::WaitForTimeOut, Heard::TimesUp},
    {"Show -> DialogAttached", Action::Show, Heard::Attached},
    {"a click on OK -> Detach (the dialog's own)", Action::ClickOK, Heard::Detach},
    {"Escape -> Detach (the dialog's own)", Action::Escape, Heard::Detach},
};

const char* Name(Victim v) {
    switch (v) {
        case Victim::Dialog: return "the dialog";
        case Victim::Cast: return "its cast";
        case Victim::Screen: return "the screen";
        case Victim::Listener: return "the listener";
    }
    return "";
}

// A picture of four 40x20 cells (buttons and check boxes take the first).
struct Picture {
    Picture(int w, int h, Color c) : canvas(w, h, nullptr), image(&canvas) { canvas.Clear(c); }
    Canvas canvas;
    Image image;
};

class Game;

// What the game hears, as a listener object of its own (the game may delete it).
class Ear : public DialogListener, public DialogAttachListener {
public:
    explicit Ear(Game* game) : game(game) {}
    void DialogButtonClicked(int, int, int) override;
    void DialogItemSet(int, int, int, bool) override;
    void DialogItemSet(int, int, int, std::string) override;
    void DialogTimesUp(int) override;
    void DialogDetached(int) override;
    void DialogAttached(CastMemberDialog*, int, bool) override;
    using DialogAttachListener::DialogDetached;
    Game* game;
};

// The game's own dialog class, hearing through the dialog's hooks.
template <class Base>
class GameDialog : public Base {
public:
    GameDialog(Cast* cast, Game* game) : Base(cast, 7, nullptr, nullptr), game(game) {}
    void DialogButtonClicked(int, int, int) override;
    void DialogItemSet(int, int, int, bool) override;
    void DialogItemSet(int, int, int, std::string) override;
    void DialogTimesUp(int) override;
    void DialogDetached(int) override;
    void Detach() override;
    Game* game;
};

// A level screen with a dialog up, and the game's answer to the report it waits for.
class Game {
public:
    Game(Kind kind, Hearer hearer, Victim victim, const CallOutRow& row)
        : victim(victim), waitFor(row.heard), button(160, 20, Color(0, 200, 0, 255)),
          back(300, 200, Color(20, 40, 60, 255)) {
        TTF_Init();
        font = std::make_unique<Font>(dialogtest::kFontFile, 16);
        level = new Cast(stage.screen, stage.screen->GetFadeCanvas());
        next = new Cast(stage.screen, stage.screen->GetFadeCanvas());
        stage.screen->SetCast(level);
        ear = new Ear(this);
        CastMemberDialog* d = nullptr;
        if (hearer == Hearer::Hook)
            d = kind == Kind::Image ? static_cast<CastMemberDialog*>(new GameDialog<CastMemberDialogImage>(level, this))
                                    : new GameDialog<CastMemberDialog>(level, this);
        else
            d = kind == Kind::Image ? new CastMemberDialogImage(level, 7, nullptr, ear) : new CastMemberDialog(level, 7, nullptr, ear);
        dialog = d;
        Color white(255, 255, 255, 255), black(0, 0, 0, 255);
        d->InitTextFont(font.get(), white, 0, black);
        box = d->AddCheckBox("sound", 20, 20, 10, false, 8, false, &button.image);
        immediateBox = d->AddCheckBox("music", 20, 45, 11, false, 8, true, &button.image);
        d->AddTextInput("  Ann  ", 20, 70, 150, 24, 12, font.get(), white, black, 12, false, 0);
        link = d->AddClickableText("help", 200, 20, white, font.get(), 5);
        if (kind == Kind::Image) {
            d->SetBackImage(&back.image);
            d->InitButton(&button.image, FrPoint(20, 150), 1, DIALOG_EXIT_OK);
            d->InitButton(&button.image, FrPoint(80, 150), 2, DIALOG_EXIT_CANCEL);
        } else {
            d->SetEnterKeyItem(d->AddButton(&button.image, 20, 150, 1, DIALOG_EXIT_OK));
            d->SetEscKeyItem(d->AddButton(&button.image, 80, 150, 2, DIALOG_EXIT_CANCEL));
        }
        if (row.heard == Heard::Attached) level->SetDialogAttachListener(ear);
        timeOut = row.action == Action::WaitForTimeOut ? 800 : 0;
    }
    ~Game() {
        delete level;
        delete next;
        // A closed dialog has left its cast and is the game's to delete.
        delete dialog.get();
        delete ear;
        font.reset();
        TTF_Quit();
    }

    void ShowDialog() {
        if (auto* image = dynamic_cast<CastMemberDialogImage*>(dialog.get()))
            image->Show(0, timeOut, 100, 100, false, 200);
        else
            dialog->Show(0, timeOut, 100, 100, false);
    }
    void Click(DialogItem* item) {
        const int x = dialog->GetX() + item->GetX() + 3, y = dialog->GetY() + item->GetY() + 3;
        stage.Click(x, y);
    }

    // The whole game: the dialog comes up, the player acts, the game goes on a while and
    // plays on the screen it has left. True when the awaited report came.
    bool Play(Action action) {
        stage.Run(40);
        ShowDialog();
        stage.Run(400);  // presses right after a dialog comes up are dropped
        if (dialog) {
            switch (action) {
                case Action::ClickOK: Click(dialog->GetItemByID(1)); break;
                case Action::ClickCancel: Click(dialog->GetItemByID(2)); break;
                case Action::ClickLink: Click(link); break;
                case Action::TickImmediateBox: Click(immediateBox); break;
                case Action::Return: stage.screen->KeyDown(SDLK_RETURN, KMOD_NONE, 13); break;
                case Action::Escape: stage.screen->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27); break;
                case Action::WaitForTimeOut:
                case Action::Show: break;
            }
        }
        stage.Run(2000);
        if (stage.screen != nullptr) {
            stage.Click(150, 150);
            stage.screen->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27);
            stage.Run(200);
        }
        stage.CheckScreen();
        return heard > 0;
    }

    // The game's answer to a report: the first awaited one ends what the row names.
    void Hear(Heard what) {
        if (what != waitFor || heard++ > 0) return;
        switch (victim) {
            case Victim::Dialog:
                delete dialog.get();
                break;
            case Victim::Cast:
                delete level;
                level = nullptr;
                stage.screen->SetCast(next);
                break;
            case Victim::Screen:
                delete stage.screen;
                stage.screen = nullptr;
                break;
            case Victim::Listener:
                delete ear;
                ear = nullptr;
                break;
        }
    }

    GameStage stage;
    Victim victim;
    Heard waitFor;
    int heard = 0;
    int timeOut = 0;
    Picture button;
    Picture back;
    std::unique_ptr<Font> font;
    Cast* level = nullptr;
    Cast* next = nullptr;
    Ear* ear = nullptr;
    WatchedPtr<CastMemberDialog> dialog;
    DialogItem* box = nullptr;
    DialogItem* immediateBox = nullptr;
    DialogItem* link = nullptr;
};

void Ear::DialogButtonClicked(int, int, int) { game->Hear(Heard::Clicked); }
void Ear::DialogItemSet(int, int, int, bool) { game->Hear(Heard::ItemSet); }
void Ear::DialogItemSet(int, int, int, std::string) { game->Hear(Heard::TextSet); }
void Ear::DialogTimesUp(int) { game->Hear(Heard::TimesUp); }
void Ear::DialogDetached(int) { game->Hear(Heard::Detached); }
void Ear::DialogAttached(CastMemberDialog*, int, bool) { game->Hear(Heard::Attached); }

template <class Base>
void GameDialog<Base>::DialogButtonClicked(int, int, int) {
    game->Hear(Heard::Clicked);
}
template <class Base>
void GameDialog<Base>::DialogItemSet(int, int, int, bool) {
    game->Hear(Heard::ItemSet);
}
template <class Base>
void GameDialog<Base>::DialogItemSet(int, int, int, std::string) {
    game->Hear(Heard::TextSet);
}
template <class Base>
void GameDialog<Base>::DialogTimesUp(int) {
    game->Hear(Heard::TimesUp);
}
template <class Base>
void GameDialog<Base>::DialogDetached(int) {
    game->Hear(Heard::Detached);
}
// A game's dialog that ends itself once it is off its cast's dialog level.
template <class Base>
void GameDialog<Base>::Detach() {
    const WatchedPtr<CastMemberDialog> self(this);
    Base::Detach();
    if (self) game->Hear(Heard::Detach);
}

struct Setting {
    Kind kind;
    Hearer hearer;
};

class DialogDeletedByGame : public ::testing::TestWithParam<Setting> {};

TEST_P(DialogDeletedByGame, EveryReportSurvivesWhatTheGameDeletes) {
    const Setting setting = GetParam();
    for (const CallOutRow& row : kCallOuts) {
        // The dialog's own hooks hear no attach, and a hook has no listener to delete.
        if (setting.hearer == Hearer::Hook && row.heard == Heard::Attached) continue;
        // Detach is the dialog's own: a listener does not hear it.
        if (setting.hearer == Hearer::Listener && row.heard == Heard::Detach) continue;
        for (Victim victim : {Victim::Dialog, Victim::Cast, Victim::Screen, Victim::Listener}) {
            if (setting.hearer == Hearer::Hook && victim == Victim::Listener) continue;
            const ChildResult r = RunInChild(
                [&] {
                    stagetest::CheckScreens() = true;
                    Game game(setting.kind, setting.hearer, victim, row);
                    if (!game.Play(row.action)) std::_Exit(3);
                },
                60000);
            EXPECT_TRUE(r.exited && r.status == 0)
                << row.name << ", deleting " << Name(victim) << ": "
                << (r.exited ? (r.status == 3 ? "the report never came" : "exit status " + std::to_string(r.status))
                             : "signal " + std::to_string(r.status))
                << "\n"
                << r.err.substr(0, 2500);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogDeletedByGame,
                         ::testing::Values(Setting{Kind::Plain, Hearer::Listener}, Setting{Kind::Plain, Hearer::Hook},
                                           Setting{Kind::Image, Hearer::Listener},
                                           Setting{Kind::Image, Hearer::Hook}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return std::string(info.param.kind == Kind::Image ? "ImageDialog" : "PlainDialog") +
                                    (info.param.hearer == Hearer::Hook ? "Hooks" : "Listener");
                         });

}  // namespace
