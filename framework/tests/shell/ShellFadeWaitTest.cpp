// The shell states that wait for the cue of their own screen fade, while a screen
// transition is scheduled, running, ending in the same frame, or starting after the fade
// began (and so taking it over); a quit asked for from every shell state, with and
// without a transition running; the quit a player asks for during the wipe from the menu
// to the game; a keyframe splash skipped while its cross-fade runs.
#include "ShellGameFixtures.h"
#include "media/SheetFixtures.h"

#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "shell/AnimatedAppScript.h"
#include "stage/Cast.h"
#include "stage/ScreenTransitionWipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace shelltest;

namespace {

// A picture of the whole screen for the wipes; it owns its canvas.
class ScreenPicture : public Image {
public:
    ScreenPicture(int w, int h)
        : Image(new Canvas(
              SDL_CreateRGBSurface(0, w, h, 32, Canvas::kRMask32, Canvas::kGMask32, Canvas::kBMask32, 0))) {
        ForceCanvasDelete();
        GetCanvas()->FillRect(Rectangle(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)),
                              Color(0, 0, 255, 255));
    }
};

// Wipes over the primary screen, owned here for as long as the screen may hold one. The
// picture outlives every cast that may show it as its background.
struct Wipes {
    ScreenTransition* Start(AnimationManager* screen, int ms) {
        if (picture == nullptr) picture = std::make_unique<ScreenPicture>(screen->GetW(), screen->GetH());
        made.push_back(std::make_unique<ScreenTransitionWipe>(screen, picture.get(), ms, nullptr, WIPE_FROM_LEFT));
        made.back()->Start();
        return made.back().get();
    }
    void Clear() { made.clear(); }
    std::unique_ptr<ScreenPicture> picture;
    std::vector<std::unique_ptr<ScreenTransition>> made;
};

// A shell as a game has it: its game screen shown at once by InitGame, optionally a
// network game, optionally one whose menu resources build no menu file. A hook runs
// before each state too.
template <class Base = AppScript>
class GameShell : public RecordingShell<Base> {
public:
    GameShell(Framework* app, GameTime* clock) : RecordingShell<Base>(app, clock) {}
    void DoState(int state) override {
        if (beforeState) beforeState(state);
        RecordingShell<Base>::DoState(state);
    }
    bool MultiplayerGame() override { return network; }
    void InitGame() override {
        RecordingShell<Base>::InitGame();
        this->_framework->primaryManager->SetMasterAlpha(255);
    }
    bool LoadMenuResources(bool yield) override {
        if (!noMenuFile) return RecordingShell<Base>::LoadMenuResources(yield);
        this->_menuResourcesLoaded = true;
        return true;
    }
    std::function<void(int)> beforeState;
    bool network = false;
    bool noMenuFile = false;
};

using WaitShell = GameShell<>;

// Where a case starts: the splash on screen (state 2, the splash's own exits left to the
// test), the splash faded out with the menu resources loaded, the menu (11), the game (100).
enum class Rest { Splash, SplashGone, Menu, Game };

enum class Situation { None, Scheduled, Running, EndingInTheSameFrame, TakingTheFadeOver };

