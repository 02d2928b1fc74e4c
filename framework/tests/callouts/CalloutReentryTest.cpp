// Every call into game code where the game acts, entered again from inside itself: one row
// per call-out of docs/callouts.md, generated from it. Inside the call the game gives the
// command that led to the call once more, or its opposite (a pause inside the pause, a
// fade inside its fade's cue, a transition started again from its own cue, a dialog shown
// from inside its showing), and gives it again in every call that follows, as a game's
// code does. The library either does the work or ignores the command with a defined
// answer; the row fails when the call recurses without end, when the child dies or stops
// on an assertion, or when the call never came. Each row runs in a child process.
//
// A new row of the inventory fails here until Reentries() says what a game commands
// inside it.
#include "Inventory.h"

#include "app/AppTestGame.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/ConfigFile.h"
#include "foundation/Timer.h"
#include "foundation/TimerListener.h"
#include "foundation/WatchedPtr.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberTextInput.h"
#include "stage/DialogListener.h"
#include "stage/KeyListener.h"
#include "stage/MouseMoveListener.h"
#include "stage/ScreenTransitionCrossFade.h"
#include "stage/InputFixtures.h"
#include "stage/TextFixtures.h"
#include "support/GameHooks.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace stagetest;
using namespace callouts;
using tyvo::test::ChildResult;
using tyvo::test::EveryListener;
using tyvo::test::HookedButton;
using tyvo::test::HookedDialog;
using tyvo::test::RunInChild;

namespace {

// ---- What the game does inside the call: the same command again, or its opposite --------

// A call entered again this deep inside itself is taken for a recursion without end.
constexpr int kTooDeep = 8;
// The game gives its command in this many calls; the calls after it are only counted (a
// queued command comes back every frame, and a row must end).
constexpr int kCommands = 12;

// State of the one row being played, filled in by steps: the test sets callout, constructors of
// the game's objects add themselves to mains, Give() sets again and outerOnly, and the trigger
// sets armed last. Again() then does the counting and the test reads calls at the end. A call that
// comes only before armed is set leaves no trace, and such a row ends as "the call never came".
struct Armed {
    std::string callout;          // "Class::Method" of the row
    std::function<void()> again;  // the game's command, given by the trigger
    // The command hands the call straight back (a dispatch of the same event, a frame):
    // doing the work means calling the game again, so the game gives it only from the
    // outer call, as a game that knows it would.
    bool outerOnly = false;
    // Addresses are only compared, never followed, so an entry may stay here after its object has
    // been deleted.
    std::set<const void*> mains;  // the row's own objects: calls made on the others do not count
    bool armed = false;           // set once the game is built: calls while building do not count
    int calls = 0;
    int depth = 0;  // calls of the row's call-out in progress
};
// One instance for the process. The test reaches it only inside RunInChild, so each row starts
// with no calls, depth 0 and no objects registered, whatever the row before it did.
Armed& Row() {
    static Armed armed;
    return armed;
}

// Called from every hook of the game, last: each call of the row's call-out, made on one
// of the row's own objects, gives the game's command right there.
void Again(const char* callout, const void* who) {
    // The hooks of listener, sprite, dialog, script and application all end here with their own
    // "Class::Method" text. That text must equal the row's callout letter for letter, or the call
    // is passed over without a word and the row fails for want of a call.
    Armed& a = Row();
    if (!a.armed || a.mains.count(who) == 0 || a.callout != callout) return;
    // Counted before the limits below are looked at, so a call that gives no command still proves
    // that the call-out came.
    ++a.calls;
    // depth grows only around a command, so it tells how many commands are nested. If each command
    // leads straight back here, calls 1 to 8 run at depths 0 to 7 and the ninth finds depth 8 and
    // ends the child. This works because kCommands (12) is not below kTooDeep (8): with a budget
    // of 5 the commands would run out at depth 5 and an endless recursion would look like a
    // defined answer.
    if (a.depth >= kTooDeep) {
        std::fprintf(stderr, "recursed without end: %s entered again %d deep\n", callout, a.depth);
        // _Exit leaves at once, without unwinding the nested calls or destroying the World on the
        // stack, either of which could run more game code. The status 7 reaches the parent as the
        // reason for the failure.
        std::_Exit(7);
    }
    // With outerOnly the nested call is still counted but commands nothing, so depth never passes
    // 1 and the limit above cannot be reached. An empty again is allowed and makes the row a plain
    // count.
    if (!a.again || a.calls > kCommands || (a.outerOnly && a.depth > 0)) return;
    ++a.depth;
    // A copy is run, so the function object and its captures live until the command returns even
    // if Give() replaces Row().again meanwhile.
    const std::function<void()> command = a.again;
    command();
    --a.depth;
}


// A game object listening to everything a game can listen to.
class GameListener : public EveryListener {
public:
    // main decides whether calls on this listener count. Receivers() builds a second one with
    // false, which takes its place among the receivers without touching the row's count. The
    // default area covers the point 210, 210 where DragAndDrop() lets go, and lies clear of the
    // sprite at 100, 100.
    explicit GameListener(bool main, Rectangle area = Rectangle(180, 180, 80, 80)) : EveryListener(area) {
        if (main) Row().mains.insert(this);
    }
    // The base class reports its listener methods through this one function with the call-out's
    // name, so one override serves every listener row. The member and the number that come with it
    // are not needed to match a row.
    void Heard(const char* callout, CastMember*, int) override { Again(callout, this); }
};

// A sheet of four 40x20 cells (normal, pressed, over, disabled) on a canvas of its own,
// with an alpha channel whatever the window's format.
struct Picture {
    Picture() : canvas(160, 20, PerPixelFormat), image(&canvas) { canvas.Clear(Color(0, 200, 0, 255)); }
    // Must stay declared before image: members are built in this order, image is built on this
    // canvas's address, and it is destroyed first on the way out.
    Canvas canvas;
    Image image;
};

// A game's sprite: a button that reacts in every hook a sprite has.
class GameSprite : public HookedButton<Again> {
public:
    // Hooks of the base report to Again through the template argument. main is false for the two
    // neighbours MakeSprite() adds; they receive what the whole cast receives, a pause for
    // instance, and would otherwise be counted beside the sprite under test.
    GameSprite(Cast* cast, Image* image, int x, int y, int priority, bool main)
        : HookedButton(cast, image, 3, x, y, priority) {
        if (main) Row().mains.insert(this);
    }
    // On a sheet of four frames of its own, for a sprite that loops.
    GameSprite(Cast* cast, int x, int y, int priority)
        : HookedButton(cast, 3, x, y, priority, new ImageResource(4, 1, 40, 20, nullptr, false)) {
        Row().mains.insert(this);
    }
};

// A game's dialog class, reacting in its own hooks.
class GameDialog : public HookedDialog<Again> {
public:
    // The dialog and its listener are both registered. Rows that share a body, such as
    // DialogListener::DialogDetached and CastMemberDialog::DialogDetached, are told apart by the
    // class in the call-out's name alone.
    GameDialog(Cast* cast, DialogListener* listener) : HookedDialog(cast, 7, nullptr, listener) {
        Row().mains.insert(this);
    }
};

struct World;
// Set first in World's constructor and cleared last in its destructor. It exists for GameScript's
// destructor, which has no other way to the screen; null means there is no world to detach from.
World* g_world = nullptr;

// A screen's script.
class GameScript : public Script {
public:
    explicit GameScript(GameTime* clock) : Script(clock) { Row().mains.insert(this); }
    // Defined below World, because its body needs the complete type.
    ~GameScript() override;
    void DoState(int state) override {
        Script::DoState(state);
        // State 0 is passed over, so what counts is the state the row asks for with ChangeState(1,
        // 50).
        if (state != 0) Again("Script::DoState", this);
    }
    void DoScript(unsigned int now) override {
        Script::DoScript(now);
        // Early frames, up to a script time of 200, are not counted. A row for this call-out has
        // to run past that point, or it ends with no call at all.
        if (now > 200) Again("Script::DoScript", this);
    }
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short c, bool alnum) override {
        // The base answers first and its answer is kept in a local. Whatever the command inside
        // Again() does to the script's state, the caller gets the answer to the key it sent, and
        // no member is read after the command.
        const bool r = Script::KeyDown(key, mod, c, alnum);
        Again("Script::KeyDown", this);
        return r;
    }
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short c, bool alnum) override {
        const bool r = Script::KeyUp(key, mod, c, alnum);
        Again("Script::KeyUp", this);
        return r;
    }
    void UserActivity(int x, int y, unsigned int ticks) override {
        Script::UserActivity(x, y, ticks);
        Again("Script::UserActivity", this);
    }
};

