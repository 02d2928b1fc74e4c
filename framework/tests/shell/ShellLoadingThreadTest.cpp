// A game's shell deleted while its menu loading thread runs the game's own hook: the safe
// way (WaitOnThreads first) ends cleanly, and the plain deletion stops on the assertion
// naming it.
#include "ShellGameFixtures.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

using namespace shelltest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

std::atomic<bool> hookEntered{false};
std::atomic<bool> hookEnded{false};
std::atomic<int> hookMs{0};

// A game's shell: its splash asks for the menu at once, and its menu loading takes time.
class SlowMenuShell : public AppScript {
public:
    using AppScript::AppScript;
    void CreateSplashObjects() override {
        AppScript::CreateSplashObjects();
        ChangeState(2, 10);
    }
    bool LoadMenuResources(bool yield) override {
        hookEntered.store(true);
        SDL_Delay(static_cast<Uint32>(hookMs.load()));
        hookEnded.store(true);
        return AppScript::LoadMenuResources(yield);
    }
};

class ShellLoadingThreaded : public ShellTest {
protected:
    // The shell under way, its menu hook entered on the loading thread.
    SlowMenuShell* StartLoading() {
        SlowMenuShell* shell = Start<SlowMenuShell>();
        for (int i = 0; i < 4000 && !hookEntered.load(); ++i) {
            app->Frame();
            SDL_Delay(1);
        }
        EXPECT_TRUE(hookEntered.load());
        return shell;
    }
};

TEST_F(ShellLoadingThreaded, WaitingOnTheThreadsFirstMakesTheDeletionSafe) {
    hookMs = 200;
    SlowMenuShell* shell = StartLoading();
    shell->WaitOnThreads();
    EXPECT_TRUE(hookEnded.load());
    script.reset();
}

TEST_F(ShellLoadingThreaded, DeletingTheShellUnderARunningHookStopsNamingTheSafeWay) {
    const ChildResult r = RunInChild(
        [this] {
            hookMs = 20000;
            StartLoading();
            script.reset();
        },
        30000);
    EXPECT_TRUE(!r.exited && r.status == SIGABRT) << r.err;
    EXPECT_NE(r.err.find("call WaitOnThreads() on the shell"), std::string::npos) << r.err;
}

}  // namespace
