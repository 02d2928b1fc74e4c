// What the application hands to its screens: keys (Delete after a focus loss, Alt+F4,
// Command+Q, Command+H), clicks, moves and drags with and without a modal dialog on the
// primary screen, the forced pointer position, and hiding on Command+H. Every screen's
// cast records what reaches it, in its own coordinates.
#include "AppTestGame.h"
#include "foundation/Dimension.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/InputCatcher.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace apptest;

namespace {

std::string At(const char* what, int x, int y) { return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y); }

// Hears every event of one cast after its members.
class Catcher : public InputCatcher {
public:
    void MouseDown(int x, int y, int, bool) override { events.push_back(At("down", x, y)); }
    void MouseUp(int x, int y, int, bool) override { events.push_back(At("up", x, y)); }
    void MouseDrag(int x, int y, bool) override { events.push_back(At("drag", x, y)); }
    void MouseMove(int x, int y, bool) override { events.push_back(At("move", x, y)); }
    bool KeyDown(SDLKey key, SDLMod, unsigned short, bool) override {
        events.push_back("key " + std::to_string(key));
        return false;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> e;
        e.swap(events);
        return e;
    }
    std::vector<std::string> events;
};

// A whole-screen member attached to the primary cast as its dialog, modal unless asked.
class ModalDialog : public CastMember {
public:
    ModalDialog(Cast* cast, std::vector<std::string>* log, bool modeless = false)
        : CastMember(cast, 0, 0, 1), log(log), modeless(modeless) {
        SetDimensions(800, 600);
        AllowInput(true);
    }
    bool IsModeless() override { return modeless; }
    bool MouseDown(int x, int y, int) override {
        log->push_back(At("dialog down", x, y));
        return true;
    }
    bool MouseUp(int x, int y, int) override {
        log->push_back(At("dialog up", x, y));
        return true;
    }
    bool MouseDrag(int x, int y) override {
        log->push_back(At("dialog drag", x, y));
        return true;
    }
    std::vector<std::string>* log;
    bool modeless;
};

class TrackingGame : public TestGame {
public:
    void IconifyWindow() override { ++iconified; }
    int iconified = 0;
};

// The started application with three nested screens, each host 100 x 100: "shown" at
// (100, 50) in the primary screen's cast (allowed to run), "hidden" there too but not
// shown, and "elsewhere" in a cast the primary screen does not show.
class FrameworkInput : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFontsConfig();
        app = std::make_unique<TrackingGame>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        primary = app->primaryManager;
        primary->SetMasterInput(true);  // the shell turns it on once its screen is up
        primary->GetCast()->SetInputCatcher(&catchers[0]);
        otherCast = new Cast(primary, primary->GetFadeCanvas());
        shown = Nested(primary->GetCast(), 100, 50, true, 1);
        hidden = Nested(primary->GetCast(), 300, 50, false, 2);
        elsewhere = Nested(otherCast, 100, 50, true, 3);
        // Nested screens run once the screen holding them has run four frames.
        for (int i = 0; i < 4; ++i) app->DoIt();
        Take();
    }
    void TearDown() override {
        delete otherCast;
        app.reset();
    }
    AnimationManager* Nested(Cast* cast, int x, int y, bool show, int catcher) {
        auto* host = new CastMemberAnimationManager(app.get(), cast, Dimension(100, 100), x, y, 5, true);
        if (show) host->Show();
        AnimationManager* m = host->GetSecondaryAnim();
        m->GetCast()->SetInputCatcher(&catchers[catcher]);
        return m;
    }
    // What each screen saw since the last call: primary, shown, hidden, elsewhere.
    std::vector<std::vector<std::string>> Take() {
        std::vector<std::vector<std::string>> seen;
        for (Catcher& c : catchers) seen.push_back(c.Take());
        return seen;
    }
    std::unique_ptr<TrackingGame> app;
    AnimationManager* primary = nullptr;
    AnimationManager *shown = nullptr, *hidden = nullptr, *elsewhere = nullptr;
    Cast* otherCast = nullptr;
    Catcher catchers[4];
};

using Seen = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

std::string Key(SDLKey k) { return "key " + std::to_string(k); }

}  // namespace

