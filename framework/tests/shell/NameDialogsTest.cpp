// The player-profile dialogs on the shell's menu screen: the enter-name form and its
// refusals, and the play-as dialog choosing, adding and refusing players, with the player
// list written to disk.
#include "ShellConfigFixtures.h"
#include "ShellGameFixtures.h"

#include "dialogs/DialogItem.h"
#include "foundation/WatchedPtr.h"
#include "foundation/StringUtils.h"
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/DeleteNameDialog.h"
#include "stage/CastMemberText.h"
#include "media/Font.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/EnterNameDialog.h"
#include "shell/PlayAsDialog.h"
#include "stage/InputFixtures.h"

#include <SDL.h>

#include <algorithm>

using namespace shelltest;
using tyvo::test::BackgroundControl;
using tyvo::test::DebugLog;
using tyvo::test::DeleteNameLayout;
using tyvo::test::EnterNameLayout;
using tyvo::test::kSansFont;
using tyvo::test::PlayAsLayout;
using tyvo::test::ReadFile;

namespace {

// A strip of four 40 x 20 button looks and a 32 x 32 background tile.
void WritePictures() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 160, 20, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 10));
    SDL_SaveBMP(s, "btn.bmp");
    SDL_FreeSurface(s);
    s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 80, 120));
    SDL_SaveBMP(s, "bg.bmp");
    SDL_FreeSurface(s);
}

// Records what the play-as dialog hands the shell instead of acting on it.
class NameShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    bool PlayAsDialogClosed(bool chosen, std::string name) override {
        hooks.push_back(std::string("closed ") + (chosen ? "true " : "false ") + name);
        return replay;
    }
    void ButtonClicked(int id, int button) override {
        if (id >= 1 && id <= 10) {
            hooks.push_back("start " + std::to_string(id));
            return;
        }
        RecordingShell::ButtonClicked(id, button);
    }
    void DeletedPlayer(const std::string& name) override { hooks.push_back("deleted " + name); }
    bool replay = true;  // what PlayAsDialogClosed answers
};

class NameDialogsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        stagetest::InputClock::Install();
        stagetest::InputClock::Now() = 100000;
        WritePictures();
        WriteFile("cfg/skin.cfg", "");
    }
    // The application and a shell whose menu resources are the layouts given; the shell
    // is not attached as the screen's script, so only the dialogs run.
    NameShell* Make(const std::string& players, const std::string& playAs = PlayAsLayout(),
                    const std::string& enterName = EnterNameLayout(),
                    const std::string& deleteName = DeleteNameLayout()) {
        WriteGameSettings();
        app = std::make_unique<ShellGame>();
        EXPECT_TRUE(app->OnInit(0, nullptr));
        auto* shell = new NameShell(app.get(), app->clock);
        shell->plainSplash = false;
        script.reset(shell);
        WriteFile(SupportFolder() + "players.cfg", players);
        WriteFile("cfg/dplayas.cfg", playAs);
        WriteFile("cfg/dentername.cfg", enterName);
        WriteFile("cfg/ddelname.cfg", deleteName);
        shell->_playersConfig = new ConfigFilePlayers(SupportFolder() + "players.cfg");
        ConfigFile* theme = app->GetThemeConfig();
        shell->_enterNameConfig = new ConfigFileEnterNameDialog("cfg/dentername.cfg", theme, false);
        shell->_playAsConfig = new ConfigFilePlayAsDialog("cfg/dplayas.cfg", theme, false);
        shell->_deleteNameConfig = new ConfigFileDeleteNameDialog("cfg/ddelname.cfg", theme, false);
        app->Frame();  // the menu cast the shell made becomes the screen's
        return shell;
    }
    PlayAsDialog* PlayAs(NameShell* shell) { return dynamic_cast<PlayAsDialog*>(shell->_playAsDialog); }
    DeleteNameDialog* DeleteName(NameShell* shell) { return dynamic_cast<DeleteNameDialog*>(shell->_deleteNameDialog); }
    EnterNameDialog* EnterName(NameShell* shell) { return dynamic_cast<EnterNameDialog*>(shell->_enterNameDialog); }
    Cast* MenuCast() { return app->primaryManager->GetCast(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    void Type(const std::string& text) {
        for (char c : text)
            MenuCast()->KeyDown(static_cast<SDLKey>(std::tolower(static_cast<unsigned char>(c))), KMOD_NONE,
                                static_cast<unsigned short>(c), true);
    }
    void Key(SDLKey key, unsigned short c) { MenuCast()->KeyDown(key, KMOD_NONE, c, false); }
    std::string Players() { return ReadFile(SupportFolder() + "players.cfg"); }
    // A dialog built from the enter-name layout, shown at its background's place.
    EnterNameDialog* ShowEnterName(NameShell* shell, std::vector<std::string> used, bool location) {
        auto* d = location ? new EnterNameDialog(shell->_enterNameConfig, MenuCast(), 2, "", used, "x", nullptr)
                           : new EnterNameDialog(shell->_enterNameConfig, MenuCast(), 2, "", used, nullptr);
        d->Init(shell->_enterNameConfig, "dialog");
        d->Show(0, 0, 150, 150, false, 200);
        return d;
    }
};

}  // namespace