// A game's application.
class GameApp : public apptest::TestGame {
public:
    GameApp() { Row().mains.insert(this); }
// Writes one override for each entry of the hook list: the base's version runs with the same
// arguments, then the call is reported. args brings its own parentheses, hence no brackets after
// name. The text is always "EventHandler::" plus the name, since the inventory lists these hooks
// under that class and not under the application's.
#define TYVO_HOOK(name, params, args)        \
    void name params override {              \
        apptest::TestGame::name args;        \
        Again("EventHandler::" #name, this);   \
    }
    TYVO_EVENT_HANDLER_HOOKS(TYVO_HOOK)
#undef TYVO_HOOK
    bool FilterEvent(SDL_Event* e) override {
        // Written by hand because it returns a value, which the macro's void form cannot pass on.
        const bool r = apptest::TestGame::FilterEvent(e);
        Again("EventHandler::FilterEvent", this);
        return r;
    }
    void OnEvent(SDL_Event* e) override {
        // The base hands the event to the EventHandler hooks, so for those rows Again() is reached
        // inside this call, and the command enters OnEvent a second time from there. The report on
        // the next line matters only to the row for OnEvent itself.
        apptest::TestGame::OnEvent(e);
        Again("Application::OnEvent", this);
    }
    void OnIdle(unsigned int ms) override {
        apptest::TestGame::OnIdle(ms);
        Again("Application::OnIdle", this);
    }
    bool OnInit(int argc, char** argv) override {
        // AppLoop() arms before the application starts, so this call can count there. AppEvent()
        // calls OnInit() before arming, so there it does not.
        const bool r = apptest::TestGame::OnInit(argc, argv);
        Again("Application::OnInit", this);
        return r;
    }
    void OnExit() override {
        apptest::TestGame::OnExit();
        Again("Application::OnExit", this);
    }
    void DoIt() override {
        apptest::TestGame::DoIt();
        Again("Application::DoIt", this);
    }
};

// ---- The game world a trigger builds -----------------------------------------------------

// The sprite's place, and a place away from it (the receivers' area).
constexpr int kX = 100, kY = 100, kAwayX = 200, kAwayY = 200;

// The game a trigger builds on the stage's screen: its level's cast shown, a spare cast to
// show once the level goes, and what the row asks for.
struct World : GameStage {
    // Both casts belong to the same screen and fade canvas, but only level is shown. spare exists
    // from the start so that a command can move a sprite into another cast in the middle of a call
    // without building anything there.
    World() {
        g_world = this;
        level = new Cast(screen, screen->GetFadeCanvas());
        spare = new Cast(screen, screen->GetFadeCanvas());
        screen->SetCast(level.get());
        Run(40);
    }
    // Order is the rule here. The timer goes before the screen and the listener it was given, the
    // script while the screen still exists because its destructor asks the screen about itself,
    // and the casts before their screen. picture and animation are members, so they are destroyed
    // after this body and outlast the casts and sprites that use them.
    ~World() {
        // What the game still holds when it ends, in the order a game lets go of it.
        delete timer;
        delete script;
        delete listener;
        delete otherListener;
        // level and spare are watched, not owned by the pointer, so they are deleted by hand. If a
        // cast is already gone the pointer yields null and the delete does nothing.
        delete level.get();
        delete spare.get();
        delete screen;
        // screen is inherited, and GameStage's destructor still runs after this body; it must find
        // null and not the address of a deleted screen.
        screen = nullptr;
        // A font that was made also means that TTF_Init() was called, so this one test covers
        // both. The font is closed first, since SDL_ttf must still be up when a font is closed,
        // and only after the casts, whose text members were given it.
        if (font != nullptr) {
            delete font;
            TTF_Quit();
        }
        // Last, because deleting the script above still reads it.
        g_world = nullptr;
    }

    // The press is queued, and Run() lets frames pass so that it is handled before the caller's
    // next step. The helpers below work alike. They belong in a row's body; a command given inside
    // a call queues its input on the screen directly and runs no frames.
    void Press(int x, int y) {
        if (screen) screen->MouseDown(x, y, 1);
        Run(40);
    }
    void Release(int x, int y) {
        if (screen) screen->MouseUp(x, y, 1);
        Run(40);
    }
    void Drag(int x, int y) {
        if (screen) screen->MouseDrag(x, y);
        Run(40);
    }
    void Move(int x, int y) {
        if (screen) screen->MouseMove(x, y);
        Run(40);
    }
    void Click(int x, int y) {
        // The qualified name is needed: a bare Click would call this function again without end.
        // Commands use GameStage::Click for another reason, to queue the click without the 100 of
        // running that follows here.
        if (screen) GameStage::Click(x, y);
        Run(100);
    }
    // A press on the sprite carried away and dropped.
    void DragAndDrop() {
        Press(kX + 10, kY + 10);
        // With the sprite at 100, 100 the press is at 110, 110 and the four steps go to 135, 160,
        // 185 and 210 on both axes. The last step is the very point of the release, so the drop
        // happens where the pointer already is.
        for (int step = 1; step <= 4; ++step) Drag(kX + 10 + step * 25, kY + 10 + step * 25);
        Release(kAwayX + 10, kAwayY + 10);
        // Time for what follows the drop, such as the glide home or further drops queued by the
        // row's command.
        Run(400);
    }
    void Key(SDLKey key, unsigned short unicode) {
        if (screen) screen->KeyDown(key, KMOD_NONE, unicode);
        // Tested again, because a key is handled inside KeyDown() and the game's code has already
        // run by now.
        if (screen) screen->KeyUp(key, KMOD_NONE, unicode);
        Run(40);
    }

    // The game's sprite (self), and two more of the same cast around it in the walk
    // (other): one nearer the front, one further back, both away from the pointer.
    GameSprite* MakeSprite(bool onSheet = false) {
        // The sheet form registers itself as the row's object without being asked; the picture
        // form is told to by its last argument. World deletes none of the three sprites itself:
        // they are built into level, and sprite and others only watch them.
        sprite = onSheet ? new GameSprite(level.get(), kX, kY, 5) : new GameSprite(level.get(), &picture.image, kX, kY, 5, true);
        // Priorities 4 and 6 put one neighbour on either side of the sprite's 5, so when a command
        // changes the cast during a walk over its members there is a member before the sprite and
        // one after it. At x 500 and 600, y 400, none of the rows' pointer positions falls on
        // them.
        others[0] = new GameSprite(level.get(), &picture.image, 500, 400, 4, false);
        others[1] = new GameSprite(level.get(), &picture.image, 600, 400, 6, false);
        Run(40);
        return sprite.get();
    }
    GameListener* MakeListener() {
        // To be called once in a World: the destructor deletes only the listener held here.
        // MakeTimer() calls it too, so a timer row must not make its own.
        listener = new GameListener(true);
        return listener;
    }
    Font* TheFont() {
        // Made on first use, so rows without text never start SDL_ttf. The engine has to be up
        // before a Font is opened, and later calls return the same font, which World keeps until
        // its end.
        if (font == nullptr) {
            TTF_Init();
            font = new Font(kFontFile, 16);
        }
        return font;
    }
    // A shown dialog with a button (id 5) that Return and Escape press, or with a check box
    // (id 6) alone; dialogListener hears it.
    GameDialog* MakeDialog(DialogListener* dialogListener, int timeOut = 0, bool checkBox = false,
                           bool withSlider = false) {
        // Stored before Show() is called further down. In the DialogAttached row the call comes
        // from inside that Show(), and the command uses World's dialog pointer at once, so it must
        // be set by then. dialogListener may be null, as AttachListener() passes it.
        dialog = new GameDialog(level.get(), dialogListener);
        dialog->InitTextFont(TheFont(), Color(255, 255, 255, 255), 0, Color(0, 0, 0, 255));
        if (withSlider)
            slider = dialog->AddSlider(&picture.image, &picture.image, &picture.image, 50, false, 0, 20, 60, 9);
        if (checkBox) {
            // With a check box there is no button, and button stays null; without one, box stays
            // null. A row must therefore pair ClickBox() with checkBox set and ClickButton() with
            // it clear.
            box = dialog->AddCheckBox("box", 20, 20, 6, false, 8, true, &picture.image);  // reports at once
        } else {
            button = dialog->AddButton(&picture.image, 20, 20, 5, 0);
            // Return and Escape both lead to the one button until PressOk() gives Return to
            // another.
            dialog->SetEscKeyItem(button);
            dialog->SetEnterKeyItem(button);
        }
        dialog->Show(0, timeOut, 300, 200, false);  // away from the sprite
        // The dialog has time to appear before the caller goes on. WithDialog() arms only after
        // this, so the showing does not count there. A time-out has to be longer than this run to
        // end inside the armed part: the rows use 800 against the 400 here.
        Run(400);
        return dialog.get();
    }
    // A click on an item where the shown dialog has put it.
    void ClickButton() {
        // Item positions are relative to the dialog, so the two are added, and 10 more lands
        // inside the button. The dialog is tested because a click may come after it has gone.
        if (dialog) Click(dialog->GetX() + button->GetX() + 10, dialog->GetY() + button->GetY() + 10);
        // Long enough for the click, the closing and the further rounds the command sets off
        // inside it.
        Run(2000);
    }
    void ClickBox() {
        // The same sum as for the button, but only 5 in from the corner of the box.
        if (dialog) Click(dialog->GetX() + box->GetX() + 5, dialog->GetY() + box->GetY() + 5);
        Run(2000);
    }
    // Where a press takes the slider.
    int SliderX() const { return dialog->GetX() + slider->GetX() + 5; }
    int SliderY() const { return dialog->GetY() + slider->GetY() + 5; }
    // Return on an OK button (id and exit code 1): the dialog asks whether it may close, then
    // closes.
    void PressOk() {
        if (!dialog) return;
        // Added to a dialog already on the screen. SetEnterKeyItem() then moves Return from button
        // 5 to this one, so the key now leads to the closing, with ValidateCloseDialog and
        // DetachDialog on the way. Both rows use this body and differ only in which of the two
        // calls counts.
        DialogItem* ok = dialog->AddButton(&picture.image, 80, 20, 1, 1);
        dialog->SetEnterKeyItem(ok);
        Key(SDLK_RETURN, 13);
        Run(600);
    }
    // A press on the slider, held and let go.
    void PressSlider() {
        if (!dialog) return;
        // Read before the press, because the dialog may be gone once the game has acted inside
        // SliderStart; the release goes to the same place and only if the dialog still exists.
        const int x = SliderX(), y = SliderY();
        Press(x, y);
        if (dialog) Release(x, y);
        Run(400);
    }
    DialogItem* slider = nullptr;
    DialogItem* button = nullptr;  // the dialog's
    DialogItem* box = nullptr;

    Timer* MakeTimer() {
        MakeListener();
        // The listener is made first, since the timer takes it when it is built. The timer runs on
        // the stage's own clock, so it advances as Run() goes on, and World deletes it.
        timer = new Timer(&ownClock, 1, screen, listener);
        return timer;
    }
    GameScript* MakeScript() {
        // The script takes the screen's clock and is then set on the screen. World keeps the
        // pointer and deletes it; the script's destructor takes it off the screen.
        script = new GameScript(screen->GetClock());
        screen->SetScript(script);
        return script;
    }

