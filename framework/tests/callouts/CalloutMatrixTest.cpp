// Every call into game code, with every victim the inventory says the game may delete
// inside it: one row per pair, generated from docs/callouts.md. A row builds a small game
// headless (a screen, a cast, sprites, a dialog, listeners), makes the library make the
// call the way a game makes it happen (frames, a click, a key, a public method), and the
// game deletes the victim inside the call. The row runs in a child process so that a memory
// error ends only that row; it passes when the child ends cleanly, or stops with the
// library's assertion, and the call was really made.
//
// A new row of the inventory is tried here without a line of this file; until a trigger
// below says how a game makes that call happen, its rows fail naming the missing trigger.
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

using namespace stagetest;
using namespace callouts;
using tyvo::test::ChildResult;
using tyvo::test::EveryListener;
using tyvo::test::HookedButton;
using tyvo::test::HookedDialog;
using tyvo::test::RunInChild;

namespace {

// ---- What the game counts, and what it deletes on the first call ------------------------

// Objects of the game still alive (those without a life mark of their own).
std::set<const void*>& Live() {
    // Holds bare addresses. Tracked enters its own address while Alive is asked with that of the
    // whole object, so a class that uses it names Tracked as its first base, where the two are the
    // same.
    static std::set<const void*> live;
    return live;
}
// Only the address is looked up, so the question may be asked about a pointer whose object is
// already gone. Null counts as not alive.
bool Alive(const void* p) { return p != nullptr && Live().count(p) != 0; }

// The record of one row. The test fills in callout and victim, the trigger's game adds deleters
// and mains and then sets armed, Hit does the deleting, and the test reads fired and
// missingDeleter once the trigger has returned.
struct Armed {
    std::string callout;  // "Class::Method" of the row
    // The key under which Hit looks for the deletion in deleters, such as "self", "cast" or
    // "screen".
    std::string victim;
    std::map<std::string, std::function<void()>> deleters;  // filled by the trigger's game
    std::set<const void*> mains;  // the row's own objects: calls made on the others do not count
    bool armed = false;           // set once the game is built: calls while building do not count
    // Goes up with every call that matches the row, though only the first deletes. Zero at the end
    // means the call was not made, and the row fails.
    int fired = 0;
    // Set when the call came but the trigger's game registered no deletion under the victim's
    // name, so that the test can tell this from a call that never came.
    bool missingDeleter = false;
};
// The test touches this record only inside the function it hands to the child process, so one
// row's deleters and counts do not reach the next.
Armed& Row() {
    static Armed armed;
    return armed;
}

// Called from every hook of the game, last: the first call of the row's call-out, made on
// one of the row's own objects, deletes the victim right there. The object is only
// compared, never read: the call may already have deleted it.
void Hit(const char* callout, const void* who) {
    // who must be the same address that the constructor put into mains. A call from a neighbour
    // sprite or the second receiver stops at this check and is not even counted.
    Armed& a = Row();
    if (!a.armed || a.mains.count(who) == 0 || a.callout != callout) return;
    // The count goes up before the deletion runs. If the deletion itself makes the library call
    // the same hook again, that inner call finds 1 here and returns, so the victim is not deleted
    // twice.
    if (a.fired++ != 0) return;
    const auto it = a.deleters.find(a.victim);
    if (it == a.deleters.end()) {
        a.missingDeleter = true;
        return;
    }
    // Copied out of the map, so the function being run does not depend on its map entry while the
    // deletion is under way. After del() the caller's object may be gone, which is why the hooks
    // call Hit last.
    const std::function<void()> del = it->second;
    del();
}

// Enters and removes an object's address as it is built and destroyed. World's destructor relies
// on this for the plain pointers it does not reset when a hook deletes their object.
struct Tracked {
    Tracked() { Live().insert(this); }
    virtual ~Tracked() { Live().erase(this); }
    // A compiler-made copy would not enter its address in Live, yet its destructor would still
    // erase it, so copying is ruled out.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
};

// A game object listening to everything a game can listen to.
class GameListener : public Tracked, public EveryListener {
public:
    // The default area begins at 180,180, so the drop of DragAndDrop at 210,210 falls inside it.
    // With main false the listener still hears its calls, but Hit disregards them.
    explicit GameListener(bool main, Rectangle area = Rectangle(180, 180, 80, 80)) : EveryListener(area) {
        if (main) Row().mains.insert(this);
    }
    // Listener calls arrive here with their "Class::Method" name, which Hit compares with the
    // row's. The sprite and the number that come with the call play no part in the choice.
    void Heard(const char* callout, CastMember*, int) override { Hit(callout, this); }
};

// A sheet of four 40x20 cells (normal, pressed, over, disabled) on a canvas of its own,
// with an alpha channel whatever the window's format.
struct Picture {
    Picture() : canvas(160, 20, PerPixelFormat), image(&canvas) { canvas.Clear(Color(0, 200, 0, 255)); }
    // Must stay above image: members are built in the order they are declared, and image is given
    // this canvas's address.
    Canvas canvas;
    Image image;
};

// A game's sprite: a button that reacts in every hook a sprite has.
class GameSprite : public HookedButton<Hit> {
public:
    // main is true for the sprite a row is about and false for its two neighbours, whose hooks run
    // as well but must not set off the deletion.
    GameSprite(Cast* cast, Image* image, int x, int y, int priority, bool main)
        : HookedButton(cast, image, 3, x, y, priority) {
        if (main) Row().mains.insert(this);
    }
    // On a sheet of four frames of its own, for a sprite that loops.
    GameSprite(Cast* cast, int x, int y, int priority)
        : HookedButton(cast, 3, x, y, priority, new ImageResource(4, 1, 40, 20, nullptr, false)) {
        // There is no main parameter here, as this constructor serves only the sprite the row is
        // about.
        Row().mains.insert(this);
    }
};

// A game's dialog class, reacting in its own hooks.
class GameDialog : public HookedDialog<Hit> {
public:
    // A row has one dialog at most, so it is entered as a main object without being asked.
    GameDialog(Cast* cast, DialogListener* listener) : HookedDialog(cast, 7, nullptr, listener) {
        Row().mains.insert(this);
    }
};

struct World;
// Lets a GameScript reach the screen from its destructor. World sets it when it is built and
// clears it as the last act of its destructor; the application rows build no World and leave it
// null.
World* g_world = nullptr;

// A screen's script.
class GameScript : public Tracked, public Script {
public:
    explicit GameScript(GameTime* clock) : Script(clock) { Row().mains.insert(this); }
    // Defined further down, after World, because its body reads World's screen and World is only
    // declared at this point.
    ~GameScript() override;
    void DoState(int state) override {
        Script::DoState(state);
        // State 0 does not count. The trigger asks for state 1, and that is the call the row waits
        // for.
        if (state != 0) Hit("Script::DoState", this);
    }
    void DoScript(unsigned int now) override {
        Script::DoScript(now);
        // The calls of the first 200 are let go by, so the deletion falls in the middle of a
        // running script. The trigger runs 400, which leaves time for a later call.
        if (now > 200) Hit("Script::DoScript", this);
    }
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short c, bool alnum) override {
        // The base class answers first and the answer is kept in a local: Hit may delete this
        // script, and after it nothing of the object may be read. The other hooks that return a
        // value follow the same order.
        const bool r = Script::KeyDown(key, mod, c, alnum);
        Hit("Script::KeyDown", this);
        return r;
    }
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short c, bool alnum) override {
        const bool r = Script::KeyUp(key, mod, c, alnum);
        Hit("Script::KeyUp", this);
        return r;
    }
    void UserActivity(int x, int y, unsigned int ticks) override {
        Script::UserActivity(x, y, ticks);
        Hit("Script::UserActivity", this);
    }
};

