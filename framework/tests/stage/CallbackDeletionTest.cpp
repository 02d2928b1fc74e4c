// A game ends a level or closes a dialog the obvious way: it deletes the object from inside
// the callback that told it to. Each row is one such game, written as a game writes it (a
// script, a listener, real frames through the screen), run in a process of its own: it
// must end without a memory error, and the game must have seen what it waited for.
#include "InputFixtures.h"

#include "app/AppTestGame.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/Dimension.h"
#include "media/Image.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberButton.h"
#include "stage/CueListener.h"
#include "stage/DialogListener.h"
#include "stage/Script.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>
#include <string>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {


// A sheet of four 40x20 cells (normal, pressed, over, disabled) on a canvas of its own.
struct ButtonPicture {
    // The picture is filled with one opaque green, so all four cells look alike; the rows need a
    // button that can be hit, not one whose states can be told apart.
    ButtonPicture() : canvas(160, 20, nullptr), image(&canvas) { canvas.Clear(Color(0, 200, 0, 255)); }
    // Must stay declared before image: members are built in declaration order, and image takes
    // this canvas's address.
    Canvas canvas;
    Image image;
};

// The game's level screen: a script that owns its level cast and the next one.
class LevelScript : public Script, public CueListener, public ButtonListener {
public:
    // Puts both the level cast and this script on the screen, so frames reach DoState() in the
    // derived games without further setup.
    LevelScript(GameStage& stage) : Script(stage.clock), stage(stage) {
        level = new Cast(stage.screen, stage.screen->GetFadeCanvas());
        next = new Cast(stage.screen, stage.screen->GetFadeCanvas());
        stage.screen->SetCast(level);
        stage.screen->SetScript(this);
    }
    // Cleans up after any ending. After CloseScreen() the screen pointer is null and the unhooking
    // is skipped; after EndLevel() level is null and deleting it does nothing. Otherwise the
    // script is taken off the screen before its casts go.
    ~LevelScript() override {
        if (stage.screen != nullptr) stage.screen->SetScript(nullptr);
        delete level;
        delete next;
    }
    using CueListener::Cue;
    // Ending the level: its cast goes, the next one is shown.
    void EndLevel() {
        // The cast is deleted while the screen still shows it, and only then replaced. That order
        // is what the rows exercise, so don't move SetCast() ahead of it.
        delete level;
        level = nullptr;
        stage.screen->SetCast(next);
        ended = true;
    }
    // Ending the game: the screen goes.
    void CloseScreen() {
        delete stage.screen;
        // stage is a reference, so this null is seen by the destructor and by every later check of
        // stage.screen; without it the screen would be used after its end.
        stage.screen = nullptr;
        ended = true;
    }
    GameStage& stage;
    Cast* level = nullptr;
    Cast* next = nullptr;
    bool ended = false;
};

struct Row {
    const char* order;
    // Runs inside the child process, so whatever it leaves damaged or undeleted cannot reach the
    // next row.
    std::function<bool()> game;  // true when the game saw what it waited for
};

// How the dialog ends, and which report its listener deletes it in.
enum class Closing { ClickThenClicked, ClickThenDetached, EscapeThenClicked, TimeUp };

// Shows a dialog, sends the input that the closing calls for, and runs on. The result is true only
// if the listener's Close() ran, since nothing else clears the pointer.
bool DialogListenerDeletesItsDialog(Closing closing) {
    GameStage stage;
    ButtonPicture picture;
    // All three reports arrive here, but only the one named by "in" deletes the dialog. The others
    // pass by, so each row deletes at exactly one point of the closing sequence.
    struct Closer : DialogListener {
        void DialogButtonClicked(int, int, int) override {
            if (in == "clicked") Close();
        }
        void DialogDetached(int) override {
            if (in == "detached") Close();
        }
        void DialogTimesUp(int) override {
            if (in == "time up") Close();
        }
        void Close() {
            delete dialog;
            dialog = nullptr;
        }
        std::string in;
        CastMemberDialog* dialog = nullptr;
    } listener;
    // Both "clicked" closings share one report and differ only in the input sent below: a mouse
    // click or the Escape key.
    listener.in = closing == Closing::ClickThenDetached ? "detached" : closing == Closing::TimeUp ? "time up" : "clicked";
    listener.dialog = new CastMemberDialog(stage.screen->GetCast(), 7, nullptr, &listener);
    DialogItem* button = listener.dialog->AddButton(&picture.image, 20, 20, 5, 0);
    listener.dialog->SetEscKeyItem(button);
    // Only TimeUp passes 800; the other closings pass 0 and are ended by input.
    listener.dialog->Show(0, closing == Closing::TimeUp ? 800 : 0, 100, 100, false);
    stage.Run(400);
    // TimeUp sends nothing. The click adds the 100, 100 given to Show() to the button's own
    // position, then 10 more to land inside the 40x20 cell.
    if (closing == Closing::EscapeThenClicked)
        stage.screen->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27);
    else if (closing != Closing::TimeUp)
        stage.Click(100 + button->GetX() + 10, 100 + button->GetY() + 10);
    stage.Run(2000);
    return listener.dialog == nullptr;
}

