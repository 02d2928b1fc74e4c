// The application's software cursor: built from the splash settings, moved by the mouse,
// the source of a click at (0, 0) and of the joystick pointer, shown and hidden with the
// mouse focus, carried into the screen's current cast, and confined to the game area after
// a switch to a letterboxed full screen.
#include "AppTestGame.h"
#include "app/ConfigFileSplash.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/SDL_VideoWrapper.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberCursor.h"
#include "stage/Script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace apptest;
using tyvo::test::WriteFile;

namespace {

// A picture of frames cells of 8 x 8 side by side, its top-left pixel magenta (the key).
void WriteStrip(const char* file, int frames) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8 * frames, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 20, 200, 60));
    SDL_Rect corner = {0, 0, 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGB(s->format, 255, 0, 255));
    ASSERT_EQ(SDL_SaveBMP(s, file), 0);
    SDL_FreeSurface(s);
}

const char kCursorSections[] =
    "[arrowcursor]\nimg=arrow.bmp\nframes=2\nhotspot=2,3\nloopdelay=50\n"
    "[handcursor]\nimg=hand.bmp\nframes=1\nhotspot=5,5\n"
    "[waitcursor]\nimg=wait.bmp\nframes=3\nloopdelay=70\n";

// A member that records where presses reach it.
class PressRecorder : public CastMember {
public:
    explicit PressRecorder(Cast* cast) : CastMember(cast, 0, 0, 5) {
        SetDimensions(800, 600);
        AllowInput(true);
    }
    bool MouseDown(int x, int y, int) override {
        presses.push_back(std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    std::vector<std::string> presses;
};

// Blue over the whole screen, behind everything.
class Backdrop : public CastMember {
public:
    explicit Backdrop(Cast* cast) : CastMember(cast, 0, 0, 1000) { SetDimensions(800, 600); }
    void Paint(Canvas* canvas, Rectangle* r) override { canvas->FillRect(*r, Color(0, 0, 255, 255)); }
};

class AppCursor : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFontsConfig();
        app = std::make_unique<TestGame>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        cast = app->primaryManager->GetCast();
        WriteStrip("arrow.bmp", 2);
        WriteStrip("hand.bmp", 1);
        WriteStrip("wait.bmp", 3);
    }
    void TearDown() override {
        app.reset();
        unsetenv("TYVO_DISPLAY_SIZE");
    }
    // The splash settings with these [background] lines and the three cursors (a file of
    // its own each time: the configuration store keeps what it read of a path).
    std::unique_ptr<ConfigFileSplash> Splash(const std::string& background = "",
                                             const std::string& cursors = kCursorSections) {
        const std::string path = "cfg/splash" + std::to_string(++splashFiles) + ".cfg";
        WriteFile(path, "[background]\nimg=bg.bmp\nfadetime=100\n" + background + cursors);
        return std::make_unique<ConfigFileSplash>(path);
    }
    int splashFiles = 0;
    void MoveMouse(int x, int y) { app->OnMouseMove(x, y, 0, 0, false, false, false, false); }
    std::unique_ptr<TestGame> app;
    Cast* cast = nullptr;
};

}  // namespace