// A game's application.
class GameApp : public apptest::TestGame {
public:
    // The address is entered by hand, and taken out in the destructor, because GameApp does not
    // derive from Tracked. AppEvent and AppLoop ask Alive whether a hook has already deleted the
    // application.
    GameApp() {
        Live().insert(this);
        Row().mains.insert(this);
    }
    ~GameApp() override { Live().erase(this); }
// Writes one override for each event in the list. For OnMouseMove it makes a method that calls the
// TestGame version and then reports "EventHandler::OnMouseMove", the name the inventory's row must
// carry.
#define TYVO_HOOK(name, params, args)        \
    void name params override {              \
        apptest::TestGame::name args;        \
        Hit("EventHandler::" #name, this);   \
    }
    TYVO_EVENT_HANDLER_HOOKS(TYVO_HOOK)
#undef TYVO_HOOK
    bool FilterEvent(SDL_Event* e) override {
        const bool r = apptest::TestGame::FilterEvent(e);
        Hit("EventHandler::FilterEvent", this);
        return r;
    }
    void OnEvent(SDL_Event* e) override {
        // The narrower hooks, such as OnKeyDown, run inside this base call and may delete the
        // application there. The line after it then passes on a bare address and a name that is
        // not the row's, so nothing of the object is read.
        apptest::TestGame::OnEvent(e);
        Hit("Application::OnEvent", this);
    }
    void OnIdle(unsigned int ms) override {
        apptest::TestGame::OnIdle(ms);
        Hit("Application::OnIdle", this);
    }
    bool OnInit(int argc, char** argv) override {
        // AppEvent calls OnInit before it arms the row, AppLoop arms first; the row for OnInit
        // therefore has to be played by AppLoop.
        const bool r = apptest::TestGame::OnInit(argc, argv);
        Hit("Application::OnInit", this);
        return r;
    }
    void OnExit() override {
        apptest::TestGame::OnExit();
        Hit("Application::OnExit", this);
    }
    void DoIt() override {
        apptest::TestGame::DoIt();
        Hit("Application::DoIt", this);
    }
};

// ---- The game world a trigger builds -----------------------------------------------------

// The sprite's place, and a place away from it (the receivers' area).
constexpr int kX = 100, kY = 100, kAwayX = 200, kAwayY = 200;

// The game a trigger builds on the stage's screen: its level's cast shown, a spare cast to
// show once the level goes, and what the row asks for.
struct World : GameStage {
    // Registers the two victims every World has, the screen and the cast. The Make functions add
    // the others, so a trigger offers for deletion just what it built.
    World() {
        g_world = this;
        level = new Cast(screen, screen->GetFadeCanvas());
        spare = new Cast(screen, screen->GetFadeCanvas());
        screen->SetCast(level.get());
        Run(40);
        Deleter("screen", [this] {
            delete screen;
            // The helpers below and several triggers test this pointer before they use it, so it
            // must be cleared together with the deletion.
            screen = nullptr;
        });
        Deleter("cast", [this] {
            delete level.get();  // the level ends; the game shows its next cast
            // The spare cast takes over only if there is still a screen to show it on.
            if (screen) screen->SetCast(spare.get());
        });
    }
    ~World() {
        // What the game still holds when it ends, in the order a game lets go of it.
        if (Alive(app)) delete app;
        // The timer's deleter sets this pointer to null. The script and the listeners keep their
        // old address after a deletion, so for those Alive is asked instead.
        if (timer != nullptr) delete timer;
        // Goes before the screen and before g_world is cleared, since the script's destructor uses
        // both to take itself off the screen.
        if (Alive(script)) delete script;
        for (GameListener* l : {listener, otherListener})
            if (Alive(l)) delete l;
        // A cast deleted in the hook reads as null through its WatchedPtr, and deleting null does
        // nothing. The casts go while picture, font and animation, which their sprites were given,
        // still exist.
        delete level.get();
        delete spare.get();
        delete screen;
        // The GameStage part is destroyed after this body, and must find null instead of a screen
        // that is gone.
        screen = nullptr;
        // The font exists only if TheFont was called, which also started SDL_ttf, so the two are
        // undone together. The font goes first, because SDL_ttf's fonts have to be closed before
        // TTF_Quit.
        if (font != nullptr) {
            delete font;
            TTF_Quit();
        }
        g_world = nullptr;
    }
    // A later call with the same name replaces the earlier deletion. MakeScript and TextInput use
    // this: after MakeSprite has registered "self" for the sprite, they make it mean the script or
    // the text input.
    void Deleter(const std::string& victim, std::function<void()> del) { Row().deleters[victim] = std::move(del); }

    void Press(int x, int y) {
        // The hook of an earlier step may have deleted the screen. Each input helper asks again,
        // so a trigger can chain steps without checking between them.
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
        // The class name in front is needed: a plain Click here would call this same method again
        // without end.
        if (screen) GameStage::Click(x, y);
        Run(100);
    }
    // A press on the sprite carried away and dropped.
    void DragAndDrop() {
        Press(kX + 10, kY + 10);
        // With the press at 110,110 the steps go to 135, 160, 185 and 210 on both axes, so the
        // last one already lies where the button is released, at kAwayX + 10, kAwayY + 10.
        for (int step = 1; step <= 4; ++step) Drag(kX + 10 + step * 25, kY + 10 + step * 25);
        Release(kAwayX + 10, kAwayY + 10);
        Run(400);
    }
    void Key(SDLKey key, unsigned short unicode) {
        if (screen) screen->KeyDown(key, KMOD_NONE, unicode);
        // Asked a second time because the key going down may already have cost the game its
        // screen.
        if (screen) screen->KeyUp(key, KMOD_NONE, unicode);
        Run(40);
    }