// What a click on the button deletes.
enum class Doomed { TheButton, TheCast, TheScreen };

// Clicks a button whose listener deletes the button, its cast or the whole screen while the click
// is still being delivered.
bool ButtonDeletes(Doomed doomed) {
    GameStage stage;
    ButtonPicture picture;
    struct Game : LevelScript {
        using LevelScript::LevelScript;
        void ButtonClicked(int, int) override {
            if (doomed == Doomed::TheButton) {
                delete quit;
                quit = nullptr;
                // Set by hand here, because only EndLevel() and CloseScreen() set it themselves.
                ended = true;
            } else {
                doomed == Doomed::TheScreen ? CloseScreen() : EndLevel();
            }
        }
        Doomed doomed = Doomed::TheCast;
        CastMemberButton* quit = nullptr;
    };
    Game* game = new Game(stage);
    game->doomed = doomed;
    stage.Run(40);
    game->quit = new CastMemberButton(game->level, &picture.image, 3, 50, 50, 5);
    game->quit->SetButtonListener(game);
    stage.Run(40);
    // The button stands at 50, 50 with 40x20 cells, so 60, 60 is 10 pixels inside it both ways.
    stage.Click(60, 60);
    stage.Run(100);
    // Copied out first, because the flag is a member of the game deleted on the next line.
    const bool ended = game->ended;
    delete game;
    return ended;
}

// State 1 starts the fade with the game as its listener, and the fade's cue then ends the level or
// the screen.
bool FadeOutCueDeletes(bool theScreen) {
    GameStage stage;
    struct Game : LevelScript {
        using LevelScript::LevelScript;
        void DoState(int state) override {
            if (state == 1) stage.screen->FadeOut(100, this, false);
        }
        void Cue(CastMember*, int kind, int) override {
            if (kind != 8) return;
            if (closeScreen) {
                CloseScreen();
                // Must return here: stage.screen is null now, and the FadeIn() below would go
                // through it.
                return;
            }
            EndLevel();
            // Passes no listener, so this second fade reports nothing back to the game.
            stage.screen->FadeIn(100, nullptr, false);
        }
        bool closeScreen = false;
    };
    Game* game = new Game(stage);
    game->closeScreen = theScreen;
    new Probe(game->level, 10, 10, 20, 20, 5);
    game->ChangeState(1);
    stage.Run(400);
    const bool ended = game->ended;
    delete game;
    return ended;
}

// Deletes the sprite, or its whole cast, from the cue that the sprite itself raised.
bool TimeCueDeletes(bool theSprite) {
    GameStage stage;
    struct Game : LevelScript {
        using LevelScript::LevelScript;
        void Cue(CastMember* member, int kind, int) override {
            if (kind != 2) return;
            if (!deleteSprite) {
                EndLevel();
                return;
            }
            delete member;
            ended = true;
        }
        bool deleteSprite = false;
    };
    Game* game = new Game(stage);
    game->deleteSprite = theSprite;
    stage.Run(40);
    auto* clock = new CastMember(game->level, 10, 10, 5);
    clock->SetDimensions(20, 20);
    // With priorities 6, 5 and 4 the cue comes in the middle of the walk: one neighbour has been
    // animated and one is still to come when the sprite or cast vanishes.
    new Probe(game->level, 40, 10, 20, 20, 6);  // animated before the sprite (further back)
    new Probe(game->level, 70, 10, 20, 20, 4);  // and one after it
    clock->SetCueListener(game);
    clock->SetTimeCue(100);
    stage.Run(300);
    const bool ended = game->ended;
    delete game;
    return ended;
}

