/*
 * Drives the application loop and the event dispatcher with hand-made SDL events and compares text
 * logs of the resulting calls. A loop test constructs a recorder, which becomes the current
 * application, fills its queue and callbacks, and only then calls Application::Execute, whose
 * return value is the exit code. Those events pass through SDL's own queue, whereas the dispatcher
 * tests hand each event straight to a handler. Loop logs show SDL 1.2 type numbers: 2 is key down,
 * 4 mouse motion, 5 button down.
 */
#include "app/Application.h"
#include "app/EventHandler.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tyvo::test;

namespace {

// Like the other builders, it zeroes the whole union first, so fields a test leaves unset read as
// 0 rather than stack garbage.
SDL_Event Key(SDLKey k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event Motion(int x) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    return e;
}
SDL_Event Button(int type, int button, int x = 0) {
    SDL_Event e{};
    e.type = static_cast<Uint8>(type);
    e.button.button = static_cast<Uint8>(button);
    e.button.x = static_cast<Uint16>(x);
    return e;
}
SDL_Event Typed(int type) {
    SDL_Event e{};
    e.type = static_cast<Uint8>(type);
    return e;
}

// Records what the loop hands over. `init` pushes the events of the first pass; `pass`
// runs in DoIt with the pass number.
class LoopRecorder : public Application {
public:
    // Logs and queues before looking at initResult, so a failed start still shows "init;".
    // SDL_PushEvent copies the event, so passing the address of the loop variable is fine. With
    // initResult false the base OnInit is skipped.
    bool OnInit(int argc, char** argv) override {
        log += "init;";
        for (SDL_Event e : queue) SDL_PushEvent(&e);
        return initResult && Application::OnInit(argc, argv);
    }
    // The entry is written before the callback runs, so an event whose handler quits is still in
    // the log. Motion also carries its x, as in "ev4@20;", to tell which of several motions
    // arrived.
    void OnEvent(SDL_Event* e) override {
        log += "ev" + std::to_string(e->type);
        if (e->type == SDL_MOUSEMOTION) log += "@" + std::to_string(e->motion.x);
        log += ";";
        if (onEvent) onEvent(e);
    }
    // Kept out of the log because the values depend on timing and would make exact comparisons
    // fail.
    void OnIdle(unsigned int ms) override { idles.push_back(ms); }
    void DoIt() override {
        log += "doit;";
        // Passes are counted from 1, and only while a callback is set.
        if (pass) pass(++passes);
    }
    void OnExit() override {
        log += "exit;";
        Application::OnExit();
    }
    std::vector<SDL_Event> queue;
    std::function<void(SDL_Event*)> onEvent;
    std::function<void(int)> pass;
    std::vector<unsigned int> idles;
    std::string log;
    bool initResult = true;
    int passes = 0;
};

}  // namespace

TEST(Application, NothingRegistered) { EXPECT_EQ(Application::Execute(0, nullptr), -3); }

// Motion 10 is dropped in favour of 20, which is delivered after the button although it was queued
// last anyway; the key and button keep their order. Quit(7) is called inside DoIt, and no second
// pass follows.
TEST(Application, OnlyTheLastMotionOfAPassArrivesAfterEverythingElse) {
    LoopRecorder app;
    app.queue = {Key(SDLK_a), Motion(10), Button(SDL_MOUSEBUTTONDOWN, 1), Motion(20)};
    app.pass = [](int) { Application::Quit(7); };
    EXPECT_EQ(Application::Execute(0, nullptr), 7);
    EXPECT_EQ(app.log, "init;ev2;ev5;ev4@20;doit;exit;");
    // Any code but 0 is logged as an error only for verbose objects.
    EXPECT_EQ(DebugLog().find("Exiting"), std::string::npos);
}

// The motion queued before the quit event is held back for the end of the pass, which never comes,
// so "ev4" is missing. Key b and DoIt are skipped too.
TEST(Application, QuitEventEndsThePassAtOnce) {
    LoopRecorder app;
    app.queue = {Key(SDLK_a), Motion(3), Typed(SDL_QUIT), Key(SDLK_b)};
    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    EXPECT_EQ(app.log, "init;ev2;exit;");
    EXPECT_NE(DebugLog().find("Exiting with code  0"), std::string::npos);
}

// Unlike a quit event, Quit(5) called while handling key a lets key b through. The held motion and
// DoIt are still dropped, so the log has two "ev2;" and no "doit;".
TEST(Application, QuitFromAHandlerStillDrainsTheQueue) {
    LoopRecorder app;
    app.queue = {Key(SDLK_a), Key(SDLK_b), Motion(4)};
    app.onEvent = [](SDL_Event* e) {
        if (e->key.keysym.sym == SDLK_a) Application::Quit(5);
    };
    EXPECT_EQ(Application::Execute(0, nullptr), 5);
    EXPECT_EQ(app.log, "init;ev2;ev2;exit;");
}