TEST_F(AppCursor, BuiltFromTheSplashSettingsAndLooping) {
    struct Case {
        const char* background;
        FrPoint shadow;
        bool keyed;
    } cases[] = {
        {"", FrPoint(4, 4), true},
        {"cursorshadow=2,6\n", FrPoint(2, 6), true},
        {"cursorsuseperpixelalpha=1\ncursorshadow=2,6\n", FrPoint(0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        delete app->cursor;
        app->cursor = nullptr;
        auto splash = Splash(c.background);
        app->CreateCursors(splash.get(), cast);
        CastMemberCursor* cursor = app->cursor;
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cast->GetCursor(), cursor);
        EXPECT_EQ(cursor->GetName(), "cursor");
        EXPECT_TRUE(cursor->IsVisible());
        EXPECT_EQ(cursor->GetCursor(), 1);
        EXPECT_EQ(cursor->GetNumFrames(), 2);
        EXPECT_EQ(cursor->GetRect().w, 8);
        EXPECT_TRUE(cursor->GetLooping());
        EXPECT_EQ(cursor->GetLoopSpeed(), 32);
        EXPECT_EQ(cursor->GetLoopTimes(), -1);
        EXPECT_EQ(cursor->GetShadowPos(), c.shadow);
        SDL_Surface* picture = cursor->GetImage()->GetCanvas()->GetSurface();
        if (c.keyed)
            EXPECT_NE(picture->flags & SDL_SRCCOLORKEY, 0u);
        else
            EXPECT_NE(picture->format->Amask, 0u) << "the picture keeps its own alpha";
    }
    // The hot spots of the cursors chosen afterwards, and their sheets.
    CastMemberCursor* cursor = app->cursor;
    MoveMouse(100, 100);
    EXPECT_EQ(cursor->GetX(), 98);
    EXPECT_EQ(cursor->GetY(), 97);
    const struct {
        int which, frames, x, y;
    } choices[] = {{2, 1, 95, 95}, {3, 3, 100, 100}, {1, 2, 98, 97}};
    for (const auto& k : choices) {
        cursor->SetCursor(k.which);
        MoveMouse(100, 100);
        EXPECT_EQ(cursor->GetNumFrames(), k.frames) << k.which;
        EXPECT_EQ(cursor->GetX(), k.x) << k.which;
        EXPECT_EQ(cursor->GetY(), k.y) << k.which;
    }
}

TEST_F(AppCursor, TheArrowsFramesStepEvery32MsAndPauseAfterEachRun) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    CastMemberCursor* cursor = app->cursor;
    const unsigned int start = cursor->GetCurTime();
    const struct {
        unsigned int after;
        int frame;
    } steps[] = {{31, 0}, {32, 1}, {64, 0}, {95, 0}, {145, 0}, {146, 1}};
    for (const auto& k : steps) {
        cursor->Animate(start + k.after);
        EXPECT_EQ(cursor->GetFrame(), k.frame) << k.after;
    }
}

TEST_F(AppCursor, MissingSettingsOrPicturesGiveNoCrash) {
    app->CreateCursors(nullptr, cast);
    EXPECT_EQ(app->cursor, nullptr);

    auto splash = Splash("", "[arrowcursor]\nimg=none.bmp\nframes=2\n");
    app->CreateCursors(splash.get(), cast);
    ASSERT_NE(app->cursor, nullptr);
    EXPECT_FALSE(app->cursor->GetLooping());
    MoveMouse(10, 10);
    app->OnLButtonDown(0, 0);
    app->cursor->SetCursor(3);
    app->HideCursor();
    app->ShowCursor();
    app->DoIt();

    // Made again: the first cursor goes (the leak check would see it otherwise).
    app->CreateCursors(splash.get(), cast);
    EXPECT_NE(app->cursor, nullptr);
    app->DoIt();
}

// A second call replaces the cursor, also in another cast: the first sprite is deleted
// (no cast owns its cursor, so it would leak) and leaves its cast's cursor slot.
TEST_F(AppCursor, MadeAgainTheFirstCursorGoes) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    ASSERT_EQ(cast->GetCursor(), app->cursor);
    Cast other(app->primaryManager, nullptr);
    app->CreateCursors(splash.get(), &other);
    EXPECT_EQ(other.GetCursor(), app->cursor);
    EXPECT_EQ(cast->GetCursor(), nullptr) << "the first cursor is gone from its cast";
    app->CreateCursors(splash.get(), cast);
    EXPECT_EQ(cast->GetCursor(), app->cursor);
    EXPECT_EQ(other.GetCursor(), nullptr);
    app->DoIt();
}

// A game that draws its own pointer deletes the library's cursor sprite (without telling
// the application), or the script it set: the application reads both as gone and goes on,
// through every path that uses them, to its exit.
TEST_F(AppCursor, AGameMayDeleteTheCursorSpriteAndTheScript) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    app->primaryManager->SetMasterInput(true);
    delete app->cursor;
    EXPECT_EQ(app->cursor, nullptr);
    EXPECT_EQ(cast->GetCursor(), nullptr);
    PressRecorder* recorder = new PressRecorder(cast);
    MoveMouse(300, 200);
    app->OnLButtonDown(0, 0);
    app->OnLButtonUp(0, 0);
    app->HideCursor();
    app->ShowCursor();
    app->OnMouseBlur();
    app->OnMouseFocus();
    app->DoIt();
    EXPECT_EQ(recorder->presses, std::vector<std::string>{"0,0"});
    app->CreateCursors(splash.get(), cast);  // and it may be made again
    EXPECT_EQ(cast->GetCursor(), app->cursor);

    auto* script = new Script(app->primaryManager->GetClock());
    app->SetScript(script);
    delete script;
    EXPECT_EQ(app->GetScript(), nullptr);
    EXPECT_EQ(app->LoadMenuResources(false), 0);
    app->OnExit();
}

