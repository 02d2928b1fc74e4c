/*
 * Feeds mouse, key and timer activity to a screen under a test-controlled clock. Mouse calls on
 * mgr only queue an event; At(t) runs the frame at time t that hands the queue on, while keys are
 * delivered inside the KeyDown call itself. Scripts, listeners, catchers and probes append to one
 * shared Log(), so its order is the order of delivery, and a test clears it wherever earlier
 * entries would blur a check.
 */
#include "InputFixtures.h"

#include "app/Framework.h"
#include "foundation/Timer.h"
#include "foundation/TimerListener.h"
#include "stage/MouseMoveListener.h"

using namespace stagetest;

namespace {

// Takes each key it is offered by returning true. The onFrame hook runs inside the frame, after
// the base script step, so a test can act in the middle of a frame.
class KeyScript : public Script {
public:
    explicit KeyScript(GameTime* clock) : Script(clock) {}
    bool KeyDown(SDLKey, SDLMod, unsigned short c, bool alnum) override {
        Log().push_back("script key " + std::to_string(c) + (alnum ? " alnum" : ""));
        return true;
    }
    void UserActivity(int x, int y, unsigned int) override { Log().push_back(Str("activity", x, y)); }
    void DoScript(unsigned int now) override {
        Script::DoScript(now);
        if (onFrame) onFrame();
    }
    std::function<void()> onFrame;
};

// Gives fixed answers: true keeps an event from the cast, false lets it through.
class Mover : public MouseMoveListener {
public:
    Mover(bool moved, bool dragged) : moved(moved), dragged(dragged) {}
    bool MouseMoved(int x, int y) override {
        Log().push_back(Str("listener moved", x, y));
        return moved;
    }
    bool MouseDragged(int x, int y) override {
        Log().push_back(Str("listener dragged", x, y));
        return dragged;
    }
    bool moved, dragged;
};

}  // namespace

// The click road: press and release queued by the screen, handed to the cast in the next
// frame, accepted as a click within the member's distance and time.
TEST_F(InputTest, ClickWithinTolerancesOnly) {
    // The limits are inclusive and each axis is judged alone: 10,-10 after 1000 ms is still a
    // click although the diagonal is about 14, while 11 on one axis or 1001 ms is not.
    struct Case {
        int dx, dy;
        uint32_t dt;
        bool click;
    } cases[] = {{0, 0, 0, true}, {10, -10, 1000, true}, {11, 0, 0, false}, {0, -11, 0, false}, {0, 0, 1001, false}};
    for (const Case& c : cases) {
        Log().clear();
        InputProbe* m = new InputProbe(cast, 100, 100, 200, 200, 5, "m");
        m->AllowDragging(true);
        m->AllowClicks(true);
        mgr->MouseDown(150, 150, 1);
        // This frame delivers the press, so dt is the time between two frames and not between the
        // two mouse calls.
        At(10000);
        mgr->MouseDrag(150 + c.dx, 150 + c.dy);
        mgr->MouseUp(150 + c.dx, 150 + c.dy, 1);
        At(10000 + c.dt);
        EXPECT_EQ(Saw("m clicked"), c.click) << c.dx << "," << c.dy << " after " << c.dt;
        // A click snaps the member back where it was pressed, at its own priority.
        EXPECT_EQ(m->GetX(), 100);
        // Checked for every row: a release 11 away is no click, yet the member must also end at
        // its old place and priority.
        EXPECT_EQ(m->GetPriority(), 5);
        EXPECT_EQ(cast->GetDragObj(), nullptr);
        EXPECT_EQ(mgr->QueuedEvents(), 0u);
        // The next row puts a new probe on the same spot, so this one must be gone.
        delete m;
    }
}

