// The shell state machine driven frame by frame on a hand-moved clock: splash, menu
// loading, menu, game and back, restart, quit; the loading threads and the loading text;
// the updater's answer and the news lines; a saved game named at launch; the start-up
// settings; the tracker and the pause notices; forgetting destroyed dialogs.
#include "ShellGameFixtures.h"

#include "app/ConfigFileGame.h"
#include "app/LoadingThread.h"
#include "app/Tracker.h"
#include "app/WebUpdater.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "shell/ConfigFileMenu.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextImage.h"

#include <gtest/gtest.h>

using namespace shelltest;
using tyvo::test::ReadFile;

namespace {

using Shell = RecordingShell<>;

// Both fixtures are plain ShellTest. The tests grouped under this name run the shell with its
// loading threads on, so they depend on real thread timing as well as on the hand-moved clock.
class AppScriptThreaded : public ShellTest {};
class AppScriptStates : public ShellTest {};

}  // namespace

// Walks one shell through a whole session and clears the trace before each leg, so each comparison
// covers that leg alone. The legs build on each other: the return to the menu needs the running
// game, and the quit needs the menu.
TEST_F(AppScriptThreaded, SplashMenuGameMenuQuit) {
    Shell* shell = Start();
    ASSERT_TRUE(RunUntil(shell, 11));
    // Folded merges a state repeated in a row into one entry. State 8 may be entered any number of
    // times while the menu thread works, so the raw trace would vary with thread timing.
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,8,9,10,11");
    EXPECT_EQ(app->GetScript(), shell);
    EXPECT_TRUE(shell->_menuResourcesLoaded);
    ASSERT_EQ(shell->menuLoads.size(), 1u);
    // The part after @ tells which thread ran the load. With loading threads switched off the same
    // load is recorded as now@main.
    EXPECT_EQ(shell->menuLoads[0], "yield@other");
    EXPECT_NE(shell->_menuConfig, nullptr);
    EXPECT_NE(shell->_playersConfig, nullptr);
    EXPECT_EQ(shell->_menuLoadingThread, nullptr);  // reaped
    EXPECT_EQ(shell->GetCast(), shell->GetMenuCast());
    EXPECT_EQ(shell->hooks[0], "splash");
    EXPECT_EQ(shell->hooks[1], "unsplash");

    // A start button with no welcome line counts as a player being selected.
    shell->trace.clear();
    shell->ButtonClicked(2, 1);
    ASSERT_TRUE(RunUntil(shell, 100));
    EXPECT_EQ(Folded(shell->trace), "13,14,15,16,100");
    EXPECT_EQ(shell->GetGameVariant(), 2);
    EXPECT_EQ(shell->GetCast(), shell->GetGameCast());
    EXPECT_EQ(shell->_currentCast, shell->GetGameCast());
    EXPECT_EQ(shell->hooks.back(), "init");
    // State 100 can be reached while the game's loading thread is still set, and further frames
    // are needed to clear it. SDL_Delay gives the thread real time, which the hand-moved clock
    // does not, and the limit of 200 rounds turns a stuck thread into a failed check instead of a
    // hang.
    for (int i = 0; i < 200 && shell->_gameLoadingThread != nullptr; ++i) {
        app->Frame();
        SDL_Delay(1);
    }
    EXPECT_EQ(shell->_gameLoadingThread, nullptr);
    ASSERT_EQ(app->gameLoads.size(), 1u);
    EXPECT_EQ(app->gameLoads[0], "thread@other");

    shell->trace.clear();
    shell->ChangeState(18);
    ASSERT_TRUE(RunUntil(shell, 11));
    // States 18 to 20 leave the game, then the shell joins the menu path at 8. The splash states 0
    // to 6 are not run again.
    EXPECT_EQ(Folded(shell->trace), "18,19,20,8,9,10,11");
    // The variant is 2 while the game runs, and -1 stands for no game chosen.
    EXPECT_EQ(shell->GetGameVariant(), -1);
    EXPECT_EQ(shell->GetCast(), shell->GetMenuCast());
    EXPECT_EQ(shell->hooks.back(), "destroy");
    EXPECT_EQ(shell->menuLoads.size(), 1u);  // the menu is kept, not loaded again

    shell->trace.clear();
    shell->ButtonClicked(11, 1);
    ASSERT_TRUE(RunUntil(shell, 23));
    EXPECT_EQ(Folded(shell->trace), "21,22,23");
    // The frames are driven by hand here, so the exit step is called by hand too. After it neither
    // loading thread may be left.
    app->OnExit();
    EXPECT_EQ(shell->_menuLoadingThread, nullptr);
    EXPECT_EQ(shell->_gameLoadingThread, nullptr);
}

