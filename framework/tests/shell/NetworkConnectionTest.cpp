// The connection state of a network game: it waits for the menu layouts, shows the
// connecting dialog while the web updater runs, the connection-problem dialog when the
// updater did not connect, and tries again from that dialog's first button. The updater's
// exchange is the test's own, opened and answered by hand.
#include "ShellGameFixtures.h"
#include "media/SheetFixtures.h"

#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/DialogItem.h"
#include "stage/Cast.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>

using namespace shelltest;
using tyvo::test::DebugLog;

namespace {

// The answers the test hands out, one per request, each held until released.
struct Gate {
    std::atomic<bool> open{false};
    std::mutex lock;
    WebUpdater::Answer answer;
    int requests = 0;

    void Answer(bool connected, const std::string& response, const std::string& error) {
        {
            std::lock_guard<std::mutex> hold(lock);
            answer = WebUpdater::Answer{connected, response, error};
        }
        open.store(true);
    }
};

class NetGame : public ShellGame {
public:
    void CreateNewWebUpdater(int mode, std::string first, std::string second) override {
        if (libraryExchange) {
            ShellGame::CreateNewWebUpdater(mode, first, second);
            return;
        }
        delete webUpdater;
        ++gate.requests;
        gate.open.store(false);
        webUpdater = new WebUpdater(this, mode, first, second, [this](int, const std::string&, const std::string&) {
            while (!gate.open.load()) SDL_Delay(1);
            std::lock_guard<std::mutex> hold(gate.lock);
            return gate.answer;
        });
    }
    Gate gate;
    bool libraryExchange = false;
};

class NetShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    bool MultiplayerGame() override { return true; }
    void SetFullScreen(bool on) override {
        hooks.push_back(on ? "full" : "windowed");
        if (!on && onWindowed) onWindowed();
    }
    std::function<void()> onWindowed;
};

// Both connection dialogs: a frame, one line of text, a button with id 1 (retry) and, in
// the problem dialog, one with id 2 (quit).
const char kConnectionLayouts[] =
    "[connectdialog]\ncontrols=connctl\ntext=0\nminsize=200,100\n"
    "[connectproblemdialog]\ncontrols=probctl\ntext=0\nminsize=200,100\n"
    "[connctl]\na=bg\nb=quit\n"
    "[probctl]\na=bg\nb=retry\nc=quit\n"
    "[bg]\ntype=background\nimg=img/tile.bmp\nheaderheight=0\n"
    "[retry]\ntype=button\nimg=img/btn.png\nid=1\npos=20,60\npin=0\n"
    "[quit]\ntype=button\nimg=img/btn.png\nid=2\npos=120,60\npin=0\n";

class NetworkConnectionThreaded : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        tyvo::test::WriteSheet("img/btn.png", 4, 1, 40, 20);
        SDL_Surface* tile = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        SDL_FillRect(tile, nullptr, SDL_MapRGB(tile->format, 40, 80, 120));
        SDL_SaveBMP(tile, "img/tile.bmp");
        SDL_FreeSurface(tile);
        WriteMenu(kConnectionLayouts);
    }
    // The game with the updater the start-up check makes, and the network shell.
    NetShell* StartNet(bool libraryExchange) {
        WriteGameSettings("allowwebupdater=1\nusedebugvar=1\n");
        auto* game = new NetGame;
        game->libraryExchange = libraryExchange;
        app.reset(game);
        net = game;
        EXPECT_TRUE(app->OnInit(0, nullptr));
        auto* shell = new NetShell(app.get(), app->clock);
        script.reset(shell);
        app->primaryManager->SetScript(shell);
        return shell;
    }
    int Count(NetShell* shell, int state, size_t from = 0) {
        int n = 0;
        for (size_t i = from; i < shell->trace.size(); ++i) n += shell->trace[i] == state;
        return n;
    }
    // Frames until the condition holds (the updater's thread is given time to answer).
    template <class F>
    bool FramesUntil(F done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app->Frame();
            SDL_Delay(1);
        }
        return done();
    }
    // A press and release on the dialog's button, handed to the dialog as the screen
    // hands it the press it found inside it.
    void Press(CastMemberDialogResizable* d, int itemId) {
        for (int i = 0; i < 10; ++i) app->Frame();  // shown and faded in
        DialogItem* item = d->GetItemByID(itemId);
        ASSERT_NE(item, nullptr) << itemId;
        const int x = d->GetX() + item->GetX() + 20, y = d->GetY() + item->GetY() + 10;
        ASSERT_TRUE(d->Contains(x, y));
        d->MouseDown(x, y, 1);
        d->MouseUp(x, y, 1);
    }
    NetGame* net = nullptr;
};

}  // namespace

