// Members, dialogs and listeners that record the input they see, and the tick and
// application-state hooks, for the stage input tests.
#pragma once

#include "StageFixtures.h"

#include "stage/CueListener.h"
#include "stage/DialogAttachListener.h"
#include "stage/DraggingListener.h"
#include "stage/InputCatcher.h"
#include "stage/Receiver.h"
#include "stage/Script.h"
#include "support/FrameOracle.h"
#include "support/SoundOracle.h"
#include "support/TimeOracle.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace stagetest {

// The input timing and focus the stage reads, set by the test.
struct InputClock : AnimationManager {
    using AnimationManager::SetAppStateSource;
    using AnimationManager::SetTickSource;
    static uint32_t& Now() {
        static uint32_t now = 5000;
        return now;
    }
    static Uint8& AppState() {
        static Uint8 state = SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE;
        return state;
    }
    static void Install() {
        SetTickSource([] { return Now(); });
        SetAppStateSource([] { return AppState(); });
    }
};

inline std::string Str(const std::string& what, int x, int y) {
    return what + " " + std::to_string(x) + "," + std::to_string(y);
}

// A member taking input that logs its hooks.
class InputProbe : public Probe {
public:
    InputProbe(Cast* cast, int x, int y, int w, int h, int priority, std::string name)
        : Probe(cast, x, y, w, h, priority, Color(255, 0, 0, 255), std::move(name)) {
        AllowInput(true);
    }
    bool MouseDown(int x, int y, int b) override {
        bool r = Probe::MouseDown(x, y, b);
        Log().push_back(Str(tag + " down", x, y) + (r ? "" : " refused"));
        return r;
    }
    bool MouseUp(int x, int y, int b) override {
        Log().push_back(Str(tag + " up", x, y));
        return Probe::MouseUp(x, y, b);
    }
    bool MouseDrag(int x, int y) override {
        Log().push_back(Str(tag + " drag", x, y));
        return Probe::MouseDrag(x, y);
    }
    bool MouseMove(int x, int y, bool inside) override {
        if (refuseEntry && inside) return false;
        Log().push_back(Str(tag + (inside ? " enter" : " exit"), x, y));
        return Probe::MouseMove(x, y, inside);
    }
    bool Clicked(Receiver* r, int b) override {
        Log().push_back(tag + " clicked");
        return Probe::Clicked(r, b);
    }
    bool Dragged(Receiver* r) override {
        Probe::Dragged(r);
        return r != nullptr;
    }
    void OnMouseHover(int x, int y) override { Log().push_back(Str(tag + " hover", x, y)); }
    void OnMouseHoverEnded() override { Log().push_back(tag + " hover ended"); }
    bool KeyDown(SDLKey, SDLMod, unsigned short c, bool) override {
        Log().push_back(tag + " key " + std::to_string(c));
        return takeKeys;
    }
    using CastMember::MoveTo;
    void MoveTo(int x, int y, unsigned int time, TimeTransform tt, float m) override {
        Log().push_back(Str(tag + " moveto", x, y) + " " + std::to_string(time) + " tt" + std::to_string(tt) +
                        " m" + std::to_string(static_cast<int>(m)));
    }
    bool IsDragging() const { return _dragging; }
    bool IsTracking() const { return _tracking; }
    bool refuseEntry = false;
    bool takeKeys = false;
};

// A dialog member as the cast sees one.
class StubDialog : public InputProbe {
public:
    StubDialog(Cast* cast, int x, int y, int w, int h, int priority, std::string name, bool modeless = false)
        : InputProbe(cast, x, y, w, h, priority, std::move(name)), modeless(modeless) {
        SetID(number++);
    }
    bool IsADialog() override { return true; }
    bool IsModeless() override { return modeless; }
    void MouseDownOutsideOfDialog() override { Log().push_back(tag + " outside"); }
    void SetMembersDirty() override { Log().push_back(tag + " dirty"); }
    void Detach() override { Log().push_back(tag + " detach"); }
    void DetachDialog() override { Log().push_back(tag + " detachdialog"); }
    bool modeless;
    static inline int number = 1;
};

