// The software cursor: pointer placement with hot spot and confinement, the cursor choice
// and its loop, the fixed priority and the cast's cursor slot.
#include "SpriteFixtures.h"

#include "stage/CastMemberCursor.h"

using namespace stagetest;

namespace {

// The application owns the cursor: the cast keeps it in its cursor slot and never deletes it.
class Cursor : public SpriteTest {
protected:
    void TearDown() override {
        for (CastMemberCursor* c : cursors) delete c;
        SpriteTest::TearDown();
    }
    std::vector<CastMemberCursor*> cursors;
    // Arrow of 2 columns, hand of 4, wait of 1; all 8 x 8.
    CastMemberCursor* Make(FrPoint arrowHot = FrPoint(0, 0)) {
        cursors.push_back(new CastMemberCursor(cast, new Image(Sheet(2, 8, 8), 0, 0, false, false), arrowHot,
                                               new Image(Sheet(4, 8, 8), 0, 0, false, false), FrPoint(3, 4),
                                               new Image(Sheet(1, 8, 8), 0, 0, false, false), FrPoint(1, 1), 10,
                                               200, 30));
        return cursors.back();
    }
};

}  // namespace

TEST_F(Cursor, StandsInTheCastsCursorSlotAtPriorityMinus99) {
    CastMemberCursor* c = Make();
    EXPECT_EQ(cast->GetCursor(), c);
    EXPECT_FALSE(cast->Contains(c));
    EXPECT_EQ(c->GetPriority(), -99);
    c->SetPriority(5, true);
    EXPECT_EQ(c->GetPriority(), -99);
    EXPECT_EQ(c->GetPrevPri(), -99);
    EXPECT_EQ(cast->GetCursor(), c);
    EXPECT_FALSE(c->AllowInput());
    EXPECT_TRUE(c->IsVisible());
    EXPECT_EQ(c->GetClassMemberType(), CMT_CURSOR);
    EXPECT_EQ(c->GetName(), "CastMemberCursor");
    EXPECT_EQ(c->GetRect(), Rectangle(-100, -100, 8, 8));
}

TEST_F(Cursor, PointerPlacementWithHotSpotAndConfinement) {
    CastMemberCursor* c = Make(FrPoint(5, 5));
    c->Move(2, 3, true);
    EXPECT_EQ(c->GetRect(), Rectangle(0, 0, 8, 8));
    c->Move(40, 30, true);
    EXPECT_EQ(c->GetRect(), Rectangle(35, 25, 8, 8));
    EXPECT_EQ(c->GetScaledX(), 30);

    CastMemberCursor* d = Make();
    SDL_Rect area = {100, 100, 700, 500};
    d->SetCursorRect(&area);
    struct Case {
        int x, y, ex, ey;
    } cases[] = {{50, 40, 100, 100}, {750, 300, 700, 300}, {300, 600, 300, 500}, {200, 200, 200, 200}};
    for (const Case& k : cases) {
        d->Move(k.x, k.y, false);
        EXPECT_EQ(d->GetX(), k.ex) << k.x << "," << k.y;
        EXPECT_EQ(d->GetY(), k.ey) << k.x << "," << k.y;
    }
    d->SetCursorRect(nullptr);
    d->Move(750, 40, false);
    EXPECT_EQ(d->GetX(), 750);
    EXPECT_EQ(d->GetY(), 40);
}

TEST_F(Cursor, ChoiceOfCursorAndItsLoop) {
    CastMemberCursor* c = Make();
    c->SetCursor(4);  // no custom cursor yet
    EXPECT_EQ(c->GetCursor(), 1);
    EXPECT_EQ(c->GetNumFrames(), 2);

    c->SetCursor(2);
    EXPECT_EQ(c->GetCursor(), 2);
    EXPECT_EQ(c->GetNumFrames(), 4);
    EXPECT_TRUE(c->GetLooping());
    EXPECT_EQ(c->GetLoopSpeed(), 32);
    EXPECT_EQ(c->GetLoopTimes(), -1);
    const std::pair<unsigned int, int> steps[] = {{32, 1}, {64, 2}, {96, 3}, {128, 0}, {359, 0}, {360, 1}};
    for (const auto& k : steps) {
        c->Animate(k.first);
        EXPECT_EQ(c->GetFrame(), k.second) << k.first;
    }

    // The custom image stays its owner's (freed here, after the cursor is gone).
    std::unique_ptr<Image> custom(new Image(Sheet(1, 4, 4), 0, 0, false, false));
    c->InitCustomCursor(custom.get(), FrPoint(2, 2), 0);
    EXPECT_EQ(c->GetCursor(), 4);
    EXPECT_EQ(c->GetRect().w, 4);
    delete c;
    cursors.clear();
    EXPECT_EQ(cast->GetCursor(), nullptr) << "a deleted cursor leaves its slot";
}

TEST_F(Cursor, HotSpotFollowsTheScale) {
    CastMemberCursor* c = Make();
    c->SetCursor(2);  // hot spot (3, 4)
    c->Move(50, 50, false);
    EXPECT_EQ(c->GetRect(), Rectangle(47, 46, 8, 8));
    c->SetScale(3.0f);  // the one-factor form does nothing
    EXPECT_EQ(c->GetScaleX(), 1.0f);
    c->SetScale(2.0f, 2.0f);
    c->Animate(1);
    EXPECT_EQ(c->GetScaledX(), 47 - 6);
    EXPECT_EQ(c->GetScaledY(), 46 - 8);
}

TEST_F(Cursor, TransparentBackgroundCarriesToEveryCursorShown) {
    CastMemberCursor* c = Make();
    c->UseTransparentBackground();
    c->SetCursor(3);
    ASSERT_NE(c->GetImage()->GetCanvas(), nullptr);
    EXPECT_TRUE(c->GetImage()->GetCanvas()->HasColorKey());
    c->SetCursor(2);
    EXPECT_TRUE(c->GetImage()->GetCanvas()->HasColorKey());
}

TEST_F(Cursor, MovingToAnotherCastAndThatCastsDeletion) {
    Cast* other = new Cast(mgr, mgr->GetFadeCanvas());
    CastMemberCursor* c = Make();
    c->SetCast(other);
    EXPECT_EQ(other->GetCursor(), c);
    EXPECT_EQ(cast->GetCursor(), nullptr) << "the cast left behind gives up its slot";
    c->SetPriority(3, false);  // re-sorting keeps the slot
    EXPECT_EQ(other->GetCursor(), c);
    delete other;
    EXPECT_EQ(c->GetCast(), nullptr);
    // Deleting the cursor now touches no freed cast (the sanitizer would stop here).
    cursors.pop_back();
    delete c;
}