// The screen is deleted from inside a call to its own script. The script outlives it and is
// deleted afterwards by this function.
bool ScriptDeletesItsScreen() {
    GameStage stage;
    struct Game : LevelScript {
        using LevelScript::LevelScript;
        void DoState(int state) override {
            if (state == 1) CloseScreen();
        }
    };
    Game* game = new Game(stage);
    game->ChangeState(1, 100);
    stage.Run(300);
    const bool ended = game->ended;
    delete game;
    return ended;
}

// Uses a whole TestGame, because the script belongs to a screen nested in a sprite of the primary
// screen. Deleting the sprite from DoState() pulls that inner screen from under the running
// script.
bool NestedScriptDeletesItsHost() {
    apptest::WriteFontsConfig();
    auto app = std::make_unique<apptest::TestGame>();
    // A failed start returns false, so the row fails instead of passing without having run.
    if (!app->OnInit(0, nullptr)) return false;
    struct Panel : Script {
        explicit Panel(GameTime* clock) : Script(clock) {}
        void DoState(int state) override {
            if (state != 1) return;
            delete host;  // the panel's own screen goes with its sprite
            host = nullptr;
        }
        CastMemberAnimationManager* host = nullptr;
    };
    auto* host = new CastMemberAnimationManager(app.get(), app->primaryManager->GetCast(), Dimension(200, 100), 50,
                                                50, 3, true);
    host->Show();
    // Lives on this function's stack, so it survives the host it deletes and its host pointer can
    // still be read at the end.
    Panel panel(host->GetSecondaryAnim()->GetClock());
    panel.host = host;
    host->GetSecondaryAnim()->SetScript(&panel);
    panel.ChangeState(1, 50);
    // Forty waits of at least 5 ms make 200 ms or more, well past the 50 given to ChangeState(),
    // so frames also run after the host is gone.
    for (int i = 0; i < 40; ++i) {
        SDL_Delay(5);
        app->DoIt();
    }
    return panel.host == nullptr;
}

}  // namespace

TEST(CallbackDeletion, EveryOrderEndsCleanly) {
    const Row rows[] = {
        {"a dialog's listener deletes the dialog in DialogButtonClicked (a click)",
         [] { return DialogListenerDeletesItsDialog(Closing::ClickThenClicked); }},
        {"a dialog's listener deletes the dialog in DialogDetached (a click)",
         [] { return DialogListenerDeletesItsDialog(Closing::ClickThenDetached); }},
        {"a dialog's listener deletes the dialog in DialogButtonClicked (Escape)",
         [] { return DialogListenerDeletesItsDialog(Closing::EscapeThenClicked); }},
        {"a dialog's listener deletes the dialog in DialogTimesUp",
         [] { return DialogListenerDeletesItsDialog(Closing::TimeUp); }},
        {"ButtonClicked deletes the button", [] { return ButtonDeletes(Doomed::TheButton); }},
        {"ButtonClicked deletes the cast holding the button", [] { return ButtonDeletes(Doomed::TheCast); }},
        {"ButtonClicked deletes the screen holding the button", [] { return ButtonDeletes(Doomed::TheScreen); }},
        {"the fade-out cue deletes the cast it showed and shows the next", [] { return FadeOutCueDeletes(false); }},
        {"the fade-out cue deletes the screen", [] { return FadeOutCueDeletes(true); }},
        {"a sprite's time cue deletes the sprite", [] { return TimeCueDeletes(true); }},
        {"a sprite's time cue deletes the cast holding the sprite", [] { return TimeCueDeletes(false); }},
        {"a screen's script deletes its screen in DoState", ScriptDeletesItsScreen},
        {"a nested screen's script deletes its host sprite", NestedScriptDeletesItsHost},
    };
    for (const Row& row : rows) {
        // Status 3 means the game ran through but never saw its callback. _Exit() leaves at once,
        // without running destructors or exit handlers.
        const ChildResult r = RunInChild([&row] {
            if (!row.game()) std::_Exit(3);
        });
        // Both parts are needed: a child killed by a signal has not exited, and its status is then
        // printed as the signal number.
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.order << ": " << (r.exited ? "exit status " : "signal ") << r.status << "\n"
            << r.err.substr(0, 3000);
    }
}