TEST_F(InputTest, PressAndReleaseOfOneFrameArriveInOrderAndMasterInputStopsQueueing) {
    Recorder catcher;
    cast->SetInputCatcher(&catcher);
    KeyScript script(clock);
    mgr->SetScript(&script);
    mgr->MouseDown(10, 20, 1);
    mgr->MouseUp(30, 40, 1);
    EXPECT_EQ(mgr->QueuedEvents(), 2u);
    At(6000);
    // Each event goes to the catcher and then to the script before the next event starts.
    const std::vector<std::string> expected = {"catcher down 10,20 false", "activity 10,20", "catcher up 30,40 false",
                                               "activity 30,40"};
    EXPECT_EQ(Log(), expected);

    mgr->SetMasterInput(false);
    // With master input off the calls still answer true, but nothing enters the queue.
    EXPECT_TRUE(mgr->MouseDown(1, 1, 1));
    EXPECT_TRUE(mgr->MouseMove(1, 1));
    EXPECT_EQ(mgr->QueuedEvents(), 0u);
    InputProbe keys(cast, 0, 0, 10, 10, 5, "k");
    keys.AllowKeystrokes(true);
    keys.takeKeys = true;
    Log().clear();
    EXPECT_TRUE(mgr->KeyDown(SDLK_a, KMOD_NONE, 'a'));
    EXPECT_EQ(Log(), std::vector<std::string>{"script key 97 alnum"});  // the cast was skipped
    mgr->SetMasterInput(true);
    Log().clear();
    // 233 lies above 127 and is passed on as 127. The probe takes the key, so neither the catcher
    // nor the script hears it.
    EXPECT_TRUE(mgr->KeyDown(SDLK_a, KMOD_NONE, 233));
    EXPECT_EQ(Log(), std::vector<std::string>{"k key 127"});
    keys.takeKeys = false;
    Log().clear();
    // Once the probe declines, the same key travels on to the catcher and then the script, and 127
    // does not count as alphanumeric.
    mgr->KeyDown(SDLK_a, KMOD_NONE, 233);
    EXPECT_EQ(Log(), (std::vector<std::string>{"k key 127", "catcher key", "script key 127"}));
    mgr->SetScript(nullptr);
}