// OnExit runs even when OnInit fails, so cleanup there must cope with a start that was not
// completed. Execute returns -4 while the logged code is 0.
TEST(Application, FailedInitExitsWithMinusFour) {
    LoopRecorder app;
    app.initResult = false;
    EXPECT_EQ(Application::Execute(0, nullptr), -4);
    EXPECT_EQ(app.log, "init;exit;");
    EXPECT_NE(DebugLog().find("Exiting with code  0"), std::string::npos);
}

// The newest object is the current one, and the older one gets no calls. Destroying the newer does
// not hand the role back: first is still alive, yet Execute then answers -3 as if nothing were
// registered.
TEST(Application, SecondObjectRunsAndEndsWithMinusTwo) {
    LoopRecorder first;
    {
        LoopRecorder second;
        EXPECT_EQ(Application::GetApplication(), &second);
        EXPECT_EQ(Application::Execute(0, nullptr), -2);
        EXPECT_EQ(second.log, "init;exit;");
        EXPECT_EQ(first.log, "");
    }
    // A destroyed object is never called again.
    EXPECT_EQ(Application::GetApplication(), nullptr);
    EXPECT_EQ(Application::Execute(0, nullptr), -3);
}

TEST(Application, IdlePassesCountFromTheFirstQuietPass) {
    LoopRecorder app;
    // Each pass as an event mark (-1) or its idle milliseconds. SDL may queue an event of
    // its own at any moment, so the rule is checked over the run rather than one fixed run.
    std::vector<long> passes;
    // Cursor into app.idles: a pass takes over at most one new value, which keeps idle times and
    // event marks in sequence.
    size_t idlesSeen = 0;
    app.onEvent = [&](SDL_Event*) {
        // Adjacent events merge into one mark, since only the change from activity to quiet
        // matters.
        if (passes.empty() || passes.back() != -1) passes.push_back(-1);
    };
    app.pass = [&](int n) {
        if (app.idles.size() > idlesSeen) passes.push_back(static_cast<long>(app.idles[idlesSeen++]));
        // The key is queued from inside pass 3 and so breaks up the quiet stretch in a later pass.
        // The delay below makes the idle time grow measurably between passes.
        if (n == 3) {
            SDL_Event k = Key(SDLK_x);
            SDL_PushEvent(&k);
        }
        SDL_Delay(5);
        if (n == 8) Application::Quit(0);
    };
    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    // Without at least one mark the loop below would never check that the count restarts after an
    // event.
    EXPECT_NE(std::find(passes.begin(), passes.end(), -1), passes.end());
    long previous = -1;  // an event, or the start
    // A run such as 0, 5, 10, -1, 0, 5 passes: each stretch starts at 0 and grows by at least 4.
    for (long p : passes) {
        if (p != -1 && previous == -1) {
            EXPECT_EQ(p, 0) << "the first quiet pass after activity";
        } else if (p != -1) {
            // 5 ms apart; a stretch that began at tick 0 counts from tick 1.
            EXPECT_GE(p, previous + 4) << "later quiet passes count on";
        }
        previous = p;
    }
}

TEST(Application, DropShadowSwitches) {
    // Dialog shadows need both switches: {false, true} reads back as false for dialogs, and only
    // {true, true} gives true.
    struct Case {
        bool sprites, dialogs, dialogResult;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        Application::AllowDropShadows(c.sprites);
        Application::AllowDialogDropShadows(c.dialogs);
        EXPECT_EQ(Application::DropShadowsAllowed(), c.sprites);
        EXPECT_EQ(Application::DialogDropShadowsAllowed(), c.dialogResult);
    }
    EXPECT_EQ(Application::GetIme(), nullptr);
}

