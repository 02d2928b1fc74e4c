// A check box of the game's own in the options dialog, kept per player: the game's shell
// opens the library's dialog, becomes its listener and keeps the box's value in a file of
// the current player's in the per-user folder. The dialog reports the box when OK closes
// it; the next opening shows each player's own value.
#include "OptionsFixtures.h"

#include "foundation/ConfigFile.h"
#include "foundation/Platform.h"
#include "shell/ConfigFilePlayers.h"

#include <memory>
#include <string>

using namespace optionstest;

namespace {

constexpr int kOptionsDialog = 4;  // the id the shell gives its options dialog
constexpr int kHintsBox = 30;      // the game's check box in "cfg/doptions.cfg"

// The game's per-player file: "player-<name>.cfg" beside "players.cfg", plain, and no
// error while it does not exist yet.
std::string PlayerFile(const std::string& player) { return GetApplicationSupportFolder() + "player-" + player + ".cfg"; }

class OwnOptionShell : public OptionsShell {
public:
    using OptionsShell::OptionsShell;

    void ShowOptions() override {
        OptionsShell::ShowOptions();
        auto* options = dynamic_cast<CastMemberDialog*>(_optionsDialog);
        if (options == nullptr) return;
        options->SetListener(this);
        // Ignored when the layout has no such box (SetCheckBox would stop at its assertion).
        options->UpdateCheckbox(kHintsBox, ReadHints());
    }
    void DialogItemSet(int dialogId, int itemId, int subId, bool state) override {
        if (dialogId == kOptionsDialog && itemId == kHintsBox) {
            ++reports;
            WriteHints(state);
        }
        OptionsShell::DialogItemSet(dialogId, itemId, subId, state);
    }
    void DialogButtonClicked(int dialogId, int itemId, int value) override {
        if (dialogId == kOptionsDialog) return;  // the dialog played its select sound itself
        OptionsShell::DialogButtonClicked(dialogId, itemId, value);
    }

    std::string Player() { return _playersConfig != nullptr ? _playersConfig->_curPlayer : std::string(); }
    bool ReadHints() {
        if (Player().empty()) return false;
        ConfigFile file(PlayerFile(Player()), false, true, false, true);
        return file.ValueAsFlag("options", "hints", false);
    }
    void WriteHints(bool on) {
        if (Player().empty()) return;
        ConfigFile file(PlayerFile(Player()), false, true, false, true);
        file.Write("options", "hints", on ? 1 : 0);
        file.Flush();
    }
    int reports = 0;
};

// The fixture's options layout with the game's box added to its controls list.
std::string WithHintsBox(const std::string& extra = "") {
    std::string layout = OptionsLayout(std::string("[hints]\ntype=checkbox\nid=30\nimg=box.bmp\npos=20,160\n"
                                                   "str=Show the first letter\nfont=") +
                                       kFontFile + "\nfontsize=14\n" + extra);
    const std::string list = "[ctl]\na=bg\nb=ver\n";
    layout.replace(layout.find(list), list.size(), list + "c=hints\n");
    return layout;
}

class GameOption : public OptionsTest {
protected:
    OwnOptionShell* Start(const std::string& layout = WithHintsBox()) {
        tyvo::test::WriteFile(SupportFolder() + "players.cfg",
                              "[info]\nn=3\ncurplayer=Ann\n[players]\nAnn=1\nBob=2\n[playerid]\nAnn=11\nBob=12\n");
        OptionsTest::Start<OwnOptionShell>(layout);
        // As state 8 of a running shell makes it (these tests load the menu resources only).
        shell->_playersConfig = new ConfigFilePlayers(SupportFolder() + "players.cfg");
        return static_cast<OwnOptionShell*>(shell);
    }
    bool Box(OptionsDialog* d) {
        DialogItem* item = d->GetItemByID(kHintsBox);
        EXPECT_NE(item, nullptr);
        return item != nullptr && item->GetState();
    }
    static std::string Saved(const std::string& player) { return tyvo::test::ReadFile(PlayerFile(player)); }
};

}  // namespace

TEST_F(GameOption, KeptPerPlayerAndShownAgain) {
    OwnOptionShell* own = Start();
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(Box(d)) << "Ann has no file yet";
    ClickItem(d, kHintsBox);
    EXPECT_TRUE(Box(d));
    EXPECT_EQ(own->reports, 0) << "a box that does not act at once is reported at OK";
    EXPECT_EQ(Saved("Ann"), "");
    ClickItem(d, 1);
    EXPECT_EQ(MenuCast()->GetDialog(), nullptr) << "OK closes";
    EXPECT_EQ(own->reports, 1);
    EXPECT_NE(Saved("Ann").find("hints=1"), std::string::npos) << Saved("Ann");

    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Box(d)) << "Ann's value comes back";
    ClickItem(d, 1);
    EXPECT_NE(Saved("Ann").find("hints=1"), std::string::npos);

    // Another player has a value of their own; Ann's stays.
    ASSERT_TRUE(own->_playersConfig->SetCurrentPlayer("Bob"));
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(Box(d));
    ClickItem(d, 1);
    EXPECT_NE(Saved("Bob").find("hints=0"), std::string::npos) << Saved("Bob");
    EXPECT_NE(Saved("Ann").find("hints=1"), std::string::npos);
    // The library's own options still work beside the game's box.
    EXPECT_EQ(shell->fullScreens.size(), 0u) << "nothing of the library's changed";
}

// Escape bound to the OK button closes as OK does: the box is reported with the value it
// shows. Without a binding, Escape does nothing, and a layout without the game's box opens
// as usual.
TEST_F(GameOption, EscapeAndALayoutWithoutTheBox) {
    OwnOptionShell* own = Start(WithHintsBox("[okbutton]\nesc=1\n"));
    OptionsDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ClickItem(d, kHintsBox);
    EXPECT_TRUE(Screen()->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27));
    Frames(10);
    EXPECT_EQ(MenuCast()->GetDialog(), nullptr);
    EXPECT_EQ(own->reports, 1);
    EXPECT_NE(Saved("Ann").find("hints=1"), std::string::npos) << Saved("Ann");
    script.reset();
    app.reset();

    own = Start(OptionsLayout());
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetItemByID(kHintsBox), nullptr);
    ClickItem(d, 1);
    EXPECT_EQ(own->reports, 0);
}
