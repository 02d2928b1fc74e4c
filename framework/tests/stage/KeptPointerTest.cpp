// Pointers a game keeps to members, casts and dialogs after the screen they were made for
// is gone: each row is one short program written the way a game would write it, and every
// one of them must end without touching freed memory (ASan watches) and without a leak.
#include "StageFixtures.h"

#include "dialogs/CastMemberDialog.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <ostream>
#include <string>

using namespace stagetest;

namespace {

class KeptPointerTest;

struct Order {
    const char* name;
    std::function<void(KeptPointerTest&)> run;
};

// The row's name in the test's output.
void PrintTo(const Order& row, std::ostream* os) { *os << row.name; }

// The fixture's screen (mgr) stays; a second screen, `doomed`, is the one a row deletes.
class KeptPointerTest : public ScreenTest, public ::testing::WithParamInterface<Order> {
public:
    using ScreenTest::cast;
    using ScreenTest::mgr;
    using ScreenTest::Pixel;
    void SetUp() override {
        ScreenTest::SetUp();
        doomedClock = new FakeClock;
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 400, 300, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        doomed = new AnimationManager(nullptr, surface, false, false, doomedClock);
    }
    void TearDown() override {
        delete doomed;
        ScreenTest::TearDown();
    }
    void DeleteDoomed() {
        delete doomed;
        doomed = nullptr;
    }
    // One frame of both screens (while the doomed one lives).
    void Frames(uint32_t t) {
        if (doomed != nullptr) {
            doomedClock->now = t;
            doomed->DoIt();
            doomed->Render();
        }
        Frame(t);
    }
    // A member of the doomed screen's own cast, taken out of it by the game.
    Probe* Removed(bool quiet) {
        auto* m = new Probe(doomed->GetCast(), 10, 10, 20, 20, 1, Color(255, 0, 0, 255), "kept");
        Frames(10);
        doomed->GetCast()->Remove(m, quiet);
        return m;
    }

    AnimationManager* doomed = nullptr;
    FakeClock* doomedClock = nullptr;
};

TEST_P(KeptPointerTest, EndsWithoutAMemoryError) { GetParam().run(*this); }

// A member that the game took out of a cast with Cast::Remove and kept; then the screen
// (with its cast) goes, and the game goes on using the member.
const Order kRemovedMembers[] = {
    {"QuietlyRemovedMemberMoved",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(true);
         t.DeleteDoomed();
         m->Move(30, 30, true);
         EXPECT_EQ(m->GetCast(), nullptr);
         delete m;
     }},
    {"RemovedMemberMoved",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(false);
         t.DeleteDoomed();  // the removal cycle ends with the cast
         m->Move(30, 30, true);
         delete m;
     }},
    {"RemovedMemberMovedAfterItWasTold",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(false);
         t.Frames(20);
         t.DeleteDoomed();
         m->Move(30, 30, true);
         delete m;
     }},
    {"RemovedMemberJoinsAnotherScreen",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(true);
         t.DeleteDoomed();
         m->SetCast(t.cast);
         t.Frames(20);
         EXPECT_EQ(m->GetCast(), t.cast);
         EXPECT_EQ(m->GetAnimationManager(), t.mgr);
         EXPECT_TRUE(SameRGB(t.Pixel(15, 15), Color(255, 0, 0, 255)));
     }},
    {"RemovedMemberAddedToAnotherCast",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(false);
         t.DeleteDoomed();
         t.cast->Add(m);
         t.Frames(20);
         EXPECT_TRUE(t.cast->Contains(m));
         EXPECT_EQ(m->GetCast(), t.cast);
         delete m;  // the cast that took it in must hear of it
         t.Frames(30);
         EXPECT_EQ(t.cast->Size(), 0);
     }},
    {"RemovedMemberForcedOnScreen",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(true);
         t.DeleteDoomed();
         m->Move(-15, -15, false);
         m->ForceOnScreen(true);
         delete m;
     }},
    {"RemovedMemberDeleted",
     [](KeptPointerTest& t) {
         Probe* m = t.Removed(true);
         t.DeleteDoomed();
         delete m;
     }},
};

// A cast made for one screen and shown on another.
const Order kForeignCasts[] = {
    {"CastShownElsewhereDeleted",
     [](KeptPointerTest& t) {
         Cast* shown = new Cast(t.doomed, t.doomed->GetFadeCanvas());
         new Probe(shown, 10, 10, 20, 20, 1);
         t.mgr->SetCast(shown);
         t.Frames(10);
         ASSERT_EQ(t.mgr->GetCast(), shown);
         delete shown;
         EXPECT_EQ(t.mgr->GetCast(), nullptr);
         t.Frames(20);
     }},
    {"CastShownElsewherePendingWhenDeleted",
     [](KeptPointerTest& t) {
         Cast* shown = new Cast(t.doomed, t.doomed->GetFadeCanvas());
         t.mgr->SetCast(shown);
         delete shown;
         t.Frames(10);
         EXPECT_NE(t.mgr->GetCast(), shown);
     }},
    {"CastShownElsewhereOutlivesItsScreenThenGoes",
     [](KeptPointerTest& t) {
         Cast* shown = new Cast(t.doomed, nullptr);
         new Probe(shown, 10, 10, 20, 20, 1);
         t.mgr->SetCast(shown);
         t.Frames(10);
         t.DeleteDoomed();
         t.Frames(20);
         EXPECT_TRUE(SameRGB(t.Pixel(15, 15), Color(255, 0, 0, 255)));
         delete shown;
         t.Frames(30);
     }},
};

// A dialog in a cast the game owns, made on a screen that goes before it.
CastMemberDialog* DialogOnDoomed(KeptPointerTest& t, Cast*& owned) {
    owned = new Cast(t.doomed, nullptr);
    auto* d = new CastMemberDialog(owned, 3, nullptr, nullptr);
    d->SetDimensions(200, 100);
    return d;
}

const Order kDialogs[] = {
    {"DialogCentredAfterItsScreenGoes",
     [](KeptPointerTest& t) {
         Cast* owned = nullptr;
         CastMemberDialog* d = DialogOnDoomed(t, owned);
         t.DeleteDoomed();
         d->Center();
         delete owned;
     }},
    {"DialogShownAfterItsScreenGoes",
     [](KeptPointerTest& t) {
         Cast* owned = nullptr;
         CastMemberDialog* d = DialogOnDoomed(t, owned);
         t.DeleteDoomed();
         d->Show(0, 0, 10, 10, false);
         EXPECT_EQ(d->GetCast(), owned);
         delete owned;
     }},
    {"DialogMovedToAnotherScreenOutlivesItsOwn",
     [](KeptPointerTest& t) {
         Cast* owned = nullptr;
         CastMemberDialog* d = DialogOnDoomed(t, owned);
         d->SetCast(t.cast);
         t.DeleteDoomed();
         t.Frames(10);
         t.Frames(20);
         d->Center();  // now on the screen it lives on
         EXPECT_EQ(d->GetX(), 300);
         EXPECT_EQ(d->GetY(), 250);
         delete owned;
     }},
};

std::string RowName(const ::testing::TestParamInfo<Order>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(RemovedMembers, KeptPointerTest, ::testing::ValuesIn(kRemovedMembers), RowName);
INSTANTIATE_TEST_SUITE_P(ForeignCasts, KeptPointerTest, ::testing::ValuesIn(kForeignCasts), RowName);
INSTANTIATE_TEST_SUITE_P(Dialogs, KeptPointerTest, ::testing::ValuesIn(kDialogs), RowName);

}  // namespace
