// Image buttons: the four cells on hover, press, release and disabling, the listener's
// reports, blinking, sheet ownership, and text buttons built from a configuration section.
#include "InputFixtures.h"
#include "SpriteFixtures.h"

#include "foundation/ConfigFile.h"
#include "media/Font.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberButtonText.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>

using namespace stagetest;
using tyvo::test::WriteFile;

namespace {

// A button whose blink machine can be seen idle.
class BlinkingButton : public CastMemberButton {
public:
    using CastMemberButton::CastMemberButton;
    bool BlinkIdle() const { return _blinkState == 0 && _blinkDelay == 0; }
};

class Button : public SpriteTest {
protected:
    BlinkingButton* Make(int id = 9) {
        Image image(Sheet(4, 8, 8), 0, 0, false, false);
        BlinkingButton* b = new BlinkingButton(cast, &image, id, 20, 20, 3);
        b->SetButtonListener(&listener);
        return b;
    }
    ButtonRecorder listener;
};

}  // namespace

TEST_F(Button, CellsAndReportsFollowTheMouse) {
    BlinkingButton* b = Make();
    EXPECT_EQ(b->GetClassMemberType(), CMT_BUTTON);
    EXPECT_EQ(b->GetID(), 9);
    EXPECT_TRUE(b->AllowInput());
    EXPECT_TRUE(b->AllowClicks());
    struct Step {
        const char* what;
        int cell;
    } steps[] = {{"over in", 2}, {"over out", 0}, {"down", 1}, {"exit", 0}, {"enter", 1}, {"up", 0}, {"click", 0}};
    for (const Step& s : steps) {
        const std::string w = s.what;
        if (w == "over in") b->OnMouseOver(21, 21, true);
        if (w == "over out") b->OnMouseOver(40, 40, false);
        if (w == "down") b->OnMouseDown(21, 21, 1);
        if (w == "exit") b->OnMouseExit(40, 40);
        if (w == "enter") b->OnMouseEnter(21, 21);
        if (w == "up") b->OnMouseUp(21, 21, 1);
        if (w == "click") {
            EXPECT_FALSE(b->Clicked(nullptr, 1));
        }
        EXPECT_EQ(b->GetFrame(), s.cell) << s.what;
    }
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"over 9 in", "over 9 out", "up 9", "clicked 9 1"}));
}

// The cast's own press, drag and release handling: hover, press, out and back in during
// the press, release. The member's input rules report the click before the release.
TEST_F(Button, ThroughTheCastsPressAndReleaseRoad) {
    InputClock::Install();
    InputClock::Now() = 5000;
    BlinkingButton* b = Make();
    struct Step {
        const char* what;
        int x, y;
        unsigned int ms;  // time passed before the step
        int cell;
    };
    auto run = [&](const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            InputClock::Now() += s.ms;
            const std::string w = s.what;
            if (w == "move") cast->MouseMove(s.x, s.y);
            if (w == "down") {
                EXPECT_TRUE(cast->MouseDown(s.x, s.y, 1));
            }
            if (w == "drag") cast->MouseDrag(s.x, s.y);
            if (w == "up") {
                EXPECT_TRUE(cast->MouseUp(s.x, s.y, 1));
            }
            EXPECT_EQ(b->GetFrame(), s.cell) << s.what << " " << s.x << "," << s.y;
        }
    };
    // Out and back in, released near the press: a click.
    run({{"move", 22, 22, 0, 2},
         {"down", 22, 22, 10, 1},
         {"drag", 60, 60, 10, 0},
         {"drag", 23, 24, 10, 1},
         {"up", 23, 24, 10, 0}});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"over 9 in", "clicked 9 1", "up 9"}));

    // Released outside: no click.
    listener.calls.clear();
    run({{"down", 22, 22, 10, 1}, {"drag", 60, 60, 10, 0}, {"up", 60, 60, 10, 0}});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"up 9"}));

    // Held past the click time but released inside the tracked button: still a click.
    listener.calls.clear();
    run({{"down", 21, 21, 10, 1}, {"up", 26, 26, 1500, 0}});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"clicked 9 1", "up 9"}));

    // Disabled: the press shows nothing and nothing is reported.
    listener.calls.clear();
    b->SetEnabled(false);
    run({{"down", 22, 22, 10, 3}, {"up", 22, 22, 10, 3}});
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Button, DisabledButtonShowsCellThreeAndIgnoresTheMouse) {
    BlinkingButton* b = Make();
    b->SetEnabled(false);
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(b->GetFrame(), 3);
    b->OnMouseOver(21, 21, true);
    b->OnMouseDown(21, 21, 1);
    b->OnMouseEnter(21, 21);
    b->OnMouseUp(21, 21, 1);
    b->Clicked(nullptr, 1);
    EXPECT_EQ(b->GetFrame(), 3);
    EXPECT_TRUE(listener.calls.empty());
    b->SetEnabled(true);
    EXPECT_EQ(b->GetFrame(), 0);
}

