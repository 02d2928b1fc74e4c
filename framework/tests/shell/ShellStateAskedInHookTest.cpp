// A state the game asks for from inside one of the shell's hooks, where the shell's own
// step would move on by itself after the hook: the game's state must be the next to run,
// not be overwritten by the shell's next step before it ran.
#include "ShellGameFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace shelltest;

namespace {

enum class AskIn { UpdaterNotice, SavedGameMode, StartButton, InitGame, DestroyGame, MenuResources };

// A game that asks for a state of its own from the hook it is told to, once.
class AskingShell : public RecordingShell<> {
public:
    using RecordingShell<>::RecordingShell;
    void ShowUpdaterDialog(std::string answer) override {
        RecordingShell<>::ShowUpdaterDialog(answer);
        Ask(AskIn::UpdaterNotice);
    }
    int DetermineModeToEnterOnSaveGame(std::string) override {
        Ask(AskIn::SavedGameMode);
        return 2;  // the mode that would launch the game
    }
    bool HandleOptionalStartButtonBehavior() override {
        Ask(AskIn::StartButton);
        return false;  // the press would go on to start the game
    }
    void InitGame() override {
        RecordingShell<>::InitGame();
        Ask(AskIn::InitGame);
    }
    void DestroyGame() override {
        RecordingShell<>::DestroyGame();
        Ask(AskIn::DestroyGame);
    }
    bool LoadMenuResources(bool yield) override {
        Ask(AskIn::MenuResources);
        return RecordingShell<>::LoadMenuResources(yield);
    }
    void Ask(AskIn at) {
        if (at != askIn || askedAt >= 0) return;
        askedAt = static_cast<int>(trace.size());
        ChangeState(ask, 10);
    }
    AskIn askIn = AskIn::SavedGameMode;
    int ask = -1;
    int askedAt = -1;  // the trace's length when the game asked
};

struct AskCase {
    const char* name;
    AskIn at;
    int ask;  // the state the game asks for
};

void PrintTo(const AskCase& c, std::ostream* out) { *out << c.name; }

// Not the quit: the shell already gives way to a quit asked for in its hooks.
const AskCase kAskCases[] = {
    {"UpdaterNoticeGoesBackToTheMenu", AskIn::UpdaterNotice, SHELL_BACK_TO_MENU},
    {"SavedGameModeGoesBackToTheMenu", AskIn::SavedGameMode, SHELL_BACK_TO_MENU},
    {"StartButtonGoesBackToTheMenu", AskIn::StartButton, SHELL_BACK_TO_MENU},
    {"InitGameGoesBackToTheMenu", AskIn::InitGame, SHELL_BACK_TO_MENU},
    {"DestroyGameStartsAgain", AskIn::DestroyGame, SHELL_GAME_START},
    {"MenuResourcesGoBackToTheMenu", AskIn::MenuResources, SHELL_BACK_TO_MENU},
    // The state the shell stands in, asked again: the shell's own next step would leave it
    // untold, as the state itself reads the same before and after the game's request.
    {"UpdaterNoticeRunsAgain", AskIn::UpdaterNotice, SHELL_UPDATER_RESULT},
    {"StartButtonStaysInTheMenu", AskIn::StartButton, SHELL_NEWS_AND_SAVED_GAME},
    {"DestroyGameRunsAgain", AskIn::DestroyGame, SHELL_GAME_DESTROY},
};

class ShellStateAskedInHook : public ShellTest, public ::testing::WithParamInterface<AskCase> {};

std::string AskName(const ::testing::TestParamInfo<AskCase>& info) { return info.param.name; }

}  // namespace

TEST_P(ShellStateAskedInHook, TheAskedStateRunsNext) {
    const AskCase& c = GetParam();
    if (c.at == AskIn::SavedGameMode) {
        WriteFile(SupportFolder() + "players.cfg", "[info]\nn=2\ncurplayer=Bob\n[players]\nAnn=1\nBob=2\n");
        Framework::_saveGameToLaunch = "Ann (2).sav";
    }
    auto* s = Start<AskingShell>("allowloadingthread=0\n");
    s->askIn = c.at;
    s->ask = c.ask;
    // No web updater runs here: the answer stands as the notice's.
    if (c.at == AskIn::UpdaterNotice) s->_updaterResponse = "oof*";
    if (c.at == AskIn::StartButton || c.at == AskIn::InitGame || c.at == AskIn::DestroyGame) {
        ASSERT_TRUE(RunUntil(s, SHELL_NEWS_AND_SAVED_GAME)) << Folded(s->trace);
        s->ButtonClicked(1, 1);
    }
    if (c.at == AskIn::DestroyGame) {
        ASSERT_TRUE(RunUntil(s, SHELL_GAME_FIRST)) << Folded(s->trace);
        s->ChangeState(SHELL_BACK_TO_MENU);
    }
    for (int i = 0; i < 400 && (s->askedAt < 0 || static_cast<int>(s->trace.size()) <= s->askedAt); ++i)
        app->Frame();
    Framework::_saveGameToLaunch.clear();
    ASSERT_GE(s->askedAt, 0) << "the hook never came; the states: " << Folded(s->trace);
    ASSERT_GT(s->trace.size(), static_cast<size_t>(s->askedAt)) << "the states: " << Folded(s->trace);
    EXPECT_EQ(s->trace[static_cast<size_t>(s->askedAt)], c.ask)
        << "asked in the hook after " << Folded(std::vector<int>(s->trace.begin(), s->trace.begin() + s->askedAt))
        << "; the states: " << Folded(s->trace);
}

INSTANTIATE_TEST_SUITE_P(Hooks, ShellStateAskedInHook, ::testing::ValuesIn(kAskCases), AskName);
