// Who deletes what between a screen, its casts and their backgrounds: a cast and its
// screen may go in either order, a background handed over is the cast's to delete once
// a key or DeleteBackground replaces it, and a nested screen shows an image-store sheet.
#include "StageFixtures.h"

#include "foundation/Dimension.h"
#include "media/Image.h"
#include "media/ImageFixtures.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "stage/CastMemberAnimationManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace stagetest;
using tyvo::test::WriteFile;

namespace {

// An image over a canvas of its own that counts its deletions.
class CountedImage : public Image {
public:
    CountedImage(int* deletions, Color colour) : Image(new Canvas(40, 30, nullptr)), _deletions(deletions) {
        ForceCanvasDelete();
        GetCanvas()->Clear(colour);
    }
    ~CountedImage() override { ++*_deletions; }

private:
    int* _deletions;
};

// A screen with an image store over cfg/images.cfg holding "panel" (60 x 40, blue).
class LifetimeTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Debug::ShowFastFailure(false);
        // Blue, but for the top-left pixel, which a keyed sheet makes its transparent colour.
        std::vector<uint32_t> pixels(60 * 40, 0xFF0000C8u);
        pixels[0] = 0xFFC80000u;
        WriteFile("img/panel.png", tyvo::test::MakePng(60, 40, pixels, false));
        WriteFile("img/loose.png", tyvo::test::MakePng(20, 20, 0xFF00C800u, false));
        WriteFile("cfg/images.cfg", "[images]\r\npanel=img/panel.png\r\n");
        store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    }
    void TearDown() override {
        delete mgr;
        mgr = nullptr;
        store.reset();
        ScreenTest::TearDown();
    }
    std::unique_ptr<ImageResources> store;
    int deletions = 0;
};

}  // namespace

// ---- Background ownership ------------------------------------------------------------

TEST_F(LifetimeTest, KeyOrDeleteBackgroundDeletesWhateverBackgroundIsSet) {
    cast->SetBackground(new CountedImage(&deletions, Color(0, 0, 200, 255)));
    cast->DeleteBackground();
    EXPECT_EQ(deletions, 1) << "a handed-over background goes with DeleteBackground";
    EXPECT_EQ(cast->GetBackground(), nullptr);

    cast->SetBackground(new CountedImage(&deletions, Color(0, 0, 200, 255)));
    cast->SetBackground(std::string("panel"));
    EXPECT_EQ(deletions, 2) << "and when a key replaces it";
    ASSERT_NE(cast->GetBackground(), nullptr);
    EXPECT_EQ(cast->GetBackground()->GetImageResource(), ImageResources::Get("panel"));
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 1);
    cast->DeleteBackground();
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 0);
}

TEST_F(LifetimeTest, AnImageHandedOverInPlaceOrLeftAtTheEndStaysTheGivers) {
    CountedImage first(&deletions, Color(0, 0, 200, 255));
    CountedImage second(&deletions, Color(0, 0, 200, 255));
    cast->SetBackground(&first);
    cast->SetBackground(&second);
    EXPECT_EQ(deletions, 0) << "an image handed over does not delete the one it replaces";
    cast->SetBackground(static_cast<Image*>(nullptr));
    // A cast that goes while still showing a handed-over image leaves it to its giver.
    Cast* kept = new Cast(mgr, nullptr);
    kept->SetBackground(&first);
    delete kept;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(first.GetW(), 40);
}

// The cast owns what it built from a key: an image handed over in its place releases it.
TEST_F(LifetimeTest, AnImageInPlaceOfAKeyReleasesTheKeysBackground) {
    cast->SetBackground(std::string("panel"));
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 1);
    CountedImage mine(&deletions, Color(0, 0, 200, 255));
    cast->SetBackground(&mine);
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 0) << "unlocked with the image the cast built";
    EXPECT_EQ(cast->GetBackground(), &mine);
    cast->SetBackground(static_cast<Image*>(nullptr));
    EXPECT_EQ(deletions, 0);
}

// ---- Nested screen over an image-store key ---------------------------------------------

