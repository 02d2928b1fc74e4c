// The main menu as the shell builds it from "cfg/menu.cfg" (buttons, welcome and rating
// lines, animations, [extras]), painted on the screen, clicked through the screen's input,
// and the bookkeeping of the current player between the welcome line, "players.cfg" and
// the application.
#include "ShellGameFixtures.h"
#include "media/SheetFixtures.h"

#include "dialogs/Control.h"
#include "media/Canvas.h"
#include "shell/ConfigFileMenu.h"
#include "shell/ConfigFilePlayers.h"
#include "stage/Cast.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shelltest;
using tyvo::test::ReadFile;
using tyvo::test::WriteSheet;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The game's hooks that open dialogs are recorded instead.
class MenuShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    void ShowPlayAsDialog(int variant) override { hooks.push_back("playas " + std::to_string(variant)); }
    // A game with no player choice holds that a player is always selected.
    bool PlayerIsSelected(int variant) override { return alwaysSelected || RecordingShell::PlayerIsSelected(variant); }
    bool alwaysSelected = false;
};

std::string MenuFile(int startButtons, int placement = 1) {
    return std::string("[background]\nimg=img/bg.png\nfadetime=100\nvolumesound=\nnumstartbuttons=") +
           std::to_string(startButtons) +
           "\n"
           "[welcome]\npos=300,20\nwidth=300\njustify=1\ncol=255,255,255\nshadowcol=0,0,0\nshadow=2,3\n"
           "font=" + kFont + "\nfontsize=16\npri=5\nplacement=" + std::to_string(placement) +
           "\n"
           "[rating]\npos=300,60\npri=6\n"
           "[playerbutton]\nimg=img/btn.png\npos=600,500\npri=3\nalpha=255\n"
           "[optionsbutton]\nimg=img/btn.png\npos=600,400\npri=3\nalpha=255\n"
           "[rulesbutton]\nimg=img/btn.png\npos=600,300\npri=4\nalpha=255\n"
           "[quitbutton]\nimg=img/btn.png\npos=600,200\npri=3\nalpha=180\nshadow=5,6\n"
           "[update]\nimg=img/btn.png\npos=700,550\n"
           "[startbutton1]\nimg=img/start.png\npos=100,100\nshadow=3,4\npri=2\n"
           "[startbutton2]\nimg=img/start.png\npos=100,200\npri=2\n"
           "[startbutton3]\nimg=img/start.png\npos=100,300\npri=2\n"
           "[animations]\nnum=3\n"
           "anim1config=\nanim1frames=3\nanim1pos=400,400\nanim1shadow=1,2\nanim1pri=7\nanim1loops=0\n"
           "anim1speed=120\nanim1begindelay=10\nanim1loopdelay=20\nanim1transparency=1\nanim1alpha=255\n"
           "anim1img=img/anim.png\n"
           "anim2config=cfg/sparkle.cfg\nanim2frames=1\nanim2pri=1\nanim2loops=1\nanim2speed=1\n"
           "anim2begindelay=0\nanim2loopdelay=0\nanim2transparency=0\nanim2alpha=255\n"
           "anim3config=cfg/sparkle.cfg\nanim3frames=1\nanim3pos=30,40\nanim3pri=1\nanim3loops=1\n"
           "anim3speed=1\nanim3begindelay=0\nanim3loopdelay=0\nanim3transparency=0\nanim3alpha=255\n"
           "[extras]\nb2=ctlb\na1=ctla\nc3=ctlnone\n"
           "[ctla]\ntype=label\nid=41\ntext=Hi\n"
           "[ctlb]\ntype=button\nid=40\npos=500,10\nimg=img/btn.png\n"
           "[ctlnone]\ntype=nosuchkind\n";
}

const char* const kPlayers =
    "[info]\nn=3\ncurplayer=Ann\ncurplayerid=77\ncurplayerloc=Paris\ncurplayerrating=1500\n"
    "[players]\nAnn=1\nBob=2\n[playerid]\nAnn=77\nBob=5\n[playerrating]\nAnn=1500\nBob=1720\n";

