#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "app/LoadingThread.h"
#include "foundation/GameTime.h"
#include "stage/Script.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

// A script whose menu loading records the flag it was given.
class MenuScript : public Script {
public:
    MenuScript() : Script(&clock) {}
    bool LoadMenuResources(bool threaded) override {
        calls.fetch_add(1);
        lastThreaded.store(threaded);
        return true;
    }
    GameTime clock;
    std::atomic<int> calls{0};
    std::atomic<bool> lastThreaded{false};
};

// A game whose own loading hooks record their calls.
class LoadingGame : public Framework {
public:
    int LoadGameResources(bool threaded) override {
        gameCalls.fetch_add(1);
        gameThreaded.store(threaded);
        return -2;
    }
    int LoadOtherResources(int type, bool threaded) override {
        otherType.store(type);
        otherThreaded.store(threaded);
        return type + 1;
    }
    std::atomic<int> gameCalls{0};
    std::atomic<bool> gameThreaded{false};
    std::atomic<int> otherType{0};
    std::atomic<bool> otherThreaded{false};
};

// Waits for the body to finish; a generous bound turns a hang into a failure.
bool Finished(LoadingThread& t) {
    for (int i = 0; i < 10000 && t.IsRunning(); ++i) SDL_Delay(1);
    return !t.IsRunning();
}

void WriteSheet(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, 4, 4, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, 0x336699);
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

TEST(LoadingThreadThreaded, EachKindCallsItsHookOnTheThread) {
    LoadingGame game;
    MenuScript script;
    game.SetScript(&script);
    struct Case {
        int type;
        bool allowThreads;
        int result;
    } cases[] = {
        {LOADING_THREAD_MENU, true, 1},
        {LOADING_THREAD_GAME, true, -2},
        {100, true, 101},
        {250, true, 251},
        {50, true, 0},
        {0, true, 0},
        {-1, true, 0},
        // Loading threads disallowed: the thread still runs, but tells the script it is not threaded.
        {LOADING_THREAD_MENU, false, 1},
    };
    for (const Case& c : cases) {
        game.gameConfig->allowloadingthread = c.allowThreads;
        const int menuCalls = script.calls.load();
        const int gameCalls = game.gameCalls.load();
        game.otherType.store(0);
        LoadingThread t(&game, c.type, true, "unused", "unused");
        ASSERT_TRUE(Finished(t)) << c.type;
        EXPECT_EQ(t.GetReturnValue(), c.result) << c.type;
        EXPECT_TRUE(t.WasStarted());
        EXPECT_EQ(script.calls.load() - menuCalls, c.type == LOADING_THREAD_MENU ? 1 : 0) << c.type;
        EXPECT_EQ(game.gameCalls.load() - gameCalls, c.type == LOADING_THREAD_GAME ? 1 : 0) << c.type;
        EXPECT_EQ(game.otherType.load(), c.type >= 100 ? c.type : 0) << c.type;
        if (c.type == LOADING_THREAD_MENU) {
            EXPECT_EQ(script.lastThreaded.load(), c.allowThreads);
        }
        if (c.type == LOADING_THREAD_GAME) {
            EXPECT_TRUE(game.gameThreaded.load());
        }
        if (c.type >= 100) {
            EXPECT_TRUE(game.otherThreaded.load());
        }
    }
    game.SetScript(nullptr);
}

TEST(LoadingThreadThreaded, DefaultHooksFinishWithNothingToReport) {
    Framework app;  // no script, no game hooks
    for (int type : {1, 2, 100}) {
        LoadingThread t(&app, type, true, "", "");
        ASSERT_TRUE(Finished(t));
        EXPECT_EQ(t.GetReturnValue(), 0) << type;
    }
}

TEST(LoadingThreadThreaded, ImageSectionsLoadInOrder) {
    WriteFile("img/.keep", "");
    for (const char* name : {"a", "b", "c"}) WriteSheet(std::string("img/") + name + ".bmp");
    WriteFile("cfg/images.cfg", "[images]\na=img/a.bmp\n[level1]\nb=img/b.bmp\n[level2]\nc=img/c.bmp\n");
    Framework app;
    {
        LoadingThread one(&app, LOADING_THREAD_IMAGES, true, "level1", "");
        ASSERT_TRUE(Finished(one));
        EXPECT_EQ(one.GetReturnValue(), 1);
        EXPECT_NE(app.imageResources.GetAsset("b"), nullptr);
        EXPECT_EQ(app.imageResources.GetAsset("c"), nullptr);
    }
    LoadingThread both(&app, LOADING_THREAD_IMAGES, true, "images", "level2");
    ASSERT_TRUE(Finished(both));
    EXPECT_EQ(both.GetReturnValue(), 1);
    EXPECT_NE(app.imageResources.GetAsset("a"), nullptr);
    EXPECT_NE(app.imageResources.GetAsset("c"), nullptr);
}

// The pictures a thread loads go into the application's store, which the application
// takes with it: deleted while they load, it waits for the load's end. (The thread has
// no parent here, so that it may outlive the application.)
TEST(LoadingThreadThreaded, AnApplicationDeletedWhileItsPicturesLoadWaitsForTheLoad) {
    WriteFile("img/.keep", "");
    std::string list = "[images]\n[level1]\n";
    for (int i = 0; i < 60; ++i) {
        const std::string name = "p" + std::to_string(i);
        WriteSheet("img/" + name + ".bmp");
        list += name + "=img/" + name + ".bmp\n";
    }
    WriteFile("cfg/images.cfg", list);
    auto app = std::make_unique<Framework>();
    LoadingThread load(nullptr, LOADING_THREAD_IMAGES, true, "level1", "");
    for (int i = 0; i < 10000 && app->imageResources.GetAsset("p0") == nullptr; ++i) SDL_Delay(1);
    ASSERT_NE(app->imageResources.GetAsset("p0"), nullptr);
    ASSERT_EQ(app->imageResources.GetAsset("p59"), nullptr) << "the load is under way as the application goes";
    app.reset();
    EXPECT_FALSE(load.IsRunning());
}

TEST(LoadingThreadThreaded, WaitsForItsRelease) {
    LoadingGame game;
    LoadingThread t(&game, LOADING_THREAD_GAME, false, "", "");
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.WasStarted());
    EXPECT_EQ(game.gameCalls.load(), 0);
    t.StartLoading();
    EXPECT_TRUE(t.WasStarted());
    ASSERT_TRUE(Finished(t));
    EXPECT_EQ(game.gameCalls.load(), 1);
    EXPECT_EQ(t.GetReturnValue(), -2);
}

// A thread deleted before it was ever released ends without loading, instead of waiting
// for ever for a release that cannot come.
TEST(LoadingThreadThreaded, DeletedUnreleasedLoadsNothing) {
    LoadingGame game;
    auto t = std::make_unique<LoadingThread>(&game, LOADING_THREAD_GAME, false, "", "");
    t.reset();
    EXPECT_EQ(game.gameCalls.load(), 0);
}

}  // namespace
