// Nested screens: a screen painted inside a host sprite of the primary screen, stepped in
// the application's order (nested logic, primary logic, nested drawing, primary drawing).
#include "StageFixtures.h"

#include "foundation/Dimension.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "stage/CastMemberAnimationManager.h"
#include "support/FrameOracle.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace stagetest;
using tyvo::test::DebugLog;
using tyvo::test::FrameOracle;

namespace {

const Color kRed(220, 0, 0, 255);
const Color kGreen(0, 160, 0, 255);

// A nested member that records where the presses reached it.
class Target : public Probe {
public:
    Target(Cast* cast, int x, int y) : Probe(cast, x, y, 20, 20, 1, kRed, "target") { AllowInput(true); }
    void OnMouseDown(int x, int y, int) override { presses.push_back({x, y}); }
    std::vector<std::pair<int, int>> presses;
};

class Nested : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Debug::ShowFastFailure(false);
        // A green floor behind everything, so the keyed-out parts of the nested screen show.
        new Probe(cast, 0, 0, 800, 600, 50, kGreen, "floor");
        host = new CastMemberAnimationManager(nullptr, cast, Dimension(200, 100), 100, 100, 5, false);
        host->Show();
        nested = host->GetSecondaryAnim();
        ASSERT_NE(nested, nullptr);
        target = new Target(nested->GetCast(), 10, 10);
    }
    // One pass of the application's frame step.
    void Step() {
        now += 10;
        clock->now = now;
        nested->DoIt();
        mgr->DoIt();
        nested->Render();
        mgr->Render();
    }
    // Past the four frames a nested screen waits for.
    void Warm() {
        for (int i = 0; i < 6; ++i) Step();
    }
    static bool Reddish(const Color& c) { return c.GetR() > 150 && c.GetG() < 60 && c.GetB() < 60; }
    static bool Greenish(const Color& c) { return c.GetG() > 120 && c.GetR() < 40 && c.GetB() < 40; }
    uint32_t now = 0;
    CastMemberAnimationManager* host = nullptr;
    AnimationManager* nested = nullptr;
    Target* target = nullptr;
};

}  // namespace

TEST_F(Nested, WaitsFourFramesOfItsHolderThenRunsInStep) {
    EXPECT_EQ(host->GetClassMemberType(), CMT_ANIMATION_MANAGER);
    EXPECT_EQ(nested->GetHostMember(), host);
    const int expected[] = {0, 0, 0, 0, 1, 2, 3};
    for (int want : expected) {
        Step();
        EXPECT_EQ(target->animates, want);
    }
}

TEST_F(Nested, BlankScreenIsKeyedOutAndRepaintsWhatChanged) {
    Warm();
    EXPECT_TRUE(Reddish(Pixel(120, 120))) << "the nested member, at the host's position";
    EXPECT_TRUE(Greenish(Pixel(250, 150))) << "colour (1, 2, 3) is keyed out";
    EXPECT_TRUE(Greenish(Pixel(350, 150)));

    // Only the nested screen changes: its dirty rectangles make the host screen repaint.
    target->Move(60, 40, true);
    Step();
    Step();
    EXPECT_TRUE(Reddish(Pixel(170, 150)));
    EXPECT_TRUE(Greenish(Pixel(120, 120)));
}