struct WaitCase {
    const char* name;
    Rest rest;
    std::function<void(WaitShell*)> request;
    int frames;  // from the request to the frame that runs the waiting state
    int state;   // the state waiting for its fade's cue
    int next;    // the state its cue leads to
    bool network;
    bool noMenuFile;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

const char* const kSituationNames[] = {"NoTransition", "Scheduled", "Running", "EndingInTheSameFrame",
                                       "TakingTheFadeOver"};

void PrintTo(Situation s, std::ostream* out) { *out << kSituationNames[static_cast<int>(s)]; }

const WaitCase kWaitCases[] = {
    {"SplashFadeOut", Rest::Splash, [](WaitShell* s) { s->ChangeState(6); }, 1, 6, 8, false, false},
    {"NetworkConnection", Rest::Splash, [](WaitShell* s) { s->ChangeState(7); }, 1, 7, 8, true, false},
    {"MenuBuild", Rest::SplashGone, [](WaitShell* s) { s->ChangeState(8); }, 1, 8, 9, false, false},
    {"MenuBuildOnTheWayBack", Rest::Game,
     [](WaitShell* s) {
         s->_framework->primaryManager->SetMasterAlpha(0);
         s->ChangeState(19);
     },
     3, 8, 9, false, false},
    {"MenuFadeOut", Rest::Menu, [](WaitShell* s) { s->ButtonClicked(1, 1); }, 2, 14, 15, false, false},
    {"MenuFadeOutWithNoMenuFile", Rest::Menu, [](WaitShell* s) { s->ButtonClicked(1, 1); }, 2, 14, 15, false, true},
    {"BackToTheMenuForced", Rest::Game, [](WaitShell* s) { s->ChangeState(18); }, 1, 18, 19, false, false},
    {"QuitFromTheMenu", Rest::Menu, [](WaitShell* s) { s->ChangeState(21); }, 2, 22, 23, false, false},
    {"QuitFromTheGame", Rest::Game, [](WaitShell* s) { s->ChangeState(21); }, 2, 22, 23, false, false},
};

const Situation kSituations[] = {Situation::None, Situation::Scheduled, Situation::Running,
                                 Situation::EndingInTheSameFrame, Situation::TakingTheFadeOver};

class ShellFadeWait : public ShellTest, public ::testing::WithParamInterface<std::tuple<WaitCase, Situation>> {
protected:
    WaitShell* StartAt(const WaitCase& c) {
        WaitShell* s = Start<WaitShell>("allowloadingthread=0\n");
        s->network = c.network;
        s->noMenuFile = c.noMenuFile;
        if (c.rest == Rest::Splash || c.rest == Rest::SplashGone) {
            s->plainSplash = false;
            EXPECT_TRUE(RunUntil(s, 1));
            s->ChangeState(2);
            EXPECT_TRUE(RunUntil(s, 2));
            if (c.rest == Rest::SplashGone) {
                s->LoadMenuResources(false);
                app->primaryManager->SetMasterAlpha(0);
            }
        } else {
            EXPECT_TRUE(RunUntil(s, 11));
            if (c.rest == Rest::Game) {
                s->ButtonClicked(1, 1);
                EXPECT_TRUE(RunUntil(s, 100));
            }
        }
        for (int i = 0; i < 6; ++i) app->Frame();  // every fade of the road has ended
        s->trace.clear();
        return s;
    }
    void TearDown() override {
        ShellTest::TearDown();
        wipes.Clear();
    }
    Wipes wipes;
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<WaitCase, Situation>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + kSituationNames[static_cast<int>(std::get<1>(info.param))];
}

}  // namespace

// Each state that waits for its fade's cue reaches the state the cue leads to: the
// transition may refuse the fade (scheduled, running, or running still as the state
// begins and ending in that frame's fade step) or take it over (started after it); the
// forced fade of the way back is taken over by a transition that starts later too.
TEST_P(ShellFadeWait, StateReachesWhereItsCueLeads) {
    const WaitCase& c = std::get<0>(GetParam());
    const Situation situation = std::get<1>(GetParam());
    WaitShell* s = StartAt(c);
    AnimationManager* screen = app->primaryManager;
    bool began = false;
    bool heldAtTheState = false;
    s->beforeState = [&](int state) {
        if (state != c.state || began) return;
        began = true;
        if (situation == Situation::Scheduled) wipes.Start(screen, 300);
        heldAtTheState = screen->PreventFades();
    };
    s->onState = [&](int state) {
        if (state == c.state && situation == Situation::TakingTheFadeOver && screen->GetScreenTransition() == nullptr)
            wipes.Start(screen, 300);
    };
    if (situation == Situation::Running) {
        wipes.Start(screen, 2000);
        app->Frame();  // it begins in this frame's paint
    } else if (situation == Situation::EndingInTheSameFrame) {
        wipes.Start(screen, 50 * c.frames);
        app->Frame();
    }
    c.request(s);
    bool reached = false;
    for (int i = 0; i < 400 && !reached; ++i) {
        const size_t before = s->trace.size();
        app->Frame();
        for (size_t k = before; k < s->trace.size(); ++k) {
            // The forced fade of the way back replaces the transition's fade-out, which
            // then ends with it.
            if (s->trace[k] == c.state && situation == Situation::EndingInTheSameFrame && c.state != 18) {
                EXPECT_FALSE(screen->PreventFades()) << "the transition ended in the state's frame";
            }
            if (s->trace[k] == c.next) reached = true;
        }
    }
    // A fade asked for again must not leave a second cue behind: the state it leads to is
    // entered once, however long the shell then rests.
    for (int i = 0; i < 60; ++i) app->Frame();
    EXPECT_EQ(std::count(s->trace.begin(), s->trace.end(), c.next), 1) << "the states: " << Folded(s->trace);
    EXPECT_TRUE(began);
    EXPECT_TRUE(reached) << "the states: " << Folded(s->trace);
    EXPECT_EQ(heldAtTheState, situation != Situation::None && situation != Situation::TakingTheFadeOver);
}

