// The loading threads at the end of a run. The end of Application::Execute ends every
// loading thread before the game gets its objects back; an application deleted while a
// loading hook of the game's still runs stops on the assertion naming the safe way.
#include "app/AppTestGame.h"
#include "app/LoadingThread.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>

using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

std::atomic<int> hookCalls{0};
std::atomic<bool> hookEntered{false};
std::atomic<bool> hookEnded{false};
std::atomic<int> hookMs{0};

// A game whose own loading hook takes its time.
class SlowLoadingGame : public apptest::TestGame {
public:
    int LoadGameResources(bool) override {
        hookCalls.fetch_add(1);
        hookEntered.store(true);
        SDL_Delay(static_cast<Uint32>(hookMs.load()));
        hookEnded.store(true);
        return 1;
    }
};

TEST(LoadingThreadEndThreaded, ExecuteEndsEveryLoadingThreadBeforeTheGameGetsItsObjectsBack) {
    apptest::WriteFontsConfig();
    hookMs = 300;
    auto* game = new SlowLoadingGame;
    LoadingThread* loading = nullptr;
    LoadingThread* neverReleased = nullptr;
    game->onFrame = [&](int pass) {
        if (pass != 1) return;
        loading = new LoadingThread(game, LOADING_THREAD_GAME, true, "", "");
        neverReleased = new LoadingThread(game, LOADING_THREAD_GAME, false, "", "");
        Application::Quit(0);
    };
    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    // The hook had the time it asked for; the thread never released loads nothing now.
    EXPECT_TRUE(hookEnded.load());
    EXPECT_EQ(hookCalls.load(), 1);
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->IsRunning());
    EXPECT_FALSE(neverReleased->IsRunning());
    neverReleased->StartLoading();
    delete neverReleased;
    EXPECT_EQ(hookCalls.load(), 1);
    // The game's objects are its own again: deleting them is safe (the threads first, as
    // they are the application's children).
    delete loading;
    delete game;
    SDL_Quit();
}

TEST(LoadingThreadEndThreaded, DeletingTheApplicationUnderARunningHookStopsNamingTheSafeWay) {
    const ChildResult r = RunInChild(
        [] {
            hookMs = 20000;
            auto* game = new SlowLoadingGame;
            auto* loading = new LoadingThread(game, LOADING_THREAD_GAME, true, "", "");
            while (!hookEntered.load()) SDL_Delay(1);
            delete game;
            delete loading;
        },
        30000);
    EXPECT_TRUE(!r.exited && r.status == SIGABRT) << r.err;
    EXPECT_NE(r.err.find("call WaitOnThreads() on the shell"), std::string::npos) << r.err;
}

}  // namespace