TEST_F(AppCursor, ClickAtTheCornerAndTheJoystickPointerComeFromTheCursor) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    app->primaryManager->SetMasterInput(true);
    PressRecorder* recorder = new PressRecorder(cast);
    MoveMouse(300, 200);
    app->OnLButtonDown(0, 0);
    app->OnLButtonUp(0, 0);
    app->OnLButtonDown(0, 5);
    app->DoIt();
    EXPECT_EQ(recorder->presses, (std::vector<std::string>{"298,197", "0,5"}));
    EXPECT_EQ(app->JoystickXToMouseX(2500), 300);
    EXPECT_EQ(app->JoystickXToMouseX(-999), 298);
    EXPECT_EQ(app->JoystickYToMouseY(2500), 195);
}

TEST_F(AppCursor, ShownAndHiddenWithFocusAndCarriedIntoTheCurrentCast) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    CastMemberCursor* cursor = app->cursor;
    app->HideCursor();
    EXPECT_FALSE(app->CursorVisible());
    EXPECT_FALSE(cursor->IsVisible());
    app->OnMouseFocus();  // the cursor is meant to be hidden: focus does not show it
    EXPECT_FALSE(cursor->IsVisible());
    app->ShowCursor();
    EXPECT_TRUE(cursor->IsVisible());
    app->OnMouseBlur();
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_TRUE(app->CursorVisible());
    app->OnMouseFocus();
    EXPECT_TRUE(cursor->IsVisible());

    // The screen changes cast: the next ShowCursor takes the cursor along, and the cast
    // left behind no longer holds it.
    Cast* other = new Cast(app->primaryManager, app->primaryManager->GetFadeCanvas());
    app->primaryManager->SetCast(other);
    app->DoIt();
    ASSERT_EQ(app->primaryManager->GetCast(), other);
    app->ShowCursor();
    EXPECT_EQ(cursor->GetCast(), other);
    EXPECT_EQ(other->GetCursor(), cursor);
    EXPECT_EQ(cast->GetCursor(), nullptr);
    EXPECT_TRUE(cursor->IsVisible());
    app->ShowCursor();  // already there: stays
    EXPECT_EQ(other->GetCursor(), cursor);

    // The cast goes before the cursor: the cursor lets go of it.
    app->primaryManager->SetCast(cast);
    app->DoIt();
    delete other;
    EXPECT_EQ(cursor->GetCast(), nullptr);
    app->ShowCursor();
    EXPECT_EQ(cursor->GetCast(), cast);
    EXPECT_EQ(cast->GetCursor(), cursor);
}

TEST_F(AppCursor, LetterboxedFullScreenConfinesThePointerToTheGameArea) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    CastMemberCursor* cursor = app->cursor;
    MoveMouse(5000, 5000);
    EXPECT_EQ(cursor->GetX(), 4998) << "a window confines nothing";

    setenv("TYVO_DISPLAY_SIZE", "1440x900", 1);
    SDL_VideoWrapper::ForceStretch(0);  // letterbox rather than stretch
    app->HideCursor();
    app->primaryManager->SetScreenMode(true);
    app->DoIt();
    ASSERT_TRUE(app->primaryManager->IsFullScreen());
    ASSERT_TRUE(SDL_VideoWrapper::IsWideScreen());
    EXPECT_TRUE(app->CursorVisible()) << "a switch ends by showing the cursor";
    EXPECT_TRUE(cursor->IsVisible());
    MoveMouse(5000, 5000);
    EXPECT_LE(cursor->GetX(), 800);
    EXPECT_LE(cursor->GetY(), 600);
}

TEST_F(AppCursor, PaintedAtThePointerAndGoneOnceHidden) {
    auto splash = Splash();
    app->CreateCursors(splash.get(), cast);
    new Backdrop(cast);
    auto pixel = [] { return Canvas::GetPixel(SDL_GetVideoSurface(), 102, 102); };
    MoveMouse(104, 104);
    for (int i = 0; i < 3; ++i) app->DoIt();
    EXPECT_EQ(pixel(), Color(20, 200, 60, 255));
    app->HideCursor();
    app->DoIt();
    EXPECT_EQ(pixel(), Color(0, 0, 255, 255)) << "the hidden cursor's area is repainted";
    app->ShowCursor();
    app->DoIt();
    EXPECT_EQ(pixel(), Color(20, 200, 60, 255));
    app->OnMouseBlur();
    app->DoIt();
    EXPECT_EQ(pixel(), Color(0, 0, 255, 255));
}
