// A nested screen's own background (a blank screen, or a picture it loaded from the image
// store) is the host sprite's whatever the game does with the nested cast's background:
// each row shows the nested cast something else, then deletes the host, and LeakSanitizer
// reports anything left behind when the test process ends.
#include "StageFixtures.h"

#include "foundation/Dimension.h"
#include "media/Image.h"
#include "media/ImageFixtures.h"
#include "media/ImageResources.h"
#include "stage/CastMemberAnimationManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace stagetest;

namespace {

struct Change {
    const char* name;
    bool fromKey;  // built over the image-store key "panel" instead of a blank size
    std::function<void(AnimationManager* nested, Image* other, Cast* gameCast)> run;
};

// The row's name in the test's output.
void PrintTo(const Change& row, std::ostream* os) { *os << row.name; }

class NestedBackgroundLeakTest : public ScreenTest, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Debug::ShowFastFailure(false);
        tyvo::test::WriteFile("img/panel.png", tyvo::test::MakePng(60, 40, 0xFF0000C8u, false));
        tyvo::test::WriteFile("cfg/images.cfg", "[images]\r\npanel=img/panel.png\r\n");
        store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
        other = std::make_unique<Image>(new Canvas(50, 50, nullptr));
        other->ForceCanvasDelete();
    }
    void TearDown() override {
        delete mgr;
        mgr = nullptr;
        other.reset();
        store.reset();
        ScreenTest::TearDown();
    }
    void Step(uint32_t t, AnimationManager* nested) {
        clock->now = t;
        nested->DoIt();
        mgr->DoIt();
        nested->Render();
        mgr->Render();
    }
    std::unique_ptr<ImageResources> store;
    std::unique_ptr<Image> other;
};

TEST_P(NestedBackgroundLeakTest, TheHostReleasesItsBackground) {
    const Change& change = GetParam();
    CastMemberAnimationManager* host =
        change.fromKey ? new CastMemberAnimationManager(nullptr, cast, std::string("panel"), 10, 10, 5, false)
                       : new CastMemberAnimationManager(nullptr, cast, Dimension(200, 100), 10, 10, 5, false);
    host->Show();
    AnimationManager* nested = host->GetSecondaryAnim();
    ASSERT_NE(nested, nullptr);
    Cast gameCast(nested, nullptr);
    for (uint32_t t = 10; t <= 60; t += 10) Step(t, nested);
    change.run(nested, other.get(), &gameCast);
    for (uint32_t t = 70; t <= 120; t += 10) Step(t, nested);
    delete host;
    Frame(130);
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 0);
}

const Change kChanges[] = {
    {"BlankReplacedByAnImage", false,
     [](AnimationManager* nested, Image* other, Cast*) { nested->GetCast()->SetBackground(other); }},
    {"BlankReplacedByNone", false,
     [](AnimationManager* nested, Image*, Cast*) { nested->GetCast()->SetBackground(static_cast<Image*>(nullptr)); }},
    {"PictureReplacedByAnImage", true,
     [](AnimationManager* nested, Image* other, Cast*) { nested->GetCast()->SetBackground(other); }},
    {"BlankScreenShowsAnotherCast", false,
     [](AnimationManager* nested, Image*, Cast* gameCast) { nested->SetCast(gameCast); }},
    {"PictureScreenShowsAnotherCast", true,
     [](AnimationManager* nested, Image*, Cast* gameCast) { nested->SetCast(gameCast); }},
};

INSTANTIATE_TEST_SUITE_P(Backgrounds, NestedBackgroundLeakTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
