// A nested-screen sprite registers its screen with the application, which steps it only
// while the sprite is shown in the primary screen's current cast.
#include "AppTestGame.h"
#include "foundation/Dimension.h"
#include "stage/Cast.h"
#include "stage/CastMemberAnimationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>

using namespace apptest;

namespace {

bool Registered(Framework* app, AnimationManager* m) {
    return std::find(app->secondaryManagers.begin(), app->secondaryManagers.end(), m) != app->secondaryManagers.end();
}

}  // namespace

TEST(NestedScreenRegistry, StartStopAndTheCurrentCast) {
    WriteFontsConfig();
    auto app = std::make_unique<TestGame>();
    ASSERT_TRUE(app->OnInit(0, nullptr));
    Cast* current = app->primaryManager->GetCast();

    auto* later = new CastMemberAnimationManager(app.get(), current, Dimension(30, 20), 10, 10, 3, false);
    AnimationManager* laterScreen = later->GetSecondaryAnim();
    EXPECT_FALSE(Registered(app.get(), laterScreen)) << "not started";
    later->StartAnimationManager();
    EXPECT_TRUE(Registered(app.get(), laterScreen));
    later->StopAnimationManager();
    EXPECT_FALSE(Registered(app.get(), laterScreen));

    auto* host = new CastMemberAnimationManager(app.get(), current, Dimension(30, 20), 50, 50, 3, true);
    AnimationManager* screen = host->GetSecondaryAnim();
    EXPECT_TRUE(Registered(app.get(), screen)) << "started at once";
    EXPECT_TRUE(app->InCurrentCast(screen));
    EXPECT_FALSE(app->AnimAllowedToRun(screen)) << "hidden until shown";
    host->Show();
    EXPECT_TRUE(app->AnimAllowedToRun(screen));

    // Two levels down, still in the current cast; a cast that is not shown stops it.
    auto* inner = new CastMemberAnimationManager(app.get(), screen->GetCast(), Dimension(10, 10), 1, 1, 1, true);
    inner->Show();
    EXPECT_TRUE(app->AnimAllowedToRun(inner->GetSecondaryAnim()));
    Cast* other = new Cast(app->primaryManager, app->primaryManager->GetFadeCanvas());
    host->SetCast(other);
    EXPECT_FALSE(app->InCurrentCast(screen));
    EXPECT_FALSE(app->InCurrentCast(inner->GetSecondaryAnim()));
    for (int i = 0; i < 6; ++i) app->DoIt();

    // A plain screen without host is never in the current cast.
    EXPECT_FALSE(app->InCurrentCast(app->primaryManager));
    EXPECT_FALSE(app->InCurrentCast(nullptr));

    // Deleting the sprite takes its screen off the list.
    delete host;
    EXPECT_FALSE(Registered(app.get(), screen));
    delete other;
    app->DoIt();
}

TEST(NestedScreenRegistry, ASpriteThatOutlivesItsApplicationLeavesItAlone) {
    WriteFontsConfig();
    auto* app = new TestGame;
    ASSERT_TRUE(app->OnInit(0, nullptr));
    // A cast the game keeps past its application, as a shell keeps its menu cast.
    Cast* board = new Cast(app->primaryManager, app->primaryManager->GetFadeCanvas());
    auto* host = new CastMemberAnimationManager(app, board, Dimension(30, 20), 10, 10, 3, true);
    delete app;  // as a game may, from the application's own hooks
    host->StopAnimationManager();
    host->StartAnimationManager();
    delete board;  // the sprite goes with it, and stops its screen
}

// The application goes and a new one is made in its very place, as the allocator may do:
// the sprite knows its own application is gone and leaves the new one alone.
TEST(NestedScreenRegistry, ASpriteLeavesANewApplicationAtTheSameAddressAlone) {
    WriteFontsConfig();
    auto* app = new TestGame;
    ASSERT_TRUE(app->OnInit(0, nullptr));
    Cast* board = new Cast(app->primaryManager, app->primaryManager->GetFadeCanvas());
    auto* host = new CastMemberAnimationManager(app, board, Dimension(30, 20), 10, 10, 3, false);
    AnimationManager* screen = host->GetSecondaryAnim();
    app->~TestGame();
    Framework* next = new (app) TestGame;
    ASSERT_TRUE(next->OnInit(0, nullptr));
    host->StartAnimationManager();
    EXPECT_FALSE(Registered(next, screen));
    host->StopAnimationManager();
    delete board;
    next->DoIt();
    delete static_cast<TestGame*>(next);
}