INSTANTIATE_TEST_SUITE_P(States, ShellFadeWait, ::testing::Combine(::testing::ValuesIn(kWaitCases),
                                                                   ::testing::ValuesIn(kSituations)),
                         CaseName);

namespace {

using QuitShell = GameShell<AnimatedAppScript>;

// A game with a keyframe splash whose driver walks the shell's roads to one state and
// asks to quit there, optionally starting a wipe at that moment. The run is bounded: a
// run that does not end by itself ends with 99.
class QuitGame : public ShellGame {
public:
    QuitGame(int target, bool withWipe, Wipes* wipes) : target(target), withWipe(withWipe), wipes(wipes) {}
    ~QuitGame() override { shell.reset(); }
    bool OnInit(int argc, char** argv) override {
        if (!ShellGame::OnInit(argc, argv)) return false;
        shell = std::make_unique<QuitShell>(this, clock);
        shell->plainSplash = false;
        shell->network = target == SHELL_CONNECTION;
        primaryManager->SetScript(shell.get());
        shell->onState = [this](int state) { Drive(state); };
        return true;
    }
    void DoIt() override {
        if (++passes > 3000) Application::Quit(99);
        clock->now += 50;
        ShellGame::DoIt();
    }
    void Drive(int state) {
        if (asked) return;
        if (state == target) {
            asked = true;
            if (withWipe) wipes->Start(primaryManager, 1500);
            shell->ChangeState(SHELL_QUIT_REQUEST);
            return;
        }
        if (state == 3 && target == 5) shell->KeyUp(SDLK_RETURN, KMOD_NONE, '\r', false);  // skips the splash
        if (state == SHELL_NEWS_AND_SAVED_GAME) {
            if (target >= SHELL_QUIT_REQUEST && target <= SHELL_QUIT)
                shell->ButtonClicked(11, 1);  // the quit button
            else
                shell->ButtonClicked(1, 1);
        }
        if (state == SHELL_GAME_FIRST) shell->ChangeState(target == SHELL_RESTART ? SHELL_RESTART : SHELL_BACK_TO_MENU);
    }
    const int target;
    const bool withWipe;
    Wipes* wipes;
    std::unique_ptr<QuitShell> shell;
    bool asked = false;
    int passes = 0;
};

class ShellQuits : public ShellTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        tyvo::test::WriteSheet("img/bg.png", 1, 1, 20, 10);
        WriteFile("cfg/splashanim.cfg",
                  "[main]\r\nbackground=img/bg.png\r\nseconds=1\r\nframemillis=200\r\n[animations]\r\nnum=0\r\n");
        WriteGameSettings("allowloadingthread=0\n");
    }
};

// Every state a game's driver can see (12 is entered by nothing), 3 to 5 being those of the
// keyframe splash and 7 that of a network game.
const int kEveryState[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 100};

std::string QuitCaseName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
    return "State" + std::to_string(std::get<0>(info.param)) +
           (std::get<1>(info.param) ? "_WithAWipeRunning" : "_WithoutTransition");
}

}  // namespace