    // Shared by the plain sprites, the dialog's items and the screen transition. As a member it is
    // destroyed after the destructor's body, when the casts that draw from it are gone.
    Picture picture;
    WatchedPtr<Cast> level, spare;
    // Watched because a command or the closing of a dialog may delete the object while the row is
    // still running; hence the tests of dialog before each use in the helpers above.
    WatchedPtr<GameSprite> sprite;
    WatchedPtr<GameSprite> others[2];
    WatchedPtr<GameDialog> dialog;
    // From here to font the pointers are plain and owned: what is put in them is deleted by
    // ~World() and by nothing else in a row.
    GameListener* listener = nullptr;
    GameListener* otherListener = nullptr;
    GameScript* script = nullptr;
    Timer* timer = nullptr;
    Font* font = nullptr;
    std::unique_ptr<ConfigFile> animation;  // a sprite's animation script; outlives the casts
};

GameScript::~GameScript() {
    // Detaches only if this script is still the screen's current one, so a script that has since
    // been replaced does not clear its successor. The first two tests cover a script destroyed
    // with no world, or after the screen has gone.
    if (g_world != nullptr && g_world->screen && g_world->screen->GetScript() == this)
        g_world->screen->SetScript(nullptr);
}

// ---- How a game makes each call happen, and what it commands inside ----------------------

using Trigger = std::function<void()>;

// One re-entrant row: what the game commands inside the call, and the game around it.
struct Reentry {
    // Only for the failure message, where it tells apart several rows of one call-out.
    std::string command;
    // Builds the game, gives the command, arms the row and makes the call happen. It is copied
    // around freely, so what it needs is captured by value and its World is built only when it
    // runs.
    Trigger run;
};

// Replaces the command and its flag together, so nothing of an earlier Give() remains. It does not
// arm the row: a trigger does that itself, at the point from which calls shall count.
void Give(std::function<void()> again, bool outerOnly = false) {
    Row().again = std::move(again);
    Row().outerOnly = outerOnly;
}

// A game whose application object makes the call; inside, the same event is handled again.
void AppEvent(const std::function<void(SDL_Event&)>& fill) {
    apptest::WriteFontsConfig();
    auto* app = new GameApp;
    // Called directly and before arming, so what OnInit() does leaves no mark on the row. Status 6
    // sets a game that could not start apart from a row that failed.
    if (!app->OnInit(0, nullptr)) std::_Exit(6);
    // Static, so the command can use it without a capture and its address holds for as long as the
    // child lives. It is cleared before fill sets the few fields that matter; the rest are zero.
    static SDL_Event e;
    e = SDL_Event{};
    fill(e);
    // The same event goes through OnEvent() from inside its own hook and leads straight back to
    // that hook, so it is given from the outer call only. The row then sees two calls for one
    // outer event: the first, and the one inside it.
    Give([app] { app->OnEvent(&e); }, true);
    Row().armed = true;
    app->OnEvent(&e);
    delete app;
    SDL_Quit();
}
Reentry Event(Uint8 type) {
    // For events whose hook is chosen by type alone; the remaining fields stay zero.
    return {"the same event handled again", [type] { AppEvent([type](SDL_Event& e) { e.type = type; }); }};
}
Reentry Active(Uint8 gain, Uint8 state) {
    // gain and state together choose the hook: SDL_APPINPUTFOCUS with gain 1 is for OnInputFocus
    // and with gain 0 for OnInputBlur. ResetScreenMode has a row with two state bits set at once.
    return {"the same event handled again", [gain, state] {
                AppEvent([gain, state](SDL_Event& e) {
                    e.type = SDL_ACTIVEEVENT;
                    e.active.gain = gain;
                    e.active.state = state;
                });
            }};
}
Reentry Button(Uint8 type, Uint8 button) {
    // type tells press from release and button tells which one, so six rows share this. The
    // position is the same for all of them.
    return {"the same event handled again", [type, button] {
                AppEvent([type, button](SDL_Event& e) {
                    e.type = type;
                    e.button.button = button;
                    e.button.x = 10;
                    e.button.y = 10;
                });
            }};
}
// The application's own loop runs the game; inside, the game raises an event again.
Reentry AppLoop() {
    return {"an event raised again", [] {
                apptest::WriteFontsConfig();
                auto* app = new GameApp;
                // The loop has to end by itself. The command keeps raising events, and without
                // this limit the child would run until it is timed out.
                app->quitAfter = 20;
                // Not limited to the outer call: SDL_PushEvent() copies the event into SDL's queue
                // and returns, so the event comes back in a later turn of the loop and not inside
                // this one.
                Give([] {
                    SDL_Event u{};
                    u.type = SDL_USEREVENT;
                    SDL_PushEvent(&u);
                });
                SDL_Event e{};
                e.type = SDL_USEREVENT;
                SDL_PushEvent(&e);
                // Armed before Execute(), unlike AppEvent(), because the rows for OnInit and
                // OnExit use this trigger too and their calls come at the two ends of the run.
                Row().armed = true;
                Application::Execute(0, nullptr);
                delete app;
                SDL_Quit();
            }};
}

using SpriteStep = std::function<void(World&, GameSprite*, GameListener*)>;

// With the game's sprite, its listener and two more sprites; again is the game's command.
Reentry Sprite(std::string command, SpriteStep again, SpriteStep body, bool outerOnly = false, bool onSheet = false) {
    return {std::move(command), [again, body, outerOnly, onSheet] {
                // Everything lives in this World, in the child. The command holds w by reference,
                // which is sound because body returns before w is destroyed.
                World w;
                GameSprite* s = w.MakeSprite(onSheet);
                GameListener* l = w.MakeListener();
                Give([&w, s, l, again] { again(w, s, l); }, outerOnly);
                // Set after sprites and listener are built and have had their first frames, so
                // that building does not count. Listeners are attached by body, after this point,
                // and a call made while attaching them would count.
                Row().armed = true;
                body(w, s, l);
            }};
}
// A looping sprite on its own sheet of four frames, with a frame list or without; the game
// gives its command each time the loop comes round. A command that stops the loop leaves
// the sprite at the frame it chose (stoppedAt, when not -1).
// A command that drops the picture leaves its sheet to the game, as a game replacing a
// button's picture would (dropsSheet): the sheet is deleted at the end.
Reentry Looping(std::string command, bool onList, std::function<void(GameSprite*)> again, int stoppedAt = -1,
                bool dropsSheet = false) {
    return Sprite(std::move(command), [again](World&, GameSprite* s, GameListener*) { again(s); },
                  [onList, stoppedAt, dropsSheet](World& w, GameSprite* s, GameListener*) {
                      // Fetched before the loop starts. After a command such as SetImage(nullptr)
                      // the sprite no longer leads to the sheet, and it could not be deleted
                      // below.
                      ImageResource* sheet = s->GetImage()->GetImageResource();
                      // Six steps over the sheet's four frames, there and back. With a list the
                      // loop walks positions in the list, without one the frames themselves, so a
                      // command that changes the list has something different to upset in each
                      // case.
                      if (onList) s->NewFrameSequence("0,1,2,3,2,1");
                      s->Loop(20, 6, 0, 0);
                      w.Run(1500);
                      if (dropsSheet) delete sheet;
                      // Not crashing is not enough for a stopped loop. After StopLooping(2), for
                      // example, the sprite must have looping off and stand at frame 2; were the
                      // interrupted step to go on and write its own next frame, the row would end
                      // here with status 9.
                      if (stoppedAt >= 0 && (s->GetLooping() || s->GetFrame() != stoppedAt)) {
                          std::fprintf(stderr, "the loop stopped at frame %d, looping %d; the game chose %d\n",
                                       s->GetFrame(), s->GetLooping(), stoppedAt);
                          std::_Exit(9);
                      }
                  }, false, true);
}
// A piece dragged far from home and dropped where nothing takes it: it glides back.
SpriteStep Glides() {
    return [](World& w, GameSprite* s, GameListener*) {
        // No receiver is added to the cast, so the drop at 210, 210 finds nobody and the sprite is
        // sent home. That move is what brings StartMoving.
        s->AllowDragging(true);
        s->MoveBackOnNoReceiver(true);
        w.DragAndDrop();
        w.Run(600);
    };
}
// The input commands a game gives: queued on the screen, handled by the next frame.
SpriteStep Clicks() {
    // GameStage::Click and not World's own, which would run frames inside the call being tested.
    return [](World& w, GameSprite*, GameListener*) { w.GameStage::Click(kX + 10, kY + 10); };
}
SpriteStep Moves(int x, int y) {
    // Rows pass a point 2 pixels from the body's own, such as 112 against 110: the command is a
    // real move that still stays on the same side of the sprite's edge.
    return [x, y](World& w, GameSprite*, GameListener*) { w.screen->MouseMove(x, y); };
}
SpriteStep Presses() {
    return [](World& w, GameSprite*, GameListener*) { w.screen->MouseDown(kX + 10, kY + 10, 1); };
}
SpriteStep Drags() {
    return [](World& w, GameSprite*, GameListener*) { w.screen->MouseDrag(kX + 40, kY + 40); };
}
SpriteStep Releases() {
    // The point where DragAndDrop() lets go, so the second release falls on the same receivers as
    // the first.
    return [](World& w, GameSprite*, GameListener*) { w.screen->MouseUp(kAwayX + 10, kAwayY + 10, 1); };
}
// A key is handled at once: the game presses it again from the outer call only.
SpriteStep Keys(SDLKey key, unsigned short unicode) {
    // Nothing here limits the nesting. A row that uses it has to pass outerOnly as true, or each
    // press would lead to the next until the depth limit ends the child.
    return [key, unicode](World& w, GameSprite*, GameListener*) {
        w.screen->KeyDown(key, KMOD_NONE, unicode);
        w.screen->KeyUp(key, KMOD_NONE, unicode);
    };
}
SpriteStep Pauses(bool pause) {
    return [pause](World& w, GameSprite*, GameListener*) { w.screen->PauseMode(pause, false); };
}
SpriteStep ScreenFades(bool in) {
    // The listener goes with each fade, so the end of the fade given inside a cue is cued as well
    // and the command comes round again, until its twelve times are used up.
    return [in](World& w, GameSprite*, GameListener* l) {
        if (in)
            w.screen->FadeIn(100, l, false);
        else
            w.screen->FadeOut(100, l, false);
    };
}
SpriteStep Frame() {
    // A whole frame inside a frame walks the cast again while the outer walk is still under way.
    // The row for Animate gives it from the outer call only.
    return [](World& w, GameSprite*, GameListener*) { w.screen->DoIt(); };
}

// What the cast's input catcher hears, a command given inside.
Reentry Catcher(std::string command, SpriteStep again, std::function<void(World&)> body, bool outerOnly = false) {
    return Sprite(std::move(command), std::move(again), [body](World& w, GameSprite*, GameListener* l) {
        // The row's listener becomes the catcher for the whole level, so it hears input whichever
        // sprite is under the pointer. This is done with the row already armed and before body
        // sends the first input.
        w.level->SetInputCatcher(l);
        body(w);
    }, outerOnly);
}
// A receiver of the game's (the listener), another one after it, and a drop on them.
Reentry Receivers(bool accepts) {
    return Sprite("the drop made again", Releases(), [accepts](World& w, GameSprite* s, GameListener* l) {
        l->accepts = accepts;
        // Not registered, so its answers do not count. It has the same default area as the first,
        // so the drop lies on both; it stands next in the list the cast is walking while the
        // command is given. World deletes it.
        w.otherListener = new GameListener(false);
        w.level->AddReceiver(l);
        w.level->AddReceiver(w.otherListener);
        s->AllowDragging(true);
        w.DragAndDrop();
    });
}
using WorldStep = std::function<void(World&)>;
Reentry WithDialog(std::string command, WorldStep again, WorldStep body, int timeOut = 0, bool checkBox = false,
                   bool outerOnly = false, bool withSlider = false) {
    return {std::move(command), [again, body, timeOut, checkBox, outerOnly, withSlider] {
                // The dialog is built and shown before the row is armed, so only what body sets
                // off is counted. The listener is always attached, also in the rows for the
                // dialog's own hooks.
                World w;
                w.MakeSprite();
                w.MakeDialog(w.MakeListener(), timeOut, checkBox, withSlider);
                Give([&w, again] { again(w); }, outerOnly);
                Row().armed = true;
                body(w);
            }};
}
WorldStep ShowsDialog(int timeOut = 0) {
    // The dialog is used untested: the command is given inside a call made about this very dialog,
    // when it still exists. The place is the one MakeDialog() showed it at.
    return [timeOut](World& w) { w.dialog->Show(0, timeOut, 300, 200, false); };
}
WorldStep ClicksButton() {
    return [](World& w) {
        // The position is worked out anew each time, from where the dialog is at that moment, and
        // the click is only queued.
        w.GameStage::Click(w.dialog->GetX() + w.button->GetX() + 10, w.dialog->GetY() + w.button->GetY() + 10);
    };
}
WorldStep ClicksBox() {
    return [](World& w) {
        w.GameStage::Click(w.dialog->GetX() + w.box->GetX() + 5, w.dialog->GetY() + w.box->GetY() + 5);
    };
}
WorldStep PressesKey(SDLKey key, unsigned short unicode) {
    // Handled at once like Keys(), and likewise to be given with outerOnly; TextInput() sets that
    // for its rows, the dialog rows pass it themselves.
    return [key, unicode](World& w) {
        w.screen->KeyDown(key, KMOD_NONE, unicode);
        w.screen->KeyUp(key, KMOD_NONE, unicode);
    };
}
Reentry AttachListener(std::string command, WorldStep again, WorldStep body) {
    return {std::move(command), [again, body] {
                World w;
                w.MakeSprite();
                // The listener hangs on the cast here and the dialog gets none of its own, so the
                // calls heard are those made to the cast's listener.
                w.level->SetDialogAttachListener(w.MakeListener());
                Give([&w, again] { again(w); });
                Row().armed = true;  // the dialog's attaching is the call
                w.MakeDialog(nullptr);
                body(w);
            }};
}
using TimerStep = std::function<void(World&, Timer*)>;
Reentry Timed(std::string command, TimerStep again, TimerStep body) {
    // Timer methods may call the listener before they return, so a command such as Start() inside
    // TimerStarted can nest directly. These rows leave outerOnly off on purpose of the test: a
    // library that always calls back is caught by the depth limit.
    return {std::move(command), [again, body] {
                World w;
                Timer* t = w.MakeTimer();
                Give([&w, t, again] { again(w, t); });
                Row().armed = true;
                body(w, t);
            }};
}
using ScriptStep = std::function<void(World&, GameScript*)>;
Reentry Scripted(std::string command, ScriptStep again, ScriptStep body, bool outerOnly = false) {
    return {std::move(command), [again, body, outerOnly] {
                World w;
                // Gives the screen something under the pointer for the row that clicks; the key
                // and state rows do not use it.
                w.MakeSprite();
                GameScript* script = w.MakeScript();
                // Frames and keys lead straight back into the script, so those rows pass outerOnly
                // as true. A change of state and a queued click come back later and may be
                // commanded from each call.
                Give([&w, script, again] { again(w, script); }, outerOnly);
                Row().armed = true;
                body(w, script);
            }};
}
Reentry TextInput(std::string command, WorldStep again, WorldStep body) {
    return {std::move(command), [again, body] {
                World w;
                w.MakeSprite();
                auto* in = new CastMemberTextInput();
                // The font has to exist before the input is set up, and World keeps it until after
                // the level is deleted. The input is placed in the level and World holds no
                // pointer to it.
                in->Init(w.TheFont(), 200, 20);
                in->SetCast(w.level.get());
                in->Move(300, 100, true);
                // Attached and given a few frames before the row is armed, so only the keys that
                // body sends are counted.
                in->SetKeyListener(w.MakeListener());
                w.Run(40);
                Give([&w, again] { again(w); }, true);
                Row().armed = true;
                body(w);
            }};
}
// A screen transition of the game's, its end heard by the listener.
Reentry Transition() {
    // The command needs the transition itself, which exists only inside body, so an empty one is
    // passed here and replaced there. The row is armed all the while, but no cue can come before
    // Start().
    return Sprite("the transition started again", [](World&, GameSprite*, GameListener*) {},
                  [](World& w, GameSprite*, GameListener* l) {
                      ScreenTransitionCrossFade t(w.screen, &w.picture.image, 100, l);
                      // Held by reference to a local: t must live until all frames of the row have
                      // run, so it is declared in body before the command and the Run() that use
                      // it.
                      Give([&t] { t.Start(); });
                      t.Start();
                      // Started again in each of the game's turns; the last one runs to its
                      // end, and the screen ends fully shown.
                      w.Run(4000);
                      // Restarting from the cue must not leave the screen half faded. Anything but
                      // full alpha ends the child with status 8, though nothing crashed.
                      if (w.screen->GetMasterAlpha() != 255) {
                          std::fprintf(stderr, "the screen stayed at alpha %d\n", w.screen->GetMasterAlpha());
                          std::_Exit(8);
                      }
                  });
}

// Calls that cannot be made on a machine without an audio device.
const std::map<std::string, std::string>& Excluded() {
    // Keyed by the full name of the inventory's entry, with the reason as value, which the skipped
    // test prints. The test looks here before it looks in Reentries(), so a name listed here needs
    // no row there. Besides the sound calls it holds steps that need the whole shell and calls
    // that other tests play.
    static const std::map<std::string, std::string> excluded{
        {"CueListener::Cue (sound ended)", "a sound must end on a mixer channel: no audio device headless"},
        {"CueListener::ChangeStateSound", "a sound must end on a mixer channel: no audio device headless"},
        {"AppScript::PlayAsDialogClosed", "needs the whole shell on its way through the menu"},
        {"AnimatedAppScript::ProcessSpriteCommand", "needs the whole shell on its way through the splash"},
        {"AppScript::ShowURL", "needs the whole shell's menu and its notices"},
        {"AppScript::SetFullScreen", "needs the whole shell's menu and its options"},
        {"OptionsDialog::TellAFriendAccepted", "needs the whole shell's options and their tell-a-friend form"},
        {"PlayAsDialog::ScriptDeletedPlayer", "needs the whole shell's play-as dialog"},
        {"AnimatedAppScript::SetupSprites", "needs the whole shell on its way through the splash"},
        {"AnimatedAppScript::GetDefaultStuff", "needs the whole shell on its way through the splash"},
        {"AnimatedAppScript::ShowStuffAtFrame", "needs the whole shell on its way through the splash"},
        {"CastMember::Detach", "a dialog's own step off its cast's dialog level: played in DialogDeletedByGameTest.cpp"},
        {"Control::AddTo", "a build step, no command of the game's: played in CalloutStepDeathTest.cpp"},
        {"ControlAnimation::Animate", "a frame step, no command of the game's: played in CalloutStepDeathTest.cpp"},
        {"MessageHandler::OnMessage", "a message sent again is handled again at once: played in MessageHandlerTest.cpp"},
        {"MessageHandler::OnAddChild", "a step of a message's handling: played in CalloutStepDeathTest.cpp"},
        {"MessageHandler::OnRemoveChild", "a step of a message's handling: played in CalloutStepDeathTest.cpp"},
        {"AppScript::CreateSplashObjects", "needs the whole shell on its way to the menu"},
        {"AppScript::DeleteSplashObjects", "needs the whole shell on its way to the menu"},
        {"AppScript::CreateMenuObjects", "needs the whole shell on its way to the menu"},
        {"AppScript::CreateMenuAnimations", "needs the whole shell on its way to the menu"},
        {"AppScript::InitGame", "needs the whole shell going into a game"},
        {"AppScript::DestroyGame", "needs the whole shell leaving a game"},
        {"AppScript::StartMenuMusic", "needs the whole shell on its way to the menu"},
        {"AppScript::DetermineModeToEnterOnSaveGame", "needs the whole shell launching a saved game"},
        {"AppScript::HandleOptionalStartButtonBehavior", "needs the whole shell's menu"},
        {"AppScript::ShowOptions", "needs the whole shell's menu"},
        {"AppScript::ShowRules", "needs the whole shell's menu"},
        {"AppScript::ShowPlayAsDialog", "needs the whole shell's menu"},
        {"AppScript::ShowUpdaterDialog", "needs the whole shell's menu"},
    };
    return excluded;
}

// A text script on the sprite: it takes its text, then its justification.
void RestartTextScript(World& w, GameSprite* s, GameListener* l) {
    w.TheFont();  // the font engine is up, as in a game
    // Written to the child's current directory on each start, with the path of the test font
    // filled in.
    tyvo::test::WriteFile("text.cfg", std::string("[Init]\nText=hello\nFont=") + kFontFile +
                                          "\nFontSize=12\nJustify=2\n[State0]\n");
    // On a restart the new ConfigFile is complete before the assignment lets the earlier one go,
    // and the sprite is given the new one on the next line.
    w.animation = std::make_unique<ConfigFile>("text.cfg");
    s->StartNewAnimation(w.animation.get(), l, 0);
}
void TextScript(World& w, GameSprite* s, GameListener* l) {
    RestartTextScript(w, s, l);
    w.Run(100);
}

const std::map<std::string, std::vector<Reentry>>& Reentries() {
    // Wraps the common case of one row per call-out, where the command repeats what body did. It
    // goes through Sprite(), so outerOnly has the same meaning here.
    const auto same = [](SpriteStep again, SpriteStep body, bool outerOnly = false) {
        return std::vector<Reentry>{Sprite("the same command again", std::move(again), std::move(body), outerOnly)};
    };
    // Built once, on the first call, and keyed by the entry's full name, including what stands in
    // brackets. Building it runs no game: the triggers are only stored, and each runs later in a
    // child of its own.
    static const std::map<std::string, std::vector<Reentry>> rows{
        // Buttons and listeners of sprites.
        {"ButtonListener::ButtonClicked",
         {Sprite("the click made again", Clicks(), [](World& w, GameSprite* s, GameListener* l) {
             s->SetButtonListener(l);
             w.Click(kX + 10, kY + 10);
             w.Run(400);
         })}},
        {"ButtonListener::OnButtonOver",
         {Sprite("the pointer moved over it again", Moves(kX + 12, kY + 12), [](World& w, GameSprite* s, GameListener* l) {
             // Attached only to the sprite under test. The listener rows differ in which setter is
             // used here; the hooks of the sprite itself fire too but carry another class name and
             // do not count.
             s->SetButtonListener(l);
             w.Move(kX + 10, kY + 10);
             // The pointer ends at 500, 200, clear of the sprite, so the row covers leaving it as
             // well as entering it.
             w.Move(kAwayX + 300, kAwayY);
         })}},
        {"ButtonListener::OnMouseUp",
         {Sprite("the click made again", Clicks(), [](World& w, GameSprite* s, GameListener* l) {
             s->SetButtonListener(l);
             w.Click(kX + 10, kY + 10);
             w.Run(400);
         })}},
        {"CueListener::Cue (time cue)",
         same([](World&, GameSprite* s, GameListener*) { s->SetTimeCue(100); },
              [](World& w, GameSprite* s, GameListener* l) {
                  s->SetCueListener(l);
                  s->SetTimeCue(100);
                  w.Run(2000);
              })},
        {"CueListener::Cue (move ended)",
         same([](World&, GameSprite* s, GameListener*) {
                  // The cue is asked for anew with each move, before the move is given, in the
                  // command as in the body. From the second move on the sprite already stands at
                  // 200, 200, so the row also covers a move that has no way to go.
                  s->SetMoveCue();
                  s->MoveTo(kAwayX, kAwayY, 100, false, 0);
              },
              [](World& w, GameSprite* s, GameListener* l) {
                  s->SetCueListener(l);
                  s->SetMoveCue();
                  s->MoveTo(kAwayX, kAwayY, 100, false, 0);
                  w.Run(1000);
              })},
        {"CueListener::Cue (sprite fade)",
         same([](World&, GameSprite* s, GameListener* l) { s->FadeOut(0, 100, l); },
              [](World& w, GameSprite* s, GameListener* l) {
                  s->FadeOut(0, 100, l);
                  w.Run(1000);
              })},
        {"CueListener::Cue (scale or rotation)",
         same([](World&, GameSprite* s, GameListener* l) { s->ScaleTo(2.0f, 100, l, 2.0f); },
              [](World& w, GameSprite* s, GameListener* l) {
                  // When the command repeats this the sprite has already reached the scale, so the
                  // later rounds have nothing left to change and must still end in a cue or in
                  // none, but not in a loop without end.
                  s->ScaleTo(2.0f, 100, l, 2.0f);
                  w.Run(1000);
              })},
        {"CueListener::Cue (cycle ended)",
         same([](World&, GameSprite* s, GameListener*) {
                  s->SetCycleCue();
                  s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
              },
              [](World& w, GameSprite* s, GameListener* l) {
                  s->SetCueListener(l);
                  s->SetCycleCue();
                  s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
                  w.Run(1500);
              })},
        {"CueListener::CuePoint",
         same([](World& w, GameSprite* s, GameListener* l) { s->StartNewAnimation(w.animation.get(), l, 0); },
              [](World& w, GameSprite* s, GameListener* l) {
                  // The script needs a picture file it can load, so one of the sprite's size,
                  // 40x20, is made on the spot. What it shows does not matter.
                  SDL_Surface* pic = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 20, 32, 0xFF0000, 0xFF00, 0xFF, 0);
                  SDL_SaveBMP(pic, "cuepoint.bmp");
                  SDL_FreeSurface(pic);
                  tyvo::test::WriteFile("cuepoint.cfg", "[Init]\nImageFile=cuepoint.bmp\n[State0]\nCuePoint=8\n");
                  w.animation = std::make_unique<ConfigFile>("cuepoint.cfg");
                  // The command starts the same ConfigFile again and does not write a new one,
                  // unlike the text script's command, which replaces it each time.
                  s->StartNewAnimation(w.animation.get(), l, 0);
                  w.Run(1000);
              })},
        {"CueListener::Cue (screen fade)",
         {Sprite("the same fade again", ScreenFades(false),
                 [](World& w, GameSprite*, GameListener* l) {
                     w.screen->FadeOut(100, l, false);
                     w.Run(1000);
                 }),
          Sprite("the opposite fade", ScreenFades(true),
                 [](World& w, GameSprite*, GameListener* l) {
                     w.screen->FadeOut(100, l, false);
                     w.Run(1000);
                 }),
          Sprite("a fade in at full alpha, again from its own cue", ScreenFades(true),
                 [](World& w, GameSprite*, GameListener* l) {
                     // Nothing has faded the screen out before, so the fade has no distance to
                     // cover. A library that finished such a fade at once would cue from inside
                     // FadeIn(), and the command would nest; the depth limit watches for that.
                     w.screen->FadeIn(100, l, false);
                     w.Run(400);
                 }),
          Transition()}},
        {"DraggingListener::StartDragging",
         {Sprite("the press made again", Presses(), [](World& w, GameSprite* s, GameListener* l) {
             s->AllowDragging(true);
             s->SetDraggingListener(l);
             w.DragAndDrop();
         })}},
        {"DraggingListener::EndDragging",
         {Sprite("the release made again", Releases(), [](World& w, GameSprite* s, GameListener* l) {
             s->AllowDragging(true);
             s->SetDraggingListener(l);
             w.DragAndDrop();
         })}},
        {"DraggingListener::OnDrag",
         {Sprite("the drag made again", Drags(), [](World& w, GameSprite* s, GameListener* l) {
             s->AllowDragging(true);
             s->SetDraggingListener(l);
             w.DragAndDrop();
         })}},
        {"Receiver::ReceiverContains", {Receivers(true)}},
        {"Receiver::ReceiverAccepts", {Receivers(true)}},
        {"Receiver::ReceiverMoveEnded",
         same([](World&, GameSprite* s, GameListener*) { s->MoveTo(kAwayX, kAwayY, 100, false, 0); },
              [](World& w, GameSprite* s, GameListener* l) {
                  // Set on the sprite itself and not added to the cast: this call is about the end
                  // of a move, and no drop takes part in it.
                  s->SetReceiver(l);
                  s->MoveTo(kAwayX, kAwayY, 100, false, 0);
                  w.Run(1000);
              })},
        {"InputCatcher::NoReceiverAccepts",
         {Sprite("the drop made again", Releases(), [](World& w, GameSprite* s, GameListener* l) {
             // No receiver is added, so the drop is refused by everybody and the catcher is told.
             w.level->SetInputCatcher(l);
             s->AllowDragging(true);
             w.DragAndDrop();
         })}},
        {"RemoveListener::Remove",
         {Sprite("the member deleted again", [](World& w, GameSprite* s, GameListener*) { w.level->SafeDelete(s); },
                 [](World& w, GameSprite* s, GameListener* l) {
                     s->SetRemoveListener(l);
                     // The sprite may be gone once the frames below have run, so nothing after
                     // this line touches s. The command names the same member from inside its own
                     // removal.
                     w.level->SafeDelete(s);
                     w.Run(100);
                 })}},
        // What a cast sees, whoever takes it.
        {"InputCatcher::MouseDown", {Catcher("the press made again", Presses(), [](World& w) { w.Click(kX + 10, kY + 10); w.Run(400); })}},
        {"InputCatcher::MouseUp", {Catcher("the click made again", Clicks(), [](World& w) { w.Click(kX + 10, kY + 10); w.Run(400); })}},
        {"InputCatcher::MouseDrag", {Catcher("the drag made again", Drags(), [](World& w) { w.DragAndDrop(); })}},
        {"InputCatcher::MouseMove", {Catcher("the move made again", Moves(kX + 12, kY + 12), [](World& w) { w.Move(kX + 10, kY + 10); w.Run(400); })}},
        {"InputCatcher::MouseHover",
         {Catcher("the pointer moved again", Moves(kX + 12, kY + 12), [](World& w) {
             w.Move(kX + 10, kY + 10);
             // The pointer has to rest on the sprite before a hover is reported, hence the long
             // run without input.
             w.Run(3000);
         })}},
        {"InputCatcher::MouseHoverEnded",
         {Catcher("the pointer moved again", Moves(kAwayX + 302, kAwayY), [](World& w) {
             w.Move(kX + 10, kY + 10);
             w.Run(3000);
             // The end of a hover needs a hover first. The command then moves to 502, 200, also
             // off the sprite, so it does not begin another.
             w.Move(kAwayX + 300, kAwayY);
             w.Run(200);
         })}},
        {"InputCatcher::JoystickButtonDown",
         {Catcher("the button pressed again", [](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonDown(kX + 10, kY + 10, 1); },
                  [](World& w) { w.level->JoystickButtonDown(kX + 10, kY + 10, 1); w.Run(40); }, true)}},
        {"InputCatcher::JoystickButtonUp",
         {Catcher("the button let go again", [](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonUp(kX + 10, kY + 10, 1); },
                  [](World& w) { w.level->JoystickButtonUp(kX + 10, kY + 10, 1); w.Run(40); }, true)}},
        {"InputCatcher::JoystickTriggerMove",
         {Catcher("the trigger moved again", [](World& w, GameSprite*, GameListener*) { w.level->JoystickTriggerMove(1, 0, 0, 1); },
                  [](World& w) { w.level->JoystickTriggerMove(1, 0, 0, 1); w.Run(40); }, true)}},
        {"InputCatcher::JoystickMove",
         {Catcher("the stick moved again", [](World& w, GameSprite*, GameListener*) { w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1); },
                  [](World& w) { w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1); w.Run(40); }, true)}},
        {"InputCatcher::KeyDown", {Catcher("the key pressed again", Keys(SDLK_a, 'a'), [](World& w) { w.Key(SDLK_a, 'a'); }, true)}},
        {"InputCatcher::KeyUp", {Catcher("the key pressed again", Keys(SDLK_a, 'a'), [](World& w) { w.Key(SDLK_a, 'a'); }, true)}},
        {"MouseMoveListener::MouseMoved",
         {Sprite("the move made again", Moves(kX + 12, kY + 12), [](World& w, GameSprite*, GameListener* l) {
             // Set on the screen and not on the cast, so this listener hears moves whatever lies
             // under the pointer.
             w.screen->SetMouseMoveListener(l);
             w.Move(kX + 10, kY + 10);
             w.Run(400);
         })}},
        {"MouseMoveListener::MouseDragged",
         {Sprite("the drag made again", Drags(), [](World& w, GameSprite*, GameListener* l) {
             w.screen->SetMouseMoveListener(l);
             w.DragAndDrop();
         })}},
        {"KeyListener::OnEnterKey",
         {TextInput("the key pressed again", PressesKey(SDLK_RETURN, 13), [](World& w) { w.Key(SDLK_RETURN, 13); })}},
        {"KeyListener::OnKeyDown",
         {TextInput("the key pressed again", PressesKey(SDLK_a, 'a'), [](World& w) { w.Key(SDLK_a, 'a'); })}},
        // Dialogs, their listeners and their own hooks.
        {"DialogAttachListener::DialogAttached",
         {AttachListener("show inside show", ShowsDialog(), [](World& w) { w.Run(400); })}},
        {"DialogAttachListener::DialogDetached",
         {AttachListener("show inside the closing", ShowsDialog(), [](World& w) { w.ClickButton(); })}},
        {"DialogListener::DialogTimesUp",
         {WithDialog("shown again with its time-out", ShowsDialog(800), [](World& w) { w.Run(6000); }, 800)}},
        {"DialogListener::DialogButtonClicked",
         {WithDialog("the click made again", ClicksButton(), [](World& w) { w.ClickButton(); })}},
        {"DialogListener::DialogItemSet",
         {WithDialog("the click made again", ClicksBox(), [](World& w) { w.ClickBox(); }, 0, true)}},
        {"DialogListener::DialogDetached",
         {WithDialog("show inside the closing", ShowsDialog(), [](World& w) { w.ClickButton(); })}},
        {"CastMemberDialog::DialogButtonClicked (own hook)",
         {WithDialog("the click made again", ClicksButton(), [](World& w) { w.ClickButton(); })}},
        {"CastMemberDialog::DialogTimesUp (own hook)",
         {WithDialog("shown again with its time-out", ShowsDialog(800), [](World& w) { w.Run(6000); }, 800)}},
        {"CastMemberDialog::DialogItemSet (own hook)",
         {WithDialog("the click made again", ClicksBox(), [](World& w) { w.ClickBox(); }, 0, true)}},
        {"CastMemberDialog::DialogDetached (own hook)",
         {WithDialog("show inside the closing", ShowsDialog(), [](World& w) { w.ClickButton(); })}},
        {"CastMemberDialog::EnterKeyPressed",
         {WithDialog("the key pressed again", PressesKey(SDLK_RETURN, 13), [](World& w) { w.Key(SDLK_RETURN, 13); w.Run(600); }, 0, false, true)}},
        {"CastMemberDialog::EscKeyPressed",
         {WithDialog("the key pressed again", PressesKey(SDLK_ESCAPE, 27), [](World& w) { w.Key(SDLK_ESCAPE, 27); w.Run(600); }, 0, false, true)}},
        {"CastMemberDialog::DelKeyPressed",
         {WithDialog("the key pressed again", PressesKey(SDLK_DELETE, 127), [](World& w) { w.Key(SDLK_DELETE, 127); w.Run(600); }, 0, false, true)}},
        {"CastMemberDialog::ValidateCloseDialog",
         {WithDialog("the key pressed again", PressesKey(SDLK_RETURN, 13), [](World& w) { w.PressOk(); }, 0, false, true)}},
        {"CastMember::DetachDialog",
         {WithDialog("the key pressed again", PressesKey(SDLK_RETURN, 13), [](World& w) { w.PressOk(); }, 0, false, true)}},
        {"CastMemberDialog::SliderStart",
         {WithDialog("the press made again", [](World& w) { w.screen->MouseDown(w.SliderX(), w.SliderY(), 1); },
                     [](World& w) { w.PressSlider(); }, 0, false, true, true)}},
        {"CastMemberDialog::SliderStop",
         {WithDialog("the release made again", [](World& w) { w.screen->MouseUp(w.SliderX(), w.SliderY(), 1); },
                     [](World& w) { w.PressSlider(); }, 0, false, true, true)}},
        {"CastMemberDialog::ArrowKeyPressed",
         {WithDialog("the key pressed again", PressesKey(SDLK_DOWN, 0), [](World& w) { w.Key(SDLK_DOWN, 0); w.Run(600); }, 0, false, true)}},
        {"CastMemberDialog::MouseDownOutsideOfDialog",
         {WithDialog("the press made again", [](World& w) { w.screen->MouseDown(700, 500, 1); },
                     [](World& w) { w.Click(700, 500); w.Run(400); })}},
        // Timers on a screen.
        {"TimerListener::TimerStarted",
         {Timed("started again", [](World&, Timer* t) { t->Start(200, 50); }, [](World& w, Timer* t) { t->Start(200, 50); w.Run(40); })}},
        {"TimerListener::TimerAdjusted",
         {Timed("adjusted again", [](World&, Timer* t) { t->Add(100, false); },
                [](World& w, Timer* t) { t->Start(200, 50); t->Add(100, false); w.Run(40); })}},
        {"TimerListener::TimerPause",
         {Timed("paused again", [](World&, Timer* t) { t->Pause(); }, [](World& w, Timer* t) { t->Start(200, 50); t->Pause(); w.Run(40); }),
          Timed("unpaused", [](World&, Timer* t) { t->Unpause(); }, [](World& w, Timer* t) { t->Start(200, 50); t->Pause(); w.Run(40); })}},
        {"TimerListener::TimerUnpause",
         {Timed("unpaused again", [](World&, Timer* t) { t->Unpause(); },
                [](World& w, Timer* t) { t->Start(200, 50); t->Pause(); t->Unpause(); w.Run(40); }),
          Timed("paused", [](World&, Timer* t) { t->Pause(); },
                [](World& w, Timer* t) { t->Start(200, 50); t->Pause(); t->Unpause(); w.Run(40); })}},
        {"TimerListener::TimerStopped",
         {Timed("stopped again", [](World&, Timer* t) { t->Stop(false); }, [](World& w, Timer* t) { t->Start(200, 50); t->Stop(false); w.Run(40); }),
          Timed("started", [](World&, Timer* t) { t->Start(200, 50); }, [](World& w, Timer* t) { t->Start(200, 50); t->Stop(false); w.Run(400); })}},
        {"TimerListener::TimerTicked",
         {Timed("stopped", [](World&, Timer* t) { t->Stop(false); }, [](World& w, Timer* t) { t->Start(200, 50); w.Run(400); })}},
        {"TimerListener::TimerExpired",
         {Timed("started again", [](World&, Timer* t) { t->Start(200, 50); }, [](World& w, Timer* t) { t->Start(200, 50); w.Run(3000); })}},
        // A screen's script.
        {"Script::DoState",
         {Scripted("the same change again", [](World&, GameScript* s) { s->ChangeState(1, 50); },
                   [](World& w, GameScript* s) { s->ChangeState(1, 50); w.Run(1000); })}},
        {"Script::DoScript", {Scripted("a frame inside the frame", [](World& w, GameScript*) { w.screen->DoIt(); }, [](World& w, GameScript*) { w.Run(400); }, true)}},
        {"Script::KeyDown",
         {Scripted("the key pressed again", [](World& w, GameScript*) { w.screen->KeyDown(SDLK_a, KMOD_NONE, 'a'); },
                   [](World& w, GameScript*) { w.Key(SDLK_a, 'a'); }, true)}},
        {"Script::KeyUp",
         {Scripted("the key let go again", [](World& w, GameScript*) { w.screen->KeyUp(SDLK_a, KMOD_NONE, 'a'); },
                   [](World& w, GameScript*) { w.Key(SDLK_a, 'a'); }, true)}},
        {"Script::UserActivity",
         {Scripted("the click made again", [](World& w, GameScript*) { w.GameStage::Click(kX + 10, kY + 10); },
                   [](World& w, GameScript*) { w.Click(kX + 10, kY + 10); w.Run(400); })}},
        // A game's sprite class.
        {"CastMember::Animate", same(Frame(), [](World& w, GameSprite*, GameListener*) { w.Run(100); }, true)},
        {"CastMember::DoState",
         same([](World&, GameSprite* s, GameListener*) { s->ChangeState(1, 50); },
              [](World& w, GameSprite* s, GameListener*) { s->ChangeState(1, 50); w.Run(1000); })},
        {"CastMember::DoBlinkState",
         same([](World&, GameSprite* s, GameListener*) { s->Blink(2); },
              [](World& w, GameSprite* s, GameListener*) { s->Blink(2); w.Run(3000); })},
        {"CastMember::DoTimeCue",
         same([](World&, GameSprite* s, GameListener*) { s->SetTimeCue(100); },
              [](World& w, GameSprite* s, GameListener* l) { s->SetCueListener(l); s->SetTimeCue(100); w.Run(2000); })},
        {"CastMember::MoveEnded",
         same([](World&, GameSprite* s, GameListener*) { s->MoveTo(kAwayX, kAwayY, 100, false, 0); },
              [](World& w, GameSprite* s, GameListener*) { s->MoveTo(kAwayX, kAwayY, 100, false, 0); w.Run(1000); })},
        {"CastMember::OnMove",
         same([](World&, GameSprite* s, GameListener*) { s->MoveTo(kAwayX, kAwayY, 100, false, 0); },
              [](World& w, GameSprite* s, GameListener*) { s->MoveTo(kAwayX, kAwayY, 100, false, 0); w.Run(1000); })},
        {"CastMember::OnAlpha",
         same([](World&, GameSprite* s, GameListener*) { s->FadeOut(0, 100, nullptr); },
              [](World& w, GameSprite* s, GameListener*) { s->FadeOut(0, 100, nullptr); w.Run(1000); })},
        {"CastMember::OnScale",
         same([](World&, GameSprite* s, GameListener*) { s->ScaleTo(2.0f, 100, nullptr, 2.0f); },
              [](World& w, GameSprite* s, GameListener*) { s->ScaleTo(2.0f, 100, nullptr, 2.0f); w.Run(1000); })},
        {"CastMember::MouseDown", same(Presses(), [](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::MouseUp", same(Clicks(), [](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::MouseDrag",
         same(Drags(), [](World& w, GameSprite* s, GameListener*) { s->AllowDragging(true); w.DragAndDrop(); })},
        {"CastMember::MouseMove", same(Moves(kX + 12, kY + 12), [](World& w, GameSprite*, GameListener*) { w.Move(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::OnMouseEnter",
         same(Drags(), [](World& w, GameSprite*, GameListener*) {
             w.Press(kX + 10, kY + 10);
             w.Drag(kAwayX + 300, kAwayY);
             // The sprite is entered while the button is held: pressed on it, dragged out to 500,
             // 200 and brought back to 110, 110. The command queues a drag to 140, 140.
             w.Drag(kX + 10, kY + 10);
             w.Release(kX + 10, kY + 10);
         })},
        {"CastMember::OnMouseExit",
         same([](World& w, GameSprite*, GameListener*) { w.screen->MouseDrag(kAwayX + 310, kAwayY); },
              [](World& w, GameSprite*, GameListener*) {
                  w.Press(kX + 10, kY + 10);
                  // Leaving while the button is held is the call wanted here. The command drags to
                  // 510, 200, further out, so the pointer does not come back onto the sprite.
                  w.Drag(kAwayX + 300, kAwayY);
                  w.Release(kAwayX + 300, kAwayY);
              })},
        {"CastMember::OnMouseDown", same(Presses(), [](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::OnMouseUp", same(Clicks(), [](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::OnMouseDrag",
         same(Drags(), [](World& w, GameSprite* s, GameListener*) { s->AllowDragging(true); w.DragAndDrop(); })},
        {"CastMember::OnMouseOver", same(Moves(kX + 12, kY + 12), [](World& w, GameSprite*, GameListener*) { w.Move(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::OnMouseHover",
         same(Moves(kX + 12, kY + 12), [](World& w, GameSprite*, GameListener*) { w.Move(kX + 10, kY + 10); w.Run(3000); })},
        {"CastMember::OnMouseHoverEnded",
         same(Moves(kAwayX + 302, kAwayY), [](World& w, GameSprite*, GameListener*) {
             w.Move(kX + 10, kY + 10);
             w.Run(3000);
             w.Move(kAwayX + 300, kAwayY);
             w.Run(200);
         })},
        {"CastMember::JoystickButtonDown",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonDown(kX + 10, kY + 10, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonDown(kX + 10, kY + 10, 1); }, true)},
        {"CastMember::JoystickButtonUp",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonUp(kX + 10, kY + 10, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonUp(kX + 10, kY + 10, 1); }, true)},
        {"CastMember::JoystickTriggerMove",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickTriggerMove(1, 0, 0, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickTriggerMove(1, 0, 0, 1); }, true)},
        {"CastMember::JoystickMove",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1); }, true)},
        {"CastMember::OnJoystickButtonDown",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonDown(kX + 10, kY + 10, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonDown(kX + 10, kY + 10, 1); }, true)},
        {"CastMember::OnJoystickButtonUp",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonUp(kX + 10, kY + 10, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickButtonUp(kX + 10, kY + 10, 1); }, true)},
        {"CastMember::OnJoystickTriggerMove",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickTriggerMove(1, 0, 0, 1); },
              [](World& w, GameSprite*, GameListener*) { w.level->JoystickTriggerMove(1, 0, 0, 1); }, true)},
        {"CastMember::OnJoystickMove",
         same([](World& w, GameSprite*, GameListener*) { w.level->JoystickMove(kAwayX + 300, kAwayY, 1, 1, 1, 1); },
              [](World& w, GameSprite* s, GameListener*) {
                  s->takeJoystick = true;  // the sprite hears the stick leave it
                  w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1);
                  // The first move brings the stick onto the sprite, this one takes it off; the
                  // command repeats the second.
                  w.level->JoystickMove(kAwayX + 300, kAwayY, 1, 1, 1, 1);
              }, true)},
        {"CastMember::KeyDown",
         same(Keys(SDLK_a, 'a'), [](World& w, GameSprite* s, GameListener*) { s->AllowKeystrokes(true); w.Key(SDLK_a, 'a'); }, true)},
        {"CastMember::KeyUp",
         same(Keys(SDLK_a, 'a'), [](World& w, GameSprite* s, GameListener*) { s->AllowKeystrokes(true); w.Key(SDLK_a, 'a'); }, true)},
        {"CastMember::Clicked", same(Clicks(), [](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); w.Run(400); })},
        {"CastMember::Dragged",
         same(Releases(), [](World& w, GameSprite* s, GameListener*) { s->AllowDragging(true); w.DragAndDrop(); })},
        {"CastMember::StartDragging",
         same(Presses(), [](World& w, GameSprite* s, GameListener*) { s->AllowDragging(true); w.DragAndDrop(); })},
        {"CastMember::HandleMouseCanceled",
         same(Releases(), [](World& w, GameSprite* s, GameListener*) {
             // Both settings come before the drag. With no receiver in the cast the drop is
             // refused and the sprite starts home, while the command lets go of the button again.
             s->AllowDragging(true);
             s->MoveBackOnNoReceiver(true);
             w.DragAndDrop();
         })},
        // A move asked for inside StartMoving takes the place of the one being told of; the
        // game is not told again. A stop there, or a fade, a hide or another cast, stand.
        {"CastMember::StartMoving",
         {Sprite("the same command again", [](World&, GameSprite* s, GameListener*) {
              s->MoveTo(kAwayX, kAwayY, 200, TT_START_END_SLOW, 1.0f);
          }, Glides()),
          Sprite("another move, on a curve of its own", [](World&, GameSprite* s, GameListener*) {
              // Aims at 150, 100 with another duration and curve than the glide home, so a mixture
              // of the two moves would have different values to mix.
              s->MoveTo(kX + 50, kY, 100, false, 0.0f);
          }, Glides()),
          Sprite("the move stopped", [](World&, GameSprite* s, GameListener*) { s->ResetVelocity(); }, Glides()),
          Sprite("hidden, faded and sent to another cast", [](World& w, GameSprite* s, GameListener*) {
              s->Hide();
              s->FadeOut(0, 100, nullptr);
              // The sprite leaves level in the middle of a call made by level. spare is not shown,
              // so from here on the sprite belongs to a cast that is not on the screen.
              s->SetCast(w.spare.get());
          }, Glides())}},
        // Taken out without deletion: the sprite outlives its own RemovedFromCast.
        {"CastMember::RemovedFromCast",
         {Sprite("taken out again", [](World& w, GameSprite* s, GameListener*) { w.level->Remove(s, false); },
                 [](World& w, GameSprite* s, GameListener*) { w.level->Remove(s, false); w.Run(200); }),
          Sprite("put back", [](World& w, GameSprite* s, GameListener*) { s->SetCast(w.level.get()); },
                 [](World& w, GameSprite* s, GameListener*) { w.level->Remove(s, false); w.Run(200); })}},
        {"CastMember::OnPause",
         {Sprite("pause inside the pause", Pauses(true), [](World& w, GameSprite*, GameListener*) {
              w.screen->PauseMode(true, false);
              w.Run(40);
          }),
          Sprite("resume inside the pause", Pauses(false), [](World& w, GameSprite*, GameListener*) {
              w.screen->PauseMode(true, false);
              w.Run(40);
          })}},
        {"CastMember::OnResume",
         {Sprite("resume inside the resume", Pauses(false), [](World& w, GameSprite*, GameListener*) {
              // A resume needs a pause before it. OnPause is called on the way but carries another
              // name, so the command is held back until the resume.
              w.screen->PauseMode(true, false);
              w.Run(40);
              w.screen->PauseMode(false, false);
              w.Run(40);
          }),
          Sprite("pause inside the resume", Pauses(true), [](World& w, GameSprite*, GameListener*) {
              w.screen->PauseMode(true, false);
              w.Run(40);
              w.screen->PauseMode(false, false);
              w.Run(40);
          })}},
        // Besides the loop itself, the commands that reset what the loop's step reads next:
        // the frame list, the loop and the picture, given on a plain loop and on a list.
        {"CastMemberImage::OnLooped",
         {Sprite("the same command again", [](World&, GameSprite* s, GameListener*) { s->Loop(50, 2, 0, 0); },
                 [](World& w, GameSprite* s, GameListener*) {
                     s->Loop(50, 2, 0, 0);
                     w.Run(2000);
                 }, false, true),
          Looping("the frame list cleared", true, [](GameSprite* s) { s->NewFrameSequence(nullptr, 0, false); }),
          Looping("a new frame list", true, [](GameSprite* s) { s->NewFrameSequence("3,2"); }),
          Looping("a frame list given to a plain loop", false, [](GameSprite* s) { s->NewFrameSequence("2,1"); }),
          Looping("the loop stopped on a list", true, [](GameSprite* s) { s->StopLooping(2); }, 2),
          Looping("the loop stopped", false, [](GameSprite* s) { s->StopLooping(3); }, 3),
          Looping("stopped and started again", true, [](GameSprite* s) {
              // The loop is ended and begun anew within one call, so a test for "still looping"
              // after the call cannot tell that it is a different loop. No final frame is checked
              // here.
              s->StopLooping(0);
              s->Loop(20, 3, 0, 0);
          }),
          Looping("the picture taken away", true, [](GameSprite* s) { s->SetImage(nullptr); }, -1, true),
          Looping("hidden and moved", false, [](GameSprite* s) {
              // The sprite is hidden and sent away but its loop is not stopped, so the loop may
              // come round again and the command with it.
              s->Hide();
              s->MoveTo(kAwayX, kAwayY, 100, false, 0.0f);
          })}},
        {"CastMemberImage::OnCycle",
         same([](World&, GameSprite* s, GameListener*) { s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0); },
              [](World& w, GameSprite* s, GameListener*) { s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0); w.Run(1500); })},
        {"CastMember::HandleCycle",
         same([](World&, GameSprite* s, GameListener*) { s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0); },
              [](World& w, GameSprite* s, GameListener*) { s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0); w.Run(1500); })},
        // A text script started again from inside its own set-up starts at once, so the
        // game gives that only from the outer call.
        {"CastMemberImage::Init", same(RestartTextScript, TextScript, true)},
        {"CastMemberImage::Justify", same(RestartTextScript, TextScript, true)},
        // The application.
        {"Application::OnEvent", {AppLoop()}},
        {"Application::OnIdle", {AppLoop()}},
        {"Application::DoIt", {AppLoop()}},
        {"Application::OnInit", {AppLoop()}},
        {"Application::OnExit", {AppLoop()}},
        {"EventHandler::FilterEvent", {Event(SDL_USEREVENT)}},
        {"EventHandler::OnInputFocus", {Active(1, SDL_APPINPUTFOCUS)}},
        {"EventHandler::OnInputBlur", {Active(0, SDL_APPINPUTFOCUS)}},
        {"EventHandler::OnMouseFocus", {Active(1, SDL_APPMOUSEFOCUS)}},
        {"EventHandler::OnMouseBlur", {Active(0, SDL_APPMOUSEFOCUS)}},
        {"EventHandler::ResetScreenMode", {Active(1, SDL_APPACTIVE | SDL_APPINPUTFOCUS)}},
        {"EventHandler::OnMinimize", {Active(0, SDL_APPACTIVE)}},
        {"EventHandler::OnRestore", {Active(1, SDL_APPACTIVE)}},
        {"EventHandler::OnKeyDown",
         {{"the same event handled again", [] {
               AppEvent([](SDL_Event& e) {
                   // Key events need the symbol as well as the type; the release below leaves the
                   // character at zero.
                   e.type = SDL_KEYDOWN;
                   e.key.keysym.sym = SDLK_a;
                   e.key.keysym.unicode = 'a';
               });
           }}}},
        {"EventHandler::OnKeyUp",
         {{"the same event handled again", [] {
               AppEvent([](SDL_Event& e) {
                   e.type = SDL_KEYUP;
                   e.key.keysym.sym = SDLK_a;
               });
           }}}},
        {"EventHandler::OnMouseMove",
         {{"the same event handled again", [] {
               AppEvent([](SDL_Event& e) {
                   e.type = SDL_MOUSEMOTION;
                   e.motion.x = 10;
                   e.motion.y = 10;
               });
           }}}},
        {"EventHandler::OnLButtonDown", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)}},
        {"EventHandler::OnLButtonUp", {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)}},
        {"EventHandler::OnRButtonDown", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT)}},
        {"EventHandler::OnRButtonUp", {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)}},
        {"EventHandler::OnMButtonDown", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE)}},
        {"EventHandler::OnMButtonUp", {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)}},
        {"EventHandler::OnJoyAxis", {Event(SDL_JOYAXISMOTION)}},
        {"EventHandler::OnJoyButtonDown", {Event(SDL_JOYBUTTONDOWN)}},
        {"EventHandler::OnJoyButtonUp", {Event(SDL_JOYBUTTONUP)}},
        {"EventHandler::OnJoyHat", {Event(SDL_JOYHATMOTION)}},
        {"EventHandler::OnJoyBall", {Event(SDL_JOYBALLMOTION)}},
        {"EventHandler::OnResize",
         {{"the same event handled again", [] {
               AppEvent([](SDL_Event& e) {
                   e.type = SDL_VIDEORESIZE;
                   e.resize.w = 800;
                   e.resize.h = 600;
               });
           }}}},
        {"EventHandler::OnExpose", {Event(SDL_VIDEOEXPOSE)}},
        {"EventHandler::OnUser", {Event(SDL_USEREVENT)}},
    };
    return rows;
}