TEST_F(Nested, DirtyRectanglesReachTheHostScreenScaled) {
    Warm();
    // A smoothed picture also shows a change in the scaled pixels of the nested pixel before
    // it (left and above): at twice the size, two more each way.
    struct Case {
        float scale;
        float rotation;
        bool smooth;
        bool copied;
        int at, size;
    } cases[] = {{1.0f, 0.0f, true, true, 5, 12},
                 {2.0f, 0.0f, false, true, 10, 22},
                 {2.0f, 0.0f, true, true, 8, 26},
                 {2.0f, 90.0f, true, false, 0, 0}};
    for (const Case& c : cases) {
        host->SetScale(c.scale, 0.0f);
        host->SetRotation(c.rotation);
        host->UseSmoothing(c.smooth);
        mgr->ClearDirtyRects();
        nested->ClearDirtyRects();
        nested->AddDirtyRect(new Rectangle(5, 5, 10, 10));
        host->SceneRendered();
        std::vector<Rectangle*>& got = *mgr->GetDirtyRects();
        if (!c.copied) {
            EXPECT_TRUE(got.empty()) << c.rotation;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.scale;
        EXPECT_EQ(*got[0], Rectangle(host->GetScaledX() + c.at, host->GetScaledY() + c.at, c.size, c.size))
            << c.scale << (c.smooth ? ", smoothed" : "");
    }
    host->UseSmoothing(true);
    mgr->ClearDirtyRects();
    nested->ClearDirtyRects();
}

TEST_F(Nested, AChangeInsideAScaledHostLeavesNoOldPictureBehind) {
    // A nested member that moves: what the host screen shows must equal a full repaint,
    // whichever way the host sprite is stretched or enlarged (smoothed, as by default).
    struct Case {
        float sx, sy;
    } cases[] = {{0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.25f}, {0.25f, 0.5f},
                 {1.5f, 1.5f}, {1.7f, 1.3f}, {2.0f, 2.0f}, {1.5f, 1.0f}};
    Warm();
    FrameOracle oracle(mgr);
    oracle.CheckProgress(false);
    oracle.CheckDarkness(false);
    bool far = false;
    for (const Case& c : cases) {
        host->SetScale(c.sx, c.sy);
        Step();
        Step();
        EXPECT_EQ(oracle.Check(), "") << c.sx << " x " << c.sy << ", scaled";
        far = !far;
        target->Move(far ? 60 : 10, far ? 50 : 10, true);
        Step();
        Step();
        EXPECT_EQ(oracle.Check(), "") << c.sx << " x " << c.sy << ", moved";
    }
}

TEST_F(Nested, PaintsScaledAndRotatedFromTheLatestFrame) {
    Warm();
    host->SetScale(2.0f, 0.0f);
    Step();
    Step();
    // Scaled about its centre: 400 x 200 at (0, 50); the member's 20 x 20 at (20, 70).
    EXPECT_EQ(host->GetScaledX(), 0);
    EXPECT_EQ(host->GetScaledY(), 50);
    EXPECT_TRUE(Reddish(Pixel(40, 90)));
    EXPECT_TRUE(Greenish(Pixel(200, 150)));
    target->Move(60, 10, true);
    Step();
    Step();
    EXPECT_TRUE(Reddish(Pixel(140, 90))) << "rebuilt from the nested screen's new frame";
    EXPECT_FALSE(Reddish(Pixel(40, 90)));

    // Turned half round at full size: the member shows at the opposite corner.
    host->SetScale(1.0f, 0.0f);
    host->SetRotation(180.0f);
    Step();
    Step();
    EXPECT_TRUE(Reddish(Pixel(100 + 200 - 60 - 10, 100 + 100 - 10 - 10)));
    EXPECT_FALSE(Reddish(Pixel(100 + 60 + 10, 100 + 10 + 10)));
}

TEST_F(Nested, ATurnedHostOnAPausedScreenStillShowsWhatChangedInside) {
    // A paused host is not animated, while its nested screen still changes (the game moves
    // a member, a fade or transition runs on): the turned picture must follow all the same.
    Warm();
    host->SetRotation(90.0f);
    Step();
    Step();
    mgr->PauseMode(true, false);
    ASSERT_TRUE(nested->PauseMode());
    FrameOracle oracle(mgr);
    oracle.CheckProgress(false);
    oracle.CheckDarkness(false);
    Step();
    EXPECT_EQ(oracle.Check(), "");
    target->Move(60, 40, true);
    Step();
    Step();
    EXPECT_EQ(oracle.Check(), "");
    mgr->PauseMode(false, false);
}

TEST_F(Nested, InputIsForwardedWithTranslatedCoordinates) {
    host->AllowInput(true);
    host->AllowDragging(true);
    host->UsePerPixelAccuracy(false);
    Warm();
    struct Case {
        float scale;
        int x, y;            // on the screen
        bool nestedTakes;    // the nested member lies under the pointer
        int nx, ny;          // where the nested member is told it was pressed
    } cases[] = {
        {1.0f, 115, 118, true, 15, 18},
        {1.0f, 250, 180, false, 0, 0},
        {2.0f, 40, 90, true, 20, 20},
        {2.0f, 300, 200, false, 0, 0},
    };
    for (const Case& c : cases) {
        host->SetScale(c.scale, 0.0f);
        target->presses.clear();
        nested->MouseDown(c.x, c.y, 1);
        mgr->MouseDown(c.x, c.y, 1);
        Step();
        if (c.nestedTakes) {
            ASSERT_EQ(target->presses.size(), 1u) << c.x;
            EXPECT_EQ(target->presses[0], std::make_pair(c.nx, c.ny));
            EXPECT_EQ(cast->GetDragObj(), nullptr) << "the host neither drags nor clicks";
        } else {
            EXPECT_TRUE(target->presses.empty()) << c.x;
            EXPECT_EQ(cast->GetDragObj(), host) << "a press on the empty screen moves the host";
        }
        nested->MouseUp(c.x, c.y, 1);
        mgr->MouseUp(c.x, c.y, 1);
        Step();
        host->Move(100, 100, true);
    }
}

TEST_F(Nested, MovesPausesAndKeepsItsImage) {
    host->Move(50, 60, true);
    EXPECT_EQ(nested->TranslateX(70), 20);
    EXPECT_EQ(nested->TranslateY(65), 5);
    host->OnPause();
    EXPECT_TRUE(nested->PauseMode());
    host->OnResume();
    EXPECT_FALSE(nested->PauseMode());

    Image* before = host->GetImage();
    Canvas other(10, 10, nullptr);
    Image replacement(&other);
    host->SetImage(&replacement);
    EXPECT_EQ(host->GetImage(), before);
    EXPECT_EQ(host->GetW(), 200);
}

TEST_F(Nested, APictureOverASheetLeavesTheScreenShowingAndNothingBehind) {
    // The nested screen shows only itself, so the image made over the sheet (and the sheet,
    // handed to that image) go at once; the sanitizer reports them leaked otherwise. So does
    // an animation script's picture, which is built the same way.
    Warm();
    Image* before = host->GetImage();
    host->SetImageResource(new ImageResource(4, 1, 8, 8, nullptr, false), 1, 0, false);
    EXPECT_EQ(host->GetImage(), before);
    EXPECT_EQ(host->GetW(), 200);
    Step();
    Step();
    EXPECT_TRUE(Reddish(Pixel(120, 120))) << "the nested member still shows";
}

TEST_F(Nested, TopmostCastThroughTwoLevels) {
    auto* inner = new CastMemberAnimationManager(nullptr, nested->GetCast(), Dimension(40, 30), 5, 5, 1, false);
    inner->Show();
    EXPECT_EQ(inner->GetTopmostCast(), cast);
    EXPECT_EQ(host->GetTopmostCast(), cast);
    EXPECT_TRUE(inner->Active());
    inner->Hide();
    EXPECT_FALSE(inner->Active());
    CastMemberAnimationManager loose(nullptr, nullptr, Dimension(10, 10), 0, 0, 1, false);
    EXPECT_EQ(loose.GetTopmostCast(), nullptr);
    EXPECT_FALSE(loose.Active());
}

TEST_F(Nested, AHostIsRefusedByTheCastsOfItsOwnNestedScreens) {
    // Taken into a cast it shows, a host would paint inside its own picture, and deleting
    // it would delete its nested screen and, with that screen's cast, the host again. It
    // stays where it was, the refusal logged, whether it is moved or added, one level down
    // or two.
    Warm();
    auto* inner = new CastMemberAnimationManager(nullptr, nested->GetCast(), Dimension(40, 30), 5, 5, 1, false);
    Cast* innerCast = inner->GetSecondaryAnim()->GetCast();
    for (Cast* own : {nested->GetCast(), innerCast}) {
        host->SetCast(own);
        EXPECT_EQ(host->GetCast(), cast);
        own->Add(host);
        EXPECT_EQ(host->GetCast(), cast);
    }
    inner->SetCast(innerCast);
    EXPECT_EQ(inner->GetCast(), nested->GetCast());
    EXPECT_NE(DebugLog().find("not taken into the cast of a screen nested inside it"), std::string::npos);
    // A member of the nested cast may still be moved out and back.
    target->SetCast(cast);
    target->SetCast(nested->GetCast());
    EXPECT_EQ(target->GetCast(), nested->GetCast());
    Step();
    Step();
    delete host;
    host = nullptr;
}

TEST_F(Nested, AnUnusableBackgroundBuildsNoScreen) {
    auto* missing = new CastMemberAnimationManager(nullptr, cast, std::string("missing.png"), 0, 0, 1, true);
    EXPECT_EQ(missing->GetSecondaryAnim(), nullptr);
    EXPECT_FALSE(missing->IsVisible());
    missing->Show();
    EXPECT_FALSE(missing->Active()) << "no picture, no size: it cannot be shown";
    auto* empty = new CastMemberAnimationManager(nullptr, cast, Dimension(0, 50), 0, 0, 1, true);
    EXPECT_EQ(empty->GetSecondaryAnim(), nullptr);
    EXPECT_NE(DebugLog().find("No nested screen"), std::string::npos);
    Step();
    Step();
}

// A background image handed over stays the caller's, and an opaque one is not keyed.
TEST_F(Nested, AGivenBackgroundStaysTheCallers) {
    Canvas* canvas = new Canvas(60, 40, nullptr);
    canvas->Clear(Color(0, 0, 200, 255));
    auto background = std::make_unique<Image>(canvas);
    background->ForceCanvasDelete();
    auto* shown = new CastMemberAnimationManager(nullptr, cast, background.get(), 400, 300, 4, false);
    ASSERT_NE(shown->GetSecondaryAnim(), nullptr);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(shown->GetSecondaryAnim()->GetCast()->GetBackground(), background.get());
    Warm();
    const Color c = Pixel(430, 320);
    EXPECT_GT(c.GetB(), 150);
    EXPECT_LT(c.GetG(), 60);
    delete shown;
    EXPECT_EQ(background->GetW(), 60);
}