TEST_P(ShellQuits, RunEndsWithCodeZero) {
    const int target = std::get<0>(GetParam());
    Wipes wipes;  // outlives the game and its casts
    auto game = std::make_unique<QuitGame>(target, std::get<1>(GetParam()), &wipes);
    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    EXPECT_TRUE(game->asked) << "the driver reached the state";
    EXPECT_EQ(game->shell->trace.back(), SHELL_QUIT) << Folded(game->shell->trace);
}

INSTANTIATE_TEST_SUITE_P(EveryState, ShellQuits,
                         ::testing::Combine(::testing::ValuesIn(kEveryState), ::testing::Bool()), QuitCaseName);

// The order a player met: the game starts a wipe from the menu to its board as it begins,
// and the player quits while the wipe runs.
TEST_F(ShellTest, QuitDuringTheWipeFromTheMenuToTheGameEndsInState23) {
    WriteGameSettings("allowloadingthread=0\n");
    Wipes wipes;
    struct Game : ShellGame {
        explicit Game(Wipes* wipes) : wipes(wipes) {}
        bool OnInit(int argc, char** argv) override {
            if (!ShellGame::OnInit(argc, argv)) return false;
            shell = std::make_unique<WaitShell>(this, clock);
            primaryManager->SetScript(shell.get());
            shell->onState = [this](int state) {
                if (state == SHELL_GAME_INIT) wipes->Start(primaryManager, 1500);  // after InitGame showed the board
                if (state == SHELL_NEWS_AND_SAVED_GAME) shell->ButtonClicked(1, 1);
                if (state == SHELL_QUIT_FADE) wipeRanAtTheQuit = primaryManager->PreventFades();
            };
            return true;
        }
        void DoIt() override {
            if (++passes > 3000) Application::Quit(99);
            if (shell->GetState() == SHELL_GAME_FIRST && ++gameFrames == 3) shell->ChangeState(SHELL_QUIT_REQUEST);
            clock->now += 50;
            ShellGame::DoIt();
        }
        ~Game() override { shell.reset(); }
        Wipes* wipes;
        std::unique_ptr<WaitShell> shell;
        int passes = 0;
        int gameFrames = 0;
        bool wipeRanAtTheQuit = false;
    };
    auto game = std::make_unique<Game>(&wipes);
    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    EXPECT_EQ(Folded(game->shell->trace), "0,1,2,6,8,9,10,11,13,14,15,16,100,21,22,23");
    EXPECT_TRUE(game->wipeRanAtTheQuit);
}

// A quit the game asks for from inside its own hook stands: the step that called the hook
// does not replace it with the shell's next state.
TEST_F(ShellTest, AQuitAskedForInsideInitGameOrDestroyGameEndsInState23) {
    WriteGameSettings("allowloadingthread=0\n");
    struct QuittingShell : WaitShell {
        using WaitShell::WaitShell;
        void InitGame() override {
            WaitShell::InitGame();
            if (quitIn == SHELL_GAME_INIT) ChangeState(SHELL_QUIT_REQUEST);
        }
        void DestroyGame() override {
            WaitShell::DestroyGame();
            if (quitIn == SHELL_GAME_DESTROY) ChangeState(SHELL_QUIT_REQUEST);
        }
        int quitIn = 0;
    };
    for (const int quitIn : {SHELL_GAME_INIT, SHELL_GAME_DESTROY}) {
        struct Game : ShellGame {
            explicit Game(int quitIn) : quitIn(quitIn) {}
            bool OnInit(int argc, char** argv) override {
                if (!ShellGame::OnInit(argc, argv)) return false;
                shell = std::make_unique<QuittingShell>(this, clock);
                shell->quitIn = quitIn;
                primaryManager->SetScript(shell.get());
                shell->onState = [this](int state) {
                    if (state == SHELL_NEWS_AND_SAVED_GAME) shell->ButtonClicked(1, 1);
                    if (state == SHELL_GAME_FIRST) shell->ChangeState(SHELL_BACK_TO_MENU);
                };
                return true;
            }
            void DoIt() override {
                if (++passes > 3000) Application::Quit(99);
                clock->now += 50;
                ShellGame::DoIt();
            }
            ~Game() override { shell.reset(); }
            const int quitIn;
            std::unique_ptr<QuittingShell> shell;
            int passes = 0;
        };
        auto game = std::make_unique<Game>(quitIn);
        EXPECT_EQ(Application::Execute(0, nullptr), 0) << "quit in " << quitIn;
        const std::string trace = Folded(game->shell->trace);
        // The hook's state leads straight to the quit.
        const std::string hook = "," + std::to_string(quitIn) + ",";
        const auto at = trace.rfind(hook);
        ASSERT_NE(at, std::string::npos) << trace;
        EXPECT_EQ(trace.substr(at + hook.size()), "21,22,23") << "quit in " << quitIn << ": " << trace;
    }
}

