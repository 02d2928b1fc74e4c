// The menu resources the shell builds (on the menu loading thread or on the main thread),
// the notice it shows from the web updater's answer and the notice's buttons, and the
// shell's teardown: every dialog deleted exactly once, before the layouts it borrows.
#include "ShellGameFixtures.h"
#include "media/SheetFixtures.h"

#include "app/ConfigFileSplash.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/DialogItem.h"
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFileMenu.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace shelltest;
using tyvo::test::DebugLog;
using tyvo::test::WriteSheet;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Records the layout hooks (with the yield flag and the thread they ran on) and the
// addresses it would open; shows the real notice.
class ResourceShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    void ShowUpdaterDialog(std::string answer) override { AppScript::ShowUpdaterDialog(answer); }
    bool HandleUpdate(bool required, std::string message, std::string address) override {
        handled.push_back(std::string(required ? "required" : "optional") + "|" + message + "|" + address);
        return handleUpdates;
    }
    void ShowURL(std::string url) override { hooks.push_back("url " + url); }
    bool MultiplayerGame() override { return multiplayer; }
    void LoadRulesLayout(bool y) override { Layout("rules", y); }
    void LoadPlayAsLayout(bool y) override { Layout("playas", y); }
    void LoadHighDetailLayout(bool y) override { Layout("highdetail", y); }
    void LoadTellAFriendLayout(bool y) override { Layout("tellafriend", y); }
    void LoadLoginLayout(bool y) override { Layout("login", y); }

    void Layout(const char* name, bool y) {
        std::lock_guard<std::mutex> lock(layoutLock);
        // The options file comes between the rules and the play-as layouts.
        layouts.push_back(std::string(name) + (y ? " yield" : " now") +
                          (std::this_thread::get_id() == mainThread ? "@main" : "@other") +
                          (_optionsConfig != nullptr ? " +options" : ""));
    }
    std::string Layouts() {
        std::lock_guard<std::mutex> lock(layoutLock);
        std::string s;
        for (const std::string& l : layouts) s += (s.empty() ? "" : ", ") + l;
        return s;
    }

    std::mutex layoutLock;
    std::vector<std::string> layouts;
    std::vector<std::string> handled;
    bool handleUpdates = false;
    bool multiplayer = false;
};

// The menu with the notice layouts: both sections share the frame and the yes button;
// the optional notice has a "later" button (2), the required one a "quit" button (3).
std::string NoticeMenu(bool withFont = true) {
    return std::string("[update]\nimg=img/btn.png\npos=700,550\n") +
           (withFont ? std::string("font=") + kFont + "\nfontsize=14\n" : std::string()) +
           "textcolor=255,255,0\ntextshadow=1,1\nnewerversion=Newer one\nnewerversionrequired=Must update\n"
           "[updatedialog]\ncontrols=optctl\ntext=0\nminsize=256,128\n"
           "[updaterequireddialog]\ncontrols=reqctl\ntext=0\nminsize=256,128\n"
           "[optctl]\na=bg\nb=yes\nc=later\n"
           "[reqctl]\na=bg\nb=yes\nc=quit\n"
           "[bg]\ntype=background\nimg=img/tile.bmp\nheaderheight=0\n"
           "[yes]\ntype=button\nimg=img/btn.png\nid=1\npos=20,80\npin=0\n"
           "[later]\ntype=button\nimg=img/btn.png\nid=2\npos=120,80\npin=0\n"
           "[quit]\ntype=button\nimg=img/btn.png\nid=3\npos=120,80\npin=0\n";
}

class MenuResources : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteMenu("[multiline]\nsplit=40\nend=~~\n");
        WriteFile("cfg/ddelname.cfg", "[deletetext2]\nbeforename=Remove:\n");
        WriteFile("cfg/skin.cfg", "[deletetext2]\naftername=!!\n");
    }
    void ExpectLayoutsBuilt(ResourceShell* shell) {
        ASSERT_NE(shell->_menuConfig, nullptr);
        EXPECT_NE(shell->_enterNameConfig, nullptr);
        EXPECT_NE(shell->_optionsConfig, nullptr);
        ASSERT_NE(shell->_deleteNameConfig, nullptr);
        EXPECT_EQ(shell->_deleteNameConfig->beforeName, "Remove:");
        EXPECT_EQ(shell->_deleteNameConfig->afterName, "!!") << "the theme is the layouts' parent";
        EXPECT_TRUE(shell->_menuResourcesLoaded);
        EXPECT_EQ(AppScript::GetMultilineSplit(), 40);
        EXPECT_EQ(AppScript::GetMultilineEnd(), "~~");
    }
};

class MenuResourcesThreaded : public MenuResources {};

}  // namespace