// The refusals and what OK lets through; the name handed back is trimmed.
TEST_F(NameDialogsTest, EnterNameValidation) {
    NameShell* shell = Make("");
    struct Case {
        const char* label;
        bool location;
        std::string name, place;
        bool ok;
        std::string info;
    } cases[] = {
        {"empty", false, "", "", false, "Empty!"},
        {"blanks", false, "   ", "", false, "Empty!"},
        {"in use, other case and blanks", false, " ann ", "", false, "Taken!"},
        {"one letter more", false, "Anna", "", true, ""},
        {"location empty", true, "Bob", "", false, ""},
        {"location of blanks passes", true, "Bob", "  ", true, ""},
        {"empty name before location", true, "", "", false, "Empty!"},
        {"path separators", false, "../x", "", false, "Up to 8 letters"},
        {"control character", false, "a\tb", "", false, "Up to 8 letters"},
        {"longer than the limit", false, "ABCDEFGHIJ", "", false, "Up to 8 letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnterNameDialog* d = ShowEnterName(shell, {"Ann", "Click here"}, c.location);
        EXPECT_EQ(d->GetInfoItem()->GetText(), "") << "blank until the first refusal";
        d->SetTextInputString(c.name);
        if (c.location) d->GetLocationInput()->SetText(c.place);
        EXPECT_EQ(d->ValidateCloseDialog(1), c.ok);
        if (!c.ok && !c.info.empty()) {
            EXPECT_EQ(d->GetInfoItem()->GetText(), c.info);
        }
        if (c.ok) {
            EXPECT_EQ(d->GetTextInputString(), StringUtils::Trim(c.name));
        }
        if (c.location) {
            EXPECT_EQ(d->GetLocationInputString(), "");
        }
        MenuCast()->SafeDelete(d);
        Frames(1);
    }
}

// After a refusal the message stays 2000 ms; then the first kind shows the prompt and the
// second a blank line. A second refusal starts the 2000 ms again.
TEST_F(NameDialogsTest, EnterNameMessageTiming) {
    NameShell* shell = Make("");
    for (bool location : {false, true}) {
        SCOPED_TRACE(location ? "name and location" : "name only");
        EnterNameDialog* d = ShowEnterName(shell, {}, location);
        Frames(2);
        EXPECT_FALSE(d->ValidateCloseDialog(1));
        EXPECT_EQ(d->GetInfoItem()->GetText(), "Empty!");
        Frames(30);  // 1500 ms
        d->SetTextInputString("x");
        d->ValidateCloseDialog(1);  // a location refusal, or none in the first kind
        d->SetTextInputString("");
        EXPECT_FALSE(d->ValidateCloseDialog(1));
        Frames(30);
        EXPECT_EQ(d->GetInfoItem()->GetText(), "Empty!") << "the second refusal restarted the time";
        Frames(12);
        EXPECT_EQ(d->GetInfoItem()->GetText(), location ? " " : "Up to 8 letters");
        MenuCast()->SafeDelete(d);
        Frames(1);
    }
}

// The name limit is held within 1 and 12, and the prompt shows the limit in force.
TEST_F(NameDialogsTest, EnterNameLimitAndKeys) {
    for (const auto& [limit, want] : {std::pair<int, int>{0, 1}, {20, 12}}) {
        SCOPED_TRACE(limit);
        std::string layout = EnterNameLayout("[sound]\nplayclick=1\n");
        layout.replace(layout.find("limit=8"), 7, "limit=" + std::to_string(limit));
        NameShell* shell = Make("", PlayAsLayout(), layout);
        EnterNameDialog* d = ShowEnterName(shell, {}, false);
        EXPECT_EQ(d->GetNameInput()->GetMaxChars(), want);
        EXPECT_EQ(d->GetPrompt(), "Up to " + std::to_string(want) + " letters");
        d->SetUppercaseOnly(true);
        const size_t clicksBefore = DebugLog().size();
        Type("abcdefghijklmnop");
        Key(SDLK_UP, 0);
        EXPECT_EQ(d->GetTextInputString(), std::string("ABCDEFGHIJKL").substr(0, static_cast<size_t>(want)));
        // Every key plays the click; the test registers no sound, so each is logged.
        std::string log = DebugLog().substr(clicksBefore);
        size_t clicks = 0;
        for (size_t at = log.find("AU_KEY_CLICK"); at != std::string::npos; at = log.find("AU_KEY_CLICK", at + 1))
            ++clicks;
        EXPECT_EQ(clicks, 17u);
        d->SetTextInputString("zz");
        d->ResetName();
        EXPECT_EQ(d->GetTextInputString(), "");
        script.reset();
        app.reset();
    }
}

// A layout without fonts gives no texts but a working dialog.
TEST_F(NameDialogsTest, EnterNameWithoutFonts) {
    NameShell* shell = Make("", PlayAsLayout(), EnterNameLayout("", false));
    EnterNameDialog* d = ShowEnterName(shell, {"Ann"}, true);
    EXPECT_EQ(d->GetInfoItem(), nullptr);
    EXPECT_EQ(d->GetBodyTextItem(), nullptr);
    EXPECT_FALSE(d->ValidateCloseDialog(1));
    d->SetTextInputString("Bo");
    d->GetLocationInput()->SetText("Here");
    EXPECT_TRUE(d->ValidateCloseDialog(1));
    Frames(50);
}

// The first start: no player, no Add button. The enter-name dialog opens by itself; the
// typed name is added, chosen and the remembered variant starts without a further click.
TEST_F(NameDialogsTest, FirstStartAddsChoosesAndStarts) {
    NameShell* shell = Make("");
    shell->SetGameVariant(3);
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetNameList(), std::vector<std::string>{"Click here"});
    EXPECT_FALSE(d->GetDeleteItem()->GetInactive());
    Frames(3);
    ASSERT_NE(EnterName(shell), nullptr) << "opened by itself";
    EXPECT_TRUE(d->GetDeleteItem()->GetInactive());
    EXPECT_EQ(MenuCast()->GetDialog(), shell->_enterNameDialog);
    Type("Ann");
    Key(SDLK_RETURN, 13);
    EXPECT_NE(Players().find("Ann=1"), std::string::npos);
    EXPECT_NE(Players().find("n=2"), std::string::npos);
    EXPECT_EQ(shell->hooks, (std::vector<std::string>{"closed true Ann", "start 3"}));
    EXPECT_EQ(MenuCast()->GetDialog(), nullptr) << "every dialog disposed";
    Frames(5);
    EXPECT_EQ(EnterName(shell)->GetID(), 2) << "the shell keeps the last one";
}