TEST_F(NetworkConnectionThreaded, ConnectingProblemRetryAndOnToTheMenu) {
    NetShell* shell = StartNet(false);
    shell->release = false;  // the menu layouts are still being built
    ASSERT_TRUE(RunUntil(shell, 7));
    ASSERT_EQ(net->gate.requests, 1);

    // Without the menu layouts there is nothing to lay the dialog out from: the state
    // waits, polling every 50 ms, and never leaves.
    const size_t waitFrom = shell->trace.size() - 1;
    const uint32_t t0 = app->clock->now;
    for (int i = 0; i < 8; ++i) app->Frame(25);
    EXPECT_EQ(shell->_connectDialog, nullptr);
    EXPECT_EQ(Count(shell, 7, waitFrom), 1 + static_cast<int>((app->clock->now - t0) / 50));
    EXPECT_EQ(Count(shell, 8), 0);

    // Layouts built, updater still running: the connecting dialog, polled every 100 ms.
    shell->release = true;
    ASSERT_TRUE(FramesUntil([&] { return shell->_connectDialog != nullptr; }));
    auto* connecting = dynamic_cast<CastMemberDialogResizable*>(shell->_connectDialog);
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(connecting->GetID(), 62);
    EXPECT_EQ(connecting->GetName(), "connectDialog");
    EXPECT_TRUE(connecting->IsVisible());
    EXPECT_EQ(shell->GetMenuCast()->GetDialog(), connecting);
    EXPECT_TRUE(app->primaryManager->MasterInput());
    const size_t pollFrom = shell->trace.size();
    const uint32_t t1 = app->clock->now;
    for (int i = 0; i < 20; ++i) app->Frame(50);
    EXPECT_EQ(Count(shell, 7, pollFrom), static_cast<int>((app->clock->now - t1) / 100));
    EXPECT_EQ(shell->_connectDialog, connecting);  // shown once, not rebuilt
    EXPECT_EQ(Count(shell, 8), 0);

    // No connection: the problem dialog in place of the connecting one, and the reason in
    // the log.
    net->gate.Answer(false, "", "host unreachable");
    ASSERT_TRUE(FramesUntil([&] { return shell->_connectProblemDialog != nullptr; }));
    EXPECT_EQ(app->webUpdater, nullptr);
    EXPECT_FALSE(shell->_connected);
    EXPECT_EQ(shell->_connectDialog, nullptr);
    auto* problem = dynamic_cast<CastMemberDialogResizable*>(shell->_connectProblemDialog);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->GetID(), 63);
    EXPECT_EQ(problem->GetName(), "connectProblemDialog");
    EXPECT_TRUE(problem->IsVisible());
    EXPECT_EQ(shell->GetMenuCast()->GetDialog(), problem);
    EXPECT_EQ(shell->hooks.back(), "windowed");
    EXPECT_NE(DebugLog().find("NETWORK CONNECTION FAILURE = host unreachable\n"), std::string::npos) << DebugLog();
    for (int i = 0; i < 20; ++i) app->Frame();
    EXPECT_EQ(Count(shell, 8), 0);  // it waits for the player

    // The first button asks again: a new request and, 100 ms later, the connecting dialog.
    Press(problem, 1);
    EXPECT_EQ(net->gate.requests, 2);
    ASSERT_NE(app->webUpdater, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return shell->_connectDialog != nullptr; }));
    EXPECT_TRUE(shell->_connectDialog->IsVisible());

    // Connected this time: both dialogs go, the splash fades out and the menu follows.
    net->gate.Answer(true, "news*Hello*", "");
    ASSERT_TRUE(RunUntil(shell, 11));
    EXPECT_TRUE(shell->_connected);
    EXPECT_EQ(shell->_connectDialog, nullptr);
    EXPECT_EQ(shell->_connectProblemDialog, nullptr);
    EXPECT_EQ(shell->_updaterResponse, "news*Hello*");
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,7,8,9,10,11");
    EXPECT_EQ(shell->GetMenuCast()->GetDialog(), nullptr);
}

TEST_F(NetworkConnectionThreaded, LibraryExchangeNeverConnectsAndSaysWhy) {
    NetShell* shell = StartNet(true);
    ASSERT_TRUE(FramesUntil([&] { return shell->_connectProblemDialog != nullptr; }));
    EXPECT_NE(DebugLog().find("NETWORK CONNECTION FAILURE = no network exchange: the library sends nothing\n"),
              std::string::npos)
        << DebugLog();
    // The second button quits.
    Press(dynamic_cast<CastMemberDialogResizable*>(shell->_connectProblemDialog), 2);
    ASSERT_TRUE(RunUntil(shell, 23));
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,7,21,22,23");
}

// Leaving full screen on a failed connection is a step of the shell's: a game that ends
// the screen there stops at the assertion naming it, before the shell goes on to lay the
// problem dialog on that screen.
TEST_F(NetworkConnectionThreaded, SetFullScreenOnAFailedConnectionMustNotEndTheScreen) {
    EXPECT_DEATH(
        {
            NetShell* shell = StartNet(true);
            shell->onWindowed = [this] { delete app->primaryManager; };
            (void)FramesUntil([&] { return shell->_connectProblemDialog != nullptr; });
        },
        "failed assertion.*SetFullScreen deleted the shell or its screen.*end the game later");
}