// Keys reach the primary screen and the nested screens allowed to run, except Delete
// while it is swallowed after a focus loss, and Alt+F4, which reach no screen at all.
TEST_F(FrameworkInput, KeysThatReachNoScreen) {
    struct Step {
        const char* what;
        SDLKey key;
        int mod;
        bool reaches;
    } steps[] = {
        {"Delete before any focus loss", SDLK_DELETE, KMOD_NONE, true},
        {"blur", SDLK_UNKNOWN, 0, false},
        {"Delete after the loss", SDLK_DELETE, KMOD_NONE, false},
        {"Delete again", SDLK_DELETE, KMOD_NONE, false},
        {"focus", SDLK_UNKNOWN, 0, false},
        {"Delete after focus came back", SDLK_DELETE, KMOD_NONE, false},
        {"A clears the swallowing", SDLK_a, KMOD_NONE, true},
        {"Delete now", SDLK_DELETE, KMOD_NONE, true},
        {"blur", SDLK_UNKNOWN, 0, false},
        {"Delete after the second loss", SDLK_DELETE, KMOD_NONE, false},
        {"Alt+F4 while Delete is swallowed", SDLK_F4, KMOD_LALT, false},
        {"Delete after Alt+F4 cleared the swallowing", SDLK_DELETE, KMOD_NONE, true},
        {"left Alt+F4", SDLK_F4, KMOD_LALT, false},
        {"right Alt+F4", SDLK_F4, KMOD_RALT, false},
        {"F4 alone", SDLK_F4, KMOD_NONE, true},
        {"Ctrl+F4", SDLK_F4, KMOD_LCTRL, true},
        {"Command+Q", SDLK_q, KMOD_LMETA, true},
        {"Command+H", SDLK_h, KMOD_RMETA, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (std::string(s.what) == "blur") {
            app->OnInputBlur();
            continue;
        }
        if (std::string(s.what) == "focus") {
            app->OnInputFocus();
            continue;
        }
        app->OnKeyDown(s.key, static_cast<SDLMod>(s.mod), 0);
        const Lines key = s.reaches ? Lines{Key(s.key)} : Lines{};
        EXPECT_EQ(Take(), (Seen{key, key, {}, {}}));
    }
}

// Command+Q asks SDL to quit and Command+H hides the game, and both keys still go on to
// the screens (above); the same letters with Ctrl do neither.
TEST_F(FrameworkInput, CommandQQuitsAndCommandHHides) {
    auto quitEvents = [] {
        SDL_Event e[8];
        return SDL_PeepEvents(e, 8, SDL_PEEKEVENT, SDL_QUITMASK);
    };
    SDL_PumpEvents();
    SDL_Event drain[64];
    while (SDL_PeepEvents(drain, 64, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
    }
    struct Case {
        SDLKey key;
        int mod;
        int quits, hides;
    } cases[] = {{SDLK_q, KMOD_LCTRL, 0, 0}, {SDLK_h, KMOD_LCTRL, 0, 0}, {SDLK_q, KMOD_RMETA, 1, 0},
                 {SDLK_h, KMOD_LMETA, 1, 1},  {SDLK_h, KMOD_RMETA, 1, 2}};
    for (const Case& c : cases) {
        app->OnKeyDown(c.key, static_cast<SDLMod>(c.mod), 0);
        EXPECT_EQ(quitEvents(), c.quits) << c.key << "/" << c.mod;
        EXPECT_EQ(app->iconified, c.hides) << c.key << "/" << c.mod;
    }
    EXPECT_FALSE(primary->IsFullScreen());
    EXPECT_FALSE(primary->IsTemporaryWindowed()) << "a window is hidden as it is";
}

// In full screen Command+H leaves a window behind, marked as temporary, and hides (twice:
// once on the way to the window, once for the key); the next activation asks for full
// screen again, and the frame after it is full screen.
TEST_F(FrameworkInput, CommandHInFullScreenComesBackOnActivation) {
    primary->SetScreenMode(true);
    app->DoIt();
    ASSERT_TRUE(primary->IsFullScreen());
    ASSERT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);

    app->OnKeyDown(SDLK_h, KMOD_LMETA, 'h');
    EXPECT_EQ(app->iconified, 2);
    EXPECT_FALSE(primary->IsFullScreen());
    EXPECT_TRUE(primary->IsTemporaryWindowed());
    EXPECT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u) << "the window is there at once, not next frame";

    app->ResetScreenMode();
    EXPECT_FALSE(primary->IsTemporaryWindowed());
    app->DoIt();
    EXPECT_TRUE(primary->IsFullScreen());
    EXPECT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);

    // Making way for the next application: from full screen the window comes (the screen,
    // once asked to restore full screen, iconifies as it leaves it) and is hidden; a window
    // stays as it is.
    const int before = app->iconified;
    NextApplication();
    EXPECT_FALSE(primary->IsFullScreen());
    EXPECT_TRUE(primary->IsTemporaryWindowed());
    EXPECT_EQ(app->iconified - before, 2);
    NextApplication();
    EXPECT_EQ(app->iconified - before, 2);
    EXPECT_FALSE(primary->IsFullScreen());
}