// A shell that answers false keeps the chosen player on the menu: the start button that
// led to the dialog is not pressed again, whether the player was added or picked.
TEST_F(NameDialogsTest, ShellRefusalStopsTheStartButtonReplay) {
    NameShell* shell = Make("");
    shell->replay = false;
    shell->SetGameVariant(3);
    shell->ShowPlayAsDialog(0);
    Frames(3);
    ASSERT_NE(EnterName(shell), nullptr);
    Type("Ann");
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"closed true Ann"});

    shell->hooks.clear();
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    d->GetItemByID(PlayAsDialog::kList)->SetListBoxIndex(1);
    d->DialogButtonClicked(1, PlayAsDialog::kOK, 1);
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"closed true Ann"});
    EXPECT_EQ(shell->GetGameVariant(), 3) << "the variant stays remembered";
}

// Without a remembered variant the dialog stays open with the new player selected and in
// view; the enter-name dialog does not open a second time by itself.
TEST_F(NameDialogsTest, AddingWithoutVariantKeepsTheDialogOpen) {
    NameShell* shell = Make("[info]\nn=5\n[players]\nA=1\nB=2\nC=3\nD=4\n");
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    EXPECT_EQ(EnterName(shell), nullptr);
    DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
    ASSERT_NE(list, nullptr);
    const int lines = list->GetListBoxNumLines();
    ASSERT_GT(lines, 0);
    d->DialogButtonClicked(1, PlayAsDialog::kOK, 1);  // the click-here row is selected
    ASSERT_NE(EnterName(shell), nullptr);
    Type("Eve");
    Key(SDLK_RETURN, 13);
    Frames(10);  // the form fades out
    EXPECT_TRUE(shell->hooks.empty());
    EXPECT_EQ(MenuCast()->GetDialog(), d);
    EXPECT_EQ(list->GetListBoxIndex(), 5);
    EXPECT_EQ(list->GetListBoxScrollPos(), std::max(0, 6 - lines));
    EXPECT_FALSE(d->GetDeleteItem()->GetInactive());
    EXPECT_NE(Players().find("Eve=5"), std::string::npos);
    // The same name again is refused, in any case.
    d->DialogButtonClicked(1, PlayAsDialog::kOK, 1);
    list->SetListBoxIndex(0);  // a click on the click-here row selects it, then reports
    d->DialogItemSet(1, PlayAsDialog::kList, 0, true);
    Type("EVE");
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(EnterName(shell)->GetInfoItem()->GetText(), "Taken!");
    Key(SDLK_ESCAPE, 27);
    EXPECT_EQ(d->GetNameList().size(), 6u);
}