    // The game's sprite (self), and two more of the same cast around it in the walk
    // (other): one nearer the front, one further back, both away from the pointer.
    GameSprite* MakeSprite(bool onSheet = false) {
        // Both branches give a sprite at 100,100 with priority 5 that counts as a main object; the
        // sheet constructor enters itself, the other is told to by its last argument.
        sprite = onSheet ? new GameSprite(level.get(), kX, kY, 5) : new GameSprite(level.get(), &picture.image, kX, kY, 5, true);
        // Priorities 4 and 6 put the neighbours on either side of the sprite's 5, so that "other"
        // removes a member before it and one after it while the cast may be in the middle of its
        // walk.
        others[0] = new GameSprite(level.get(), &picture.image, 500, 400, 4, false);
        others[1] = new GameSprite(level.get(), &picture.image, 600, 400, 6, false);
        // The pointer is read when the deletion runs, not now, so a sprite that has gone by then
        // gives null and nothing is deleted twice.
        Deleter("self", [this] { delete sprite.get(); });
        Deleter("other", [this] {
            for (auto& o : others) delete o.get();
            // Only the Receivers trigger sets otherListener. Elsewhere it is null, for which Alive
            // answers false, and the two sprites are the whole of "other".
            if (Alive(otherListener)) delete otherListener;
        });
        Run(40);
        return sprite.get();
    }
    GameListener* MakeListener() {
        listener = new GameListener(true);
        // The pointer is not reset here, so it may dangle afterwards; World's destructor looks it
        // up in Live before it deletes.
        Deleter("listener", [this] { delete listener; });
        return listener;
    }
    Font* TheFont() {
        // Made on first need and then shared. A World without a dialog or text input starts no
        // SDL_ttf unless its trigger asks for the font, as TextScript does.
        if (font == nullptr) {
            TTF_Init();
            font = new Font(kFontFile, 16);
        }
        return font;
    }
    // A shown dialog with a button (id 5) that Return and Escape press, or with a check box
    // (id 6) alone, or with a slider (id 9) beside the button; dialogListener hears it.
    GameDialog* MakeDialog(DialogListener* dialogListener, int timeOut = 0, bool checkBox = false,
                           bool withSlider = false) {
        // The dialog is filled before it is shown. The caller decides whether its opening counts:
        // WithDialog arms the row after this method, AttachListener before it.
        dialog = new GameDialog(level.get(), dialogListener);
        Deleter("dialog", [this] { delete dialog.get(); });
        dialog->InitTextFont(TheFont(), Color(255, 255, 255, 255), 0, Color(0, 0, 0, 255));
        if (withSlider)
            slider = dialog->AddSlider(&picture.image, &picture.image, &picture.image, 50, false, 0, 20, 60, 9);
        // With a check box no button is made and the button member stays null, so ClickButton must
        // not be used on such a dialog. ClickBox, in the same way, needs checkBox to be true.
        if (checkBox) {
            box = dialog->AddCheckBox("box", 20, 20, 6, false, 8, true, &picture.image);  // reports at once
        } else {
            button = dialog->AddButton(&picture.image, 20, 20, 5, 0);
            dialog->SetEscKeyItem(button);
            dialog->SetEnterKeyItem(button);
        }
        dialog->Show(0, timeOut, 300, 200, false);  // away from the sprite
        // Shows the dialog for 400 before the caller goes on. A timeOut has to be longer, or it
        // runs out before WithDialog arms the row: the rows use 800 and then run another 1500.
        Run(400);
        // Read through the WatchedPtr, because in the attach rows the hook may have deleted the
        // dialog during Show. The result is then null.
        return dialog.get();
    }
    // A click on an item where the shown dialog has put it.
    void ClickButton() {
        // An item's position is counted from the dialog's corner, so the two are added. The extra
        // 10 lands within the button's 40x20 cell.
        if (dialog) Click(dialog->GetX() + button->GetX() + 10, dialog->GetY() + button->GetY() + 10);
        // The long run gives the dialog time to go away after the click, which the DialogDetached
        // rows wait for; they use this same click.
        Run(2000);
    }
    void ClickBox() {
        if (dialog) Click(dialog->GetX() + box->GetX() + 5, dialog->GetY() + box->GetY() + 5);
        Run(2000);
    }
    // Return on an OK button (id and exit code 1): the dialog asks whether it may close, then
    // closes.
    void PressOk() {
        if (!dialog) return;
        // The button is added to a dialog that is already shown, and made the Enter item in place
        // of the one from MakeDialog. From here Return presses this button, not the one with id 5.
        DialogItem* ok = dialog->AddButton(&picture.image, 80, 20, 1, 1);
        dialog->SetEnterKeyItem(ok);
        Key(SDLK_RETURN, 13);
        Run(600);
    }
    // A press on the slider, held and let go.
    void PressSlider() {
        if (!dialog) return;
        // Requires a dialog built with withSlider; otherwise slider is null. The position is
        // worked out once, before the press, because the press may delete the dialog and the
        // release must not read it again.
        const int x = dialog->GetX() + slider->GetX() + 5, y = dialog->GetY() + slider->GetY() + 5;
        Press(x, y);
        Release(x, y);
        Run(400);
    }
    // The three item pointers are plain and are not reset when the dialog goes, so the helpers
    // test dialog first and read an item only after that.
    DialogItem* button = nullptr;  // the dialog's
    DialogItem* box = nullptr;
    DialogItem* slider = nullptr;

    Timer* MakeTimer() {
        MakeListener();
        // The listener is made first because the timer takes its address. The timer runs on the
        // stage's ownClock and is also given the screen.
        timer = new Timer(&ownClock, 1, screen, listener);
        Deleter("self", [this] {
            delete timer;
            // Clearing the pointer tells the Timed triggers, through w.timer, that their own copy
            // of it must no longer be used.
            timer = nullptr;
        });
        return timer;
    }
    GameScript* MakeScript() {
        script = new GameScript(screen->GetClock());
        screen->SetScript(script);
        // Replaces the "self" that MakeSprite registered, so in a script row the victim is the
        // script. Its destructor takes it off the screen if it is still the current one.
        Deleter("self", [this] { delete script; });
        return script;
    }