// Presses and releases reach the nested screens only while no modal dialog is up on the
// primary screen (a modeless one keeps nothing from them); moves and drags reach them
// either way. The primary screen always gets
// everything, through the dialog when one is up. Nested screens see their own coordinates.
TEST_F(FrameworkInput, ModalDialogKeepsClicksButNotMovesFromNestedScreens) {
    ModalDialog* dialog = nullptr;
    struct Step {
        const char* what;
        Seen seen;
    } steps[] = {
        {"click", {{"down 110,60", "up 110,60"}, {"down 10,10", "up 10,10"}, {}, {}}},
        {"dialog up", {}},
        {"click", {{"dialog down 110,60", "dialog up 110,60", "up 110,60"}, {}, {}, {}}},
        {"right click", {{"dialog down 110,60", "dialog up 110,60", "up 110,60"}, {}, {}, {}}},
        {"move", {{"move 130,70"}, {"move 30,20"}, {}, {}}},
        {"drag", {{"dialog drag 140,75", "drag 140,75"}, {"drag 40,25"}, {}, {}}},
        {"dialog gone", {}},
        {"click", {{"down 110,60", "up 110,60"}, {"down 10,10", "up 10,10"}, {}, {}}},
        {"drag", {{"drag 140,75"}, {"drag 40,25"}, {}, {}}},
        {"modeless dialog up", {}},
        {"click", {{"dialog down 110,60", "down 110,60", "up 110,60"}, {"down 10,10", "up 10,10"}, {}, {}}},
        {"dialog gone", {}},
    };
    for (const Step& s : steps) {
        const std::string what = s.what;
        SCOPED_TRACE(what);
        if (what == "dialog up" || what == "modeless dialog up") {
            dialog = new ModalDialog(primary->GetCast(), &catchers[0].events, what != "dialog up");
            ASSERT_TRUE(primary->GetCast()->AttachDialogMember(dialog, true, false));
            ASSERT_EQ(primary->GetCast()->IsModalDialogUp(), what == "dialog up");
            SDL_Delay(360);  // a dialog that just appeared ignores presses for 350 ms
            continue;
        }
        if (what == "dialog gone") {
            primary->GetCast()->AttachDialogMember(nullptr, true, false);
            primary->GetCast()->SafeDelete(dialog);
            app->DoIt();
            Take();
            continue;
        }
        if (what == "click") {
            app->OnLButtonDown(110, 60);
            app->OnLButtonUp(110, 60);
        } else if (what == "right click") {
            app->OnRButtonDown(110, 60);
            app->OnRButtonUp(110, 60);
        } else if (what == "move") {
            app->OnMouseMove(130, 70, 0, 0, false, false, false, false);
        } else {
            app->OnMouseMove(140, 75, 0, 0, true, false, false, false);
        }
        app->DoIt();
        EXPECT_EQ(Take(), s.seen);
    }
}

// A forced pointer position moves SDL's pointer and tells every screen, nested ones that
// may not run included; a click that follows in the same frame lands there.
TEST_F(FrameworkInput, ForcedPointerPositionReachesEveryScreen) {
    app->ForceMousePosition(120, 80);
    int x = -1, y = -1;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    for (AnimationManager* m : {primary, shown, hidden, elsewhere}) {
        EXPECT_EQ(m->GetLastMouseX(), 120);
        EXPECT_EQ(m->GetLastMouseY(), 80);
        EXPECT_EQ(m->GetLastJoystickX(), 120);
        EXPECT_EQ(m->GetLastJoystickY(), 80);
    }
    app->OnLButtonDown(400, 300);
    app->DoIt();
    EXPECT_EQ(Take(), (Seen{{"down 120,80"}, {"down 20,30"}, {}, {}}));
    // The warp is over two frame starts later: clicks land where they happen again.
    app->OnLButtonUp(400, 300);
    app->DoIt();
    EXPECT_EQ(Take(), (Seen{{"up 400,300"}, {"up 300,250"}, {}, {}}));
}
