// The shell's rules button: the layouts come with the menu resources, each click shows a
// new rules dialog from page 1 in the current cast, and the shell releases the dialog and
// its layout in the right order, whether the dialog is still up or closed.
#include "shell/ShellGameFixtures.h"

#include "options/ConfigFileRulesDialog.h"
#include "options/ConfigFileTellAFriendDialog.h"
#include "options/RulesDialog.h"
#include "stage/Cast.h"

#include <SDL.h>

using namespace shelltest;

namespace {

const char kFont[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

void SolidBmp(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 60, 90));
    WriteFile(path, "");  // the folder
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

class ShellRulesTest : public ShellTest {
protected:
    RecordingShell<>* StartWithLayouts() {
        RecordingShell<>* shell = Start();
        SolidBmp("img/tiles.bmp", 30, 30);
        SolidBmp("img/btn.bmp", 160, 20);
        WriteFile("cfg/drules.cfg", std::string("[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n"
                                                "[bg]\ntype=background\nimg=img/tiles.bmp\nheaderheight=0\n"
                                                "[background]\npages=2\n"
                                                "[donebutton]\nimg=img/btn.bmp\npos=20,150\n"
                                                "[nextbutton]\nimg=img/btn.bmp\npos=80,150\n"
                                                "[prevbutton]\nimg=img/btn.bmp\npos=140,150\n"
                                                "[title]\nfont=") +
                                        kFont + "\nwidth=200\n[text]\nfont=" + kFont +
                                        "\ndim=200,60\npos=20,60\n[page1]\ntitle=A\nrule=a\n[page2]\ntitle=B\n"
                                        "rule=b\n");
        WriteFile("cfg/dtellfriend.cfg", "[text]\ntitle=Tell\n");
        shell->LoadMenuResources(false);
        return shell;
    }
};

}  // namespace

TEST_F(ShellRulesTest, RulesButtonShowsANewDialogFromPageOne) {
    RecordingShell<>* shell = StartWithLayouts();
    ASSERT_NE(shell->_rulesConfig, nullptr);
    EXPECT_EQ(shell->_rulesConfig->pages, 2);
    ASSERT_NE(shell->_tellAFriendConfig, nullptr);
    EXPECT_EQ(shell->_tellAFriendConfig->titleText, "Tell");

    shell->ButtonClicked(13, 1);
    auto* first = dynamic_cast<RulesDialog*>(shell->_rulesDialog);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 5);
    EXPECT_EQ(shell->GetCast()->GetDialog(), first);
    EXPECT_TRUE(first->IsBuilt());
    first->DialogButtonClicked(5, 3, 1);
    EXPECT_EQ(first->GetCurrentPage(), 2);

    // Closed and shown again: a new dialog, back on page 1 (the old one is deleted; the
    // sanitizer sees a second delete or a dangling cast entry).
    first->DetachDialog();
    for (int i = 0; i < 20; ++i) app->Frame();
    shell->ButtonClicked(13, 1);
    auto* second = dynamic_cast<RulesDialog*>(shell->_rulesDialog);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCurrentPage(), 1);
    EXPECT_EQ(shell->GetCast()->GetDialog(), second);
    app->Frame();

    // Shown again while up: replaced in place.
    shell->ButtonClicked(13, 1);
    EXPECT_EQ(shell->GetCast()->GetDialog(), shell->_rulesDialog);
    app->Frame();
    // The shell goes while its dialog is up: the dialog, then the layout.
    script.reset();
}

TEST_F(ShellRulesTest, RulesBeforeTheMenuResourcesShowNothing) {
    RecordingShell<>* shell = Start();
    shell->ShowRules();
    EXPECT_EQ(shell->_rulesDialog, nullptr);
}