// Two clicks on one row within 500 ms press OK; slower, or on another row, they do not.
// The arrows stop at the ends.
TEST_F(NameDialogsTest, DoubleClickAndArrows) {
    struct Case {
        const char* label;
        int first, second;
        uint32_t gap;
        bool pressed;
    } cases[] = {
        {"same row 100 ms", 1, 1, 100, true},
        {"same row 600 ms", 1, 1, 600, false},
        {"other row", 1, 2, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NameShell* shell = Make("[players]\nA=1\nB=2\nC=3\n");
        shell->ShowPlayAsDialog(0);
        PlayAsDialog* d = PlayAs(shell);
        Frames(3);
        DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
        list->SetListBoxIndex(c.first);
        d->DialogItemSet(1, PlayAsDialog::kList, c.first, true);
        stagetest::InputClock::Now() += c.gap;
        list->SetListBoxIndex(c.second);
        d->DialogItemSet(1, PlayAsDialog::kList, c.second, true);
        EXPECT_EQ(!shell->hooks.empty(), c.pressed);
        if (c.pressed) {
            EXPECT_EQ(shell->hooks[0], "closed true A");
        }
        script.reset();
        app.reset();
    }
    NameShell* shell = Make("[players]\nA=1\nB=2\nC=3\n");
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
    Key(SDLK_UP, 0);
    EXPECT_EQ(list->GetListBoxIndex(), 0);
    for (int i = 0; i < 5; ++i) Key(SDLK_DOWN, 0);
    EXPECT_EQ(list->GetListBoxIndex(), 3);
    Key(SDLK_UP, 0);
    EXPECT_EQ(list->GetListBoxIndex(), 2);
}

// The pointer on the list: a click on a player's row selects that player and opens no
// form, two clicks on it choose it; only the click-here row opens the form. The same with
// an Add button, where every row is a player. A row is as tall as "W" in the list's font.
TEST_F(NameDialogsTest, ClickOnARowChoosesItsPlayer) {
    for (bool add : {false, true}) {
        SCOPED_TRACE(add ? "with an Add button" : "without an Add button");
        NameShell* shell =
            Make("[players]\nA=1\nB=2\n", PlayAsLayout(add ? "[addbutton]\nimg=btn.bmp\npos=200,200\n" : ""));
        // The test game makes its screen itself; the game area is the whole screen.
        Rectangle::SetScreenWH(app->GetAppWidth(), app->GetAppHeight());
        shell->ShowPlayAsDialog(0);
        PlayAsDialog* d = PlayAs(shell);
        ASSERT_NE(d, nullptr);
        Frames(3);
        DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
        ASSERT_NE(list, nullptr);
        const int rowHeight = list->GetFont()->TextDim("W").h;
        const std::vector<std::string> rows = d->GetNameList();
        ASSERT_EQ(rows.size(), add ? 2u : 3u);
        ASSERT_EQ(list->GetListBoxNumLines(), list->GetBoxSize().h / rowHeight);
        ASSERT_GE(list->GetListBoxNumLines(), static_cast<int>(rows.size())) << "every row in view";
        auto clickRow = [&](int row, uint32_t after) {
            stagetest::InputClock::Now() += after;  // 600 ms: past the press lock, no double click
            const int x = list->GetScreenX() + 5, y = list->GetScreenY() + row * rowHeight + rowHeight / 2;
            MenuCast()->MouseDown(x, y, 1);
            MenuCast()->MouseUp(x, y, 1);
            Frames(1);
        };
        const int first = add ? 0 : 1;
        for (int row = static_cast<int>(rows.size()) - 1; row >= first; --row) {
            SCOPED_TRACE(rows[static_cast<size_t>(row)]);
            clickRow(row, 600);
            EXPECT_EQ(list->GetListBoxIndex(), row);
            EXPECT_EQ(EnterName(shell), nullptr) << "no form for a player's row";
            EXPECT_EQ(MenuCast()->GetDialog(), d);
            EXPECT_FALSE(d->GetDeleteItem()->GetInactive());
        }
        if (!add) {
            clickRow(0, 600);
            ASSERT_NE(EnterName(shell), nullptr) << "the click-here row adds a player";
            EXPECT_TRUE(d->GetDeleteItem()->GetInactive());
            Key(SDLK_ESCAPE, 27);
            Frames(10);
        }
        EXPECT_TRUE(shell->hooks.empty());
        clickRow(first + 1, 600);
        clickRow(first + 1, 100);
        EXPECT_EQ(shell->hooks, std::vector<std::string>{"closed true B"}) << "a double click chooses";
        script.reset();
        app.reset();
    }
}

// The names in the list carry a text shadow one pixel right and down, in the dialog's
// shadow colour: the shadow's lower-right edge lies one pixel beyond the text's.
TEST_F(NameDialogsTest, ListNamesCastAOnePixelShadow) {
    std::string layout = PlayAsLayout();
    const std::string colours = "hilightcol=0,0,128\nbackcol=0,0,0";
    layout.replace(layout.find(colours), colours.size(), "hilightcol=128,128,128\nbackcol=128,128,128");
    NameShell* shell = Make("[players]\nAnn=1\n", layout);
    // The test game makes its screen itself; the game area is the whole screen.
    Rectangle::SetScreenWH(app->GetAppWidth(), app->GetAppHeight());
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    ASSERT_NE(d, nullptr);
    DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
    ASSERT_NE(list, nullptr);
    // The names keep the black the dialog had when the list was made; the shadow takes
    // the dialog's shadow colour when it is drawn.
    d->InitTextFont(list->GetFont(), Color(0, 0, 0, 255), 0, Color(255, 0, 0, 255));
    d->RepaintAll(nullptr);
    Frames(3);
    ASSERT_NE(d->GetCanvas(), nullptr);
    // Inside the box's frame and left of its button column (both drawn in the text
    // colour), fully covered pixels only: black text and red shadow over mid grey.
    int textRight = -1, textBottom = -1, shadowRight = -1, shadowBottom = -1, shadowPixels = 0;
    for (int y = list->GetY() + 1; y < list->GetY() + list->GetBoxSize().h - 1; ++y)
        for (int x = list->GetX() + 1; x < list->GetX() + list->GetBoxSize().w - 16; ++x) {
            const Color c = d->GetCanvas()->GetPixel(x, y);
            if (c.GetG() > 20 || c.GetB() > 20) continue;
            if (c.GetR() < 13) {
                textRight = std::max(textRight, x);
                textBottom = std::max(textBottom, y);
            } else if (c.GetR() > 242) {
                ++shadowPixels;
                shadowRight = std::max(shadowRight, x);
                shadowBottom = std::max(shadowBottom, y);
            }
        }
    ASSERT_GE(textRight, 0) << "the names are drawn";
    ASSERT_GT(shadowPixels, 0) << "the names have a shadow";
    EXPECT_EQ(shadowRight, textRight + 1);
    EXPECT_EQ(shadowBottom, textBottom + 1);
}

// OK writes the chosen player's stored rating and location; the starting rating and the
// typed location go only to the player added in this dialog, so a rating earned later is
// kept by the next play-as dialog.
TEST_F(NameDialogsTest, OkWritesRatingAndLocation) {
    NameShell* shell = Make("[players]\nAl=1\n[playerrating]\nAl=1720\n");
    shell->_showPlayerRating = true;
    shell->_showPlayerLocation = true;
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    Key(SDLK_DOWN, 0);
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"closed true Al"});
    EXPECT_NE(Players().find("curplayerrating=1720"), std::string::npos);
    EXPECT_NE(Players().find("curplayerloc=????"), std::string::npos);

    shell->hooks.clear();
    shell->ShowPlayAsDialog(0);
    d = PlayAs(shell);
    Frames(3);
    d->DialogButtonClicked(1, PlayAsDialog::kOK, 1);
    Type("Bo");
    MenuCast()->KeyDown(SDLK_TAB, KMOD_NONE, 9, false);
    Type("Rome");
    Key(SDLK_RETURN, 13);
    Frames(10);
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"closed true Bo"});
    std::string file = Players();
    EXPECT_NE(file.find("Bo=1500"), std::string::npos);
    EXPECT_NE(file.find("Bo=Rome"), std::string::npos);

    shell->_playersConfig->AddRating("Bo", 1800);
    shell->hooks.clear();
    shell->ShowPlayAsDialog(0);
    d = PlayAs(shell);
    Frames(3);
    Key(SDLK_DOWN, 0);
    Key(SDLK_DOWN, 0);
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"closed true Bo"});
    EXPECT_NE(Players().find("Bo=1800"), std::string::npos) << "the earned rating is kept";
    EXPECT_NE(Players().find("Bo=Rome"), std::string::npos);
}

