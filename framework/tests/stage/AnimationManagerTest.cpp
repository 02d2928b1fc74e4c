#include "StageFixtures.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "media/SDL_VideoWrapper.h"
#include "support/FrameOracle.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>

using namespace stagetest;

namespace {

std::vector<Rectangle> Merge(std::vector<Rectangle> in) {
    std::vector<Rectangle*> list;
    for (const Rectangle& r : in) list.push_back(new Rectangle(r));
    AnimationManager::MergeDirtyRects(list);
    std::vector<Rectangle> out;
    for (Rectangle* r : list) {
        out.push_back(*r);
        delete r;
    }
    return out;
}

// A windowed primary screen.
class ManagerTest : public ScreenTest {};

class FullScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        fullScreen = true;
        SDL_VideoWrapper::_desiredScreenX = 800;
        SDL_VideoWrapper::_desiredScreenY = 600;
        ScreenTest::SetUp();
    }
};

// A screen whose frames each count whether the whole surface was repainted.
bool WholeScreenDirty(AnimationManager* m) {
    Canvas* pc = m->GetPaintCanvas();
    for (Rectangle* r : *pc->GetDirtyRects())
        if (r != nullptr && *r == Rectangle(0, 0, 800, 600)) return true;
    return false;
}

// A second screen beside the fixture's (a picture-in-picture), 200 x 150, on a clock of
// its own, with a frame oracle on each screen. Frame runs both in the application's order:
// both screens' logic, then both renders, the second screen first; *now moves both clocks.
struct SecondScreen {
    SecondScreen(AnimationManager* first, FakeClock* firstClock, uint32_t* now)
        : first(first), firstClock(firstClock), now(now), clock(new FakeClock),
          surface(SDL_CreateRGBSurface(SDL_SWSURFACE, 200, 150, 32, 0xFF0000, 0xFF00, 0xFF, 0)),
          screen(std::make_unique<AnimationManager>(nullptr, surface, false, false, clock)),
          mine(first), theirs(screen.get()) {
        for (tyvo::test::FrameOracle* o : {&mine, &theirs}) o->CheckProgress(false);
    }
    void Frame() {
        clock->now = firstClock->now = (*now += 100);
        screen->DoIt();
        first->DoIt();
        screen->Render();
        first->Render();
    }
    AnimationManager* first;
    FakeClock* firstClock;
    uint32_t* now;
    FakeClock* clock;  // the screen's own
    SDL_Surface* surface;
    std::unique_ptr<AnimationManager> screen;
    tyvo::test::FrameOracle mine, theirs;  // the first screen's and this one's
};

}  // namespace