// ---- The rows ----------------------------------------------------------------------------

const Inventory& TheInventory() {
    // Read once, from the document whose path the build supplies. A function-local static is ready
    // whenever it is first asked for, so the list of tests can be drawn from it before any test
    // runs.
    static const Inventory inv = LoadInventory(TYVO_CALLOUTS_DOC);
    return inv;
}

// The call-outs where the game acts (those naming what it may delete): each one test.
std::vector<Entry> CalloutsWhereTheGameActs() {
    // An entry with both lists empty is a call where the game has nothing to act on and gets no
    // test. One filled list is enough, whether it names what may be deleted or what is forbidden.
    std::vector<Entry> out;
    for (const Entry& e : TheInventory().entries)
        if (!e.mayDelete.empty() || !e.forbidden.empty()) out.push_back(e);
    return out;
}

std::string TestName(const ::testing::TestParamInfo<Entry>& info) {
    // GoogleTest takes only letters, digits and underscores in a parameter's name.
    // "CueListener::Cue (time cue)" first becomes "CueListener__Cue__time_cue_", then runs of
    // underscores shrink to one and the last is cut, which gives "CueListener_Cue_time_cue". Two
    // entries that differ only in punctuation would end up with the same name, which GoogleTest
    // does not accept.
    std::string name;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : info.param.Name()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    while (name.find("__") != std::string::npos) name.erase(name.find("__"), 1);
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

class CalloutReentry : public ::testing::TestWithParam<Entry> {};

}  // namespace