// A hand-edited list may hold names no dialog would admit: they are listed, but the list
// refuses to store anything under them, and OK with no player row opens the form instead.
TEST_F(NameDialogsTest, HostileListedNameIsNotStored) {
    NameShell* shell = Make("[players]\n../evil=1\n");
    shell->_showPlayerRating = true;
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    EXPECT_EQ(d->GetNameList(), (std::vector<std::string>{"Click here", "../evil"}));
    Key(SDLK_DOWN, 0);
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(Players().find("[playerrating]"), std::string::npos);
    EXPECT_NE(DebugLog().find("AddRating"), std::string::npos);
}

// The question is the name between the layout's texts, untouched; Yes reports item 1 and
// No item 2 whatever the layout's sections say. A label without font gives no question.
TEST_F(NameDialogsTest, DeleteNameQuestionAndButtons) {
    NameShell* shell = Make("");
    for (const auto& [name, key, item] : {std::tuple<std::string, SDLKey, int>{"Ann", SDLK_RETURN, 1},
                                          {" ann x ", SDLK_ESCAPE, 2}}) {
        SCOPED_TRACE(name);
        struct Listener : DialogListener {
            void DialogButtonClicked(int d, int i, int) override { got.push_back(d * 10 + i); }
            std::vector<int> got;
        } listener;
        auto* d = new DeleteNameDialog(shell->_deleteNameConfig, MenuCast(), 3, nullptr, name, &listener);
        ASSERT_NE(d->GetQuestionItem(), nullptr);
        EXPECT_EQ(d->GetQuestionItem()->GetText(), "Delete " + name + "?");
        d->Init(shell->_deleteNameConfig, "dialog");
        d->Show(0, 0, 200, 200, false, 200);
        Frames(2);
        MenuCast()->KeyDown(key, KMOD_NONE, key == SDLK_RETURN ? 13 : 27, false);
        EXPECT_EQ(listener.got, std::vector<int>{30 + item});
        Frames(10);
        MenuCast()->SafeDelete(d);
        Frames(1);
    }
    script.reset();
    app.reset();
    shell = Make("", PlayAsLayout(), EnterNameLayout(), DeleteNameLayout(false));
    auto* d = new DeleteNameDialog(shell->_deleteNameConfig, MenuCast(), 3, nullptr, "Ann", nullptr);
    EXPECT_EQ(d->GetQuestionItem(), nullptr);
    d->Init(shell->_deleteNameConfig, "dialog");
    MenuCast()->SafeDelete(d);
}

