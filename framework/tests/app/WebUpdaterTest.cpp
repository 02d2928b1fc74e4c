/*
 * Checks a web request that runs on a thread of its own: the constructor takes a mode, two texts
 * and optionally an exchange function, which the thread calls and whose Answer gives the
 * connection flag, the response and the error. The tests wait through Finished before they read
 * final results, and hold an exchange back with an atomic when they need to look at it half-way.
 * The later ones go through Framework, which keeps the current updater in webUpdater, replaces it
 * on a new request and deals with it when it is deleted itself.
 */
#include "app/Framework.h"
#include "app/Tracker.h"
#include "app/WebUpdater.h"
#include "foundation/Debug.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace tyvo::test;

namespace {

// Waits for the thread to end; a generous bound turns a hang into a failure.
bool Finished(WebUpdater* u) {
    // Up to 10000 sleeps of at least a millisecond, so about ten seconds or more before the test
    // fails.
    for (int i = 0; i < 10000 && u->IsRunning(); ++i) SDL_Delay(1);
    return !u->IsRunning();
}

TEST(WebUpdaterThreaded, LibraryExchangeEndsAtOnceWithNothingAndNoConnection) {
    Framework game;
    for (int mode : {0, 1, 3}) {
        WebUpdater u(&game, mode, "first", "second");
        ASSERT_TRUE(Finished(&u)) << mode;
        EXPECT_EQ(u.GetUpdaterResponse(), "") << mode;
        EXPECT_FALSE(u.IsConnected()) << mode;
        EXPECT_EQ(u.GetConnectionError(), "no network exchange: the library sends nothing") << mode;
        EXPECT_EQ(u.GetParent(), &game);
    }
}

TEST(WebUpdaterThreaded, ExchangeRunsOnTheThreadAndItsResponseIsKept) {
    Framework game;
    std::atomic<bool> onOtherThread{false};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::string seen;
    // seen is a plain string written on the other thread, so it is read only after Finished. The
    // texts must arrive as given, with %40 not turned into @.
    WebUpdater u(&game, 1, "a%40b", "c%40d", [&](int mode, const std::string& first, const std::string& second) {
        onOtherThread.store(std::this_thread::get_id() != mainThread);
        seen = std::to_string(mode) + "|" + first + "|" + second;
        return WebUpdater::Answer{true, "ood1.2", ""};
    });
    ASSERT_TRUE(Finished(&u));
    EXPECT_TRUE(onOtherThread.load());
    EXPECT_EQ(seen, "1|a%40b|c%40d");
    EXPECT_EQ(u.GetUpdaterResponse(), "ood1.2");
    EXPECT_TRUE(u.IsConnected());
    EXPECT_EQ(u.GetConnectionError(), "");
}

TEST(WebUpdaterThreaded, ConnectionStateIsReadOnlyOnceTheExchangeReturned) {
    Framework game;
    std::atomic<bool> release{false};
    WebUpdater u(&game, 0, "", "", [&](int, const std::string&, const std::string&) {
        while (!release.load()) SDL_Delay(1);
        return WebUpdater::Answer{false, "partial", "host unreachable"};
    });
    // The exchange is still held here, so the getters must show their starting values and nothing
    // of the answer.
    EXPECT_FALSE(u.IsConnected());
    EXPECT_EQ(u.GetConnectionError(), "");
    EXPECT_EQ(u.GetUpdaterResponse(), "");
    release.store(true);
    ASSERT_TRUE(Finished(&u));
    EXPECT_FALSE(u.IsConnected());
    EXPECT_EQ(u.GetConnectionError(), "host unreachable");
    EXPECT_EQ(u.GetUpdaterResponse(), "partial");
}

TEST(WebUpdaterThreaded, ANewRequestReplacesTheOldOnceItsThreadEnded) {
    Framework game;
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
    game.webUpdater = new WebUpdater(&game, 0, "", "", [&](int, const std::string&, const std::string&) {
        while (!release.load()) SDL_Delay(1);
        returned.store(true);
        return WebUpdater::Answer{true, "late", ""};
    });
    std::thread releaser([&] {
        // The delay lets CreateNewWebUpdater below meet a request that is still running. That call
        // has to wait until release is set, so the release must come from another thread.
        SDL_Delay(30);
        release.store(true);
    });
    game.CreateNewWebUpdater(3, "cmd=startgame", "");
    // The old request was deleted only after its exchange had returned.
    EXPECT_TRUE(returned.load());
    // Joined before the first ASSERT: one that failed would leave the test with a joinable thread,
    // whose destructor ends the program.
    releaser.join();
    ASSERT_NE(game.webUpdater, nullptr);
    EXPECT_EQ(game.webUpdater->GetMode(), 3);
    EXPECT_EQ(game.webUpdater->GetFirst(), "cmd=startgame");
    EXPECT_EQ(game.webUpdater->GetSecond(), "");
    ASSERT_TRUE(Finished(game.webUpdater));
    EXPECT_EQ(game.webUpdater->GetUpdaterResponse(), "");
}

TEST(WebUpdaterThreaded, TrackerQueryTravelsOnTheApplicationsUpdater) {
    Framework game;
    game.sessionId = 5;
    Debug::SetProductName("P");
    Debug::SetProductVersion("2");
    Tracker tracker(&game, nullptr);
    tracker.TrackerStartGame("v");
    ASSERT_NE(game.webUpdater, nullptr);
    EXPECT_EQ(game.webUpdater->GetMode(), 3);
    const std::string q = game.webUpdater->GetFirst();
    // The time comes from the real clock, so the query is compared only before and after it.
    EXPECT_EQ(q.rfind("cmd=startgame&id=0&session=5&time=", 0), 0u) << q;
    EXPECT_NE(q.find("&name=P&var=v&ver=2&api=1"), std::string::npos) << q;
    ASSERT_TRUE(Finished(game.webUpdater));
}

TEST(WebUpdaterThreaded, ShutDownDeletesAFinishedUpdaterQuietly) {
    WriteFile(SupportFolder() + "game.cfg", "[game]\nusedebugvar=1\n");
    Framework* game = new Framework;
    game->CreateNewWebUpdater(0, "", "");
    ASSERT_TRUE(Finished(game->webUpdater));
    delete game;
    EXPECT_EQ(DebugLog().find("Web Updater Did not Quit"), std::string::npos);
}

// Runs last in its process: the stuck exchange never returns.
TEST(WebUpdaterThreaded, ShutDownGivesAStuckUpdaterFiveSecondsThenLeavesIt) {
    WriteFile(SupportFolder() + "game.cfg", "[game]\nusedebugvar=1\n");
    Framework* game = new Framework;
    ASSERT_TRUE(game->Verbose());
    std::atomic<bool> entered{false};
    WebUpdater* stuck = new WebUpdater(game, 0, "", "", [&](int, const std::string&, const std::string&) {
        entered.store(true);
        for (;;) SDL_Delay(20);
        // Not reached; it gives the lambda its Answer return type. The loop uses no captured
        // variable, so the thread can go on once the test's locals are gone.
        return WebUpdater::Answer();
    });
    game->webUpdater = stuck;
    while (!entered.load()) SDL_Delay(1);
    const Uint32 t0 = SDL_GetTicks();
    delete game;
    EXPECT_GT(SDL_GetTicks() - t0, 5000u);
    EXPECT_NE(DebugLog().find("Web Updater Did not Quit Properly! Please check the readme.rtf for information "
                              "about disabling your personal firewall."),
              std::string::npos);
    // Not deleted: its thread still runs in it.
    EXPECT_TRUE(stuck->IsRunning());
}

}  // namespace