TEST_F(Button, BlinkShowsPressedThenNormalForTheOnTime) {
    BlinkingButton* b = Make();
    b->Animate(1000);
    b->Blink(3);
    std::vector<int> shown;
    for (unsigned int t = 1001; t <= 1700; ++t) {
        b->Animate(t);
        if (shown.empty() || shown.back() != b->GetFrame()) shown.push_back(b->GetFrame());
        if (t == 1050) {
            EXPECT_EQ(b->GetFrame(), 1);
        }
        if (t == 1150) {
            EXPECT_EQ(b->GetFrame(), 0);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(b->BlinkIdle()) << "ended with blink state 0 and no further blink";
    EXPECT_TRUE(b->IsVisible()) << "a button blinks its cells, never its visibility";

    b->Blink(1, 40);
    b->Animate(2001);
    b->Animate(2002);
    EXPECT_EQ(b->GetFrame(), 1);
    b->Animate(2041);
    EXPECT_EQ(b->GetFrame(), 1);
    b->Animate(2042);
    EXPECT_EQ(b->GetFrame(), 0);
}

TEST_F(Button, EndlessBlinkRunsUntilStoppedAndEndsOnTheNormalCell) {
    BlinkingButton* b = Make();
    b->SetBlinkRate(50);
    b->Blink(-1);
    int pressedShowings = 0;
    for (unsigned int t = 1; t <= 2000; ++t) {
        const int before = b->GetFrame();
        b->Animate(t);
        if (before != 1 && b->GetFrame() == 1) ++pressedShowings;
    }
    EXPECT_GE(pressedShowings, 15) << "still blinking after two seconds";
    // Stopped while the pressed cell shows: that blink finishes, then no more.
    while (b->GetFrame() != 1) b->Animate(b->GetCurTime() + 1);
    b->StopBlinking();
    const unsigned int stoppedAt = b->GetCurTime();
    for (unsigned int t = stoppedAt + 1; t <= stoppedAt + 1000; ++t) b->Animate(t);
    EXPECT_EQ(b->GetFrame(), 0);
    EXPECT_TRUE(b->BlinkIdle());
    b->Flash(2, 30);  // the member's other blink entry points reach the button's cells
    b->Animate(stoppedAt + 1001);
    b->Animate(stoppedAt + 1002);
    EXPECT_EQ(b->GetFrame(), 1);
}

TEST_F(Button, ButtonBuiltOnASheetOwnsIt) {
    // Freed with the button's image (the sanitizer reports a leak or a double free).
    ImageResource* sheet = new ImageResource(4, 1, 8, 8, nullptr, false);
    CastMemberButton* b = new CastMemberButton(cast, 3, 0, 0, 2, sheet);
    EXPECT_EQ(b->GetID(), 3);
    EXPECT_EQ(b->GetNumFrames(), 4);
    delete b;
}

TEST_F(Button, ButtonBuiltOnASheetFreesItOnceWhateverItShowsAtTheEnd) {
    // The sanitizer reports the button's sheet leaked or freed twice, and the game's sheet
    // freed by the button (the game deletes it last).
    const struct {
        const char* what;
        void (*show)(CastMemberButton* b, ImageResource* own, ImageResource* games);
    } cases[] = {
        {"another cell of its own sheet", [](CastMemberButton* b, ImageResource* own, ImageResource*) {
             b->SetImageResource(own, 2, 0, false);
         }},
        {"the game's sheet", [](CastMemberButton* b, ImageResource*, ImageResource* games) {
             b->SetImageResource(games, 1, 0, false);
         }},
        {"a copy of a picture of the game's sheet",
         [](CastMemberButton* b, ImageResource*, ImageResource* games) {
             Image picture(games, 3, 0, false, false);
             b->SetImage(&picture);
         }},
        {"no picture", [](CastMemberButton* b, ImageResource*, ImageResource*) { b->SetImage(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageResource* own = new ImageResource(4, 1, 8, 8, nullptr, false);
        ImageResource* games = new ImageResource(4, 1, 8, 8, nullptr, false);
        CastMemberButton* b = new CastMemberButton(cast, 3, 0, 0, 2, own);
        c.show(b, own, games);
        delete b;
        EXPECT_TRUE(games->IsValid());
        delete games;
    }
}

namespace {

class TextButton : public Button {
protected:
    void SetUp() override {
        Button::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 160, 40, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 80));
        ASSERT_EQ(SDL_SaveBMP(s, "button.bmp"), 0);
        SDL_FreeSurface(s);
        ConfigFile::RegisterFont(new Font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24), "big");
    }
    void TearDown() override {
        Button::TearDown();
        ConfigFile::DestroyRegisteredFonts();
        TTF_Quit();
    }
    // How many pixels of the shown cell have this colour (SDL's blending of opaque text
    // pixels may be off by one).
    int Count(CastMemberImage* b, int cell, Color c) {
        b->SetFrame(cell, 0);
        SDL_Surface* s = b->GetImage()->GetCanvas()->GetSurface();
        int n = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (SameRGB(Canvas::GetPixel(s, x, y), c, 2)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(TextButton, CaptionInEachCellInItsOwnColour) {
    WriteFile("buttons.cfg",
              "[ok]\r\nid=4\r\ntext=OK\r\npos=30,40\r\npriority=6\r\nimg=button.bmp\r\nregisteredfont=big\r\n"
              "textcol0=255,0,0\r\ntextcol2=0,255,0\r\ntextcol3=0,0,255\r\n"
              "shadowoffset2=2,2\r\nshadowcol2=255,255,0\r\n");
    ConfigFile cfg("buttons.cfg");
    CastMemberButtonText* b = new CastMemberButtonText(cast, &cfg, "ok");
    EXPECT_EQ(b->GetClassMemberType(), CMT_BUTTON_TEXT);
    EXPECT_EQ(b->GetID(), 4);
    EXPECT_EQ(b->GetRect(), Rectangle(30, 40, 40, 40));
    EXPECT_EQ(b->GetPriority(), 6);
    EXPECT_EQ(b->GetFrame(), 0);
    const Color red(255, 0, 0, 255), white(255, 255, 255, 255), green(0, 255, 0, 255), yellow(255, 255, 0, 255);
    EXPECT_GT(Count(b, 0, red), 10);
    EXPECT_EQ(Count(b, 0, white), 0);
    EXPECT_GT(Count(b, 1, white), 10) << "a cell without a text colour is opaque white";
    EXPECT_GT(Count(b, 2, green), 10);
    EXPECT_GT(Count(b, 2, yellow), 0) << "the shadow peeks out below and right";
    EXPECT_EQ(Count(b, 0, yellow), 0);

    // A new text reloads the sheet (the old one is freed once the image left it).
    b->SetText("");
    EXPECT_EQ(Count(b, 0, red), 0);
    b->SetText("Go");
    EXPECT_GT(Count(b, 0, red), 10);
    delete b;
}

TEST_F(TextButton, UnknownFontOrMissingImageLeaveTheCaptionOut) {
    WriteFile("buttons.cfg",
              "[nofont]\r\ntext=OK\r\nimg=button.bmp\r\nregisteredfont=nothere\r\n"
              "[noimg]\r\ntext=OK\r\nimg=missing.bmp\r\nregisteredfont=big\r\n");
    ConfigFile cfg("buttons.cfg");
    CastMemberButtonText* a = new CastMemberButtonText(cast, &cfg, "nofont");
    EXPECT_EQ(a->GetRect().w, 40);
    EXPECT_EQ(Count(a, 0, Color(255, 255, 255, 255)), 0);
    CastMemberButtonText* b = new CastMemberButtonText(cast, &cfg, "noimg");
    EXPECT_EQ(b->GetRect().w, 0);
    b->OnMouseDown(0, 0, 1);  // no picture: nothing to show, no crash
}