TEST_F(LifetimeTest, NestedScreenShowsTheSheetUnderAKeyAndHoldsItLocked) {
    auto* host = new CastMemberAnimationManager(nullptr, cast, std::string("panel"), 100, 100, 5, false);
    ASSERT_NE(host->GetSecondaryAnim(), nullptr);
    EXPECT_EQ(host->GetW(), 60);
    EXPECT_EQ(host->GetH(), 40);
    Image* back = host->GetSecondaryAnim()->GetCast()->GetBackground();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetImageResource(), ImageResources::Get("panel"));
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 1) << "not purged while shown";
    host->Show();
    AnimationManager* nested = host->GetSecondaryAnim();
    for (uint32_t t = 10; t <= 60; t += 10) {  // the application's order of one frame
        clock->now = t;
        nested->DoIt();
        mgr->DoIt();
        nested->Render();
        mgr->Render();
    }
    const Color c = Pixel(130, 120);
    EXPECT_GT(c.GetB(), 150);
    EXPECT_LT(c.GetR(), 60);
    delete host;
    EXPECT_EQ(ImageResources::ReferenceCount("panel"), 0);
    EXPECT_NE(ImageResources::Get("panel"), nullptr) << "the sheet stays the store's";
}

// The name is a key of the index and nothing else: a file path it does not list builds
// no nested screen, nor does an unknown key.
TEST_F(LifetimeTest, NestedScreenRefusesNamesTheIndexDoesNotHold) {
    for (const char* name : {"img/loose.png", "nothing"}) {
        SCOPED_TRACE(name);
        auto* host = new CastMemberAnimationManager(nullptr, cast, std::string(name), 0, 0, 5, true);
        EXPECT_EQ(host->GetSecondaryAnim(), nullptr);
        EXPECT_FALSE(host->IsVisible());
        delete host;
    }
    Frame(10);
}

// ---- Cast and screen, deleted in either order --------------------------------------------

TEST_F(LifetimeTest, ACastDeletedFirstIsForgottenByItsScreen) {
    Cast* shown = new Cast(mgr, nullptr);
    new Probe(shown, 10, 10, 20, 20, 1);
    mgr->SetCast(shown);
    Frame(10);
    ASSERT_EQ(mgr->GetCast(), shown);
    mgr->MouseDown(15, 15, 1);  // queued for a cast that will be gone
    delete shown;
    EXPECT_EQ(mgr->GetCast(), nullptr);
    Frame(20);

    Cast* pending = new Cast(mgr, nullptr);
    mgr->SetCast(pending);
    delete pending;
    Frame(30);
    EXPECT_EQ(mgr->GetCast(), nullptr) << "a pending swap to a deleted cast is dropped";
}

TEST_F(LifetimeTest, ItsOwnCastDeletedByTheGameIsNotDeletedAgainByTheScreen) {
    Cast* own = mgr->GetCast();  // the cast the screen made for itself
    new Probe(own, 10, 10, 20, 20, 1);
    Frame(10);
    delete own;  // as a game may, from a hook of one of its members
    EXPECT_EQ(mgr->GetCast(), nullptr);
    Frame(20);
    delete mgr;  // deletes nothing twice
    mgr = nullptr;
}

TEST_F(LifetimeTest, AScreenDeletedFirstIsForgottenByItsCastsAndTheirMembers) {
    Cast* kept = new Cast(mgr, mgr->GetFadeCanvas());
    auto* member = new Probe(kept, 10, 10, 20, 20, 1);
    auto* leaving = new Probe(kept, 40, 10, 20, 20, 1);
    leaving->DeleteOnRemovedFromCast(true);
    kept->SetBackground(std::string("panel"));
    mgr->SetCast(kept);
    Frame(10);
    leaving->SetCast(nullptr);  // queued for the end of a frame that never comes
    delete mgr;
    mgr = nullptr;
    EXPECT_EQ(kept->GetAnimationManager(), nullptr);
    EXPECT_EQ(member->GetAnimationManager(), nullptr);
    // What the cast still does without a screen reaches no freed memory.
    kept->AdjustAlpha(100);
    member->Repaint();
    kept->DeleteBackground();
    delete kept;
}
