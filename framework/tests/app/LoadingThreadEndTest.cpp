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

// A game whose own loading hook (kind 100) makes, waits on and deletes loading threads of
// its own (kind 101) while the end of the run waits for every loading thread.
enum class Made {
    InHookAfterQuit,   // the end of the run meets it only after the hook
    InHookBeforeQuit,  // the end of the run finds it, waits for the hook, and meets it deleted
    ByTheGameFirst,    // made before the hook's own thread: the end of the run holds it as the hook deletes it
};
struct OwnThreadsCase {
    const char* name;
    Made made;
    int innerMs;  // how long the inner hook takes
};

std::atomic<bool> quitAsked{false};
std::atomic<int> innerCalls{0};

class OwnThreadsGame : public apptest::TestGame {
public:
    int LoadOtherResources(int type, bool) override {
        if (type == 101) {
            innerCalls.fetch_add(1);
            SDL_Delay(static_cast<Uint32>(innerMs));
            return 1;
        }
        if (made == Made::InHookBeforeQuit) inner = new LoadingThread(this, 101, true, "", "");
        madeOwn.store(true);
        while (!quitAsked.load()) SDL_Delay(1);
        SDL_Delay(30);  // the end of the run is waiting by now
        LoadingThread* own = inner != nullptr ? inner : new LoadingThread(this, 101, true, "", "");
        while (own->IsRunning()) SDL_Delay(1);
        delete own;
        ownDeleted.store(true);
        return 1;
    }
    LoadingThread* inner = nullptr;
    Made made = Made::InHookAfterQuit;
    int innerMs = 0;
    std::atomic<bool> madeOwn{false};
    std::atomic<bool> ownDeleted{false};
};

TEST(LoadingThreadEndThreaded, AHookMakesWaitsOnAndDeletesItsOwnThreadsWhileTheRunEnds) {
    apptest::WriteFontsConfig();
    const OwnThreadsCase cases[] = {
        {"made in the hook after the quit", Made::InHookAfterQuit, 0},
        {"made in the hook after the quit, slow", Made::InHookAfterQuit, 200},
        {"made in the hook before the quit", Made::InHookBeforeQuit, 200},
        {"made by the game first, quick", Made::ByTheGameFirst, 0},
        {"made by the game first, slow", Made::ByTheGameFirst, 200},
    };
    for (const OwnThreadsCase& c : cases) {
        SCOPED_TRACE(c.name);
        quitAsked = false;
        innerCalls = 0;
        auto* game = new OwnThreadsGame;
        game->made = c.made;
        game->innerMs = c.innerMs;
        LoadingThread* outer = nullptr;
        game->onFrame = [&](int pass) {
            if (pass != 1) return;
            if (c.made == Made::ByTheGameFirst) game->inner = new LoadingThread(game, 101, true, "", "");
            outer = new LoadingThread(game, 100, true, "", "");
            while (!game->madeOwn.load()) SDL_Delay(1);
            Application::Quit(0);
            quitAsked = true;
        };
        EXPECT_EQ(Application::Execute(0, nullptr), 0);
        EXPECT_TRUE(game->ownDeleted.load());
        EXPECT_EQ(innerCalls.load(), 1);
        ASSERT_NE(outer, nullptr);
        EXPECT_FALSE(outer->IsRunning());
        delete outer;
        delete game;
        SDL_Quit();
    }
}

}  // namespace