// Either shift turns the digit '5' into a non-alphanumeric key unless KMOD_NUM is set as well; a
// letter with shift still counts.
TEST_F(InputTest, AlphaNumericTable) {
    struct Case {
        unsigned short c;
        int mod;
        bool alnum;
    } cases[] = {{' ', 0, true},          {'_', 0, true},           {'Q', KMOD_LSHIFT, true},
                 {'z', 0, true},          {'5', 0, true},           {'5', KMOD_LSHIFT, false},
                 {'5', KMOD_RSHIFT, false}, {'5', KMOD_NUM, true},  {'5', KMOD_NUM | KMOD_LSHIFT, true},
                 {'-', 0, false},         {233, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(mgr->AlphaNumeric(SDLK_UNKNOWN, static_cast<SDLMod>(c.mod), c.c), c.alnum) << c.c << " " << c.mod;
    EXPECT_EQ(mgr->TranslateKey(SDLK_UNKNOWN, KMOD_NONE, 127), 127);
    EXPECT_EQ(mgr->TranslateKey(SDLK_UNKNOWN, KMOD_NONE, 65), 65);
}

// Input is dropped without focus, and the batch after focus returns to a faded screen.
TEST_F(InputTest, DiscardRules) {
    Framework app;
    app.primaryManager = mgr;
    Recorder catcher;
    cast->SetInputCatcher(&catcher);
    // Counts entries that start with "catcher down". The log is not cleared in this test, so the
    // expected numbers are running totals.
    auto pressCount = [] {
        return std::count_if(Log().begin(), Log().end(),
                             [](const std::string& s) { return s.rfind("catcher down", 0) == 0; });
    };
    // No focus: the whole queue goes.
    app.inputFocus = false;
    mgr->MouseDown(1, 1, 1);
    mgr->MouseDown(2, 2, 1);
    At(6000);
    EXPECT_EQ(pressCount(), 0);
    EXPECT_EQ(mgr->QueuedEvents(), 0u);
    app.inputFocus = true;
    mgr->MouseDown(3, 3, 1);
    At(6010);
    EXPECT_EQ(pressCount(), 1);  // full alpha: nothing more is dropped

    // Faded screen: the first batch after focus comes back is dropped, once.
    mgr->SetMasterAlpha(100);
    app.inputFocus = false;
    mgr->MouseDown(4, 4, 1);
    At(6020);
    app.inputFocus = true;
    mgr->MouseDown(5, 5, 1);
    At(6030);
    // Press 4 fell to the missing focus and press 5 to the batch after its return, so the total
    // stays at 1; press 6 is the first to arrive.
    EXPECT_EQ(pressCount(), 1);
    mgr->MouseDown(6, 6, 1);
    At(6040);
    EXPECT_EQ(pressCount(), 2);

    // The idle frames read the window's own focus state.
    InputClock::AppState() = SDL_APPACTIVE;
    // Nothing is queued, so this idle frame is where the missing SDL_APPINPUTFOCUS is noticed.
    // Press 7 then counts as the first batch after focus returns and is dropped on the faded
    // screen.
    At(6050);
    InputClock::AppState() = SDL_APPACTIVE | SDL_APPINPUTFOCUS;
    mgr->MouseDown(7, 7, 1);
    At(6060);
    EXPECT_EQ(pressCount(), 2);
    mgr->MouseDown(8, 8, 1);
    At(6070);
    EXPECT_EQ(pressCount(), 3);
    mgr = nullptr;  // the application deletes its primary screen before it shuts SDL down
}

TEST_F(InputTest, WarpOverridesClicksForTwoFramesButNotMoves) {
    Recorder catcher;
    cast->SetInputCatcher(&catcher);
    KeyScript script(clock);
    mgr->SetScript(&script);
    At(6000);
    // The program moves the pointer during a frame's script, before the events go out.
    script.onFrame = [this] { mgr->MouseWarped(100, 50); };
    mgr->MouseDown(300, 300, 1);
    At(6010);
    // Left in place, the hook would warp the pointer again in each later frame and the override
    // would not run out.
    script.onFrame = nullptr;
    Mover listener(false, false);
    mgr->SetMouseMoveListener(&listener);
    mgr->MouseDown(300, 300, 1);
    mgr->MouseMove(310, 310);
    At(6020);
    mgr->MouseDown(300, 300, 1);
    At(6030);
    EXPECT_TRUE(Saw("catcher down 100,50 false"));
    EXPECT_TRUE(Saw("listener moved 310,310"));
    // The presses of frames 6010 and 6020 both arrive at the warped 100,50; the one of 6030 keeps
    // its own 300,300.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "catcher down 100,50 false"), 2);
    EXPECT_TRUE(Saw("catcher down 300,300 false"));
    EXPECT_EQ(mgr->GetLastMouseX(), 300);
    // The script and the listener are locals, so mgr must let go of them before they are
    // destroyed.
    mgr->SetScript(nullptr);
    mgr->SetMouseMoveListener(nullptr);
}

TEST_F(InputTest, MouseMoveListenerCanKeepMovesAndDragsFromTheCast) {
    Recorder catcher;
    cast->SetInputCatcher(&catcher);
    // A true answer to the move also keeps the drag from the cast, as the second row shows: the
    // cast sees a drag only when both answers are false.
    struct Case {
        bool moved, dragged;
        bool castSeesMove, castSeesDrag;
    } cases[] = {{true, true, false, false}, {true, false, false, false}, {false, true, true, false},
                 {false, false, true, true}};
    for (const Case& c : cases) {
        Mover listener(c.moved, c.dragged);
        mgr->SetMouseMoveListener(&listener);
        Log().clear();
        mgr->MouseMove(5, 5);
        mgr->MouseDrag(6, 6);
        At(7000);
        EXPECT_EQ(Saw("catcher move 5,5 false"), c.castSeesMove) << c.moved << c.dragged;
        EXPECT_EQ(Saw("catcher drag 6,6 false"), c.castSeesDrag) << c.moved << c.dragged;
    }
    mgr->SetMouseMoveListener(nullptr);
}

TEST_F(InputTest, HoverAfterMoreThanASecondOfRestOnce) {
    InputProbe a(cast, 0, 0, 100, 100, 5, "a");
    InputProbe b(cast, 200, 0, 100, 100, 5, "b");
    mgr->MouseMove(50, 50);
    At(10000);  // the move is the last event
    // 999 ms after the move is too early; 1001 ms is enough.
    At(10999);
    EXPECT_FALSE(Saw("a hover 50,50"));
    At(11001);
    EXPECT_TRUE(Saw("a hover 50,50"));
    At(13000);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "a hover 50,50"), 1);
    mgr->MouseMove(60, 60);  // still on a: the hover goes on
    At(13010);
    EXPECT_FALSE(Saw("a hover ended"));
    EXPECT_TRUE(mgr->Hovering());
    mgr->MouseMove(250, 50);  // onto b: it ends
    At(13020);
    EXPECT_TRUE(Saw("a hover ended"));
    EXPECT_FALSE(mgr->Hovering());
    // The rest is counted anew from the move at 13020, so b is due after 14020.
    At(14021);
    EXPECT_TRUE(Saw("b hover 250,50"));
    mgr->MouseDown(250, 50, 1);  // a press ends it too
    At(14030);
    EXPECT_TRUE(Saw("b hover ended"));
}

