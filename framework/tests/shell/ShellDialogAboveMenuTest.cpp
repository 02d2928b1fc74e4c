// The shell's dialogs stand in front of the menu: with the menu's buttons lying under a
// dialog, at the priority the menu file gives them, hovering and pressing each of them
// through the screen's input leaves the dialog's pixels as they were.
#include "options/OptionsFixtures.h"

#include "shell/ConfigFilePlayers.h"
#include "stage/CastMemberButton.h"
#include "support/ShellLayouts.h"

#include <SDL.h>

#include <cstdio>

using namespace optionstest;

namespace {

// Every menu button under the dialogs, where these show only their frame.
std::string MenuWithButtonsAt(int pri) {
    const std::string p = "\npri=" + std::to_string(pri) + "\nalpha=255\n";
    return "[background]\nfadetime=0\nvolumesound=\nnumstartbuttons=1\n"
           "[welcome]\nwidth=1\njustify=1\npri=" + std::to_string(pri) +
           "\n"
           "[playerbutton]\nimg=mbtn.bmp\npos=260,220" + p + "[optionsbutton]\nimg=mbtn.bmp\npos=285,220" + p +
           "[rulesbutton]\nimg=mbtn.bmp\npos=310,220" + p + "[quitbutton]\nimg=mbtn.bmp\npos=335,220" + p +
           "[startbutton1]\nimg=mbtn.bmp\npos=360,220" + p + "[animations]\nnum=0\n";
}

std::string RulesLayout() {
    return "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n"
           "[bg]\ntype=background\nimg=tile.bmp\ntilecols=3\ntilerows=3\nheaderheight=0\n"
           "[background]\npages=1\n[donebutton]\nimg=btn.bmp\npos=20,20\n"
           "[title]\nfont=" + std::string(kFontFile) + "\nwidth=200\npos=20,50\n[text]\nfont=" + kFontFile +
           "\ndim=280,80\npos=20,70\n[page1]\ntitle=A\nrule=a\n";
}

// Where two pictures of one area differ first, for the failure message.
std::string FirstDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, const Rectangle& r) {
    if (a.size() != b.size()) return "sizes differ";
    int n = 0;
    std::string first;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (n++ == 0) {
                char text[96];
                snprintf(text, sizeof text, "at %d,%d: %08x, was %08x", r.x + static_cast<int>(i) % r.w,
                         r.y + static_cast<int>(i) / r.w, a[i], b[i]);
                first = text;
            }
        }
    return n == 0 ? "" : std::to_string(n) + " pixels differ, first " + first;
}

std::vector<Uint32> ScreenPixels(const Rectangle& r) {
    std::vector<Uint32> px;
    SDL_Surface* screen = SDL_GetVideoSurface();
    SDL_LockSurface(screen);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) px.push_back(static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x]);
    SDL_UnlockSurface(screen);
    return px;
}

class ShellDialogAboveMenu : public OptionsTest {
protected:
    void StartMenu(int pri) {
        Picture("mbtn.bmp", 20, 20, 4, 250);
        Picture("bg.bmp", 32, 32, 1, 90);
        tyvo::test::WriteFile("cfg/dplayas.cfg", tyvo::test::PlayAsLayout());
        tyvo::test::WriteFile("cfg/drules.cfg", RulesLayout());
        tyvo::test::WriteFile(SupportFolder() + "players.cfg", "[info]\nn=2\ncurplayer=Ann\n[players]\nAnn=1\n");
        tyvo::test::WriteFile("cfg/menu.cfg", MenuWithButtonsAt(pri));
        Start();
        shell->_playersConfig = new ConfigFilePlayers(SupportFolder() + "players.cfg");
        shell->CreateMenuObjects();
        Frames(2);
    }
    void MoveTo(int x, int y) {
        Screen()->MouseMove(x, y);
        Frames(2);
    }
};

}  // namespace

TEST_F(ShellDialogAboveMenu, MenuButtonsNeverPaintOverAnOpenDialog) {
    // Priorities a menu file may give its buttons, 1 (the usual) included.
    for (int pri : {1, 2, 5}) {
        SCOPED_TRACE("pri " + std::to_string(pri));
        StartMenu(pri);
        CastMemberButton* openers[] = {shell->_playerButton, shell->_optionsButton, shell->_rulesButton};
        CastMemberButton* buttons[] = {shell->_playerButton, shell->_optionsButton, shell->_rulesButton,
                                       shell->_quitButton, shell->_startButtons[0]};
        for (CastMemberButton* b : buttons) ASSERT_NE(b, nullptr);
        for (CastMemberButton* opener : openers) {
            SCOPED_TRACE(opener->GetName());
            const int ox = opener->GetX() + 10, oy = opener->GetY() + 10;
            // The pointer on the button, pressed and left there, as a player clicks it.
            MoveTo(ox, oy);
            Screen()->MouseDown(ox, oy, 1);
            Frames(1);
            Screen()->MouseUp(ox, oy, 1);
            Frames(12);
            CastMember* up = MenuCast()->GetDialog();
            ASSERT_NE(up, nullptr);
            const Rectangle area(static_cast<int16_t>(up->GetX()), static_cast<int16_t>(up->GetY()),
                                 static_cast<int16_t>(up->GetW()), static_cast<int16_t>(up->GetH()));
            for (CastMemberButton* b : buttons)
                ASSERT_TRUE(area.Contains(b->GetX() + 10, b->GetY() + 10))
                    << b->GetName() << " area " << area.x << "," << area.y << " " << area.w << "x" << area.h;
            const std::vector<Uint32> shown = ScreenPixels(area);
            for (CastMemberButton* b : buttons) {
                const int x = b->GetX() + 10, y = b->GetY() + 10;
                MoveTo(x, y);
                EXPECT_EQ(FirstDifference(ScreenPixels(area), shown, area), "") << b->GetName() << " hovered";
                Screen()->MouseDown(x, y, 1);
                Frames(2);
                EXPECT_EQ(FirstDifference(ScreenPixels(area), shown, area), "") << b->GetName() << " pressed";
                Screen()->MouseUp(x, y, 1);
                Frames(2);
                EXPECT_EQ(FirstDifference(ScreenPixels(area), shown, area), "") << b->GetName() << " released";
                ASSERT_EQ(MenuCast()->GetDialog(), up);
            }
            up->AsDialog()->DetachDialog();
            MoveTo(5, 5);
            Frames(20);
            ASSERT_EQ(MenuCast()->GetDialog(), nullptr);
        }
        TearDown();
    }
}

// A sprite the game put nearer than the shell's dialogs would paint over them: the log
// names it when a dialog is shown; the sprites at 1 or more are not named.
TEST_F(ShellDialogAboveMenu, SpriteInFrontOfTheDialogsIsNamed) {
    StartMenu(1);
    shell->_quitButton->SetPriority(-3, true);
    shell->ButtonClicked(12, 1);
    Frames(2);
    const std::string log = tyvo::test::DebugLog();
    EXPECT_NE(log.find("Sprite \"QuitButton\" at priority -3 stands in front of the shell's dialogs"), std::string::npos);
    EXPECT_EQ(log.find("Sprite \"OptionsButton\""), std::string::npos);
    EXPECT_EQ(MenuCast()->GetDialog()->GetPriority(), 0);
}