namespace callouts {
// Defined beside the matrix, in the same test program.
void PrintTo(const Entry& e, std::ostream* os);
}  // namespace callouts

namespace {

// One test per entry, in the order skip, missing row, play. Each Reentry of the entry gets its own
// child, so a crash in one does not keep the next from being played.
TEST_P(CalloutReentry, TheGameMayCommandTheSameAgainInsideTheCall) {
    const Entry& e = GetParam();
    const auto excluded = Excluded().find(e.Name());
    if (excluded != Excluded().end()) GTEST_SKIP() << e.Name() << " is not tried here: " << excluded->second;
    const auto rows = Reentries().find(e.Name());
    // Stops the test here, since the loop below needs a valid iterator. This is how a new entry of
    // the document makes itself known.
    ASSERT_NE(rows, Reentries().end()) << "no re-entrant row for " << e.Name()
                                       << ": add to Reentries() what a game commands again inside it";
    for (const Reentry& row : rows->second) {
        const ChildResult r = RunInChild(
            [&] {
                Armed& a = Row();
                // Built from class and method, not from the full name used as the key.
                // "CueListener::Cue (time cue)" and "CueListener::Cue (move ended)" both listen
                // for "CueListener::Cue", since that is all a hook can report; the body of each
                // row decides which of them is played.
                a.callout = e.cls + "::" + e.method;
                row.run();
                // A row whose body never reaches the call-out would otherwise pass without testing
                // anything. Status 5 marks it.
                if (a.calls == 0) {
                    std::fprintf(stderr, "the call never came\n");
                    std::_Exit(5);
                }
            },
            30000);
        // Both parts are needed: a child killed by a signal also has a status, but has not exited.
        // The statuses a row can give itself are 5 for no call, 6 for a failed start, 7 for
        // endless recursion, 8 for the screen's alpha and 9 for a loop stopped wrongly. A time-out
        // is named first in the message, ahead of the status.
        EXPECT_TRUE(r.exited && r.status == 0)
            << "ROW FAILED: " << e.Name() << " x " << row.command << ": "
            << (r.timedOut ? "timed out" : r.exited ? "exit status " + std::to_string(r.status) : "signal " + std::to_string(r.status))
            << "\n"
            << r.err.substr(0, 2500);
    }
}

// The entries are taken from the document when the tests are registered, so a change there changes
// the set of tests without a change here.
INSTANTIATE_TEST_SUITE_P(Inventory, CalloutReentry, ::testing::ValuesIn(CalloutsWhereTheGameActs()), TestName);

}  // namespace