// Deleting through the play-as dialog: the confirmed player leaves the list and the file;
// the last row's deletion selects the new last row; deleting the only player puts the
// greeting back on the menu, forgets the framework's player name and never reopens the
// form by itself. The Delete key is the Delete button.
TEST_F(NameDialogsTest, DeletingPlayers) {
    NameShell* shell = Make("[info]\nn=4\ncurplayer=C\n[players]\nA=1\nB=2\nC=3\n");
    Font font(kSansFont, 16);
    Color white(255, 255, 255, 255);
    auto* nameText = new CastMemberText(MenuCast(), "Welcome C", &font, white, white, white, 200, 0, 0, 5);
    shell->_playerNameText = nameText;
    app->playerName = " C";
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
    for (int i = 0; i < 3; ++i) Key(SDLK_DOWN, 0);
    ASSERT_EQ(list->GetListBoxIndex(), 3);
    Key(SDLK_DELETE, 127);
    ASSERT_NE(DeleteName(shell), nullptr);
    EXPECT_EQ(DeleteName(shell)->GetQuestionItem()->GetText(), "Delete C?");
    Key(SDLK_RETURN, 13);
    Frames(10);
    EXPECT_EQ(d->GetNameList(), (std::vector<std::string>{"Click here", "A", "B"}));
    EXPECT_EQ(list->GetListBoxIndex(), 2) << "the new last row";
    EXPECT_EQ(Players().find("C=3"), std::string::npos);
    EXPECT_EQ(nameText->GetText(), "Welcome") << "the current player was deleted";
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"deleted C"});

    // No on the question keeps the player.
    d->DialogButtonClicked(1, PlayAsDialog::kDelete, 1);
    Key(SDLK_ESCAPE, 27);
    Frames(10);
    EXPECT_EQ(d->GetNameList().size(), 3u);

    for (int i = 0; i < 2; ++i) {
        list->SetListBoxIndex(1);
        d->DialogButtonClicked(1, PlayAsDialog::kDelete, 1);
        Key(SDLK_RETURN, 13);
        Frames(10);
    }
    EXPECT_EQ(d->GetNameList(), std::vector<std::string>{"Click here"});
    EXPECT_TRUE(d->GetDeleteItem()->GetInactive());
    EXPECT_EQ(app->playerName, "");
    EXPECT_EQ(nameText->GetText(), "Welcome");
    Frames(10);
    EXPECT_EQ(MenuCast()->GetDialog(), d) << "the form does not open by itself after a deletion";
    // Delete on the click-here row does nothing.
    CastMember* before = shell->_deleteNameDialog;
    Key(SDLK_DELETE, 127);
    EXPECT_EQ(shell->_deleteNameDialog, before);
    shell->_playerNameText = nullptr;
    MenuCast()->SafeDelete(nameText);
    Frames(1);
}

