// Steps of the library's own work, written the way a game writes them: a class of the game
// overrides the hook and deletes there what the library goes on to touch. The run stops
// at the library's assertion, which names the hook and the safe way, reached from each
// path a game reaches the hook by.
#include "dialogs/CastMemberDialog.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/ControlAnimation.h"
#include "dialogs/ControlButton.h"
#include "foundation/CallOut.h"
#include "foundation/Dimension.h"
#include "foundation/MessageHandler.h"
#include "foundation/Thread.h"
#include "foundation/WatchedPtr.h"
#include "media/Canvas.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/ScreenTransition.h"
#include "stage/Script.h"
#include "stage/StageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace stagetest;

namespace {

// What the game deletes inside its hook.
enum class Victim { Self, Cast, Screen };

// The world a case runs in: a primary screen with its cast, on a fake clock.
struct World {
    AnimationManager* screen;
    Cast* cast;
    FakeClock* clock;
};

void Delete(World& w, Victim victim, CastMember* self) {
    switch (victim) {
        case Victim::Self: delete self; break;
        case Victim::Cast: delete w.cast; break;
        case Victim::Screen: delete w.screen; break;
    }
}

// A sprite whose Paint deletes.
class PaintingSprite : public Probe {
public:
    PaintingSprite(World& w, Victim victim) : Probe(w.cast, 10, 10, 20, 20, 1), _w(w), _victim(victim) {}
    void Paint(Canvas*, Rectangle*) override { Delete(_w, _victim, this); }

private:
    World& _w;
    Victim _victim;
};

// A pointer sprite that deletes itself when painted as the cast's cursor (with no area).
class CursorSprite : public Probe {
public:
    explicit CursorSprite(Cast* cast) : Probe(cast, 10, 10, 8, 8, 1) {}
    void Paint(Canvas*, Rectangle* r) override {
        if (r == nullptr) delete this;
    }
};

// A sprite whose Update (the paint step's entry) deletes.
class UpdatingSprite : public Probe {
public:
    UpdatingSprite(World& w, Victim victim) : Probe(w.cast, 10, 10, 20, 20, 1), _w(w), _victim(victim) {}
    void Update(Canvas*, Rectangle*) override { Delete(_w, _victim, this); }

private:
    World& _w;
    Victim _victim;
};

// A nested screen's host that deletes itself when told its screen rendered.
class RenderedHost : public CastMemberAnimationManager {
public:
    explicit RenderedHost(Cast* cast) : CastMemberAnimationManager(nullptr, cast, Dimension(40, 30), 5, 5, 2, false) {}
    void SceneRendered() override { delete this; }
};

// A transition of the game's own that deletes the screen it runs on.
class DeletingTransition : public ScreenTransition {
public:
    DeletingTransition(AnimationManager* screen, bool atBegin) : ScreenTransition(screen, nullptr, 100, nullptr),
                                                                 _screen(screen), _atBegin(atBegin) {}
    void TransitionBegin() override {
        ScreenTransition::TransitionBegin();
        if (_atBegin) delete _screen;
    }
    void TransitionEnded() override {
        ScreenTransition::TransitionEnded();
        if (!_atBegin) delete _screen;
    }

private:
    AnimationManager* _screen;
    bool _atBegin;
};

// A script that deletes its screen when asked to place the cursor.
class CursorScript : public Script {
public:
    CursorScript(GameTime* clock, AnimationManager* screen) : Script(clock), _screen(screen) {}
    void PositionCursor() override { delete _screen; }

private:
    AnimationManager* _screen;
};

class StartingThread : public Thread {
public:
    void OnStart() override { delete this; }
};

// A parent handler that ends itself when told of a child coming or going.
class AddingParent : public MessageHandler {
public:
    void OnAddChild(MessageHandler*) override { delete this; }
};
class RemovingParent : public MessageHandler {
public:
    void OnRemoveChild(MessageHandler*) override { delete this; }
};

struct StepCase {
    const char* name;
    std::function<void(World&)> play;  // builds the game's objects and makes the frame that calls the hook
    const char* stop;                  // the assertion: the hook and the safe way
};

void Frames(World& w, int count) {
    for (int i = 0; i < count; ++i) {
        w.clock->now += 20;
        w.screen->DoIt();
        w.screen->Render();
    }
}

const char* const kPaint = "CastMember::Paint deleted the sprite it paints.*paint only; remove the sprite later";
const char* const kUpdate = "CastMember::Update deleted the sprite it paints.*paint only; remove the sprite later";

const std::vector<StepCase>& Cases() {
    static const std::vector<StepCase> cases{
        {"Paint deletes its sprite (the cast's paint)",
         [](World& w) { new PaintingSprite(w, Victim::Self); Frames(w, 2); }, kPaint},
        {"Paint deletes its cast", [](World& w) { new PaintingSprite(w, Victim::Cast); Frames(w, 2); }, kPaint},
        {"Paint deletes its screen", [](World& w) { new PaintingSprite(w, Victim::Screen); Frames(w, 2); }, kPaint},
        {"Update deletes its sprite", [](World& w) { new UpdatingSprite(w, Victim::Self); Frames(w, 2); }, kUpdate},
        {"Update deletes its screen", [](World& w) { new UpdatingSprite(w, Victim::Screen); Frames(w, 2); }, kUpdate},
        {"the cursor sprite's Paint deletes it",
         [](World& w) {
             auto* pointer = new CursorSprite(w.cast);
             pointer->Show();
             w.cast->SetCursor(pointer);
             Frames(w, 2);
         },
         "Paint deleted a sprite or the cast being painted.*paint only"},
        {"SceneRendered deletes the nested screen's host",
         [](World& w) {
             auto* host = new RenderedHost(w.cast);
             host->Show();
             AnimationManager* nested = host->GetSecondaryAnim();
             // The application's order: nested logic, primary logic, nested drawing, primary drawing.
             for (int i = 0; i < 8; ++i) {
                 w.clock->now += 20;
                 nested->DoIt();
                 w.screen->DoIt();
                 nested->Render();
                 w.screen->Render();
             }
         },
         "SceneRendered deleted the nested screen that rendered.*end the nested screen from a cue or a later frame"},
        {"TransitionBegin deletes the screen",
         [](World& w) {
             (new DeletingTransition(w.screen, true))->Start();
             Frames(w, 2);
         },
         "TransitionBegin deleted the screen beginning the transition.*from the transition's listener"},
        {"TransitionEnded deletes the screen",
         [](World& w) {
             (new DeletingTransition(w.screen, false))->Start();
             Frames(w, 20);
         },
         "TransitionEnded deleted the screen ending the transition.*from the transition's listener"},
        {"PositionCursor deletes the screen on a change of screen mode",
         [](World& w) {
             w.screen->SetScript(new CursorScript(w.clock, w.screen));
             w.screen->SetScreenMode(true);
             Frames(w, 2);
         },
         "PositionCursor deleted the screen placing its cursor.*place the cursor only"},
        {"Thread::OnStart deletes its thread", [](World&) { (new StartingThread)->Start(); },
         "Thread::OnStart deleted its thread object.*let the owner delete the thread once it has stopped"},
        {"OnAddChild deletes its handler (a child made under it)",
         [](World&) { MessageHandler child(new AddingParent); },
         "OnAddChild deleted the handler told of its child.*delete it once SendMessage has returned"},
        {"OnRemoveChild deletes its handler (a child leaving it)",
         [](World&) {
             MessageHandler child(new RemovingParent);
             child.SetParent(nullptr);
         },
         "OnRemoveChild deleted the handler told of its child.*delete it once SendMessage has returned"},
    };
    return cases;
}

// One frame first, so the screen is up, then the case.
void Play(World& w, const StepCase& c) {
    Frames(w, 1);
    c.play(w);
}

class CalloutStepDeath : public ScreenTest {};

TEST_F(CalloutStepDeath, AGameDeletingInAStepStopsAtTheNamedAssertion) {
    for (const StepCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        World w{mgr, cast, clock};
        EXPECT_DEATH(Play(w, c), c.stop);
    }
}

}  // namespace

