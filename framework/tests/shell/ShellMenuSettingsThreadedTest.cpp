// The states that fade with the menu's settings, asked for by the game while the menu
// loading thread has built those settings but not yet said so: the main thread must not
// read them before the thread's flag (the thread sanitizer reports such a read). The
// loading thread is held by the game's own theme hook, which the thread calls just after
// it built the menu's settings; the hold uses relaxed atomics only, so that it orders
// nothing between the two threads.
#include "ShellGameFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace shelltest;

namespace {

std::atomic<bool> menuHeld{false};
std::atomic<bool> menuLetGo{false};

// A game whose theme hook holds the menu loading thread once the menu's settings exist.
class HeldThemeGame : public ShellGame {
public:
    ConfigFile* GetThemeConfig() override {
        AppScript* shell = held;
        if (std::this_thread::get_id() != mainThread && shell != nullptr && shell->_menuConfig != nullptr) {
            menuHeld.store(true, std::memory_order_relaxed);
            while (!menuLetGo.load(std::memory_order_relaxed)) SDL_Delay(1);
        }
        return ShellGame::GetThemeConfig();
    }
    std::atomic<AppScript*> held{nullptr};
};

class HeldMenuShell : public RecordingShell<> {
public:
    using RecordingShell<>::RecordingShell;
    // The thread is let go before the recording shell waits for it.
    ~HeldMenuShell() override { menuLetGo.store(true, std::memory_order_relaxed); }
};

class ShellMenuSettingsThreaded : public ShellTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        menuLetGo.store(true, std::memory_order_relaxed);
        ShellTest::TearDown();
    }
};

}  // namespace

TEST_P(ShellMenuSettingsThreaded, StateAskedForWhileTheMenuLoadsReadsNoUnfinishedSettings) {
    const int state = GetParam();
    menuHeld = false;
    menuLetGo = false;
    WriteGameSettings();
    auto game = std::make_unique<HeldThemeGame>();
    HeldThemeGame* held = game.get();
    app = std::move(game);
    ASSERT_TRUE(app->OnInit(0, nullptr));
    auto* shell = new HeldMenuShell(app.get(), app->clock);
    script.reset(shell);
    held->held = shell;
    app->primaryManager->SetScript(shell);
    for (int i = 0; i < 4000 && !menuHeld.load(std::memory_order_relaxed); ++i) {
        app->Frame();
        SDL_Delay(1);
    }
    ASSERT_TRUE(menuHeld.load(std::memory_order_relaxed)) << "the states: " << Folded(shell->trace);
    shell->trace.clear();
    shell->ChangeState(state);
    // Until the state has run only: the quit that follows it would wait for the held thread.
    for (int i = 0; i < 10 && std::find(shell->trace.begin(), shell->trace.end(), state) == shell->trace.end(); ++i)
        app->Frame();
    EXPECT_NE(std::find(shell->trace.begin(), shell->trace.end(), state), shell->trace.end())
        << "the states: " << Folded(shell->trace);
    menuLetGo.store(true, std::memory_order_relaxed);
    shell->WaitOnThreads();
    EXPECT_TRUE(shell->_menuResourcesLoaded);
}

INSTANTIATE_TEST_SUITE_P(States, ShellMenuSettingsThreaded,
                         ::testing::Values(SHELL_MENU_FADE_OUT, SHELL_BACK_TO_MENU, SHELL_QUIT_FADE),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const int s = info.param;
                             return std::string(s == SHELL_MENU_FADE_OUT  ? "MenuFadeOut"
                                                : s == SHELL_BACK_TO_MENU ? "BackToTheMenu"
                                                                          : "QuitFade");
                         });