// Runs the shell under the real Application::Execute loop instead of stepping frames, to check
// that state 23 ends the loop and gives exit code 0.
TEST_F(AppScriptThreaded, QuitStateEndsTheRunWithCodeZero) {
    WriteGameSettings();
    struct Game : ShellGame {
        bool OnInit(int argc, char** argv) override {
            if (!ShellGame::OnInit(argc, argv)) return false;
            shell = std::make_unique<Shell>(this, clock);
            primaryManager->SetScript(shell.get());
            // Once Execute has control the test can't act between frames, so the quit button is
            // clicked from the state hook as soon as the menu reaches state 11.
            shell->onState = [this](int s) {
                if (s == 11) shell->ButtonClicked(11, 1);
            };
            return true;
        }
        void DoIt() override {
            // A guard against a loop that never ends: after 5000 passes it quits with 99, which
            // fails the comparison with 0 below.
            if (++passes > 5000) Application::Quit(99);
            // Real time is spent only while the menu thread is pending. The shell's own clock
            // moves 50 ms a pass whatever the thread does.
            if (shell->_menuLoadingThread != nullptr) SDL_Delay(1);
            clock->now += 50;
            ShellGame::DoIt();
        }
        // The shell was given this game and its clock, so it is deleted before the ShellGame base
        // is taken down.
        ~Game() override { shell.reset(); }
        std::unique_ptr<Shell> shell;
        int passes = 0;
    };
    // Execute is not handed the game, so the object must exist before the call. It also has to
    // outlive the call, because the trace is read from its shell afterwards.
    auto game = std::make_unique<Game>();
    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    EXPECT_EQ(Folded(game->shell->trace), "0,1,2,6,8,9,10,11,21,22,23");
}