namespace {

// Where the library's own handling of a hook reaches a hook that may delete (a control's
// adding rescales the dialog, whose OnScale may end it; an animated control's sound may
// take a channel whose ended sound's cue may end it), the hook allows the same, and the
// library stops touching the dialog there.

// A game's resizable dialog that takes an animated control of the game's.
class GameResizable : public CastMemberDialogResizable {
public:
    explicit GameResizable(Cast* cast) : CastMemberDialogResizable(nullptr, cast, 9, nullptr, nullptr) {}
    void Take(Control* control) { _controls.push_back(control); }
};

// A game's animated control that ends its dialog on a frame.
class EndingAnimation : public ControlAnimation {
public:
    explicit EndingAnimation(CastMember* dialog) : _dialog(dialog) {}
    void Animate(unsigned int) override { delete _dialog; }

private:
    CastMember* _dialog;
};

// A game's button whose adding ends the dialog it is added to.
class EndingButton : public ControlButton {
public:
    using ControlButton::AddTo;
    void AddTo(CastMemberDialog* dialog, int, int) override { delete dialog; }
};

class CalloutWidenedHooks : public ScreenTest {};

TEST_F(CalloutWidenedHooks, TheDialogMayGoInsideItsControlsHooks) {
    auto* animated = new GameResizable(cast);
    animated->Take(new EndingAnimation(animated));
    const WatchedPtr<CastMember> animatedAlive(animated);
    animated->Animate(100);
    EXPECT_FALSE(animatedAlive);
    Frame(100);

    // The one-argument form hands on to the game's longer one.
    auto* built = new CastMemberDialog(cast, 7, nullptr, nullptr);
    const WatchedPtr<CastMember> builtAlive(built);
    EndingButton button;
    button.AddTo(built);
    EXPECT_FALSE(builtAlive);
    Frame(200);
}

}  // namespace
