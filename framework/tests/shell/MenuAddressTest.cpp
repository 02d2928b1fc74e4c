// The menu's web addresses and the buttons of its notice and connection dialogs. A
// recording opener stands first on PATH: no browser ever starts.
#include "ShellGameFixtures.h"
#include "media/SheetFixtures.h"

#include "app/WebUpdater.h"
#include "stage/CastMemberButton.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

using namespace shelltest;
using tyvo::test::DebugLog;
using tyvo::test::PathExists;
using tyvo::test::ReadFile;
using tyvo::test::TempDir;

namespace {

class AddressShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    void SetFullScreen(bool on) override {
        hooks.push_back(on ? "full" : "windowed");
        RecordingShell::SetFullScreen(on);
    }
    void ShowURL(std::string url) override {
        if (endInShowURL) {
            const std::function<void()> end = endInShowURL;
            end();  // deletes this shell
            return;
        }
        if (recordAddresses)
            hooks.push_back("url " + url);
        else
            RecordingShell::ShowURL(url);
    }
    bool recordAddresses = true;
    std::function<void()> endInShowURL;  // the game ends its shell there
};

class MenuAddressThreaded : public ShellTest {};

}  // namespace

TEST_F(MenuAddressThreaded, ShowUrlLeavesFullScreenAndOpensOnlyWebAddresses) {
    TempDir dir;
    const std::string record = dir.File("args");
    WriteFile(dir.File("bin/xdg-open"), "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > " + record +
                                            ".tmp\nmv " + record + ".tmp " + record + "\n");
    chmod(dir.File("bin/xdg-open").c_str(), 0755);
    setenv("PATH", (dir.Path() + "/bin:/usr/bin:/bin").c_str(), 1);

    auto* shell = Start<AddressShell>("allowloadingthread=0\n");
    shell->recordAddresses = false;
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "nocolon", "-x"}) {
        shell->hooks.clear();
        shell->ShowURL(refused);
        ASSERT_FALSE(shell->hooks.empty()) << refused;
        EXPECT_EQ(shell->hooks.front(), "windowed") << refused;
    }
    EXPECT_NE(DebugLog().find("ShowURL opens only http, https and mailto addresses, not 'file'"), std::string::npos);
    EXPECT_FALSE(PathExists(record));

    shell->ShowURL("HTTPS://example.invalid/a?b=1;c=$(id)");
    for (int i = 0; i < 500 && !PathExists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(record), "[HTTPS://example.invalid/a?b=1;c=$(id)]");
}

TEST_F(MenuAddressThreaded, NoticeAndConnectionDialogButtons) {
    // The update button needs a picture to be shown at all.
    tyvo::test::WriteSheet("img/btn.png", 4, 1, 16, 12);
    WriteMenu("[update]\nimg=img/btn.png\npos=700,550\n");
    auto* shell = Start<AddressShell>("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, 11));
    shell->_updateURL = "http://example.invalid/";
    struct Case {
        int dialog, item;
        bool required;
        const char* hook;   // the last hook reached, "" for none
        int state;          // the state requested, -1 for none
        bool updateShown;
    };
    const Case cases[] = {
        {60, 1, false, "url http://example.invalid/", -1, false},
        {60, 5, true, "url http://example.invalid/", -1, false},
        {60, 2, false, "", -1, true},
        {60, 2, true, "", 21, false},
        {61, 5, false, "url http://example.invalid/", -1, false},
        {61, 2, false, "", -1, false},
        {62, 1, false, "", 21, false},
        {63, 2, false, "", 21, false},
        {7, 1, false, "", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.item));
        shell->hooks.clear();
        shell->_updateRequired = c.required;
        shell->_updateButton->Hide();
        shell->ChangeState(50, 0);  // a marker that never fires
        shell->DialogButtonClicked(c.dialog, c.item, 0);
        EXPECT_EQ(shell->hooks.empty() ? std::string() : shell->hooks.back(), c.hook);
        EXPECT_EQ(shell->GetState(), c.state == -1 ? 50 : c.state);
        EXPECT_EQ(shell->_updateButton->IsVisible(), c.updateShown);
    }

    // Connection problem, item 1: a new updater and another try after 100 ms.
    EXPECT_EQ(app->webUpdater, nullptr);
    shell->DialogButtonClicked(63, 1, 0);
    EXPECT_NE(app->webUpdater, nullptr);
    EXPECT_EQ(shell->GetState(), 7);

    // With an installer beside the game the run ends; the address still opens, the
    // library having no installer of its own.
    WriteFile("WebUpdater.exe", "");
    shell->hooks.clear();
    shell->DialogButtonClicked(60, 1, 0);
    EXPECT_EQ(shell->hooks.back(), "url http://example.invalid/");
}

// A game may end its shell in ShowURL (it opens the page and quits): the notice's click
// handling stops there and the screen goes on without the shell.
TEST_F(MenuAddressThreaded, TheGameMayEndItsShellInShowUrl) {
    tyvo::test::WriteSheet("img/btn.png", 4, 1, 16, 12);
    WriteMenu("[update]\nimg=img/btn.png\npos=700,550\n");
    struct Case {
        int dialog, item;
        bool required;
    } const cases[] = {{60, 1, false}, {60, 5, true}, {61, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.item));
        script.reset();
        app.reset();
        auto* shell = Start<AddressShell>("allowloadingthread=0\n");
        ASSERT_TRUE(RunUntil(shell, 11));
        shell->_updateURL = "http://example.invalid/";
        shell->_updateRequired = c.required;
        int ended = 0;
        shell->endInShowURL = [this, &ended] {
            ++ended;
            script.reset();
        };
        shell->DialogButtonClicked(c.dialog, c.item, 0);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(script, nullptr);
        for (int i = 0; i < 20; ++i) app->Frame();
    }
}