// Everything a screen or game listens to, logged.
class Recorder : public InputCatcher,
                 public Receiver,
                 public DraggingListener,
                 public CueListener,
                 public DialogAttachListener {
public:
    explicit Recorder(Rectangle area = Rectangle(), bool accepts = true) : area(area), accepts(accepts) {}
    void MouseDown(int x, int y, int, bool taken) override { Log().push_back(Str("catcher down", x, y) + T(taken)); }
    void MouseUp(int x, int y, int, bool taken) override { Log().push_back(Str("catcher up", x, y) + T(taken)); }
    void MouseDrag(int x, int y, bool taken) override { Log().push_back(Str("catcher drag", x, y) + T(taken)); }
    void MouseMove(int x, int y, bool taken) override { Log().push_back(Str("catcher move", x, y) + T(taken)); }
    void MouseHover(int x, int y, bool taken) override { Log().push_back(Str("catcher hover", x, y) + T(taken)); }
    bool KeyDown(SDLKey, SDLMod, unsigned short, bool) override {
        Log().push_back("catcher key");
        return keyAnswer;
    }
    void NoReceiverAccepts(CastMember*, bool dragged, bool some) override {
        Log().push_back(std::string("no receiver") + (dragged ? " drag" : " click") + (some ? " some" : ""));
    }
    bool ReceiverContains(int x, int y) override { return area.Contains(x, y); }
    bool ReceiverAccepts(CastMember*, bool) override {
        ++asked;
        return accepts;
    }
    void StartDragging(CastMember*) override { Log().push_back("start dragging"); }
    void EndDragging(CastMember*, bool refused) override { Log().push_back(std::string("end dragging") + T(refused)); }
    using CueListener::Cue;
    void Cue(CastMember*, int kind, int) override { Log().push_back("cue " + std::to_string(kind)); }
    void DialogAttached(CastMemberDialog*, int id, bool stacked) override {
        Log().push_back("attached " + std::to_string(id) + T(stacked));
    }
    void DialogDetached(CastMemberDialog*, int id, bool stacked) override {
        Log().push_back("detached " + std::to_string(id) + T(stacked));
    }
    static std::string T(bool b) { return b ? " true" : " false"; }
    Rectangle area;
    bool accepts;
    bool keyAnswer = false;
    int asked = 0;
};

// A screen with the input hooks installed.
class InputTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        InputClock::Install();
    }
    // One frame at input time `ticks` (the screen clock follows).
    void At(uint32_t ticks) {
        InputClock::Now() = ticks;
        Frame(ticks);
    }
    static bool Saw(const std::string& line) {
        return std::find(Log().begin(), Log().end(), line) != Log().end();
    }
};

// The exit status of a child process whose screen showed what its state does not say.
constexpr int kScreenFault = 9;

// Set in a child process that plays a game (the matrices of games deleting things from
// their hooks): every stage made afterwards watches its screen with the frame oracle (and
// its mixer and pauses with the sound and time oracles), and its game's end (CheckScreen)
// checks the last frames. A fault is written to the error
// stream and ends the process with kScreenFault. (A check after every frame would cost
// these long matrices half their time again.)
inline bool& CheckScreens() {
    static bool on = false;
    return on;
}

// The screen a game drives itself: an 800x600 window on a clock the game sets.
struct GameStage {
    GameStage() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Surface* video = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        Rectangle::SetScreenWH(800, 600);
        InputClock::Install();
        clock = new FakeClock;
        screen = new AnimationManager(nullptr, video, false, true, clock);
        if (CheckScreens()) {
            oracle = std::make_unique<tyvo::test::FrameOracle>(screen);
            soundOracle = std::make_unique<tyvo::test::SoundOracle>(screen);
            timeOracle = std::make_unique<tyvo::test::TimeOracle>(screen);
        }
    }
    ~GameStage() {
        delete screen;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The game's main loop for ms of screen time, a frame every 20 ms; a game that deleted
    // its screen (and the screen's clock with it) has set `screen` to null and stops.
    void Run(uint32_t ms) {
        for (const uint32_t end = now + ms; now < end && screen != nullptr;) {
            now += 20;
            clock->now = now;
            ownClock.now = now;
            InputClock::Now() += 20;
            screen->DoIt();
            if (screen != nullptr) screen->Render();
        }
    }
    // The end of the game, while CheckScreens() is set: the frame last shown and one more
    // are checked (a behaviour stuck past its time shows in two checks in a row). Nothing
    // is checked once the game deleted the screen.
    void CheckScreen() {
        if (oracle == nullptr) return;
        for (int i = 0; i < 2 && screen != nullptr; ++i) {
            if (i > 0) Run(20);
            std::string fault = oracle->Check();
            if (fault.empty()) fault = soundOracle->Check();
            if (fault.empty()) fault = timeOracle->Check();
            if (fault.empty()) continue;
            std::fprintf(stderr, "at %u ms: %s\n", now, fault.c_str());
            std::fflush(stderr);
            std::_Exit(kScreenFault);
        }
    }
    void Click(int x, int y) {
        screen->MouseDown(x, y, 1);
        screen->MouseUp(x, y, 1);
    }
    uint32_t now = 0;
    FakeClock* clock = nullptr;  // the screen's
    FakeClock ownClock;          // the game's own (for its timers): it keeps time with the screen's and outlives it
    AnimationManager* screen = nullptr;
    // While CheckScreens() is set.
    std::unique_ptr<tyvo::test::FrameOracle> oracle;
    std::unique_ptr<tyvo::test::SoundOracle> soundOracle;
    std::unique_ptr<tyvo::test::TimeOracle> timeOracle;
};

}  // namespace stagetest