class MainMenu : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSheet("img/bg.png", 1, 1, 20, 10);
        WriteSheet("img/btn.png", 4, 1, 16, 12);
        WriteSheet("img/start.png", 4, 1, 40, 20);
        WriteSheet("img/anim.png", 3, 1, 10, 10);
        WriteFile("cfg/sparkle.cfg", "[Init]\nImageFile=img/anim.png\nImageFrames=3\nMove=50,60\nPriority=9\n");
        WriteFile("cfg/strings.cfg", "[text]\nPlayerRating=Rating\n");
        WriteFile("cfg/menu.cfg", MenuFile(3));
        WriteFile("cfg/dplayas.cfg", "[text]\nwelcome=Welcome\n");
        WriteFile(SupportFolder() + "players.cfg", kPlayers);
    }

    void StartApp() {
        WriteGameSettings("allowloadingthread=0\n");
        app = std::make_unique<ShellGame>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
    }

    // A fresh shell on the running application with its menu built directly (the game's
    // switches set by setup after the menu resources, before the menu), the menu cast on
    // screen. The welcome text comes from the play-as layout.
    MenuShell* Build(const std::function<void(MenuShell*)>& setup = nullptr) {
        if (script != nullptr) {
            // The screen lets go of the old menu cast when its shell goes, at once.
            script.reset();
            app->Frame();
        }
        auto* shell = new MenuShell(app.get(), app->clock);
        script.reset(shell);
        app->Frame();  // the menu cast comes on screen
        shell->LoadMenuResources(false);
        if (setup) setup(shell);
        shell->_playersConfig = new ConfigFilePlayers(SupportFolder() + "players.cfg");
        shell->CreateMenuObjects();
        return shell;
    }

    void Click(CastMember* member) {
        const int x = member->GetX() + member->GetW() / 2, y = member->GetY() + member->GetH() / 2;
        app->OnLButtonDown(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
        app->OnLButtonUp(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
        app->Frame();
    }
};

// The player list as written, line ends made plain.
std::string PlayersFile() {
    std::string text = ReadFile(SupportFolder() + "players.cfg");
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST_F(MainMenu, MenuIsBuiltFromItsConfiguration) {
    StartApp();
    MenuShell* shell = Build([](MenuShell* s) { s->_showPlayerRating = true; });
    Cast* menu = shell->GetMenuCast();
    ConfigFileMenu* cfg = shell->_menuConfig;
    ASSERT_NE(cfg, nullptr);

    // Start buttons count their names from 0 and their ids from 1.
    for (int i = 0; i < 3; ++i) {
        CastMemberButton* b = shell->_startButtons[i];
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->GetID(), i + 1);
        EXPECT_EQ(b->GetName(), "startButton " + std::to_string(i));
        EXPECT_EQ(b->GetX(), 100);
        EXPECT_EQ(b->GetY(), 100 + 100 * i);
        EXPECT_EQ(b->GetW(), 40);
        EXPECT_EQ(b->GetPriority(), 2);
        EXPECT_TRUE(menu->Contains(b));
        EXPECT_TRUE(b->IsVisible());
    }
    EXPECT_EQ(shell->_startButtons[3], nullptr);
    EXPECT_EQ(shell->_startButtons[0]->GetShadowPos().x, 3);
    EXPECT_EQ(shell->_startButtons[0]->GetShadowPos().y, 4);

    struct Fixed {
        CastMemberButton* button;
        int id;
        const char* name;
        int y;
        bool visible;
    };
    for (const Fixed& f : {Fixed{shell->_rulesButton, 13, "RulesButton", 300, true},
                           Fixed{shell->_optionsButton, 12, "OptionsButton", 400, true},
                           Fixed{shell->_quitButton, 11, "QuitButton", 200, true},
                           Fixed{shell->_updateButton, 16, "UpdateButton", 550, false},
                           Fixed{shell->_playerButton, 15, "PlayerButton", 500, true}}) {
        ASSERT_NE(f.button, nullptr) << f.name;
        EXPECT_EQ(f.button->GetID(), f.id) << f.name;
        EXPECT_EQ(f.button->GetName(), f.name);
        EXPECT_EQ(f.button->GetY(), f.y) << f.name;
        EXPECT_EQ(f.button->IsVisible(), f.visible) << f.name;
        EXPECT_TRUE(menu->Contains(f.button)) << f.name;
    }
    EXPECT_EQ(shell->_quitButton->GetAlpha(), 180);
    EXPECT_EQ(shell->_quitButton->GetShadowPos().x, 5);
    EXPECT_EQ(shell->_rulesButton->GetPriority(), 4);

    // Welcome and rating lines share the welcome style; the rating has its own place.
    ASSERT_NE(shell->_playerNameText, nullptr);
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Ann");
    EXPECT_EQ(shell->_playerNameText->GetName(), "PlayerNameCastMember");
    EXPECT_EQ(shell->_playerNameText->GetPriority(), 5);
    EXPECT_TRUE(menu->Contains(shell->_playerNameText));
    ASSERT_NE(shell->_playerRatingText, nullptr);
    EXPECT_EQ(shell->_playerRatingText->GetText(), "Rating 1500");
    EXPECT_EQ(shell->_playerRatingText->GetName(), "PlayerRatingCastMember");
    EXPECT_EQ(shell->_playerRatingText->GetPriority(), 6);
    EXPECT_EQ(shell->_playerRatingText->GetY(), 60);
    EXPECT_EQ(shell->_ratingTitle, "Rating");
    EXPECT_EQ(app->GetPlayerRating(), 1500);

    // Animations: from the record (loops 0 loops forever) or from their own script, moved
    // only when the record gives a position.
    ASSERT_EQ(shell->_menuAnimations.size(), 3u);
    auto it = shell->_menuAnimations.begin();
    CastMemberImage* fromRecord = *it++;
    CastMemberImage* scriptAtOrigin = *it++;
    CastMemberImage* scriptMoved = *it;
    EXPECT_EQ(fromRecord->GetName(), "anAnimation 0");
    EXPECT_EQ(fromRecord->GetX(), 400);
    EXPECT_EQ(fromRecord->GetPriority(), 7);
    EXPECT_EQ(fromRecord->GetNumFrames(), 3);
    EXPECT_TRUE(fromRecord->GetLooping());
    EXPECT_EQ(fromRecord->GetLoopTimes(), -1);
    EXPECT_EQ(fromRecord->GetLoopSpeed(), 120);
    EXPECT_EQ(fromRecord->GetShadowPos().y, 2);
    EXPECT_EQ(scriptAtOrigin->GetName(), "anAnimation 1");
    EXPECT_EQ(scriptAtOrigin->GetX(), 50);
    EXPECT_EQ(scriptAtOrigin->GetY(), 60);
    EXPECT_EQ(scriptAtOrigin->GetPriority(), 9);
    EXPECT_EQ(scriptMoved->GetName(), "anAnimation 2");
    EXPECT_EQ(scriptMoved->GetX(), 30);
    EXPECT_EQ(scriptMoved->GetY(), 40);
    for (CastMemberImage* a : shell->_menuAnimations) EXPECT_TRUE(menu->Contains(a));

    // [extras] in key order; a section of no known kind gives nothing; only the button
    // control gets a sprite, with its own id and the rules button's priority.
    ASSERT_EQ(shell->_extraControls.size(), 2u);
    EXPECT_EQ(shell->_extraControls.front()->GetSection(), "ctla");
    EXPECT_EQ(shell->_extraControls.front()->GetKind(), CONTROL_LABEL);
    EXPECT_EQ(shell->_extraControls.back()->GetSection(), "ctlb");
    ASSERT_EQ(shell->_extraButtons.size(), 1u);
    CastMember* extra = shell->_extraButtons.front();
    EXPECT_EQ(extra->GetID(), 40);
    EXPECT_EQ(extra->GetName(), "menu extra button");
    EXPECT_EQ(extra->GetX(), 500);
    EXPECT_EQ(extra->GetPriority(), 4);
    EXPECT_TRUE(menu->Contains(extra));
    EXPECT_TRUE(shell->_menuObjectsBuilt);

    // A second call changes nothing.
    const int members = menu->Size();
    CastMemberButton* quit = shell->_quitButton;
    shell->CreateMenuObjects();
    EXPECT_EQ(menu->Size(), members);
    EXPECT_EQ(shell->_quitButton, quit);
    EXPECT_EQ(shell->_menuAnimations.size(), 3u);
    EXPECT_EQ(shell->_extraControls.size(), 2u);
}

TEST_F(MainMenu, StartButtonCountFollowsTheFile) {
    StartApp();
    for (int count : {0, 12}) {
        WriteFile("cfg/menu.cfg", MenuFile(count));
        MenuShell* shell = Build();
        const int made = count > 10 ? 10 : count;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(shell->_startButtons[i] != nullptr, i < made) << count << " " << i;
        if (made > 0) {
            EXPECT_EQ(shell->_startButtons[made - 1]->GetID(), made);
        }
    }
}

TEST_F(MainMenu, WelcomeAndRatingLines) {
    StartApp();
    struct Case {
        int placement;
        bool showLocation, locationInName;
        const char* storedRating;
        bool ratingVisible;
        const char* welcome;
        const char* rating;
        const char* location;
    };
    const Case cases[] = {
        {1, false, true, "1500", true, "Welcome Ann", "Rating 1500", ""},
        {0, false, true, "1500", true, "Ann Welcome", "Rating 1500", ""},
        {1, true, true, "1500", true, "Welcome Ann From Paris", "Rating 1500", "Paris"},
        {1, true, false, "1500", true, "Welcome Ann", "Rating 1500", "Paris"},
        {1, false, true, "-1", true, "Welcome Ann", "", ""},
        {1, false, true, "1500", false, "Welcome Ann", "Rating 1500", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.welcome + std::string(" / ") + c.rating);
        std::string players = kPlayers;
        players.replace(players.find("curplayerrating=1500"), 20, std::string("curplayerrating=") + c.storedRating);
        WriteFile(SupportFolder() + "players.cfg", players);
        app->playerLocation.clear();
        MenuShell* shell = Build([&](MenuShell* s) {
            s->_playAsPlacement = c.placement;
            s->_showPlayerLocation = c.showLocation;
            s->_locationInName = c.locationInName;
            s->_showPlayerRating = true;
            s->_ratingVisible = c.ratingVisible;
        });
        EXPECT_EQ(shell->_playerNameText->GetText(), c.welcome);
        ASSERT_NE(shell->_playerRatingText, nullptr);
        EXPECT_EQ(shell->_playerRatingText->GetText(), c.rating);
        EXPECT_EQ(shell->_playerRatingText->IsVisible(), c.ratingVisible);
        EXPECT_EQ(app->GetPlayerLocation(), c.location);
    }
}

TEST_F(MainMenu, StaleCurrentPlayerIsClearedFromTheFile) {
    WriteFile(SupportFolder() + "players.cfg",
              "[info]\nn=2\ncurplayer=Zed\ncurplayerid=9\ncurplayerloc=Rome\ncurplayerrating=1400\n"
              "[players]\nAnn=1\n");
    StartApp();
    MenuShell* shell = Build();
    EXPECT_EQ(shell->_playersConfig->_curPlayer, "");
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome");
    EXPECT_FALSE(shell->PlayerIsSelected(1));
    const std::string file = PlayersFile();
    for (const char* gone : {"curplayer=", "curplayerid=", "curplayerloc=", "curplayerrating="})
        EXPECT_EQ(file.find(gone), std::string::npos) << gone << "\n" << file;
    EXPECT_NE(file.find("Ann=1"), std::string::npos);
    EXPECT_NE(file.find("n=2"), std::string::npos);
}

TEST_F(MainMenu, PlayerSwitchingAndRatings) {
    StartApp();
    MenuShell* shell = Build([](MenuShell* s) {
        s->_showPlayerRating = true;
        s->_showPlayerLocation = true;
    });
    ConfigFilePlayers* players = shell->_playersConfig;
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Ann From Paris");

    // Declining the dialog changes nothing.
    EXPECT_TRUE(shell->PlayAsDialogClosed(false, "Bob"));
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Ann From Paris");
    EXPECT_EQ(players->_curPlayer, "Ann");

    // The play-as dialog stores the chosen player's location and rating, then reports.
    players->AddLocation("Bob", "Oslo");
    players->AddRating("Bob", 1720);
    EXPECT_TRUE(shell->PlayAsDialogClosed(true, "Bob")) << "the start button may be pressed again";
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Bob From Oslo");
    EXPECT_EQ(shell->_playerRatingText->GetText(), "Rating 1720");
    EXPECT_EQ(app->GetPlayerRating(), 1720);
    EXPECT_EQ(app->GetPlayerLocation(), "Oslo");
    std::string file = PlayersFile();
    EXPECT_NE(file.find("curplayer=Bob\n"), std::string::npos) << file;
    EXPECT_NE(file.find("curplayerid=5\n"), std::string::npos) << file;

    shell->SetPlayAsNames();
    EXPECT_EQ(app->GetPlayerName(), " Bob From Oslo");
    EXPECT_EQ(app->GetPlayerNameOnly(), "Bob");
    EXPECT_EQ(app->GetPlayerFileName(), "Bob.plr");

    // A new rating is filed under the player's own key, not the name shown.
    shell->UpdatePlayerRating(1801);
    EXPECT_EQ(shell->_playerRatingText->GetText(), "Rating 1801");
    EXPECT_EQ(app->GetPlayerRating(), 1801);
    file = PlayersFile();
    EXPECT_NE(file.find("Bob=1801\n"), std::string::npos) << file;
    EXPECT_NE(file.find("curplayerrating=1801\n"), std::string::npos) << file;
    EXPECT_EQ(file.find(" Bob"), std::string::npos) << file;

    // A stored rating of -1 leaves the rating line as it is.
    shell->_showPlayerLocation = false;
    players->AddRating("Ann", -1);
    shell->PlayAsDialogClosed(true, "Ann");
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Ann");
    EXPECT_EQ(shell->_playerRatingText->GetText(), "Rating 1801");

    // With the name first, the application still gets the name alone.
    shell->_playAsPlacement = 0;
    shell->PlayAsDialogClosed(true, "Ann");
    EXPECT_EQ(shell->_playerNameText->GetText(), "Ann Welcome");
    shell->SetPlayAsNames();
    EXPECT_EQ(app->GetPlayerName(), " Ann");
    EXPECT_EQ(app->GetPlayerNameOnly(), "Ann");

    // Without the rating switch nothing is rated.
    shell->_showPlayerRating = false;
    shell->UpdatePlayerRating(5);
    EXPECT_EQ(app->GetPlayerRating(), 1801);
}

TEST_F(MainMenu, PlayerIsSelectedReadsTheWelcomeLine) {
    StartApp();
    MenuShell* shell = Build();
    struct Case {
        const char* line;
        bool selected;
    };
    for (const Case& c : {Case{"Welcome Ann", true}, Case{"Welcome", false}, Case{"", false}}) {
        shell->_playerNameText->SetText(c.line);
        EXPECT_EQ(shell->PlayerIsSelected(1), c.selected) << c.line;
    }
    shell->_playerNameText = nullptr;  // still in the cast, which deletes it
    EXPECT_TRUE(shell->PlayerIsSelected(1));
}

TEST_F(MainMenu, SavedGameNamesItsPlayer) {
    StartApp();
    struct Case {
        const char* path;
        bool found;
        const char* player;
        const char* mode;
    };
    const Case cases[] = {
        {"Bob (Expert).sav", true, "Bob", "Expert"},
        {"bob.sav", true, "Bob", ""},
        {"Zed.sav", false, "Ann", ""},
        {"/home/u/a.b/Saved Games (old)/Bob (Easy).sav", true, "Bob", "Easy"},
        {"C:\\Docs.x\\Saved Games\\Bob (Hard).sav", true, "Bob", "Hard"},
        {"Bob (Open.sav", true, "Bob", "Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WriteFile(SupportFolder() + "players.cfg", kPlayers);
        MenuShell* shell = Build();
        EXPECT_EQ(shell->SetPlayAsNamesFromSave(c.path), c.found);
        EXPECT_EQ(shell->_playersConfig->_curPlayer, c.player);
        EXPECT_EQ(shell->_playersConfig->_saveGameMode, c.mode);
        EXPECT_EQ(shell->_playerNameText->GetText(), std::string("Welcome ") + c.player);
        if (c.found) {
            EXPECT_NE(PlayersFile().find(std::string("curplayer=") + c.player + "\n"), std::string::npos);
        }
    }
    MenuShell* shell = Build();
    shell->_playersConfig->_saveGameMode = "kept";
    EXPECT_FALSE(shell->SetPlayAsNamesFromSave(""));
    EXPECT_EQ(shell->_playersConfig->_saveGameMode, "kept");
}

// The whole road through the screen's input: a start button without a player opens the
// play-as dialog and keeps the variant; with a player it starts the game; quit quits.
TEST_F(MainMenu, ClicksOnStartAndQuitButtons) {
    WriteFile(SupportFolder() + "players.cfg", "[info]\nn=2\n[players]\nAnn=1\n[playerid]\nAnn=77\n");
    auto* shell = Start<MenuShell>("allowloadingthread=0\n");
    shell->_welcomeText = "Welcome";
    ASSERT_TRUE(RunUntil(shell, 11));
    ASSERT_NE(shell->_startButtons[1], nullptr);
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome");

    shell->trace.clear();
    Click(shell->_startButtons[1]);
    for (int i = 0; i < 5; ++i) app->Frame();
    EXPECT_TRUE(Has(shell->hooks, "playas 2"));
    EXPECT_EQ(shell->GetGameVariant(), 2);
    EXPECT_EQ(Folded(shell->trace), "");

    shell->PlayAsDialogClosed(true, "Ann");
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Ann");
    Click(shell->_startButtons[1]);
    ASSERT_TRUE(RunUntil(shell, 100));
    EXPECT_EQ(Folded(shell->trace), "13,14,15,16,100");
    EXPECT_EQ(shell->GetGameVariant(), 2);
    EXPECT_EQ(app->GetPlayerNameOnly(), "Ann");
    EXPECT_EQ(app->GetPlayerName(), " Ann");

    shell->ChangeState(18);
    ASSERT_TRUE(RunUntil(shell, 11));
    shell->trace.clear();
    Click(shell->_quitButton);
    ASSERT_TRUE(RunUntil(shell, 23));
    EXPECT_EQ(Folded(shell->trace), "21,22,23");
}

// A game with no player choice: without a welcome font the menu has no welcome line and a
// start button starts the game; with a welcome line and no player the button opens the
// play-as dialog, unless the game's shell holds that a player is always selected.
TEST_F(MainMenu, StartButtonsOfAGameWithoutAPlayerChoice) {
    WriteFile(SupportFolder() + "players.cfg", "[info]\nn=0\n[players]\n");
    std::string noWelcomeFont = MenuFile(3);
    const size_t font = noWelcomeFont.find("\nfont=");
    noWelcomeFont.erase(font, noWelcomeFont.find('\n', font + 1) - font);
    const struct {
        const char* name;
        bool welcomeFont;
        bool alwaysSelected;
        bool starts;
    } cases[] = {
        {"no welcome line", false, false, true},
        {"a welcome line and no player", true, false, false},
        {"a welcome line, PlayerIsSelected overridden", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.reset();
        app.reset();
        WriteFile("cfg/menu.cfg", c.welcomeFont ? MenuFile(3) : noWelcomeFont);
        auto* shell = Start<MenuShell>("allowloadingthread=0\n");
        shell->alwaysSelected = c.alwaysSelected;
        ASSERT_TRUE(RunUntil(shell, 11));
        EXPECT_EQ(shell->_playerNameText != nullptr, c.welcomeFont);
        ASSERT_NE(shell->_startButtons[0], nullptr);
        shell->trace.clear();
        Click(shell->_startButtons[0]);
        for (int i = 0; i < 5; ++i) app->Frame();
        EXPECT_EQ(Has(shell->hooks, "playas 1"), !c.starts);
        EXPECT_EQ(Folded(shell->trace).rfind("13,14", 0) == 0, c.starts) << Folded(shell->trace);
    }
    // The player button opens the play-as dialog whatever the start buttons do: such a
    // game hides it.
    auto* shell = static_cast<MenuShell*>(script.get());
    ASSERT_TRUE(RunUntil(shell, 100));
    shell->ChangeState(18);
    ASSERT_TRUE(RunUntil(shell, 11));
    Click(shell->_playerButton);
    EXPECT_TRUE(Has(shell->hooks, "playas -1"));
    shell->hooks.clear();
    shell->_playerButton->Hide();
    Click(shell->_playerButton);
    for (int i = 0; i < 5; ++i) app->Frame();
    EXPECT_FALSE(Has(shell->hooks, "playas -1")) << "a hidden button takes no click";
}

// The menu's rating titles join the application's title lists, after what they held.
TEST_F(MainMenu, RatingTitlesJoinTheApplicationsLists) {
    StartApp();
    app->playerTitles = {"Game's own"};
    app->playerTitleRanges = {FrPoint(5000, 6000)};
    WriteFile("cfg/menu.cfg", MenuFile(3) + "[ratingTitles]\ntitle0=Novice\ntitlerange0=0,1000\n");
    Build();
    EXPECT_EQ(app->playerTitles, (std::vector<std::string>{"Game's own", "Novice"}));
    ASSERT_EQ(app->playerTitleRanges.size(), 2u);
    EXPECT_EQ(app->GetPlayerTitle(500, 0), "Novice");
}

namespace {

Color ScreenPixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }

bool SameColour(const Color& a, const Color& b) {
    return a.GetR() == b.GetR() && a.GetG() == b.GetG() && a.GetB() == b.GetB();
}

int CountColour(int x0, int y0, int w, int h, const Color& c) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += SameColour(ScreenPixel(x, y), c);
    return n;
}

}  // namespace

// The menu as the player sees it once it has faded in: every piece the file places is on
// the screen at its place, in its look, over the menu's background.
TEST_F(MainMenu, WholeMenuIsPaintedFromItsFile) {
    const Color ground(60, 120, 60, 255);
    WriteFile("img/bg.png", tyvo::test::MakePng(800, 600, 0xFF3C783Cu, false));
    auto* shell = Start<MenuShell>("allowloadingthread=0\n");
    app->ToggleDropShadows(true);
    ASSERT_TRUE(RunUntil(shell, 11));
    for (int i = 0; i < 6; ++i) app->Frame();
    ASSERT_EQ(app->primaryManager->GetMasterAlpha(), 255) << "faded in";
    const Color look = tyvo::test::CellColour(0, 0);  // the first look of every sheet

    EXPECT_TRUE(SameColour(ScreenPixel(10, 590), ground));
    EXPECT_TRUE(SameColour(ScreenPixel(250, 450), ground));
    // The three start buttons, 40 x 20, their colour-keyed corner showing the ground.
    for (int y : {100, 200, 300}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(SameColour(ScreenPixel(120, y + 10), look));
        EXPECT_TRUE(SameColour(ScreenPixel(139, y + 19), look));
        EXPECT_TRUE(SameColour(ScreenPixel(100, y), ground));
    }
    // The quit button's shadow, 5 right and 6 down: darker ground beside and below it.
    const Color shade = ScreenPixel(618, 210);
    EXPECT_LT(shade.GetG(), ground.GetG());
    EXPECT_GT(shade.GetG(), 0);
    EXPECT_TRUE(SameColour(ScreenPixel(608, 215), shade));
    EXPECT_TRUE(SameColour(ScreenPixel(622, 210), ground));
    // The fixed buttons (16 x 12); the quit button at alpha 180 lets through the ground,
    // which its own shadow darkens there.
    for (int y : {300, 400, 500}) EXPECT_TRUE(SameColour(ScreenPixel(608, y + 6), look)) << y;
    const Color quit = ScreenPixel(608, 206);
    EXPECT_FALSE(SameColour(quit, look));
    EXPECT_FALSE(SameColour(quit, ground));
    EXPECT_NEAR(quit.GetG(), (180 * look.GetG() + 75 * shade.GetG()) / 255, 2);
    // The [extras] button, and the menu animation looping through its three looks.
    EXPECT_TRUE(SameColour(ScreenPixel(508, 16), look));
    const Color anim = ScreenPixel(405, 405);
    EXPECT_TRUE(SameColour(anim, look) || SameColour(anim, tyvo::test::CellColour(1, 0)) ||
                SameColour(anim, tyvo::test::CellColour(2, 0)));
    // The update button stays hidden without an update on offer.
    EXPECT_TRUE(SameColour(ScreenPixel(708, 556), ground));
    // The welcome line in white inside its 300 wide box.
    ASSERT_NE(shell->_playerNameText, nullptr);
    EXPECT_EQ(shell->_playerNameText->GetText(), "Welcome Ann");
    EXPECT_GT(CountColour(300, 20, 300, shell->_playerNameText->GetH(), Color(255, 255, 255, 255)), 20);
    EXPECT_EQ(CountColour(0, 20, 300, shell->_playerNameText->GetH(), Color(255, 255, 255, 255)), 0);
}