TEST(DirtyRectMerge, MergesUntilNoRectanglesTouch) {
    struct Case {
        const char* label;
        std::vector<Rectangle> in, out;
    } cases[] = {
        {"touching", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"chain", {{0, 0, 10, 10}, {100, 0, 10, 10}, {9, 0, 92, 5}}, {{0, 0, 110, 10}}},
        {"disjoint", {{50, 50, 5, 5}, {0, 0, 5, 5}, {20, 20, 5, 5}}, {{50, 50, 5, 5}, {0, 0, 5, 5}, {20, 20, 5, 5}}},
        {"contained", {{0, 0, 5, 5}, {0, 0, 50, 50}}, {{0, 0, 50, 50}}},
        // The first rectangle of a group keeps its place; a later union can reach back.
        {"first keeps place", {{300, 0, 5, 5}, {0, 0, 10, 10}, {200, 0, 10, 10}, {9, 0, 192, 3}},
         {{300, 0, 5, 5}, {0, 0, 210, 10}}},
        {"one", {{1, 1, 1, 1}}, {{1, 1, 1, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Merge(c.in), c.out) << c.label;
}

TEST_F(ManagerTest, MembersArePaintedBackToFrontOverTheirDirtyAreas) {
    new Probe(cast, 100, 100, 50, 50, 5, Color(255, 0, 0, 255), "red");
    new Probe(cast, 120, 120, 50, 50, 1, Color(0, 0, 255, 255), "blue");
    Frame(10);
    EXPECT_TRUE(SameRGB(Pixel(105, 105), Color(255, 0, 0)));
    EXPECT_TRUE(SameRGB(Pixel(130, 130), Color(0, 0, 255)));  // nearer the viewer
    EXPECT_TRUE(SameRGB(Pixel(10, 10), Color(0, 0, 0)));
}

TEST_F(ManagerTest, MovingMemberRepaintsOldAndNewPlaces) {
    Probe* p = new Probe(cast, 0, 0, 20, 20, 1, Color(0, 255, 0, 255), "g");
    Probe* under = new Probe(cast, 0, 0, 100, 100, 9, Color(40, 40, 40, 255), "under");
    Frame(10);
    p->Move(200, 200, false);
    Frame(20);
    EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(40, 40, 40)));  // the member under shows again
    EXPECT_TRUE(SameRGB(Pixel(205, 205), Color(0, 255, 0)));
    (void)under;
}

TEST_F(ManagerTest, RepaintAllRefusesFurtherRectanglesUntilRenderEnds) {
    Frame(10);
    mgr->RepaintAll();
    Rectangle* r = new Rectangle(1, 1, 5, 5);
    EXPECT_FALSE(mgr->AddDirtyRect(r));
    delete r;
    mgr->Render();
    r = new Rectangle(1, 1, 5, 5);
    EXPECT_TRUE(mgr->AddDirtyRect(r));
    mgr->ClearDirtyRects();
}

TEST_F(ManagerTest, WindowedRepaintAllLastsOneFrame) {
    Frame(10);
    mgr->RepaintAll();
    mgr->DoIt();
    EXPECT_TRUE(WholeScreenDirty(mgr));
    mgr->Render();
    mgr->DoIt();
    EXPECT_FALSE(WholeScreenDirty(mgr));
    mgr->Render();
}

TEST_F(FullScreenTest, FullScreenRepaintAllLastsExactlyThreeFrames) {
    Frame(10);
    Frame(20);
    Frame(30);
    Frame(40);  // the construction's repaints are over
    mgr->DoIt();
    ASSERT_FALSE(WholeScreenDirty(mgr));
    mgr->Render();
    mgr->RepaintAll();
    std::vector<bool> whole;
    for (int i = 0; i < 5; ++i) {
        mgr->DoIt();
        whole.push_back(WholeScreenDirty(mgr));
        mgr->Render();
    }
    EXPECT_EQ(whole, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(FullScreenTest, DoubleBufferedFramesGoThroughTheBufferAndPaintTwice) {
    Probe* p = new Probe(cast, 0, 0, 20, 20, 1, Color(0, 255, 0, 255), "g");
    for (int t = 10; t <= 60; t += 10) Frame(t);
    Canvas* buffer = mgr->GetPaintCanvas();
    ASSERT_NE(buffer, mgr);
    EXPECT_EQ(buffer->GetName(), "_screenBuffer");
    p->Move(300, 300, false);
    std::vector<int> paints;
    for (int t = 70; t <= 100; t += 10) {
        int before = p->paints;
        Frame(t);
        paints.push_back(p->paints - before);
    }
    EXPECT_EQ(paints, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(SameRGB(Pixel(305, 305), Color(0, 255, 0)));  // copied to the screen
    mgr->SetDoubleBuffered(false);
    Frame(110);
    EXPECT_EQ(mgr->GetPaintCanvas(), mgr);  // the buffer is gone outside its mode
    p->Move(100, 100, false);
    paints.clear();
    for (int t = 120; t <= 140; t += 10) {
        int before = p->paints;
        Frame(t);
        paints.push_back(p->paints - before);
    }
    EXPECT_EQ(paints, (std::vector<int>{1, 0, 0}));
}

TEST_F(ManagerTest, TheFirstDoubleBufferedFullScreenFramePaintsAndPresentsTheWholeScreen) {
    // A screen of its own, without an application object: nothing else touches the paint
    // canvas while the mode switches.
    new Probe(cast, 0, 0, 20, 20, 1, Color(0, 0, 255, 255), "b");
    mgr->SetVideoMemThreshold(0);
    Frame(10);
    mgr->SetScreenMode(true);
    Frame(20);  // the switch, at the end of this frame
    ASSERT_TRUE(mgr->IsFullScreen());
    ASSERT_TRUE(mgr->GetDoubleBuffered());
    // Each of the next frames presents the whole screen, so both pages of the flip get
    // the picture, beginning with the very first.
    std::vector<bool> whole;
    for (uint32_t t = 30; t <= 50; t += 10) {
        clock->now = t;
        mgr->DoIt();
        ASSERT_NE(mgr->GetPaintCanvas(), mgr);
        whole.push_back(WholeScreenDirty(mgr));
        mgr->Render();
        if (t == 30) {
            EXPECT_TRUE(SameRGB(Pixel(5, 5), Color(0, 0, 255))) << "the first frame shows the screen";
        }
    }
    EXPECT_EQ(whole, (std::vector<bool>{true, true, true}));
}

TEST_F(ManagerTest, CastSwapHappensAtTheNextFrame) {
    Cast other(mgr, mgr->GetFadeCanvas());
    Probe* mine = new Probe(cast, 0, 0, 10, 10, 1, Color(), "mine");
    Probe* theirs = new Probe(&other, 0, 0, 10, 10, 1, Color(), "theirs");
    mgr->SetCast(&other);
    EXPECT_EQ(mgr->GetCast(), cast);
    Frame(10);
    EXPECT_EQ(mgr->GetCast(), &other);
    EXPECT_EQ(theirs->animates, 1);
    EXPECT_EQ(mine->animates, 0);
    mgr->SetCast(nullptr);
    Frame(20);
    EXPECT_EQ(mgr->GetCast(), &other);
    mgr->SetCast(cast);
    Frame(30);
    EXPECT_EQ(mine->animates, 1);
    EXPECT_EQ(mine->lastNow, 30u);
}

TEST_F(ManagerTest, NestedScreenWaitsForFourFramesOfItsHolder) {
    Probe* host = new Probe(cast, 0, 0, 10, 10, 1, Color(), "host");
    SDL_Surface* s = SDL_CreateRGBSurface(0, 40, 40, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    FakeClock* nestedClock = new FakeClock;
    AnimationManager nested(nullptr, s, false, false, nestedClock);
    nested.SetHostMember(host);
    Probe* inner = new Probe(nested.GetCast(), 0, 0, 10, 10, 1, Color(), "inner");
    for (int i = 1; i <= 5; ++i) {
        Frame(i * 10);
        nested.DoIt();
        nested.Render();
        EXPECT_EQ(inner->animates, i <= 3 ? 0 : i - 3) << i;
    }
}

// A cast the game shows on a second screen as well (a picture-in-picture handed the cast
// of the screen it sits on): whatever changes in it shows on both screens, whichever of
// them paints first. The frames run in the application's order: both screens' logic, then
// both renders, the second screen first. A windowed game paints on one page (the cast
// forgets its changes once a screen took them); in full screen it keeps them a frame more.
TEST_F(ManagerTest, AChangeInACastShownOnTwoScreensShowsOnBoth) {
    const Color red(255, 0, 0, 255), green(0, 255, 0, 255), black(0, 0, 0, 255);
    struct Row {
        const char* name;
        std::function<void(Probe*)> change;
        int x;  // where the probe stands after the change (-1: nowhere)
        bool green;
    } rows[] = {
        {"its picture changed", [&](Probe* p) { p->colour = green, p->Repaint(); }, 10, true},
        {"moved", [](Probe* p) { p->Move(60, 10, true); }, 60, false},
        {"hidden", [](Probe* p) { p->Hide(); }, -1, false},
    };
    uint32_t t = 0;
    for (const bool twoPages : {false, true})
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (twoPages ? ", two pages" : ", one page"));
        mgr->SetDoubleBuffered(twoPages);
        Probe* shared = new Probe(cast, 10, 10, 40, 40, 5, red, "shared");
        auto other = std::make_unique<SecondScreen>(mgr, clock, &t);
        other->screen->SetDoubleBuffered(twoPages);
        other->screen->SetCast(cast);
        other->Frame();
        ASSERT_EQ(other->screen->GetCast(), cast);
        other->Frame();
        row.change(shared);
        other->Frame();
        EXPECT_EQ(other->mine.Check(), "") << "this screen";
        EXPECT_EQ(other->theirs.Check(), "") << "the second screen";
        const Color at = row.green ? green : red;
        for (SDL_Surface* s : {SDL_GetVideoSurface(), other->surface}) {
            EXPECT_TRUE(SameRGB(Canvas::GetPixel(s, 30, 30), row.x == 10 ? at : black)) << "where it stood";
            if (row.x > 10) {
                EXPECT_TRUE(SameRGB(Canvas::GetPixel(s, row.x + 30, 30), at)) << "where it went";
            }
        }
        // The second screen goes: a change shows here as it did before.
        other.reset();
        tyvo::test::FrameOracle mine(mgr);
        mine.CheckProgress(false);
        cast->SafeDelete(shared);
        Frame(t += 100);
        EXPECT_EQ(mine.Check(), "");
        EXPECT_TRUE(SameRGB(Pixel(30, 30), black));
    }
}

// A screen's casts share its fade overlay (a game's menu and board, say). With the board
// shown here and the menu on a second screen, each screen fades on its own: a fade of the
// second screen leaves this one's fade as it was, in what this screen paints afterwards.
TEST_F(ManagerTest, TwoCastsOfOneScreenFadedOnTwoScreensEachKeepTheirOwnFade) {
    Cast* menu = new Cast(mgr, mgr->GetFadeCanvas());
    Probe* board = new Probe(cast, 10, 10, 40, 40, 5, Color(255, 0, 0, 255), "board");
    new Probe(menu, 10, 10, 40, 40, 5, Color(0, 0, 255, 255), "menu");
    uint32_t t = 0;
    auto other = std::make_unique<SecondScreen>(mgr, clock, &t);
    other->screen->SetCast(menu);
    other->Frame();
    mgr->SetMasterAlpha(165);
    other->Frame();
    other->screen->SetMasterAlpha(210);
    other->Frame();
    board->Repaint();  // this screen paints the board again, under its own fade
    other->Frame();
    EXPECT_EQ(other->mine.Check(), "") << "this screen";
    EXPECT_EQ(other->theirs.Check(), "") << "the second screen";
    EXPECT_TRUE(SameRGB(Pixel(30, 30), Color(165, 0, 0), 2)) << "this screen's board";
    EXPECT_TRUE(SameRGB(Canvas::GetPixel(other->surface, 30, 30), Color(0, 0, 210), 2)) << "the menu on the second screen";
    other.reset();
    delete menu;
}

TEST_F(ManagerTest, FadeOverlaySitsBetweenBackAndFrontMembers) {
    new Probe(cast, 0, 0, 100, 100, 5, Color(255, 0, 0, 255), "back");
    new Probe(cast, 200, 0, 100, 100, -5, Color(0, 0, 255, 255), "front");
    cast->GetCastMembers()->back()->AllowNegativePriority(true);
    Frame(10);
    mgr->SetMasterAlpha(0);
    Frame(20);
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(0, 0, 0)));
    EXPECT_TRUE(SameRGB(Pixel(250, 50), Color(0, 0, 255)));
    mgr->SetMasterAlpha(128);
    Frame(30);
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(128, 0, 0), 2));
    mgr->SetMasterAlpha(300);  // clamped: the overlay goes off
    EXPECT_EQ(mgr->GetMasterAlpha(), 255);
    EXPECT_FALSE(cast->OverlayOn());
    Frame(40);
    EXPECT_TRUE(SameRGB(Pixel(50, 50), Color(255, 0, 0)));
    cast->AdjustAlpha(-40);  // no wrap-around to a nearly clear overlay
    EXPECT_EQ(cast->GetAlpha(), 0);
}