namespace {
class DetachLog : public TimerListener {
public:
    void TimerExpired(int id) override { Log().push_back("expired " + std::to_string(id)); }
};
// Records the moment the screen lets the timer go, then runs the base handling.
class LoggedTimer : public Timer {
public:
    using Timer::Timer;
    void Detached() override {
        Log().push_back("detached " + std::to_string(GetID()));
        Timer::Detached();
    }
};
}  // namespace

TEST_F(InputTest, TimersRunEachFrameAndLeaveOnePerFrame) {
    DetachLog listener;
    LoggedTimer t1(clock, 1, mgr, &listener), t2(clock, 2, mgr, &listener);
    At(1000);
    t1.Start(100, 1000);
    t2.Start(100, 1000);
    // t1 is already attached by its Start; attaching it again must not list it twice.
    mgr->AttachTimer(&t1);
    EXPECT_EQ(mgr->TimerCount(), 2u);
    // The 100 ms run from this first frame and not from Start at 1000, hence the expiry at 1110.
    At(1010);  // the countdowns begin
    At(1110);  // both expire
    EXPECT_TRUE(Saw("expired 1"));
    EXPECT_TRUE(Saw("expired 2"));
    // An expired timer stays listed until a later frame removes it, one per frame: t1 at 1120, t2
    // at 1130.
    EXPECT_EQ(mgr->TimerCount(), 2u);
    Log().clear();
    At(1120);
    EXPECT_EQ(Log(), std::vector<std::string>{"detached 1"});
    At(1130);
    EXPECT_EQ(Log(), (std::vector<std::string>{"detached 1", "detached 2"}));
    EXPECT_EQ(mgr->TimerCount(), 0u);
}

TEST_F(InputTest, TimersAndScreensMayGoInEitherOrder) {
    // On the heap, so that this timer can go before its screen while the other outlives it.
    Timer* early = new Timer(clock, 1, mgr, nullptr);
    early->Start(1000, 100);
    Timer late(clock, 2, mgr, nullptr);
    late.Start(1000, 100);
    delete early;  // its screen forgets it
    EXPECT_EQ(mgr->TimerCount(), 1u);
    At(50);
    delete mgr;  // the remaining timer forgets its screen
    mgr = nullptr;
    // With its screen gone the timer must still stop, start again and count as running.
    late.Stop(true);
    late.Start(500, 100);
    EXPECT_TRUE(late.Running());
}