    // The sprites hold the address of this image. It is a member, so it lives on until World's
    // destructor body has deleted the casts.
    Picture picture;
    // Watched, because a hook or the library may end these objects at any step; the triggers test
    // the pointers between steps.
    WatchedPtr<Cast> level, spare;
    WatchedPtr<GameSprite> sprite;
    WatchedPtr<GameSprite> others[2];
    WatchedPtr<GameDialog> dialog;
    // Plain pointers to objects that have no life mark of their own. Tell whether the object still
    // exists with Alive, not by comparing with null.
    GameListener* listener = nullptr;
    GameListener* otherListener = nullptr;
    GameScript* script = nullptr;
    Timer* timer = nullptr;
    GameApp* app = nullptr;
    Font* font = nullptr;
    std::unique_ptr<ConfigFile> animation;  // a sprite's animation script; outlives the casts
};

GameScript::~GameScript() {
    // A screen must not keep a script that is gone. The checks cover a World already finished, a
    // screen already deleted, and a screen that has since been given another script.
    if (g_world != nullptr && g_world->screen && g_world->screen->GetScript() == this)
        g_world->screen->SetScript(nullptr);
}

// A game whose application object makes the call.
void AppEvent(const std::function<void(SDL_Event&)>& fill) {
    apptest::WriteFontsConfig();
    auto* app = new GameApp;
    // The application is held by value in the deletion, because this trigger has no World to look
    // it up in.
    Row().deleters["app"] = [app] { delete app; };
    // A start that fails ends the child with 6, apart from the 4 and 5 the test uses, so the row's
    // message tells the cases apart.
    if (!app->OnInit(0, nullptr)) std::_Exit(6);
    // Armed after OnInit, so that what the application hears while it starts is not taken for the
    // row's call.
    Row().armed = true;
    // Set to zero, so a fill function writes just the fields its event needs. Event, for example,
    // sets the type alone.
    SDL_Event e{};
    fill(e);
    app->OnEvent(&e);
    // When the hook has deleted the application, its address is no longer in Live and this delete
    // is skipped.
    if (Alive(app)) delete app;
    SDL_Quit();
}
std::function<void()> Event(Uint8 type) {
    return [type] { AppEvent([type](SDL_Event& e) { e.type = type; }); };
}
// gain is 1 for getting and 0 for losing what the bits in state name. Active(0, SDL_APPACTIVE),
// for example, is the window being minimised, and two bits may be set together.
std::function<void()> Active(Uint8 gain, Uint8 state) {
    return [gain, state] {
        AppEvent([gain, state](SDL_Event& e) {
            e.type = SDL_ACTIVEEVENT;
            e.active.gain = gain;
            e.active.state = state;
        });
    };
}
// The place is fixed at 10,10; the rows differ only in the event type and in which button it
// carries.
std::function<void()> Button(Uint8 type, Uint8 button) {
    return [type, button] {
        AppEvent([type, button](SDL_Event& e) {
            e.type = type;
            e.button.button = button;
            e.button.x = 10;
            e.button.y = 10;
        });
    };
}
// The application's own loop runs the game.
void AppLoop(bool withEvent) {
    apptest::WriteFontsConfig();
    auto* app = new GameApp;
    // Makes the loop end by itself when no hook deletes the application; without it such a row
    // would run into the child's time limit.
    app->quitAfter = 20;
    Row().deleters["app"] = [app] { delete app; };
    if (withEvent) {
        // One event is queued before the loop starts and the onFrame handler queues another each
        // time it runs, so the row does not hang on a single event. The handler captures nothing
        // and so does not depend on the application.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
        app->onFrame = [](int) {
            SDL_Event u{};
            u.type = SDL_USEREVENT;
            SDL_PushEvent(&u);
        };
    }
    // Armed before Execute, unlike in AppEvent, because OnInit is itself one of the rows and
    // happens inside it.
    Row().armed = true;
    Application::Execute(0, nullptr);
    if (Alive(app)) delete app;
    SDL_Quit();
}

// ---- How a game makes each call happen ---------------------------------------------------

using Trigger = std::function<void()>;

// Calls that cannot be made on a machine without an audio device.
const std::map<std::string, std::string>& Excluded() {
    // The key is the entry's full name, with the words in brackets, since the test looks it up by
    // Name(). The value becomes part of the skip message.
    static const std::map<std::string, std::string> excluded{
        {"CueListener::Cue (sound ended)", "a sound must end on a mixer channel: no audio device headless"},
        {"CueListener::ChangeStateSound", "a sound must end on a mixer channel: no audio device headless"},
    };
    return excluded;
}

// The rows the shell's own tests play, with the whole shell on its way (the matrix's small
// game has no shell).
constexpr const char* kShellHooks = "framework/tests/shell/ShellDeletedByGameTest.cpp, ShellEndedInItsHook";
const std::map<std::string, std::string>& PlayedElsewhere() {
    // A name listed here is skipped with its place as the message, and the test does not get as
    // far as looking for a trigger. Remove the line when a call-out is to be played by this
    // matrix.
    static const std::map<std::string, std::string> elsewhere{
        {"AppScript::PlayAsDialogClosed", "framework/tests/shell/ShellDeletedByGameTest.cpp, ShellDeletedByGame"},
        {"AnimatedAppScript::ProcessSpriteCommand", "framework/tests/shell/ShellDeletedByGameTest.cpp, ShellCarriesOn"},
        {"AppScript::ShowURL", "framework/tests/shell/MenuAddressTest.cpp, TheGameMayEndItsShellInShowUrl"},
        {"AppScript::SetFullScreen", "framework/tests/options/OptionsDialogTest.cpp, SetFullScreenAtOkMustNotDeleteTheShell"},
        {"OptionsDialog::TellAFriendAccepted",
         "framework/tests/options/TellAFriendFlowTest.cpp, TellAFriendAcceptedMayDeleteTheOptions"},
        {"PlayAsDialog::ScriptDeletedPlayer",
         "framework/tests/shell/NameDialogsTest.cpp, AGamesPlayAsDialogDeletesItselfInScriptDeletedPlayer"},
        {"AnimatedAppScript::SetupSprites", "framework/tests/shell/ShellDeletedByGameTest.cpp, ShellCarriesOn"},
        {"AnimatedAppScript::GetDefaultStuff", "framework/tests/shell/ShellDeletedByGameTest.cpp, ShellCarriesOn"},
        {"AnimatedAppScript::ShowStuffAtFrame", "framework/tests/shell/ShellDeletedByGameTest.cpp, ShellCarriesOn"},
        {"CastMember::Detach", "framework/tests/dialogs/DialogDeletedByGameTest.cpp, DialogDeletedByGame"},
        {"Control::AddTo", "framework/tests/callouts/CalloutStepDeathTest.cpp, CalloutWidenedHooks"},
        {"ControlAnimation::Animate", "framework/tests/callouts/CalloutStepDeathTest.cpp, CalloutWidenedHooks"},
        {"MessageHandler::OnMessage",
         "framework/tests/foundation/MessageHandlerTest.cpp, AHandlerDeletedByItsMessageEndsTheMessageThere"},
        {"MessageHandler::OnAddChild", "framework/tests/callouts/CalloutStepDeathTest.cpp, CalloutStepDeath"},
        {"MessageHandler::OnRemoveChild", "framework/tests/callouts/CalloutStepDeathTest.cpp, CalloutStepDeath"},
        {"AppScript::CreateSplashObjects", kShellHooks},
        {"AppScript::DeleteSplashObjects", kShellHooks},
        {"AppScript::CreateMenuObjects", kShellHooks},
        {"AppScript::CreateMenuAnimations", kShellHooks},
        {"AppScript::InitGame", kShellHooks},
        {"AppScript::DestroyGame", kShellHooks},
        {"AppScript::StartMenuMusic", kShellHooks},
        {"AppScript::DetermineModeToEnterOnSaveGame", kShellHooks},
        {"AppScript::HandleOptionalStartButtonBehavior", kShellHooks},
        {"AppScript::ShowOptions", kShellHooks},
        {"AppScript::ShowRules", kShellHooks},
        {"AppScript::ShowPlayAsDialog", kShellHooks},
        {"AppScript::ShowUpdaterDialog", kShellHooks},
    };
    return elsewhere;
}

// With the game's sprite (self), its listener and two more sprites.
Trigger Sprite(std::function<void(World&, GameSprite*, GameListener*)> body, bool onSheet = false) {
    // Returns a closure that holds copies of its arguments, since it is kept in a static table and
    // run much later. The World is local to the run, so the game's teardown after the deletion
    // belongs to the row as well.
    return [body, onSheet] {
        World w;
        GameSprite* s = w.MakeSprite(onSheet);
        GameListener* l = w.MakeListener();
        // Comes after the building, so the hooks that run while the sprites settle do not count.
        // From here on s and l may be deleted at any step, and a body should reach them afterwards
        // only through World's own pointers.
        Row().armed = true;
        body(w, s, l);
    };
}
Trigger Catcher(std::function<void(World&)> body) {
    // The listener that catches the cast's input is also the row's main object, so the row can
    // delete "listener" while the cast is calling it.
    return Sprite([body](World& w, GameSprite*, GameListener* l) {
        w.level->SetInputCatcher(l);
        body(w);
    });
}
// A receiver of the game's (the listener), another one after it, and a drop on them.
Trigger Receivers(bool accepts) {
    return Sprite([accepts](World& w, GameSprite* s, GameListener* l) {
        l->accepts = accepts;
        // Not a main object: it stands second in the cast's list to be there, or to be gone as
        // part of "other", when the library goes on after the first receiver.
        w.otherListener = new GameListener(false);
        w.level->AddReceiver(l);
        w.level->AddReceiver(w.otherListener);
        s->AllowDragging(true);
        // The sprite is dropped at 210,210, inside the default area of both listeners.
        w.DragAndDrop();
    });
}
Trigger WithDialog(std::function<void(World&)> body, int timeOut = 0, bool checkBox = false, bool withSlider = false) {
    return [body, timeOut, checkBox, withSlider] {
        World w;
        w.MakeSprite();
        // The dialog is fully shown before the row is armed, so calls from its opening do not
        // count. The check box reports at once when it is added, and this order keeps that report
        // out of the DialogItemSet rows.
        w.MakeDialog(w.MakeListener(), timeOut, checkBox, withSlider);
        Row().armed = true;
        body(w);
    };
}
Trigger AttachListener(std::function<void(World&)> body) {
    return [body] {
        World w;
        w.MakeSprite();
        w.level->SetDialogAttachListener(w.MakeListener());
        Row().armed = true;  // the dialog's attaching is the call
        // The dialog gets no listener of its own here, so what is heard comes through the cast's
        // attach listener. In the DialogAttached row the deletion happens inside this call.
        w.MakeDialog(nullptr);
        body(w);
    };
}
Trigger Timed(std::function<void(World&, Timer*)> body) {
    // No sprite is made in these rows, so "self" is the timer, and "other" or "dialog" would be
    // reported as something the game does not have.
    return [body] {
        World w;
        Timer* t = w.MakeTimer();
        Row().armed = true;
        body(w, t);
    };
}
Trigger Scripted(std::function<void(World&, GameScript*)> body) {
    return [body] {
        World w;
        w.MakeSprite();
        // Made after the sprites, so that its "self" replaces theirs.
        GameScript* script = w.MakeScript();
        Row().armed = true;
        body(w, script);
    };
}
Trigger TextInput(std::function<void(World&)> body) {
    return [body] {
        World w;
        w.MakeSprite();
        // Built without a cast and then put together step by step: font and size, cast, place,
        // listener. The place at 300,100 keeps it clear of the sprite.
        auto* in = new CastMemberTextInput();
        in->Init(w.TheFont(), 200, 20);
        in->SetCast(w.level.get());
        in->Move(300, 100, true);
        in->SetKeyListener(w.MakeListener());
        WatchedPtr<CastMemberTextInput> input(in);
        // The closure holds its own WatchedPtr, as World has no member for the text input. It
        // takes the name "self" over from the sprite.
        w.Deleter("self", [input] { delete input.get(); });
        w.Run(40);
        Row().armed = true;
        body(w);
    };
}

// A text script started on the sprite: it takes its text, then its justification.
void TextScript(World& w, GameSprite* s, GameListener* l) {
    w.TheFont();  // the font engine is up, as in a game
    // Written to the working directory under a relative name and read back by ConfigFile. Text and
    // Font give the sprite something to be initialised with, and Justify the second call.
    tyvo::test::WriteFile("text.cfg", std::string("[Init]\nText=hello\nFont=") + kFontFile +
                                          "\nFontSize=12\nJustify=2\n[State0]\n");
    w.animation = std::make_unique<ConfigFile>("text.cfg");
    s->StartNewAnimation(w.animation.get(), l, 0);
    w.Run(100);
}

const std::map<std::string, Trigger>& Triggers() {
    // Keys are full entry names, so one method can have several ways in: CueListener::Cue has a
    // trigger for each bracketed cause. Where one gesture makes several calls, the same steps
    // appear under several keys, and the row's name decides which call deletes.
    static const std::map<std::string, Trigger> triggers{
        // Buttons and listeners of sprites.
        {"ButtonListener::ButtonClicked",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetButtonListener(l);
             w.Click(kX + 10, kY + 10);
         })},
        {"ButtonListener::OnButtonOver",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             // The pointer goes onto the sprite and off again to 500,200, so both directions of
             // the change are played.
             s->SetButtonListener(l);
             w.Move(kX + 10, kY + 10);
             w.Move(kAwayX + 300, kAwayY);
         })},
        {"ButtonListener::OnMouseUp",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetButtonListener(l);
             w.Click(kX + 10, kY + 10);
         })},
        {"CueListener::Cue (time cue)",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetCueListener(l);
             // The cue is due after 100 and the run lasts 300. The timed rows below keep the same
             // kind of margin, so the call has come well before the game is taken down.
             s->SetTimeCue(100);
             w.Run(300);
         })},
        {"CueListener::Cue (move ended)",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetCueListener(l);
             s->SetMoveCue();
             s->MoveTo(kAwayX, kAwayY, 100, false, 0);
             w.Run(300);
         })},
        {"CueListener::Cue (sprite fade)",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             // The listener is handed over with the fade itself; SetCueListener is not needed
             // here, nor for the scaling below.
             s->FadeOut(0, 100, l);
             w.Run(300);
         })},
        {"CueListener::Cue (scale or rotation)",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->ScaleTo(2.0f, 100, l, 2.0f);
             w.Run(300);
         })},
        {"CueListener::Cue (cycle ended)",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetCueListener(l);
             s->SetCycleCue();
             s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
             w.Run(400);
         })},
        {"CueListener::CuePoint",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             // The script's picture, then the script: a cue point as soon as it starts.
             SDL_Surface* pic = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 20, 32, 0xFF0000, 0xFF00, 0xFF, 0);
             // The picture has to be on disk before the animation starts, because the script
             // written next names it as its ImageFile.
             SDL_SaveBMP(pic, "cuepoint.bmp");
             SDL_FreeSurface(pic);
             tyvo::test::WriteFile("cuepoint.cfg", "[Init]\nImageFile=cuepoint.bmp\n[State0]\nCuePoint=8\n");
             w.animation = std::make_unique<ConfigFile>("cuepoint.cfg");
             s->StartNewAnimation(w.animation.get(), l, 0);
             w.Run(300);
         })},
        {"CueListener::Cue (screen fade)",
         Sprite([](World& w, GameSprite*, GameListener* l) {
             // The fade belongs to the screen and not to a sprite, so the sprite the trigger
             // builds is idle here.
             w.screen->FadeOut(100, l, false);
             w.Run(300);
         })},
        {"DraggingListener::StartDragging",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->AllowDragging(true);
             s->SetDraggingListener(l);
             w.DragAndDrop();
         })},
        {"DraggingListener::EndDragging",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->AllowDragging(true);
             s->SetDraggingListener(l);
             w.DragAndDrop();
         })},
        {"DraggingListener::OnDrag",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->AllowDragging(true);
             s->SetDraggingListener(l);
             w.DragAndDrop();
         })},
        {"Receiver::ReceiverContains", Receivers(true)},
        {"Receiver::ReceiverAccepts", Receivers(true)},
        {"Receiver::ReceiverMoveEnded",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             // The receiver is set on the sprite itself and not added to the cast, so it hears the
             // move end without a drag or a drop.
             s->SetReceiver(l);
             s->MoveTo(kAwayX, kAwayY, 100, false, 0);
             w.Run(300);
         })},
        {"InputCatcher::NoReceiverAccepts", Sprite([](World& w, GameSprite* s, GameListener* l) {
             // No receiver is added to the cast, so the drop at the end finds none to take the
             // sprite and the catcher is told.
             w.level->SetInputCatcher(l);
             s->AllowDragging(true);
             w.DragAndDrop();
         })},
        {"RemoveListener::Remove",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetRemoveListener(l);
             w.level->SafeDelete(s);
             for (auto& o : w.others) w.level->SafeDelete(o.get());
             w.Run(100);
         })},
        // What a cast sees, whoever takes it.
        {"InputCatcher::MouseDown", Catcher([](World& w) { w.Click(kX + 10, kY + 10); })},
        {"InputCatcher::MouseUp", Catcher([](World& w) { w.Click(kX + 10, kY + 10); })},
        {"InputCatcher::MouseDrag", Catcher([](World& w) { w.DragAndDrop(); })},
        {"InputCatcher::MouseMove", Catcher([](World& w) { w.Move(kX + 10, kY + 10); })},
        {"InputCatcher::MouseHover",
         Catcher([](World& w) {
             w.Move(kX + 10, kY + 10);
             // The pointer rests for 3000, long enough for a hover to begin; a shorter run would
             // leave the row without its call.
             w.Run(3000);
         })},
        {"InputCatcher::MouseHoverEnded",
         Catcher([](World& w) {
             w.Move(kX + 10, kY + 10);
             w.Run(3000);
             w.Move(kAwayX + 300, kAwayY);
             w.Run(200);
         })},
        {"InputCatcher::JoystickButtonDown",
         Catcher([](World& w) {
             // Joystick input is given to the cast directly, not through the screen as the mouse
             // and keys are.
             if (w.level) w.level->JoystickButtonDown(kX + 10, kY + 10, 1);
             w.Run(40);
         })},
        {"InputCatcher::JoystickButtonUp",
         Catcher([](World& w) {
             if (w.level) w.level->JoystickButtonUp(kX + 10, kY + 10, 1);
             w.Run(40);
         })},
        {"InputCatcher::JoystickTriggerMove",
         Catcher([](World& w) {
             if (w.level) w.level->JoystickTriggerMove(1, 0, 0, 1);
             w.Run(40);
         })},
        {"InputCatcher::JoystickMove",
         Catcher([](World& w) {
             if (w.level) w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1);
             w.Run(40);
         })},
        {"InputCatcher::KeyDown", Catcher([](World& w) { w.Key(SDLK_a, 'a'); })},
        {"InputCatcher::KeyUp", Catcher([](World& w) { w.Key(SDLK_a, 'a'); })},
        {"MouseMoveListener::MouseMoved",
         Sprite([](World& w, GameSprite*, GameListener* l) {
             w.screen->SetMouseMoveListener(l);
             w.Move(kX + 10, kY + 10);
         })},
        {"MouseMoveListener::MouseDragged",
         Sprite([](World& w, GameSprite*, GameListener* l) {
             w.screen->SetMouseMoveListener(l);
             // The listener hangs on the screen, so it is told of the drag although the sprite was
             // not allowed to be dragged.
             w.DragAndDrop();
         })},
        {"KeyListener::OnEnterKey", TextInput([](World& w) { w.Key(SDLK_RETURN, 13); })},
        {"KeyListener::OnKeyDown", TextInput([](World& w) { w.Key(SDLK_a, 'a'); })},
        // Dialogs, their listeners and their own hooks.
        {"DialogAttachListener::DialogAttached", AttachListener([](World& w) { w.Run(40); })},
        {"DialogAttachListener::DialogDetached",
         AttachListener([](World& w) { w.ClickButton(); })},
        {"DialogListener::DialogTimesUp", WithDialog([](World& w) { w.Run(1500); }, 800)},
        {"DialogListener::DialogButtonClicked",
         WithDialog([](World& w) { w.ClickButton(); })},
        {"DialogListener::DialogItemSet",
         WithDialog([](World& w) { w.ClickBox(); }, 0, true)},
        {"DialogListener::DialogDetached",
         WithDialog([](World& w) { w.ClickButton(); })},
        {"CastMemberDialog::DialogButtonClicked (own hook)",
         WithDialog([](World& w) { w.ClickButton(); })},
        {"CastMemberDialog::DialogTimesUp (own hook)", WithDialog([](World& w) { w.Run(1500); }, 800)},
        {"CastMemberDialog::DialogItemSet (own hook)",
         WithDialog([](World& w) { w.ClickBox(); }, 0, true)},
        {"CastMemberDialog::DialogDetached (own hook)",
         WithDialog([](World& w) { w.ClickButton(); })},
        {"CastMemberDialog::EnterKeyPressed", WithDialog([](World& w) { w.Key(SDLK_RETURN, 13); w.Run(600); })},
        {"CastMemberDialog::EscKeyPressed", WithDialog([](World& w) { w.Key(SDLK_ESCAPE, 27); w.Run(600); })},
        {"CastMemberDialog::DelKeyPressed", WithDialog([](World& w) { w.Key(SDLK_DELETE, 127); w.Run(600); })},
        {"CastMemberDialog::ArrowKeyPressed", WithDialog([](World& w) { w.Key(SDLK_DOWN, 0); w.Run(600); })},
        {"CastMemberDialog::MouseDownOutsideOfDialog",
         WithDialog([](World& w) { w.Click(700, 500); w.Run(200); })},
        {"CastMemberDialog::ValidateCloseDialog", WithDialog([](World& w) { w.PressOk(); })},
        {"CastMember::DetachDialog", WithDialog([](World& w) { w.PressOk(); })},
        {"CastMemberDialog::SliderStart", WithDialog([](World& w) { w.PressSlider(); }, 0, false, true)},
        {"CastMemberDialog::SliderStop", WithDialog([](World& w) { w.PressSlider(); }, 0, false, true)},
        // Timers on a screen.
        {"TimerListener::TimerStarted", Timed([](World& w, Timer* t) { t->Start(200, 50); w.Run(40); })},
        {"TimerListener::TimerAdjusted",
         Timed([](World& w, Timer* t) {
             t->Start(200, 50);
             // t is a plain copy that would dangle once the timer is deleted, so w.timer, which
             // the deletion clears, is asked before each further use.
             if (w.timer) t->Add(100, false);
             w.Run(40);
         })},
        {"TimerListener::TimerPause",
         Timed([](World& w, Timer* t) {
             t->Start(200, 50);
             if (w.timer) t->Pause();
             w.Run(40);
         })},
        {"TimerListener::TimerUnpause",
         Timed([](World& w, Timer* t) {
             t->Start(200, 50);
             if (w.timer) t->Pause();
             if (w.timer) t->Unpause();
             w.Run(40);
         })},
        {"TimerListener::TimerStopped",
         Timed([](World& w, Timer* t) {
             t->Start(200, 50);
             // The timer was started for 200 and is stopped at once, with no frames between, so it
             // cannot expire first.
             if (w.timer) t->Stop(false);
             w.Run(40);
         })},
        {"TimerListener::TimerTicked", Timed([](World& w, Timer* t) { t->Start(200, 50); w.Run(400); })},
        {"TimerListener::TimerExpired", Timed([](World& w, Timer* t) { t->Start(200, 50); w.Run(400); })},
        // A screen's script.
        {"Script::DoState", Scripted([](World& w, GameScript* s) { s->ChangeState(1, 50); w.Run(300); })},
        {"Script::DoScript", Scripted([](World& w, GameScript*) { w.Run(400); })},
        {"Script::KeyDown", Scripted([](World& w, GameScript*) { w.Key(SDLK_a, 'a'); })},
        {"Script::KeyUp", Scripted([](World& w, GameScript*) { w.Key(SDLK_a, 'a'); })},
        {"Script::UserActivity", Scripted([](World& w, GameScript*) { w.Click(kX + 10, kY + 10); })},
        // A game's sprite class.
        {"CastMember::Animate", Sprite([](World& w, GameSprite*, GameListener*) { w.Run(100); })},
        {"CastMember::DoState",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->ChangeState(1, 50);
             w.Run(300);
         })},
        {"CastMember::DoBlinkState",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->Blink(2);
             w.Run(1500);
         })},
        {"CastMember::DoTimeCue",
         Sprite([](World& w, GameSprite* s, GameListener* l) {
             s->SetCueListener(l);
             s->SetTimeCue(100);
             w.Run(300);
         })},
        {"CastMember::MoveEnded",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->MoveTo(kAwayX, kAwayY, 100, false, 0);
             w.Run(300);
         })},
        {"CastMember::OnMove",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->MoveTo(kAwayX, kAwayY, 100, false, 0);
             w.Run(300);
         })},
        {"CastMember::OnAlpha",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->FadeOut(0, 100, nullptr);
             w.Run(300);
         })},
        {"CastMember::OnScale",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->ScaleTo(2.0f, 100, nullptr, 2.0f);
             w.Run(300);
         })},
        {"CastMember::MouseDown", Sprite([](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); })},
        {"CastMember::MouseUp", Sprite([](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); })},
        {"CastMember::MouseDrag",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowDragging(true);
             w.DragAndDrop();
         })},
        {"CastMember::MouseMove", Sprite([](World& w, GameSprite*, GameListener*) { w.Move(kX + 10, kY + 10); })},
        {"CastMember::OnMouseEnter",
         Sprite([](World& w, GameSprite*, GameListener*) {
             // The button stays down the whole time: pressed on the sprite at 110,110, dragged off
             // to 500,200 and back. Coming back with the button held is what makes the call.
             w.Press(kX + 10, kY + 10);
             w.Drag(kAwayX + 300, kAwayY);
             w.Drag(kX + 10, kY + 10);
             w.Release(kX + 10, kY + 10);
         })},
        {"CastMember::OnMouseExit",
         Sprite([](World& w, GameSprite*, GameListener*) {
             // Like the row above, but let go outside; leaving the sprite with the button held is
             // enough for this call.
             w.Press(kX + 10, kY + 10);
             w.Drag(kAwayX + 300, kAwayY);
             w.Release(kAwayX + 300, kAwayY);
         })},
        {"CastMember::OnMouseDown", Sprite([](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); })},
        {"CastMember::OnMouseUp", Sprite([](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); })},
        {"CastMember::OnMouseDrag",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowDragging(true);
             w.DragAndDrop();
         })},
        {"CastMember::OnMouseOver", Sprite([](World& w, GameSprite*, GameListener*) { w.Move(kX + 10, kY + 10); })},
        {"CastMember::OnMouseHover",
         Sprite([](World& w, GameSprite*, GameListener*) {
             w.Move(kX + 10, kY + 10);
             w.Run(3000);
         })},
        {"CastMember::OnMouseHoverEnded",
         Sprite([](World& w, GameSprite*, GameListener*) {
             w.Move(kX + 10, kY + 10);
             w.Run(3000);
             w.Move(kAwayX + 300, kAwayY);
             w.Run(200);
         })},
        {"CastMember::JoystickButtonDown",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickButtonDown(kX + 10, kY + 10, 1);
         })},
        {"CastMember::JoystickButtonUp",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickButtonUp(kX + 10, kY + 10, 1);
         })},
        {"CastMember::JoystickTriggerMove",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickTriggerMove(1, 0, 0, 1);
         })},
        {"CastMember::JoystickMove",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1);
         })},
        {"CastMember::OnJoystickButtonDown",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickButtonDown(kX + 10, kY + 10, 1);
         })},
        {"CastMember::OnJoystickButtonUp",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickButtonUp(kX + 10, kY + 10, 1);
         })},
        {"CastMember::OnJoystickTriggerMove",
         Sprite([](World& w, GameSprite*, GameListener*) {
             if (w.level) w.level->JoystickTriggerMove(1, 0, 0, 1);
         })},
        {"CastMember::OnJoystickMove",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->takeJoystick = true;  // the sprite hears the stick leave it
             // The first move puts the stick over the sprite, the second takes it to 500,200.
             // Without the first there would be nothing to leave.
             if (w.level) w.level->JoystickMove(kX + 10, kY + 10, 1, 1, 1, 1);
             if (w.level) w.level->JoystickMove(kAwayX + 300, kAwayY, 1, 1, 1, 1);
         })},
        {"CastMember::KeyDown",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             // Keys reach a sprite only after it has asked for them. The Catcher rows need no such
             // step, as the catcher hears what its cast hears.
             s->AllowKeystrokes(true);
             w.Key(SDLK_a, 'a');
         })},
        {"CastMember::KeyUp",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowKeystrokes(true);
             w.Key(SDLK_a, 'a');
         })},
        {"CastMember::Clicked", Sprite([](World& w, GameSprite*, GameListener*) { w.Click(kX + 10, kY + 10); })},
        {"CastMember::Dragged",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowDragging(true);
             w.DragAndDrop();
         })},
        {"CastMember::StartDragging",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowDragging(true);
             w.DragAndDrop();
         })},
        {"CastMember::HandleMouseCanceled",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowDragging(true);
             // No receiver is added, so the drop counts as refused and the sprite is sent back.
             // The StartMoving row uses the same steps for the glide that follows.
             s->MoveBackOnNoReceiver(true);
             w.DragAndDrop();
         })},
        // A piece dropped far from home glides back: the glide's start is told from inside
        // the drop's own handling.
        {"CastMember::StartMoving",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->AllowDragging(true);
             s->MoveBackOnNoReceiver(true);
             w.DragAndDrop();
         })},
        {"CastMember::RemovedFromCast",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             w.level->SafeDelete(s);
             for (auto& o : w.others) w.level->SafeDelete(o.get());
             w.Run(100);
         })},
        {"CastMember::OnPause",
         Sprite([](World& w, GameSprite*, GameListener*) {
             w.screen->PauseMode(true, false);
             w.Run(40);
         })},
        {"CastMember::OnResume",
         Sprite([](World& w, GameSprite*, GameListener*) {
             w.screen->PauseMode(true, false);
             w.Run(40);
             // The screen may have gone during the pause, so it is asked for again before the game
             // resumes.
             if (w.screen) w.screen->PauseMode(false, false);
             w.Run(40);
         })},
        {"CastMemberImage::OnLooped",
         Sprite(
             [](World& w, GameSprite* s, GameListener*) {
                 // The last argument of this Sprite call is true, which puts the sprite on the
                 // four-frame sheet of its own that looping needs.
                 s->Loop(50, 2, 0, 0);
                 w.Run(1000);
             },
             true)},
        {"CastMemberImage::OnCycle",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
             w.Run(400);
         })},
        {"CastMember::HandleCycle",
         Sprite([](World& w, GameSprite* s, GameListener*) {
             s->Cycle(100, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
             w.Run(400);
         })},
        {"CastMemberImage::Init", Sprite(TextScript)},
        {"CastMemberImage::Justify", Sprite(TextScript)},
        // The application.
        {"Application::OnEvent", [] { AppLoop(true); }},
        {"Application::OnIdle", [] { AppLoop(false); }},
        {"Application::DoIt", [] { AppLoop(false); }},
        {"Application::OnInit", [] { AppLoop(false); }},
        {"Application::OnExit", [] { AppLoop(false); }},
        {"EventHandler::FilterEvent", Event(SDL_USEREVENT)},
        {"EventHandler::OnInputFocus", Active(1, SDL_APPINPUTFOCUS)},
        {"EventHandler::OnInputBlur", Active(0, SDL_APPINPUTFOCUS)},
        {"EventHandler::OnMouseFocus", Active(1, SDL_APPMOUSEFOCUS)},
        {"EventHandler::OnMouseBlur", Active(0, SDL_APPMOUSEFOCUS)},
        {"EventHandler::ResetScreenMode", Active(1, SDL_APPACTIVE | SDL_APPINPUTFOCUS)},
        {"EventHandler::OnMinimize", Active(0, SDL_APPACTIVE)},
        {"EventHandler::OnRestore", Active(1, SDL_APPACTIVE)},
        {"EventHandler::OnKeyDown",
         [] {
             AppEvent([](SDL_Event& e) {
                 e.type = SDL_KEYDOWN;
                 e.key.keysym.sym = SDLK_a;
                 e.key.keysym.unicode = 'a';
             });
         }},
        {"EventHandler::OnKeyUp",
         [] {
             // The unicode field stays zero here; only the key-down row above fills it in.
             AppEvent([](SDL_Event& e) {
                 e.type = SDL_KEYUP;
                 e.key.keysym.sym = SDLK_a;
             });
         }},
        {"EventHandler::OnMouseMove",
         [] {
             AppEvent([](SDL_Event& e) {
                 e.type = SDL_MOUSEMOTION;
                 e.motion.x = 10;
                 e.motion.y = 10;
             });
         }},
        {"EventHandler::OnLButtonDown", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)},
        {"EventHandler::OnLButtonUp", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)},
        {"EventHandler::OnRButtonDown", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT)},
        {"EventHandler::OnRButtonUp", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)},
        {"EventHandler::OnMButtonDown", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE)},
        {"EventHandler::OnMButtonUp", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)},
        {"EventHandler::OnJoyAxis", Event(SDL_JOYAXISMOTION)},
        {"EventHandler::OnJoyButtonDown", Event(SDL_JOYBUTTONDOWN)},
        {"EventHandler::OnJoyButtonUp", Event(SDL_JOYBUTTONUP)},
        {"EventHandler::OnJoyHat", Event(SDL_JOYHATMOTION)},
        {"EventHandler::OnJoyBall", Event(SDL_JOYBALLMOTION)},
        {"EventHandler::OnResize",
         [] {
             AppEvent([](SDL_Event& e) {
                 e.type = SDL_VIDEORESIZE;
                 e.resize.w = 800;
                 e.resize.h = 600;
             });
         }},
        {"EventHandler::OnExpose", Event(SDL_VIDEOEXPOSE)},
        {"EventHandler::OnUser", Event(SDL_USEREVENT)},
    };
    return triggers;
}

