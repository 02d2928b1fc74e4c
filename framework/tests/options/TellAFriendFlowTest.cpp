// The options dialog's tell-a-friend steps with a stand-in form plugged into its hooks:
// the form stacked over the options, a refused and an accepted request, the confirmation
// 800 ms later, closed and deleted by its cast, and a request over a running one.
#include "OptionsFixtures.h"

#include "app/WebUpdater.h"
#include "foundation/WatchedPtr.h"
#include "foundation/StringUtils.h"

#include <atomic>
#include <thread>

using namespace optionstest;

namespace {

class FormOptions : public OptionsDialog {
public:
    using OptionsDialog::OptionsDialog;
    ConfigFile* TellAFriendLayout() override { return layout; }
    CastMemberDialogResizable* NewTellAFriendForm(Cast* cast) override {
        return new CastMemberDialogResizable(layout, cast, kTellAFriendId, nullptr, this);
    }
    bool TellAFriendAccepted(CastMemberDialog*, std::string& from, std::string& to) override {
        from = "me@x.org";
        to = "you & me@y.org";
        if (deleteSelf) {
            delete this;
            return true;
        }
        return accept;
    }
    ConfigFile* layout = nullptr;
    bool accept = false;
    bool deleteSelf = false;  // the game ends the options dialog when the form is sent
};

const char kFormLayout[] =
    "[dialog]\ncontrols=ctl\ntext=Tell a friend\n[ctl]\na=bg\nb=send\n"
    "[bg]\ntype=background\nimg=tile.bmp\ntilecols=3\ntilerows=3\nheaderheight=0\npos=200,100\n"
    "[send]\ntype=button\nimg=btn.bmp\nid=1\nexitcode=0\npos=20,60\n"
    "[confirmation]\ncontrols=conf\ntext=Sent\n[conf]\na=cbg\nb=ok\n"
    "[cbg]\ntype=background\nimg=tile.bmp\ntilecols=3\ntilerows=3\nheaderheight=0\npos=250,150\n"
    "[ok]\ntype=button\nimg=btn.bmp\nid=1\nexitcode=1\npos=20,60\n";

}  // namespace

TEST_F(OptionsTest, TellAFriendRequestAndConfirmation) {
    Start(OptionsLayout("[tellafriend]\nuse=1\n"));
    tyvo::test::WriteFile("cfg/dtellfriend.cfg", kFormLayout);
    auto layout = std::make_unique<ConfigFile>("cfg/dtellfriend.cfg", app->GetThemeConfig(), false, false, false, true);
    auto* d = new FormOptions(app.get(), shell, app->gameConfig, shell->_optionsConfig, shell->_highDetailConfig,
                              nullptr, MenuCast(), 4, nullptr, nullptr);
    d->layout = layout.get();
    shell->_optionsDialog = d;
    d->Init(shell->_optionsConfig, "dialog");
    d->Show(0, 0, -1, -1, false, 200);
    Frames(10);

    ClickItem(d, 55);
    auto* form = dynamic_cast<CastMemberDialogResizable*>(shell->_tellAFriendDialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetID(), 7);
    EXPECT_EQ(MenuCast()->GetDialog(), form);
    EXPECT_EQ(form->GetX(), 200);
    EXPECT_EQ(form->GetY(), 100);

    ClickItem(form, 1);  // refused: nothing sent, the form stays
    EXPECT_TRUE(std::none_of(app->calls.begin(), app->calls.end(),
                             [](const std::string& c) { return c.rfind("updater", 0) == 0; }));
    EXPECT_EQ(MenuCast()->GetDialog(), form);

    d->accept = true;
    ClickItem(form, 1);
    EXPECT_TRUE(Called("updater 1 " + StringUtils::URLEncode("me@x.org") + " " +
                       StringUtils::URLEncode("you & me@y.org")));
    EXPECT_EQ(d->GetConfirmation(), nullptr) << "not before 800 ms";
    Frames(12);
    CastMemberDialogResizable* confirmation = d->GetConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->GetID(), 8);
    EXPECT_EQ(MenuCast()->GetDialog(), confirmation) << "stacked over the options";
    EXPECT_EQ(confirmation->GetX(), 250);

    ClickItem(confirmation, 1);
    EXPECT_EQ(d->GetConfirmation(), nullptr) << "closed: the cast deletes it";
    EXPECT_EQ(MenuCast()->GetDialog(), d);

    // A second form replaces the first (which has left its cast).
    ClickItem(d, 55);
    EXPECT_NE(shell->_tellAFriendDialog, nullptr);
    EXPECT_EQ(MenuCast()->GetDialog(), shell->_tellAFriendDialog);
    script.reset();  // the dialogs go before their layout
}

