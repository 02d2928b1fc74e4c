// The login layout comes with the menu resources of a multiplayer game only, over the
// theme configuration, and goes with the shell.
#include "ShellGameFixtures.h"

#include "options/ConfigFileLoginDialog.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

class MultiplayerShell : public RecordingShell<> {
public:
    using RecordingShell<>::RecordingShell;
    bool MultiplayerGame() override { return true; }
};

class AppScriptLoginLayout : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteFile("cfg/dlogin.cfg", "[text]\ntitle=Sign in\n");
        WriteFile("cfg/skin.cfg", "[text]\nnotvalid=Theme says no\n");
    }
};

}  // namespace

TEST_F(AppScriptLoginLayout, LoadedForMultiplayerGamesOnly) {
    auto* single = Start("allowloadingthread=0\n");
    ASSERT_TRUE(single->LoadMenuResources(false));
    EXPECT_EQ(single->_loginConfig, nullptr);
    TearDown();

    auto* multi = Start<MultiplayerShell>("allowloadingthread=0\n");
    ASSERT_TRUE(multi->LoadMenuResources(false));
    ASSERT_NE(multi->_loginConfig, nullptr);
    EXPECT_EQ(multi->_loginConfig->titleText, "Sign in");
    EXPECT_EQ(multi->_loginConfig->notValidText, "Theme says no") << "the theme is the parent";
    // A second load keeps the layout it has; LeakSanitizer sees the shell delete it.
    ConfigFileLoginDialog* first = multi->_loginConfig;
    multi->LoadMenuResources(false);
    EXPECT_EQ(multi->_loginConfig, first);
}
