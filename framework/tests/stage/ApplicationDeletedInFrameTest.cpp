// A game that deletes its application from a sprite's frame hooks. The frame's walk over the
// sprites lets a hook end the sprite, its cast, its screen or the other sprites, never the
// application: the rest of the frame (the next sprites, a dialog's control playing its sound
// on the mixer the application closed) runs on what the application owned. The run stops at
// the library's assertion, which names the hook and the safe way, from each hook the walk
// reaches; and a game that deletes only what the hook allows still runs on.
#include "app/Framework.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CueListener.h"
#include "stage/InputFixtures.h"
#include "stage/Receiver.h"
#include "stage/StageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace stagetest;

namespace {

// Deletes the application when its time cue arrives.
class AppDeletingCue : public CueListener {
public:
    explicit AppDeletingCue(Framework* app) : _app(app) {}
    void Cue(CastMember*, int, int) override { delete _app; }

private:
    Framework* _app;
};

struct FrameCase {
    const char* name;
    // Builds the game's sprites on the screen's cast; the frame at t = 40 makes the hook run.
    std::function<void(Cast*, Framework*)> build;
};

const std::vector<FrameCase>& Cases() {
    static const std::vector<FrameCase> cases{
        {"a sprite's own Animate",
         [](Cast* cast, Framework* app) {
             auto* p = new Probe(cast, 10, 10, 20, 20, 2, Color(255, 0, 0, 255), "victim");
             p->onAnimate = [app](Probe*) { delete app; };
             // Another sprite after it in the walk, which the frame would go on to animate.
             new Probe(cast, 40, 10, 20, 20, 1, Color(0, 255, 0, 255), "next");
         }},
        {"a time cue told from the sprite's Animate",
         [](Cast* cast, Framework* app) {
             auto* p = new Probe(cast, 10, 10, 20, 20, 2);
             p->SetCueListener(new AppDeletingCue(app));  // lives as long as the process: the run ends here
             p->Animate(0);
             p->SetTimeCue(10);
         }},
        {"the cast's cursor sprite's Animate",
         [](Cast* cast, Framework* app) {
             auto* cursor = new Probe(nullptr, 0, 0, 8, 8, -99);
             cursor->onAnimate = [app](Probe*) { delete app; };
             cast->SetCursor(cursor);
         }},
    };
    return cases;
}

class ApplicationDeletedInFrame : public ScreenTest {
protected:
    void Play(const FrameCase& c) {
        auto* app = new Framework;
        c.build(cast, app);
        Frame(20);
        Frame(40);
        Frame(60);
    }
    // The application ends after the screen: its exit closes the video the screen uses.
    void TearDown() override {
        ScreenTest::TearDown();
        app.reset();
    }
    std::unique_ptr<Framework> app;
};

TEST_F(ApplicationDeletedInFrame, StopsAtTheAssertionNamingTheHook) {
    for (const FrameCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(Play(c), "CastMember::Animate \\(or a cue, state or sound it started\\) deleted the application.*"
                              "end the game with Application::Quit");
    }
}

// What the hook may delete, it deletes without the watch of the application getting in the
// way: the sprite itself goes, the next one is still animated, and the application lives on.
TEST_F(ApplicationDeletedInFrame, DeletingWhatTheRowAllowsRunsOn) {
    app = std::make_unique<Framework>();
    auto* p = new Probe(cast, 10, 10, 20, 20, 2, Color(255, 0, 0, 255), "self");
    p->onAnimate = [](Probe* self) { delete self; };
    auto* next = new Probe(cast, 40, 10, 20, 20, 1, Color(0, 255, 0, 255), "next");
    Frame(20);
    Frame(40);
    EXPECT_EQ(next->animates, 2);
    EXPECT_EQ(Framework::GetApp(), app.get());
}

// ---- The receivers a release asks ------------------------------------------------------------
//
// A release's handling asks the cast's receivers whether the point lies in them and whether
// they take the sprite, then goes on with the answer into the sprite's click or drop, its
// button listener and the screen. A receiver that deletes the application there stops at the
// assertion naming its question, before the handling goes on.

// Deletes the application when asked the question named by its kind.
class AppDeletingReceiver : public Receiver {
public:
    enum class On { Contains, Accepts };
    AppDeletingReceiver(Framework* app, On on) : _app(app), _on(on) {}
    bool ReceiverContains(int, int) override {
        if (_on == On::Contains) delete _app;
        return true;
    }
    bool ReceiverAccepts(CastMember*, bool) override {
        if (_on == On::Accepts) delete _app;
        return true;
    }

private:
    Framework* _app;
    On _on;
};

struct ReleaseCase {
    const char* name;
    AppDeletingReceiver::On on;
    bool drag;  // a drop (the receivers asked where the sprite lies), or a click
    const char* assertion;
};

const ReleaseCase kReleaseCases[] = {
    {"a click asks whether a receiver takes the sprite", AppDeletingReceiver::On::Accepts, false,
     "Receiver::ReceiverAccepts deleted the application.*end the game with Application::Quit"},
    {"a drop asks whether a receiver takes the sprite", AppDeletingReceiver::On::Accepts, true,
     "Receiver::ReceiverAccepts deleted the application.*end the game with Application::Quit"},
    {"a drop asks whether the sprite lies in a receiver", AppDeletingReceiver::On::Contains, true,
     "Receiver::ReceiverContains deleted the application.*end the game with Application::Quit"},
};

class ApplicationDeletedInRelease : public InputTest {
protected:
    void Play(const ReleaseCase& c) {
        auto* app = new Framework;
        // Both live as long as the process: the run ends at the release.
        cast->AddReceiver(new AppDeletingReceiver(app, c.on));
        auto* sprite = new InputProbe(cast, 100, 100, 40, 40, 5, "sprite");
        if (c.drag)
            sprite->AllowDragging(true);
        else
            sprite->AllowClicks(true);
        mgr->MouseDown(120, 120, 1);
        At(t += 20);
        const int dx = c.drag ? 200 : 0;
        if (c.drag) {
            mgr->MouseDrag(120 + dx, 120);
            At(t += 20);
        }
        mgr->MouseUp(120 + dx, 120, 1);
        At(t += 20);
        At(t += 20);
    }
    uint32_t t = 10000;
};

TEST_F(ApplicationDeletedInRelease, StopsAtTheAssertionNamingTheReceiversQuestion) {
    for (const ReleaseCase& c : kReleaseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(Play(c), c.assertion);
    }
}

}  // namespace