// A request sent while the previous one is still under way replaces it, and a verbose
// dialog says so in the log.
TEST_F(OptionsTest, TellAFriendOverARunningRequestIsLogged) {
    struct Case {
        bool verbose, running, logged;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};  // the log is kept across cases
    const std::string line = "Send E-Mail Failed! " + StringUtils::URLEncode("me@x.org") + " " +
                             StringUtils::URLEncode("you & me@y.org") + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.verbose) + std::to_string(c.running));
        Start(OptionsLayout("[tellafriend]\nuse=1\n"), c.verbose ? "usedebugvar=1\n" : "usedebugvar=0\n");
        tyvo::test::WriteFile("cfg/dtellfriend.cfg", kFormLayout);
        auto layout =
            std::make_unique<ConfigFile>("cfg/dtellfriend.cfg", app->GetThemeConfig(), false, false, false, true);
        auto* d = new FormOptions(app.get(), shell, app->gameConfig, shell->_optionsConfig, shell->_highDetailConfig,
                                  nullptr, MenuCast(), 4, nullptr, nullptr);
        d->layout = layout.get();
        d->accept = true;
        shell->_optionsDialog = d;
        d->Init(shell->_optionsConfig, "dialog");
        d->Show(0, 0, -1, -1, false, 200);
        Frames(10);
        ClickItem(d, 55);
        auto* form = dynamic_cast<CastMemberDialogResizable*>(shell->_tellAFriendDialog);
        ASSERT_NE(form, nullptr);

        // The earlier request: held until a moment after the new one asked to replace it.
        std::atomic<bool> release{!c.running};
        app->webUpdater = new WebUpdater(app.get(), 3, "cmd=x", "", [&](int, const std::string&, const std::string&) {
            while (!release.load()) SDL_Delay(1);
            return WebUpdater::Answer{true, "", ""};
        });
        while (!c.running && app->webUpdater->IsRunning()) SDL_Delay(1);
        std::thread releaser([&] {
            SDL_Delay(100);
            release.store(true);
        });
        ClickItem(form, 1);
        releaser.join();
        ASSERT_NE(app->webUpdater, nullptr);
        EXPECT_EQ(app->webUpdater->GetMode(), 1);
        EXPECT_EQ(tyvo::test::DebugLog().find(line) != std::string::npos, c.logged) << tyvo::test::DebugLog();
        shell = nullptr;
        script.reset();  // the dialogs go before their layout
        app.reset();
    }
}

// A game that ends the options dialog in TellAFriendAccepted: nothing is sent, the form
// stays up with the menu going on, and the cast deletes it.
TEST_F(OptionsTest, TellAFriendAcceptedMayDeleteTheOptions) {
    Start(OptionsLayout("[tellafriend]\nuse=1\n"));
    tyvo::test::WriteFile("cfg/dtellfriend.cfg", kFormLayout);
    auto layout = std::make_unique<ConfigFile>("cfg/dtellfriend.cfg", app->GetThemeConfig(), false, false, false, true);
    auto* d = new FormOptions(app.get(), shell, app->gameConfig, shell->_optionsConfig, shell->_highDetailConfig,
                              nullptr, MenuCast(), 4, nullptr, nullptr);
    d->layout = layout.get();
    shell->_optionsDialog = d;
    d->Init(shell->_optionsConfig, "dialog");
    d->Show(0, 0, -1, -1, false, 200);
    Frames(10);
    ClickItem(d, 55);
    auto* form = dynamic_cast<CastMemberDialogResizable*>(shell->_tellAFriendDialog);
    ASSERT_NE(form, nullptr);
    const WatchedPtr<OptionsDialog> options(d);
    d->deleteSelf = true;
    ClickItem(form, 1);
    EXPECT_EQ(options.get(), nullptr);
    shell->_optionsDialog = nullptr;  // the game deleted what it had stored there
    EXPECT_TRUE(std::none_of(app->calls.begin(), app->calls.end(),
                             [](const std::string& c) { return c.rfind("updater", 0) == 0; }));
    Frames(12);
    script.reset();  // the dialogs go before their layout
}