// ---- The rows ----------------------------------------------------------------------------

const Inventory& TheInventory() {
    static const Inventory inv = LoadInventory(TYVO_CALLOUTS_DOC);
    return inv;
}

// The call-outs that name a victim, each one test of rows.
std::vector<Entry> CalloutsWithVictims() {
    // An entry with both lists empty gets no test at all. One that has only forbidden victims is
    // still played.
    std::vector<Entry> out;
    for (const Entry& e : TheInventory().entries)
        if (!e.mayDelete.empty() || !e.forbidden.empty()) out.push_back(e);
    return out;
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, and names must
// differ. "CueListener::Cue (time cue)" first becomes "CueListener__Cue__time_cue_", then double
// underscores shrink to one and the last is dropped, which gives "CueListener_Cue_time_cue".
std::string TestName(const ::testing::TestParamInfo<Entry>& info) {
    std::string name;
    // The cast is needed because isalnum is undefined for a negative char.
    for (char c : info.param.Name()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    while (name.find("__") != std::string::npos) name.erase(name.find("__"), 1);
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

class CalloutMatrix : public ::testing::TestWithParam<Entry> {};

}  // namespace

namespace callouts {
// Stands in the entry's own namespace, where GoogleTest finds it by argument lookup. Without it a
// failing test would print the entry as raw bytes.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.Name(); }
}  // namespace callouts

namespace {

// One test for each call-out, with a child process for each victim. The tables are asked in order:
// not possible headless, played elsewhere, then the trigger; a name in none of them fails.
TEST_P(CalloutMatrix, TheGameMayDeleteWhatTheInventorySays) {
    const Entry& e = GetParam();
    const auto excluded = Excluded().find(e.Name());
    if (excluded != Excluded().end()) GTEST_SKIP() << e.Name() << " is not tried headless: " << excluded->second;
    const auto elsewhere = PlayedElsewhere().find(e.Name());
    if (elsewhere != PlayedElsewhere().end()) GTEST_SKIP() << e.Name() << " is played in " << elsewhere->second;
    const auto trigger = Triggers().find(e.Name());
    // An ASSERT leaves the test here, so trigger is not followed below when it points past the end
    // of the table.
    ASSERT_NE(trigger, Triggers().end()) << "no trigger for " << e.Name()
                                         << ": add to Triggers() how a game makes the library call it";
    // Forbidden victims are played under the same pass rule as allowed ones. The flag does no more
    // than mark the row in the failure message.
    std::vector<std::pair<std::string, bool>> victims;  // victim, forbidden
    for (const std::string& v : e.mayDelete) victims.emplace_back(v, false);
    for (const std::string& v : e.forbidden) victims.emplace_back(v, true);
    for (const auto& [victim, forbidden] : victims) {
        const std::string row = e.Name() + " x " + victim;
        // victim is captured by a copy under the same name, because a lambda cannot capture a
        // structured binding directly in C++17.
        const ChildResult r = RunInChild(
            [&, victim = victim] {
                Armed& a = Row();
                // Without the bracketed words: "CueListener::Cue (time cue)" chose the trigger by
                // its full name, while the hook reports plain "CueListener::Cue".
                a.callout = e.cls + "::" + e.method;
                a.victim = victim;
                // By the time this returns the trigger's game has been taken down too, so a crash
                // in the teardown after the deletion fails the row as well.
                trigger->second();
                // Asked before fired, which is already 1 in this case: Hit counts the call and
                // only then looks for the deletion.
                if (a.missingDeleter) {
                    std::fprintf(stderr, "the trigger's game has nothing that is '%s' to delete\n", victim.c_str());
                    std::_Exit(4);
                }
                if (a.fired == 0) {
                    std::fprintf(stderr, "the call never came\n");
                    std::_Exit(5);
                }
            },
            30000);
        const bool clean = r.exited && r.status == 0;
        // An abort counts as a pass only together with the library's own words on the error
        // output; an abort for another reason fails the row.
        const bool assertion = !r.exited && r.status == SIGABRT && r.err.find("failed assertion") != std::string::npos;
        // An EXPECT, so the remaining victims are still tried after one row fails.
        EXPECT_TRUE(clean || assertion) << "ROW FAILED: " << row << (forbidden ? " (forbidden)" : "") << ": "
                                        << (r.timedOut ? "timed out"
                                            : r.exited ? "exit status " + std::to_string(r.status)
                                                       : "signal " + std::to_string(r.status))
                                        << "\n"
                                        << r.err.substr(0, 2500);
    }
}

// The inventory is read here to make the list of tests, before the first of them runs, and
// TestName turns each entry into the last part of its test's name.
INSTANTIATE_TEST_SUITE_P(Inventory, CalloutMatrix, ::testing::ValuesIn(CalloutsWithVictims()), TestName);

}  // namespace