// A restart leaves the game by the same states 18 to 20 as a return to the menu, but goes on to 13
// instead of 8. The variant must stay 3, where the return to the menu sets it to -1.
TEST_F(AppScriptStates, RestartSkipsTheMenuAndKeepsTheVariant) {
    Shell* shell = Start("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, 11));
    shell->ButtonClicked(3, 1);
    ASSERT_TRUE(RunUntil(shell, 100));
    shell->trace.clear();
    shell->ChangeState(17);
    ASSERT_TRUE(RunUntil(shell, 100));
    EXPECT_EQ(Folded(shell->trace), "17,18,19,20,13,15,16,100");
    EXPECT_EQ(shell->GetGameVariant(), 3);
    EXPECT_FALSE(shell->_restarting);
    EXPECT_EQ(shell->GetCast(), shell->GetGameCast());
}

TEST_F(AppScriptStates, WithoutLoadingThreadsEverythingLoadsOnTheMainThread) {
    Shell* shell = Start("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, 11));
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,8,9,10,11");
    EXPECT_EQ(shell->_menuLoadingThread, nullptr);
    ASSERT_EQ(shell->menuLoads.size(), 1u);
    EXPECT_EQ(shell->menuLoads[0], "now@main");
    shell->ButtonClicked(1, 1);
    ASSERT_TRUE(RunUntil(shell, 100));
    ASSERT_EQ(app->gameLoads.size(), 1u);
    EXPECT_EQ(app->gameLoads[0], "main@main");
}

// With nomenu set, state 6 leads to 15 and the menu states 8 to 11 are never entered, so no menu
// configuration is loaded either.
TEST_F(AppScriptStates, NoMenuGoesFromTheSplashStraightToTheGame) {
    WriteSplash("nomenu=1\n");
    Shell* shell = Start();
    ASSERT_TRUE(RunUntil(shell, 100));
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,15,16,100");
    EXPECT_EQ(shell->_menuConfig, nullptr);
    EXPECT_EQ(shell->hooks.back(), "unsplash");  // deleted by the game's initialisation
    EXPECT_EQ(shell->GetCast(), shell->GetGameCast());
}

TEST_F(AppScriptThreaded, MenuStateWaitsForTheMenuThreadEvery50ms) {
    Shell* shell = Start();
    // Holds the menu load back in its thread, so the shell stays in state 8 and keeps polling
    // until release is set again.
    shell->release = false;
    ASSERT_TRUE(RunUntil(shell, 8));
    const uint32_t first = app->clock->now;
    for (int i = 0; i < 10; ++i) app->Frame(25);
    // Without "cfg/loading.cfg" no loading text is shown, now or later.
    EXPECT_TRUE(shell->_loadingConfigFailed);
    EXPECT_EQ(shell->_menuLoadingText, nullptr);
    int eights = 0;
    for (int s : shell->trace) eights += s == 8;
    // One entry for the arrival and one for each full 50 ms since. With 250 ms gone that makes 1 +
    // 5 = 6, while a shell that polled on each of the ten frames would give 11.
    EXPECT_EQ(eights, 1 + static_cast<int>((app->clock->now - first) / 50));
    shell->release = true;
    ASSERT_TRUE(RunUntil(shell, 11));
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,8,9,10,11");
}

TEST_F(AppScriptStates, UpdaterAnswerIsExaminedInOrder) {
    // answer is what the request returns and storedPromo what the menu configuration holds
    // beforehand; the rest is expected afterwards. News text runs from offset 5 to the next star,
    // so news*Hello*tail gives Hello and xnews*Hi gives *Hi. A promo is looked for before news,
    // and one equal to the stored promo raises no notice. An oof answer raises a notice but isn't
    // stored, an ood answer is stored too. An empty answer with a stored ood makes the update
    // button blink.
    struct Case {
        const char* answer;
        const char* storedPromo;
        const char* news;
        const char* promo;
        const char* notice;
        bool updateButton;
    } cases[] = {
        {"news*Hello*tail", "0", "Hello", "0", "", false},
        {"news*Hello", "0", "Hello", "0", "", false},
        {"xnews*Hi", "0", "*Hi", "0", "", false},
        {"promo*Buy*http://x", "0", "", "promo*Buy*http://x", "notice promo*Buy*http://x", false},
        {"promo*Buy*http://x", "promo*Buy*http://x", "", "promo*Buy*http://x", "", false},
        {"promo*A*news*B", "0", "", "promo*A*news*B", "notice promo*A*news*B", false},
        {"oof*http://u*Must", "0", "", "0", "notice oof*http://u*Must", false},
        {"ood*http://u*May", "0", "", "ood*http://u*May", "notice ood*http://u*May", false},
        {"", "ood*http://u*May", "", "ood*http://u*May", "", true},
        {"", "0", "", "0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Shell* shell = Start("allowloadingthread=0\n");
        // Stops at state 9: the menu configuration and cast exist by then, and state 10 has not
        // yet looked for an answer, so the promo, the button and the updater can still be put in
        // place.
        ASSERT_TRUE(RunUntil(shell, 9));
        shell->_menuConfig->SetPromo(c.storedPromo);
        struct UpdateButton : CastMemberButton {
            using CastMemberButton::CastMemberButton;
            void Blink(int times) override {
                blinks = times;
            }
            int blinks = 0;
        };
        auto* button = new UpdateButton(shell->GetMenuCast(), nullptr, 16, 0, 0, 1);
        button->Hide();
        shell->_updateButton = button;
        const std::string answer = c.answer;
        // The function passed in replaces the web request and returns the row's answer. It holds
        // its own copy of the text, since it is run by the updater's thread.
        app->webUpdater = new WebUpdater(app.get(), 0, "", "",
                                         [answer](int, const std::string&, const std::string&) {
                                             return WebUpdater::Answer{true, answer, ""};
                                         });
        // State 10 takes only a finished request's answer: let the thread end first.
        while (app->webUpdater->IsRunning()) SDL_Delay(1);
        shell->hooks.clear();
        ASSERT_TRUE(RunUntil(shell, 11));
        // The shell disposes of the updater once it has taken the answer, so the test must not
        // delete it.
        EXPECT_EQ(app->webUpdater, nullptr);
        EXPECT_EQ(shell->_updaterResponse, c.answer);
        EXPECT_EQ(shell->_menuConfig->news, c.news);
        EXPECT_EQ(shell->_menuConfig->promo, c.promo);
        std::string notices;
        // Notices are joined rather than searched for, so a second notice or an unwanted one also
        // breaks the comparison.
        for (const std::string& h : shell->hooks)
            if (h.rfind("notice", 0) == 0) notices += h;
        EXPECT_EQ(notices, c.notice);
        EXPECT_EQ(button->blinks, c.updateButton ? 25 : 0);
        // The shell goes before the application it was started on, and both must be gone before
        // the next row starts a fresh pair.
        script.reset();
        app.reset();
    }
}

TEST_F(AppScriptStates, StartUpAppliesTheProcessorCheck) {
    // The rows fit a processor speed of 900. High detail needs a speed above cputhreshold: 899
    // leaves it on, 900 turns it off. Double buffering goes off when the speed is below
    // cpusbthreshold: 900 keeps it, 901 clears it. With checkcpu=0 both thresholds are ignored and
    // highdetail decides.
    struct Case {
        const char* settings;
        bool highDetail;
        int doubleBuffered;
        bool written;
    } cases[] = {
        {"checkcpu=1\ncputhreshold=899\ncpusbthreshold=900\n", true, 1, false},
        {"checkcpu=1\ncputhreshold=900\ncpusbthreshold=900\n", false, 1, false},
        {"checkcpu=1\ncputhreshold=100\ncpusbthreshold=901\n", true, 0, true},
        {"checkcpu=0\ncputhreshold=900\ncpusbthreshold=901\nhighdetail=1\n", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Shell* shell = Start(c.settings);
        ASSERT_TRUE(RunUntil(shell, 0));
        EXPECT_EQ(app->GetHighDetail(), c.highDetail);
        EXPECT_EQ(app->gameConfig->allowdoublebuffered, c.doubleBuffered);
        // None of the settings above name allowdoublebuffered, so finding it in the file means the
        // shell wrote it. That is expected only where the check changed the value.
        EXPECT_EQ(ReadFile(SupportFolder() + "game.cfg").find("allowdoublebuffered") != std::string::npos,
                  c.written);
        EXPECT_EQ(app->primaryManager->GetMasterAlpha(), 0);
        script.reset();
        app.reset();
    }
}

TEST_F(AppScriptStates, TrackerFollowsTheSettingAndHearsPauses) {
    for (bool on : {false, true}) {
        Shell* shell = Start(on ? "betatracker=1\n" : "betatracker=0\n");
        Tracker* first = shell->GetTracker();
        EXPECT_EQ(first != nullptr, on);
        // Asking twice must give the same tracker, not a second one. With the setting off both
        // calls give null.
        EXPECT_EQ(shell->GetTracker(), first);
        script.reset();
        app.reset();
    }

    struct PauseTracker : Tracker {
        using Tracker::Tracker;
        // Leaves one letter per notice, so the final string shows both number and order: pause,
        // repeated pause and resume must give PR, not PPR.
        void TrackerLevelPaused(bool resumed) override { notices += resumed ? "R" : "P"; }
        std::string notices;
    };
    struct TrackedShell : Shell {
        using Shell::Shell;
        // Hands out the recording tracker directly, so this part doesn't depend on the betatracker
        // setting.
        Tracker* GetTracker() override { return &tracker; }
        PauseTracker tracker{nullptr, nullptr};
    };
    auto* shell = Start<TrackedShell>();
    app->primaryManager->PauseMode(true, false);
    app->primaryManager->PauseMode(true, false);  // no change, no notice
    app->primaryManager->PauseMode(false, false);
    EXPECT_EQ(shell->tracker.notices, "PR");
}

TEST_F(AppScriptStates, DestroyedDialogsAreForgotten) {
    Shell* shell = Start();
    Cast cast(app->primaryManager, nullptr);
    auto* options = new CastMember(&cast, 0, 0, 1);
    auto* rules = new CastMember(&cast, 0, 0, 1);
    auto* playAs = new CastMember(&cast, 0, 0, 1);
    auto* other = new CastMember(&cast, 0, 0, 1);
    shell->_optionsDialog = options;
    shell->_rulesDialog = rules;
    shell->_playAsDialog = playAs;
    shell->_updaterDialog = other;
    // The shell is passed along so that it hears of each member destroyed. It must then clear its
    // matching dialog pointer, or that pointer would be left dangling.
    cast.DestroyCastMembers(shell);
    EXPECT_EQ(shell->_optionsDialog, nullptr);
    EXPECT_EQ(shell->_rulesDialog, nullptr);
    EXPECT_EQ(shell->_playAsDialog, nullptr);
    EXPECT_EQ(shell->_updaterDialog, nullptr);
    EXPECT_EQ(cast.Size(), 0);
}

TEST_F(AppScriptStates, MultilineSettingsComeWithTheMenu) {
    // These getters are static and can be read before a shell exists. The values 0 and empty show
    // that the 40 and ~~ further down come from the menu file.
    EXPECT_EQ(AppScript::GetMultilineSplit(), 0);
    EXPECT_EQ(AppScript::GetMultilineEnd(), "");
    WriteMenu("[multiline]\nsplit=40\nend=~~\n");
    Shell* shell = Start("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, 8));
    EXPECT_EQ(AppScript::GetMultilineSplit(), 40);
    EXPECT_EQ(AppScript::GetMultilineEnd(), "~~");
}

TEST_F(AppScriptStates, WaitOnThreadsWithoutThreadsReturnsAtOnce) {
    Shell* shell = Start();
    // No frame has been run yet, so no loading thread has been started and there is nothing to
    // wait for.
    shell->WaitOnThreads();
    app->OnExit();
    EXPECT_EQ(shell->_menuLoadingThread, nullptr);
}

namespace {

// Both tests that check painted text load this font by its absolute path, so it has to be
// installed on the machine that runs them.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Color ScreenPixel(int x, int y) { return Canvas::GetPixel(SDL_GetVideoSurface(), x, y); }

// The yellow pixels inside a box of the screen, at any brightness (text is blended).
int Yellow(const Rectangle& box) {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const Color c = ScreenPixel(x, y);
            // Yellow blended over black keeps red equal to green and blue at 0, so a half-covered
            // edge pixel near 127,127,0 counts. The floor of 0x40 drops the faintest ones.
            n += c.GetR() == c.GetG() && c.GetR() >= 0x40 && c.GetB() == 0;
        }
    return n;
}

}  // namespace

TEST_F(AppScriptThreaded, LoadingTextShowsWhileTheMenuLoadsAndItsScriptEndsIt) {
    // The text's own script: yellow, in front of the faded-out screen (below its fade
    // priority), and hidden by its state 100.
    WriteFile("cfg/loading.cfg", std::string("[Init]\nText=Loading\nFont=") + kDejaVu +
                                     "\nFontSize=24\nFontCol=255,255,0\nMove=300,280\nPriority=-10\n"
                                     "[State100]\nHide=1\n");
    Shell* shell = Start();
    shell->release = false;
    ASSERT_TRUE(RunUntil(shell, 8));
    for (int i = 0; i < 4; ++i) app->Frame();
    EXPECT_FALSE(shell->_loadingConfigFailed);
    CastMemberTextImage* text = shell->_menuLoadingText;
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(shell->GetMenuCast()->Contains(text));
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->GetText(), "Loading");
    // The box is kept from the time the text is shown, so the later check looks at the same part
    // of the screen after it is hidden.
    const Rectangle box(text->GetX(), text->GetY(), text->GetW(), text->GetH());
    EXPECT_GT(Yellow(box), 20) << "the text is painted";
    // Polled again and again, but shown once.
    for (int i = 0; i < 6; ++i) app->Frame();
    EXPECT_EQ(shell->_menuLoadingText, text);

    shell->release = true;
    ASSERT_TRUE(RunUntil(shell, 9));
    // The text's state changes when loading ends, but the screen holds the old picture until
    // another frame is painted.
    app->Frame();
    EXPECT_EQ(text->GetState(), 100);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_EQ(Yellow(box), 0) << "gone from the screen";
    EXPECT_FALSE(shell->_loadingTextShown);
}

namespace {

// The menu with news lines: yellow, 14 points, at most 150 pixels a line.
std::string NewsMenu() {
    // The news test repeats these numbers: x 50, first line at y 500, priority 20 and width 400
    // for its pixel boxes. The black shadow keeps it out of the yellow count.
    return std::string("[news]\nfont=") + kDejaVu +
           "\nfontsize=14\npos=50,500\nwidth=400\njustify=1\ncol=255,255,0\nshadowcol=0,0,0\nshadow=2,2\n"
           "pri=20\nlinelength=150\n";
}

class SaveGameShell : public Shell {
public:
    using Shell::Shell;
    // Records the mode the shell took from the file name and answers with the variant to start. An
    // answer of 0 means the game is not started.
    int DetermineModeToEnterOnSaveGame(std::string mode) override {
        modes.push_back(mode);
        return startMode;
    }
    std::vector<std::string> modes;
    int startMode = 0;
};

// The news lines in the cast, by the number in their names.
std::vector<CastMember*> NewsLines(Cast* cast) {
    // Counts up from 0 and stops at the first number no member carries. Two members with one name
    // fail the test, which would catch old lines left beside new ones after a game.
    std::vector<CastMember*> lines;
    for (int i = 0;; ++i) {
        const std::string name = "newsCastMember " + std::to_string(i);
        CastMember* found = nullptr;
        for (CastMember* m : *cast->GetCastMembers())
            if (m->GetName() == name) {
                EXPECT_EQ(found, nullptr) << name << " twice";
                found = m;
            }
        if (found == nullptr) return lines;
        lines.push_back(found);
    }
}

}  // namespace

TEST_F(AppScriptStates, NewsLinesAreWrappedStackedAndPainted) {
    WriteMenu(NewsMenu());
    Shell* shell = Start("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, 9));
    app->webUpdater = new WebUpdater(app.get(), 0, "", "", [](int, const std::string&, const std::string&) {
        return WebUpdater::Answer{true, "news*Fresh levels are out now, go and play*", ""};
    });
    while (app->webUpdater->IsRunning()) SDL_Delay(1);  // state 10 takes a finished answer only
    ASSERT_TRUE(RunUntil(shell, 11));
    // The pixel checks need the text at a brightness of at least 0x40, so the fade-in has to be
    // over first.
    for (int i = 0; i < 10; ++i) app->Frame();  // the menu has faded in
    std::vector<CastMember*> lines = NewsLines(shell->GetMenuCast());
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    int y = 500;
    for (CastMember* m : lines) {
        auto* line = dynamic_cast<CastMemberText*>(m);
        ASSERT_NE(line, nullptr);
        joined += (joined.empty() ? "" : " ") + line->GetText();
        EXPECT_EQ(line->GetX(), 50);
        // Each line must start where the one before ended: the first at 500, the second at 500
        // plus the height of the first.
        EXPECT_EQ(line->GetY(), y);
        EXPECT_EQ(line->GetPriority(), 20);
        y += line->GetH();
        EXPECT_GT(Yellow(Rectangle(50, line->GetY(), 400, line->GetH())), 10) << line->GetText();
    }
    // Word wrapping may keep a line's closing blank; the words are all there, in order.
    std::string words;
    // Joining adds a blank between lines, so a line that kept its own closing blank gives two in a
    // row. Only one is kept for the comparison.
    for (char c : joined) {
        if (c == ' ' && !words.empty() && words.back() == ' ') continue;
        words += c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    EXPECT_EQ(words, "Fresh levels are out now, go and play");

    // Back from a game the lines are shown again in place of the old ones.
    shell->ButtonClicked(1, 1);
    ASSERT_TRUE(RunUntil(shell, 100));
    shell->ChangeState(18);
    ASSERT_TRUE(RunUntil(shell, 11));
    app->Frame();
    EXPECT_EQ(NewsLines(shell->GetMenuCast()).size(), lines.size());
}

TEST_F(AppScriptStates, SavedGameStartsTheModeItsNameGives) {
    // The text in brackets is the mode and the text before it the player. Bob (Expert).sav asks
    // for Expert and starts variant 2, or stays in the menu when the answer is 0. A name without
    // brackets gives an empty mode, and bob still matches the player Bob. Zed is not a known
    // player, so the mode is never asked for.
    struct Case {
        const char* file;
        int startMode;
        const char* modeSeen;  // "-" when the mode is never asked for
        bool started;
    } cases[] = {
        {"Bob (Expert).sav", 2, "Expert", true},
        {"Bob (Expert).sav", 0, "Expert", false},
        {"bob.sav", 3, "", true},
        {"Zed (Expert).sav", 2, "-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(SupportFolder() + "players.cfg", "[info]\nn=1\ncurplayer=\n[players]\nBob=1\n");
        // Set before the shell starts, as a launch with a saved game would. It must be empty
        // afterwards in all four rows, even where no game is started.
        Framework::_saveGameToLaunch = c.file;
        auto* shell = Start<SaveGameShell>("allowloadingthread=0\n");
        shell->startMode = c.startMode;
        ASSERT_TRUE(RunUntil(shell, 11));
        // The launch happens after the menu is reached, so these frames give it time to get to
        // state 100, or to show that it stays away.
        for (int i = 0; i < 20; ++i) app->Frame();
        EXPECT_TRUE(Framework::_saveGameToLaunch.empty());
        EXPECT_EQ(shell->modes.size(), std::string(c.modeSeen) == "-" ? 0u : 1u);
        if (!shell->modes.empty()) {
            EXPECT_EQ(shell->modes[0], c.modeSeen);
        }
        EXPECT_EQ(shell->GetState() == 100, c.started) << Folded(shell->trace);
        if (c.started) {
            EXPECT_EQ(shell->GetGameVariant(), c.startMode);
            // Starting the saved game also makes its player the current one and writes that to
            // disk. The file began with an empty curplayer.
            EXPECT_NE(ReadFile(SupportFolder() + "players.cfg").find("curplayer=Bob"), std::string::npos);
        }
        script.reset();
        app.reset();
    }
}