namespace {

class HandlerRecorder : public EventHandler {
public:
    // Returning true swallows the event. Only joystick button presses are affected, and only once
    // a test sets the flag.
    bool FilterEvent(SDL_Event* e) override { return filter && e->type == SDL_JOYBUTTONDOWN; }
    void OnInputFocus() override { log += "inputfocus;"; }
    // Records the inherited minimizing flag as it stands during the call, which shows whether the
    // blur is part of a minimize.
    void OnInputBlur() override { log += minimizing ? "inputblur(min);" : "inputblur;"; }
    void OnMouseFocus() override { log += "mousefocus;"; }
    void OnMouseBlur() override { log += "mouseblur;"; }
    void ResetScreenMode() override { log += "reset;"; }
    void OnMinimize() override { log += "minimize;"; }
    void OnRestore() override { log += "restore;"; }
    void OnKeyDown(SDLKey k, SDLMod, unsigned short) override { log += "key" + std::to_string(k) + ";"; }
    // Held buttons are appended in the fixed order L, R, M, O, so left and right at x 9 give
    // "move9LR;".
    void OnMouseMove(unsigned short x, unsigned short, short, short, bool l, bool r, bool m, bool o) override {
        log += "move" + std::to_string(x) + (l ? "L" : "") + (r ? "R" : "") + (m ? "M" : "") + (o ? "O" : "") + ";";
    }
    void OnLButtonDown(unsigned short x, unsigned short) override { log += "ldown" + std::to_string(x) + ";"; }
    void OnRButtonUp(unsigned short x, unsigned short) override { log += "rup" + std::to_string(x) + ";"; }
    void OnMButtonDown(unsigned short x, unsigned short) override { log += "mdown" + std::to_string(x) + ";"; }
    void OnJoyButtonDown(unsigned char, unsigned char b) override { log += "joy" + std::to_string(b) + ";"; }
    void OnResize(int w, int h) override { log += "resize" + std::to_string(w) + "x" + std::to_string(h) + ";"; }
    void OnExpose() override { log += "expose;"; }
    void OnUser(unsigned char type, int code, void*, void*) override {
        log += "user" + std::to_string(type) + "/" + std::to_string(code) + ";";
    }
    // Takes the event by value, so temporaries and const table entries can be sent and the handler
    // gets a pointer to a private copy.
    void Send(SDL_Event e) { OnEvent(&e); }
    bool minimizingNow() const { return minimizing; }
    std::string log;
    bool filter = false;
};

// The state is a bit mask, so one event can report several focus changes and cause several calls.
SDL_Event Active(int gain, int state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = static_cast<Uint8>(gain);
    e.active.state = static_cast<Uint8>(state);
    return e;
}

}  // namespace

TEST(EventHandler, EachEventReachesItsHandler) {
    HandlerRecorder h;
    SDL_Event move = Motion(9);
    move.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    SDL_Event resize = Typed(SDL_VIDEORESIZE);
    resize.resize.w = 640;
    resize.resize.h = 480;
    // SDL_USEREVENT is 24, hence type 27 in the expected "user27/42;". Types 0, 14 and 15 arrive
    // at OnUser as well.
    SDL_Event user = Typed(SDL_USEREVENT + 3);
    user.user.code = 42;
    SDL_Event joy = Typed(SDL_JOYBUTTONDOWN);
    joy.jbutton.button = 2;
    // The activity cases also fix the call order: mouse focus, then input focus, then minimize or
    // restore. Losing input focus together with SDL_APPACTIVE counts as minimizing; without that
    // bit it is a plain blur.
    struct Case {
        SDL_Event event;
        const char* calls;
    } cases[] = {
        {Key(SDLK_q), "key113;"},
        {move, "move9LR;"},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5), "ldown5;"},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 6), "rup6;"},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7), "mdown7;"},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP), ""},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN), ""},
        {joy, "joy2;"},
        {resize, "resize640x480;"},
        {Typed(SDL_VIDEOEXPOSE), "expose;"},
        {Typed(SDL_QUIT), ""},
        {Typed(SDL_SYSWMEVENT), ""},
        {Typed(SDL_NOEVENT), "user0/0;"},
        {Typed(14), "user14/0;"},
        {Typed(15), "user15/0;"},
        {user, "user27/42;"},
        {Active(0, SDL_APPINPUTFOCUS | SDL_APPACTIVE), "inputblur(min);minimize;"},
        {Active(1, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE), "mousefocus;inputfocus;reset;restore;"},
        {Active(0, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS), "mouseblur;inputblur;"},
    };
    for (const Case& c : cases) {
        // One handler serves all cases, so the log must be emptied before each.
        h.log.clear();
        h.Send(c.event);
        EXPECT_EQ(h.log, c.calls) << "event type " << static_cast<int>(c.event.type);
        // The flag seen during the minimize blur must be cleared again by the time dispatch
        // returns, or later blurs would look like minimizing.
        EXPECT_FALSE(h.minimizingNow());
    }
}

TEST(EventHandler, JoystickUseAndTheFilter) {
    HandlerRecorder h;
    EXPECT_FALSE(h.UsedJoystick());
    SDL_Event joy = Typed(SDL_JOYAXISMOTION);
    h.Send(joy);
    EXPECT_TRUE(h.UsedJoystick());
    // A mouse click leaves the joystick mark alone; the key press after it clears the mark.
    h.Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_TRUE(h.UsedJoystick());
    h.Send(Key(SDLK_a));
    EXPECT_FALSE(h.UsedJoystick());

    h.filter = true;
    h.log.clear();
    // The key press above left the mark false, so this shows that a filtered event neither reaches
    // its handler nor counts as joystick use.
    h.Send(Typed(SDL_JOYBUTTONDOWN));
    EXPECT_EQ(h.log, "");
    EXPECT_FALSE(h.UsedJoystick());
}