TEST_F(MenuResourcesThreaded, BuiltOnTheLoadingThread) {
    auto* shell = Start<ResourceShell>();
    ASSERT_TRUE(RunUntil(shell, 11));
    ASSERT_EQ(shell->menuLoads.size(), 1u);
    EXPECT_EQ(shell->menuLoads[0], "yield@other");
    EXPECT_EQ(shell->Layouts(),
              "rules yield@other, playas yield@other +options, highdetail yield@other +options, "
              "tellafriend yield@other +options");
    ExpectLayoutsBuilt(shell);
}

TEST_F(MenuResources, BuiltOnTheMainThread) {
    auto* shell = Start<ResourceShell>("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, 11));
    ASSERT_EQ(shell->menuLoads.size(), 1u);
    EXPECT_EQ(shell->menuLoads[0], "now@main");
    EXPECT_EQ(shell->Layouts(),
              "rules now@main, playas now@main +options, highdetail now@main +options, tellafriend now@main +options");
    ExpectLayoutsBuilt(shell);
}

// Direct calls: the login layout only for a multiplayer game; with the splash's "nomenu"
// nothing is built, and the flag is set all the same.
TEST_F(MenuResources, LoginLayoutAndNoMenu) {
    struct Case {
        bool multiplayer, noMenu;
        const char* layouts;
    };
    const Case cases[] = {
        {false, false, "rules now@main, playas now@main +options, highdetail now@main +options, "
                       "tellafriend now@main +options"},
        {true, false, "rules now@main, playas now@main +options, highdetail now@main +options, "
                      "tellafriend now@main +options, login now@main +options"},
        {true, true, ""},
    };
    Start<ResourceShell>("allowloadingthread=0\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layouts);
        WriteSplash(c.noMenu ? "nomenu=1\n" : "");
        auto* shell = new ResourceShell(app.get(), app->clock);
        script.reset(shell);
        app->Frame();
        shell->multiplayer = c.multiplayer;
        shell->_splashConfig = new ConfigFileSplash("cfg/splash.cfg");
        EXPECT_TRUE(shell->LoadMenuResources(false));
        EXPECT_TRUE(shell->_menuResourcesLoaded);
        EXPECT_EQ(shell->Layouts(), c.layouts);
        EXPECT_EQ(shell->_menuConfig == nullptr, c.noMenu);
        EXPECT_EQ(shell->_deleteNameConfig == nullptr, c.noMenu);
        EXPECT_EQ(shell->_optionsConfig == nullptr, c.noMenu);
    }
}

namespace {

class UpdaterNotice : public MenuResources {
protected:
    void SetUp() override {
        MenuResources::SetUp();
        WriteSheet("img/btn.png", 4, 1, 40, 20);
        // The frame's tile in one plain colour but for its top-left pixel, which the frame
        // takes as its transparent colour.
        SDL_Surface* tile = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        SDL_FillRect(tile, nullptr, SDL_MapRGB(tile->format, 40, 80, 120));
        SDL_Rect corner{0, 0, 1, 1};
        SDL_FillRect(tile, &corner, SDL_MapRGB(tile->format, 255, 0, 255));
        SDL_SaveBMP(tile, "img/tile.bmp");
        SDL_FreeSurface(tile);
    }
    ResourceShell* Menu(bool withFont = true) {
        WriteMenu(NoticeMenu(withFont));
        auto* shell = Start<ResourceShell>("allowloadingthread=0\n");
        EXPECT_TRUE(RunUntil(shell, 11));
        return shell;
    }
    static CastMemberDialogResizable* Notice(ResourceShell* shell) {
        return dynamic_cast<CastMemberDialogResizable*>(shell->_updaterDialog);
    }
    // The notice's lines, joined with "|".
    static std::string Lines(CastMemberDialogResizable* d) {
        std::string s;
        bool first = true;
        for (DialogItem* item : d->GetItems()) {
            if (item->GetType() != DIALOGITEM_TEXT) continue;
            s += (first ? "" : "|") + item->GetText();
            first = false;
        }
        return s;
    }
    // A press and release inside the notice's item, handed to the notice as the screen
    // does once it has found the dialog under the pointer (the screen's own pixel test
    // does not see the frame of a tiled dialog, so it is skipped here).
    void Click(CastMemberDialogResizable* d, int itemId) {
        DialogItem* item = d->GetItemByID(itemId);
        ASSERT_NE(item, nullptr) << itemId;
        ASSERT_EQ(app->primaryManager->GetCast()->GetDialog(), d);
        const int x = d->GetX() + item->GetX() + 20, y = d->GetY() + item->GetY() + 10;
        ASSERT_TRUE(d->Contains(x, y));
        d->MouseDown(x, y, 1);
        d->MouseUp(x, y, 1);
        app->Frame();
    }
    void ClickMember(CastMember* m) {
        const int x = m->GetX() + m->GetW() / 2, y = m->GetY() + m->GetH() / 2;
        app->OnLButtonDown(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
        app->OnLButtonUp(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
        app->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
};

}  // namespace

TEST_F(UpdaterNotice, AnswerGivesKindAddressAndMessage) {
    ResourceShell* shell = Menu();
    struct Case {
        const char* answer;
        int id;
        bool required;
        const char* address;
        const char* message;
    };
    const Case cases[] = {
        {"ood*A*Update now*", 60, false, "A", "Update now"},
        {"ood*A*", 60, false, "A", "Newer one"},
        {"ood*A", 60, false, "A", "Newer one"},
        {"ood*A*Four*", 60, false, "A", "Newer one"},
        {"ood*A*Fiver*", 60, false, "A", "Fiver"},
        {"oof*B*Get it now*", 60, true, "B", "Get it now"},
        {"ood*A*x*oof*", 60, true, "A", "Must update"},
        {"promo*Text*B", 61, false, "B", "Text"},
        {"promo*Text*B*C", 61, false, "B", "Text"},
        {"0", 61, false, "0", "0"},
        {"", 61, false, "", " "},  // an empty line is drawn as a blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        shell->ShowUpdaterDialog(c.answer);
        CastMemberDialogResizable* d = Notice(shell);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetID(), c.id);
        EXPECT_EQ(d->GetName(), "updateDialog");
        EXPECT_TRUE(d->IsBuilt());
        EXPECT_EQ(shell->_updateRequired, c.required);
        EXPECT_EQ(shell->_updateURL, c.address);
        EXPECT_EQ(Lines(d), c.message);
        // The required notice is laid out from its own section: quit instead of later.
        EXPECT_EQ(d->GetItemByID(3) != nullptr, c.required);
        EXPECT_EQ(d->GetItemByID(2) != nullptr, !c.required);
        EXPECT_EQ(shell->GetCast()->GetDialog(), d);
        EXPECT_NE(shell->_updateFonts[0], nullptr);
        EXPECT_NE(shell->_updateFonts[0], shell->_updateFonts[1]);
        Frames(2);
    }
    // Only the update notices were offered to the game; it gets the message as sent.
    ASSERT_EQ(shell->handled.size(), 7u);
    EXPECT_EQ(shell->handled[0], "optional|Update now|A");
    EXPECT_EQ(shell->handled[3], "optional|Four|A");
    EXPECT_EQ(shell->handled[6], "required|x|A");
}

TEST_F(UpdaterNotice, GameHandlingUpdatesGetsNoNotice) {
    ResourceShell* shell = Menu();
    shell->handleUpdates = true;
    shell->ShowUpdaterDialog("oof*http://example.invalid/*Get it*");
    EXPECT_EQ(shell->_updaterDialog, nullptr);
    EXPECT_EQ(shell->GetCast()->GetDialog(), nullptr);
    ASSERT_EQ(shell->handled.size(), 1u);
    EXPECT_EQ(shell->handled[0], "required|Get it|http://example.invalid/");
    // A promotion is not an update: shown all the same.
    shell->ShowUpdaterDialog("promo*See*http://example.invalid/p");
    ASSERT_NE(Notice(shell), nullptr);
    EXPECT_EQ(Notice(shell)->GetID(), 61);
}

TEST_F(UpdaterNotice, ButtonsOfTheNotice) {
    ResourceShell* shell = Menu();
    ASSERT_NE(shell->_updateButton, nullptr);

    // Yes on an update: the download address opens, the notice closes.
    shell->ShowUpdaterDialog("ood*http://example.invalid/dl*Version 2 is out*");
    Frames(6);
    Click(Notice(shell), 1);
    ASSERT_FALSE(shell->hooks.empty());
    EXPECT_EQ(shell->hooks.back(), "url http://example.invalid/dl");
    EXPECT_EQ(shell->GetCast()->GetDialog(), nullptr);

    // Later on an optional update: the update button stays for another time.
    shell->hooks.clear();
    shell->_updateButton->Hide();
    shell->ShowUpdaterDialog("ood*http://example.invalid/dl*Version 2 is out*");
    Frames(6);
    Click(Notice(shell), 2);
    EXPECT_TRUE(shell->hooks.empty());
    EXPECT_TRUE(shell->_updateButton->IsVisible());

    // The update button shows the stored answer again.
    shell->_menuConfig->promo = "promo*Visit us*http://example.invalid/p";
    ClickMember(shell->_updateButton);
    Frames(6);
    ASSERT_NE(Notice(shell), nullptr);
    EXPECT_EQ(Notice(shell)->GetID(), 61);
    EXPECT_EQ(Lines(Notice(shell)), "Visit us");
    Click(Notice(shell), 1);
    EXPECT_EQ(shell->hooks.back(), "url http://example.invalid/p");

    // Any other button of a required update ends the run.
    shell->trace.clear();
    shell->ShowUpdaterDialog("oof*http://example.invalid/dl*Version 3 is required*");
    Frames(6);
    Click(Notice(shell), 3);
    ASSERT_TRUE(RunUntil(shell, 23));
    EXPECT_EQ(Folded(shell->trace), "21,22,23");
}

// Without an [update] font the notice's text is drawn in the dialog's font.
TEST_F(UpdaterNotice, WithoutUpdateFontTheDialogFontServes) {
    ResourceShell* shell = Menu(false);
    shell->ShowUpdaterDialog("ood*A*Hello there*");
    ASSERT_NE(Notice(shell), nullptr);
    EXPECT_EQ(shell->_updateFonts[0], nullptr);
    EXPECT_EQ(Lines(Notice(shell)), "Hello there");
    EXPECT_EQ(shell->GetCast()->GetDialog(), Notice(shell));
    EXPECT_NE(DebugLog().find("gives no font; the notice uses the dialog's font"), std::string::npos);
}

namespace {

// A stand-in for a shell dialog (never shown) that notes, when deleted, whether the
// shell's layouts were still there.
class Probe : public CastMemberDialogResizable {
public:
    Probe(Cast* cast, const std::string& label, AppScript* shell)
        : CastMemberDialogResizable(nullptr, cast, 0, nullptr, nullptr), label(label), shell(shell) {
        ++alive;
    }
    ~Probe() override {
        --alive;
        if (shell != nullptr) deaths.push_back(label + (shell->_menuConfig != nullptr ? "+" : "-"));
    }
    std::string label;
    AppScript* shell;
    static int alive;
    static std::vector<std::string> deaths;
};
int Probe::alive = 0;
std::vector<std::string> Probe::deaths;

class ShellTeardown : public UpdaterNotice {
public:
    void At(int stop) {
        WriteMenu(NoticeMenu());
        auto* shell = Start<ResourceShell>("allowloadingthread=0\n");
        const int first = stop < 11 ? stop : 11;
        ASSERT_TRUE(RunUntil(shell, first));
        if (stop >= 11) shell->ShowUpdaterDialog("ood*A*Notice*");
        if (stop >= 18) {
            shell->ButtonClicked(1, 1);
            ASSERT_TRUE(RunUntil(shell, 100));
        }
        if (stop == 18) {
            shell->ChangeState(18);
            ASSERT_TRUE(RunUntil(shell, 11));
        }
        script.reset();
        app->Frame();
        app.reset();
    }
};

}  // namespace

TEST_F(ShellTeardown, EveryDialogGoesOnceBeforeTheLayouts) {
    ResourceShell* shell = Menu();
    // Two notices: the first and its fonts are released when the second comes.
    shell->ShowUpdaterDialog("ood*A*First notice*");
    Frames(2);
    shell->ShowUpdaterDialog("promo*Second notice*B");
    Frames(2);

    Cast* menu = shell->GetMenuCast();
    Cast* game = shell->GetGameCast();
    ASSERT_NE(game, nullptr);
    auto* gameHeld = new Probe(game, "highdetail", nullptr);
    shell->_optionsDialog = new Probe(menu, "options", shell);
    shell->_rulesDialog = new Probe(nullptr, "rules", shell);
    shell->_highDetailDialog = gameHeld;
    shell->_playAsDialog = new Probe(menu, "playas", shell);
    shell->_enterNameDialog = new Probe(nullptr, "entername", shell);
    shell->_deleteNameDialog = new Probe(menu, "deletename", shell);
    shell->_connectDialog = new Probe(menu, "connect", shell);
    shell->_connectProblemDialog = new Probe(nullptr, "connectproblem", shell);
    // One closed this frame: still in the cast's queue of removed members.
    auto* closing = new Probe(menu, "closing", shell);
    closing->SetCast(nullptr);
    shell->_tellAFriendDialog = closing;
    EXPECT_EQ(Probe::alive, 9);

    script.reset();
    EXPECT_EQ(Probe::alive, 1) << "the game cast's dialog is the game cast's";
    EXPECT_TRUE(game->Contains(gameHeld));
    for (const std::string& d : Probe::deaths) EXPECT_EQ(d.back(), '+') << d << " outlived the layouts";
    EXPECT_EQ(Probe::deaths.size(), 8u);
    app.reset();
    EXPECT_EQ(Probe::alive, 0);
}

// The shell goes at a point of the road; LeakSanitizer checks that nothing stays.
TEST_F(ShellTeardown, DuringTheSplash) { At(1); }
TEST_F(ShellTeardown, WhileTheMenuIsBuilt) { At(8); }
TEST_F(ShellTeardown, InTheMenuWithANotice) { At(11); }
TEST_F(ShellTeardown, InTheGame) { At(100); }
TEST_F(ShellTeardown, BackInTheMenuAfterAGame) { At(18); }