// A fade overlay whose picture SDL could not make (a screen size from a player's settings
// beyond what SDL makes) fades nothing and crashes nothing.
TEST_F(ManagerTest, FadeOverlayWithoutPictureIsNoCrash) {
    Canvas empty(static_cast<SDL_Surface*>(nullptr));
    Cast* bare = new Cast(mgr, &empty);
    for (int alpha : {128, 0, 255, 40}) {
        bare->AdjustAlpha(alpha);
        EXPECT_EQ(bare->GetAlpha(), alpha);
    }
    delete bare;
}

TEST_F(ManagerTest, PrimaryScreenReportsFrameRateAndReadsSettings) {
    tyvo::test::WriteFile(tyvo::test::SupportFolder() + "game.cfg", "[game]\npaintall=1\nwindowsdelay=0\n");
    Framework app;
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::paintall, 0), 1);
    Frame(10);
    for (int i = 0; i < 3; ++i) {
        mgr->DoIt();
        EXPECT_TRUE(WholeScreenDirty(mgr)) << i;  // paintall: every frame
        mgr->Render();
    }
    app.primaryManager = mgr;
    EXPECT_EQ(app.GetSWPixelFormat(), SDL_GetVideoSurface()->format);
    app.primaryManager = nullptr;
    // The application quits SDL when it goes: the screen goes before it.
    delete mgr;
    mgr = nullptr;
}