// A keyframe splash skipped while its cross-fade runs: the splash fade-out waits for the
// cross-fade to end, then fades, and the menu comes.
TEST_F(ShellTest, SplashSkippedDuringItsCrossFadeReachesTheMenu) {
    tyvo::test::WriteSheet("img/bg.png", 1, 1, 20, 10);
    WriteFile("cfg/splashanim.cfg",
              "[main]\r\nbackground=img/bg.png\r\nseconds=1\r\nframemillis=200\r\n[animations]\r\nnum=0\r\n");
    auto* s = Start<RecordingShell<AnimatedAppScript>>("allowloadingthread=0\n");
    s->plainSplash = false;
    bool skipped = false;
    s->onState = [&](int state) {
        if (state != 3 || skipped) return;
        skipped = true;
        s->ProcessSpriteCommand(nullptr, SPLASH_CROSS_FADE, "img/bg.png");
        s->KeyUp(SDLK_RETURN, KMOD_NONE, '\r', false);
    };
    ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME, 400)) << Folded(s->trace);
    EXPECT_EQ(Folded(s->trace), "0,1,2,3,5,4,6,8,9,10,11");
    EXPECT_FALSE(app->primaryManager->PreventFades());
    EXPECT_EQ(app->primaryManager->GetMasterAlpha(), 255);
}

namespace {

// The guide's example: InitGame shows the board with a wipe whose listener is the shell,
// and play begins at the wipe's cue.
class WipingShell : public WaitShell {
public:
    using WaitShell::WaitShell;
    using WaitShell::Cue;
    void InitGame() override {
        WaitShell::InitGame();
        wipes.Start(_framework->primaryManager, 600)->SetListener(this);
    }
    void Cue(CastMember* member, int kind, int value) override {
        WaitShell::Cue(member, kind, value);
        if (kind == 8 && GetState() == SHELL_GAME_FIRST) ChangeState(kPlay);
    }
    static constexpr int kPlay = SHELL_GAME_FIRST + 1;
    Wipes wipes;
};

}  // namespace

TEST_F(ShellTest, PlayBeginsAtTheCueOfTheWipeToTheBoardAndTheMenuComesBackDuringOne) {
    auto* s = Start<WipingShell>("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME));
    s->ButtonClicked(1, 1);
    ASSERT_TRUE(RunUntil(s, SHELL_GAME_INIT));
    AnimationManager* screen = app->primaryManager;
    EXPECT_TRUE(screen->FadingOut()) << "the wipe began in the frame of state 16";
    int frames = 0;
    while (frames < 100 && s->trace.back() != WipingShell::kPlay) {
        app->Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 13) << "600 ms of wipe, then the frame of the state it asked for";
    EXPECT_EQ(s->GetGameCast()->GetBackground(), s->wipes.picture.get());
    EXPECT_EQ(screen->GetMasterAlpha(), 255);
    EXPECT_FALSE(screen->PreventFades());

    // Once more, and back to the menu while the wipe runs: its forced fade-out ends the
    // wipe, and the shell, the wipe's listener, goes on from state 18.
    s->ChangeState(SHELL_BACK_TO_MENU);
    ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME));
    s->ButtonClicked(1, 1);
    ASSERT_TRUE(RunUntil(s, SHELL_GAME_FIRST));
    app->Frame();
    s->trace.clear();
    s->ChangeState(SHELL_BACK_TO_MENU);
    ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME, 100));
    EXPECT_EQ(Folded(s->trace), "18,19,20,8,9,10,11");
    EXPECT_FALSE(screen->PreventFades());
    s->GetGameCast()->SetBackground(static_cast<Image*>(nullptr));
}