// Deleting the current player: no player is current any more, in memory and in the file;
// the menu greets nobody, the rating line is emptied, the application names no player and
// the player's file is gone, with nothing left to name it again.
TEST_F(NameDialogsTest, DeletingTheCurrentPlayerLeavesNoneCurrent) {
    NameShell* shell = Make("[info]\nn=3\ncurplayer=B\ncurplayerid=7\n[players]\nA=1\nB=2\n[playerid]\nA=5\nB=7\n");
    shell->_showPlayerRating = true;
    Font font(kSansFont, 16);
    Color white(255, 255, 255, 255);
    auto* nameText = new CastMemberText(MenuCast(), "Welcome B", &font, white, white, white, 200, 0, 0, 5);
    auto* ratingText = new CastMemberText(MenuCast(), "1500", &font, white, white, white, 200, 0, 20, 5);
    shell->_playerNameText = nameText;
    shell->_playerRatingText = ratingText;
    app->playerName = " B";
    app->playerNameOnly = "B";
    app->playerFileName = "B.plr";
    WriteFile("B.plr", "saved");
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    Frames(3);
    Key(SDLK_DOWN, 0);
    Key(SDLK_DOWN, 0);
    ASSERT_EQ(d->GetItemByID(PlayAsDialog::kList)->GetListBoxIndex(), 2);
    Key(SDLK_DELETE, 127);
    ASSERT_NE(DeleteName(shell), nullptr);
    Key(SDLK_RETURN, 13);
    Frames(10);
    EXPECT_EQ(d->GetNameList(), (std::vector<std::string>{"Click here", "A"}));
    EXPECT_EQ(shell->_playersConfig->_curPlayer, "");
    EXPECT_EQ(shell->_playersConfig->_curPlayerId, 0);
    EXPECT_EQ(Players().find("curplayer"), std::string::npos) << Players();
    EXPECT_EQ(nameText->GetText(), "Welcome");
    EXPECT_EQ(ratingText->GetText(), "");
    EXPECT_EQ(app->playerName, "");
    EXPECT_EQ(app->playerNameOnly, "");
    EXPECT_EQ(app->playerFileName, "");
    EXPECT_FALSE(tyvo::test::PathExists("B.plr"));
    shell->_playerNameText = nullptr;
    shell->_playerRatingText = nullptr;
    MenuCast()->SafeDelete(nameText);
    MenuCast()->SafeDelete(ratingText);
    Frames(1);
}

// A game's play-as dialog that ends itself once told its last player is gone: the
// deletion carries on without it and the menu goes on.
TEST_F(NameDialogsTest, AGamesPlayAsDialogDeletesItselfInScriptDeletedPlayer) {
    static std::vector<std::string> told;
    class SelfDeleting : public PlayAsDialog {
    public:
        using PlayAsDialog::PlayAsDialog;
        void ScriptDeletedPlayer(std::string name) override {
            told.push_back(name);
            delete this;
        }
    };
    NameShell* shell = Make("[info]\nn=1\ncurplayer=A\n[players]\nA=1\n");
    auto* d = new SelfDeleting(shell->_playersConfig, shell->_playAsConfig, shell, MenuCast(), 1, nullptr, app.get(),
                               nullptr);
    const WatchedPtr<PlayAsDialog> watch(d);
    shell->_playAsDialog = d;  // as the game's ShowPlayAsDialog would
    d->Init(shell->_playAsConfig, "dialog");
    d->Show(0, 0, -1, -1, false, 200);
    Frames(3);
    Key(SDLK_DOWN, 0);
    ASSERT_EQ(d->GetItemByID(PlayAsDialog::kList)->GetListBoxIndex(), 1);
    Key(SDLK_DELETE, 127);
    ASSERT_NE(DeleteName(shell), nullptr);
    Key(SDLK_RETURN, 13);
    Frames(10);
    EXPECT_EQ(told, std::vector<std::string>{"A"});
    EXPECT_EQ(watch.get(), nullptr) << "the game deleted it";
    if (watch.get() == nullptr) shell->_playAsDialog = nullptr;
    EXPECT_EQ(shell->hooks, std::vector<std::string>{"deleted A"});
    EXPECT_EQ(Players().find("A=1"), std::string::npos);
    Frames(10);
}

// The scroll slider beside the player list: dragged to the top it shows the first rows,
// to the bottom the last ones; the arrows move its knob back, and say so in the log.
TEST_F(NameDialogsTest, ScrollSliderMovesTheList) {
    // A 16 x 100 track and a 16 x 10 knob: 90 pixels of travel, value 100 at the top.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 100, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 90, 90, 90));
    SDL_SaveBMP(s, "track.bmp");
    SDL_FreeSurface(s);
    s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 10, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 250, 250, 0));
    SDL_SaveBMP(s, "knob.bmp");
    SDL_FreeSurface(s);
    NameShell* shell =
        Make("[players]\nA=1\nB=2\nC=3\nD=4\nE=5\nF=6\nG=7\nH=8\n",
             PlayAsLayout("[slider]\nleftimage=track.bmp\nrightimage=track.bmp\nknobimage=knob.bmp\norientation=0\n"
                          "pos=230,20\n"));
    shell->ShowPlayAsDialog(0);
    PlayAsDialog* d = PlayAs(shell);
    ASSERT_NE(d, nullptr);
    Frames(3);
    DialogItem* slider = d->GetItemByID(50);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetSliderValue(), 100);
    DialogItem* list = d->GetItemByID(PlayAsDialog::kList);
    const int rows = static_cast<int>(d->GetNameList().size());
    const int range = rows - list->GetListBoxNumLines();
    ASSERT_GE(range, 3) << "more rows than the list shows";

    // Pointer positions along the travel: the list follows the knob.
    const int x = d->GetX() + slider->GetX() + 8, top = d->GetY() + slider->GetY() + 5;
    auto dragTo = [&](int travel) {
        ASSERT_TRUE(d->MouseDown(x, top + 45, 1));
        d->MouseDrag(x, top + travel);
        d->MouseUp(x, top + travel, 1);
        Frames(1);
    };
    dragTo(90);
    EXPECT_EQ(slider->GetSliderValue(), 0);
    EXPECT_EQ(list->GetListBoxScrollPos(), range) << "the last rows";
    dragTo(0);
    EXPECT_EQ(slider->GetSliderValue(), 100);
    EXPECT_EQ(list->GetListBoxScrollPos(), 0) << "the first rows";
    dragTo(60);  // a third of the way up
    // Between the ends, and the knob put where the list stands.
    const int pos = list->GetListBoxScrollPos();
    EXPECT_GT(pos, 0);
    EXPECT_LT(pos, range);
    EXPECT_EQ(slider->GetSliderValue(), 100 - pos * 100 / range);

    // The down arrow scrolls one row and puts the knob where the list now is.
    const int before = list->GetListBoxScrollPos();
    DialogItem* down = d->GetItemByID(PlayAsDialog::kDown);
    ASSERT_NE(down, nullptr);
    const int ax = d->GetX() + down->GetX() + 5, ay = d->GetY() + down->GetY() + 5;
    ASSERT_TRUE(d->MouseDown(ax, ay, 1));
    d->MouseUp(ax, ay, 1);
    ASSERT_EQ(list->GetListBoxScrollPos(), before + 1);
    const int thumb = (before + 1) * 100 / range;
    EXPECT_EQ(slider->GetSliderValue(), 100 - thumb);
    EXPECT_NE(DebugLog().find("Range: " + std::to_string(range) + "   pos: " + std::to_string(before + 1) +
                              "   thumbPos: " + std::to_string(thumb) + "\n"),
              std::string::npos)
        << DebugLog();
}
