/*
 * Checks how a cast keeps its members in order, lets them go, and records which screen areas need
 * painting. The tests build members straight into the cast, act on them, then read back its list,
 * its dirty rectangles, or the log that probes write when they are animated, removed or deleted.
 * An ordinary removal only queues the member; the telling and any deletion wait for the end of the
 * frame, reached through Render or EndAnimationCycle. Building a member can itself add a dirty
 * rectangle, so tests that count rectangles clear the list first.
 */
#include "StageFixtures.h"

using namespace stagetest;

namespace {

class CastTest : public ScreenTest {
protected:
    // Reads the tags in list order. The static_cast is unchecked, so call this only while every
    // member of the cast is a Probe; a plain CastMember has no tag to read.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (CastMember* m : *cast->GetCastMembers()) names.push_back(static_cast<Probe*>(m)->tag);
        return names;
    }
    size_t CastRects() { return cast->GetDirtyRects()->size(); }
};

}  // namespace

TEST_F(CastTest, MembersStandInPriorityOrderNewestFirstAmongEquals) {
    Probe* a = new Probe(cast, 0, 0, 10, 10, 5, Color(), "A");
    new Probe(cast, 0, 0, 10, 10, 3, Color(), "B");
    Probe* c = new Probe(cast, 0, 0, 10, 10, 5, Color(), "C");
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "A"}));
    cast->Add(a);  // twice: no change
    EXPECT_EQ(cast->Size(), 3);

    // A plain 0 is raised to 1, and stays 0 only when forced. A negative priority stands once the
    // member allows it, and 7 passes unchanged.
    struct Case {
        int p;
        bool force, allowNegative;
        int expected;
    } cases[] = {{0, false, false, 1}, {0, true, false, 0}, {-5, false, true, -5}, {7, false, false, 7}};
    // The cases run one after another on the same member, so the last must stay last: it leaves c
    // at 7, the value GetPrevPri is expected to return below.
    for (const Case& k : cases) {
        c->AllowNegativePriority(k.allowNegative);
        c->SetPriority(k.p, k.force);
        EXPECT_EQ(c->GetPriority(), k.expected) << k.p;
    }
    // At 7, c ranked behind A. Coming back to 5 it counts as the newest of the equals and goes
    // ahead of A again, although A never moved.
    c->SetPriority(5, false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(c->GetPrevPri(), 7);
}

// The game's tick rate is kept as given.
TEST_F(CastTest, CastKeepsTheTickRate) {
    EXPECT_EQ(cast->GetTicksPerSecond(), 100.0);
    cast->SetTicksPerSecond(60.0);
    EXPECT_EQ(cast->GetTicksPerSecond(), 60.0);
}

TEST_F(CastTest, MemberWithoutSizeIsVisibleButAddsNoDirtyArea) {
    cast->ClearDirtyRects(true);
    CastMember* m = new CastMember(cast, 10, 20, 1);
    EXPECT_TRUE(m->IsVisible());
    EXPECT_EQ(m->GetName(), "CastMember 2");
    EXPECT_EQ(CastRects(), 0u);
    // The position came from the constructor, so giving a size is what completes the rectangle:
    // one entry, 10,20 with size 30 x 40.
    m->SetDimensions(30, 40);
    EXPECT_EQ(CastRects(), 1u);
    EXPECT_EQ(*cast->GetDirtyRects()->front(), Rectangle(10, 20, 30, 40));
    EXPECT_EQ(m->GetAnimationManager(), mgr);
}

TEST_F(CastTest, MovingToAnotherCastIsQuietAndLeavingQueuesTheMember) {
    Cast other(mgr, nullptr);
    Probe* m = new Probe(cast, 0, 0, 10, 10, 1, Color(), "m");
    cast->ClearDirtyRects(true);
    m->SetCast(&other);
    EXPECT_FALSE(cast->Contains(m));
    EXPECT_TRUE(other.Contains(m));
    EXPECT_FALSE(cast->RemovedMembersContains(m));
    // Not told it left, but the place it was shown on this cast's screen is painted again.
    ASSERT_EQ(CastRects(), 1u);
    EXPECT_EQ(*cast->GetDirtyRects()->front(), Rectangle(0, 0, 10, 10));
    // A quiet removal on its own still leaves nothing to repaint.
    Probe* q = new Probe(cast, 20, 20, 10, 10, 1, Color(), "q");
    // Drops what building q added, so that the count below shows the quiet removal alone.
    cast->ClearDirtyRects(true);
    cast->Remove(q, true);
    EXPECT_EQ(CastRects(), 0u);
    EXPECT_FALSE(cast->RemovedMembersContains(q));
    // A quiet removal does not queue the member, so no end of frame will delete q and the test
    // must.
    delete q;
    // With no new cast to go to, the member waits in the removed list of the cast it leaves, here
    // other.
    m->SetCast(nullptr);
    EXPECT_TRUE(other.RemovedMembersContains(m));
    EXPECT_EQ(m->GetAnimationManager(), mgr);
    // The flag is set after the member was queued and still counts, because it is acted on when
    // the cycle ends. This also frees m before other goes out of scope.
    m->DeleteOnRemovedFromCast(true);
    other.EndAnimationCycle();
    EXPECT_EQ(Log().back(), "delete m");
}

TEST_F(CastTest, RemovalDuringAFrameIsToldAfterRenderNewestFirst) {
    Probe* back = new Probe(cast, 0, 0, 10, 10, 9, Color(), "back");
    Probe* mid = new Probe(cast, 0, 0, 10, 10, 5, Color(), "mid");
    Probe* front = new Probe(cast, 0, 0, 10, 10, 1, Color(), "front");
    RemoveRecorder listener;
    mid->SetRemoveListener(&listener);
    front->DeleteOnRemovedFromCast(true);
    // The back member is animated first and removes the two in front of it.
    back->onAnimate = [&](Probe*) {
        // Makes the hook act once: after the first removal, later calls return at once.
        if (!cast->Contains(front)) return;
        front->SetCast(nullptr);
        mid->SetCast(nullptr);
    };
    clock->now = 100;
    Log().clear();
    mgr->DoIt();
    // Neither mid nor front is animated, since both left the cast before their turn. DoIt alone
    // tells nobody about the removals.
    EXPECT_EQ(Log(), (std::vector<std::string>{"animate back"}));
    mgr->Render();
    // front was removed first and mid second, so mid is told first. Only front asked for deletion,
    // which follows its own removal notice.
    EXPECT_EQ(Log(), (std::vector<std::string>{"animate back", "removed mid", "removed front", "delete front"}));
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0], std::make_pair(static_cast<CastMember*>(mid), false));
    // mid never asked to be deleted, so it still belongs to the test after its notice.
    delete mid;
    // A quiet removal leaves no dirty area and is never told.
    cast->ClearDirtyRects(true);
    Log().clear();
    cast->Remove(back, true);
    EXPECT_EQ(CastRects(), 0u);
    cast->EndAnimationCycle();
    EXPECT_TRUE(Log().empty());
    delete back;
}

TEST_F(CastTest, SafeDeleteDeletesExactlyOnce) {
    // Not in any cast: at once.
    Probe* loose = new Probe(nullptr, 0, 0, 10, 10, 1, Color(), "loose");
    cast->SafeDelete(loose);
    EXPECT_EQ(Log().back(), "delete loose");
    // In the cast: at the end of the frame.
    Probe* inCast = new Probe(cast, 0, 0, 10, 10, 1, Color(), "inCast");
    cast->SafeDelete(inCast);
    EXPECT_FALSE(cast->Contains(inCast));
    EXPECT_NE(Log().back(), "delete inCast");
    cast->EndAnimationCycle();
    EXPECT_EQ(Log().back(), "delete inCast");
    // Already removed in this frame without asking for deletion: marked, so it is deleted
    // at the end of the frame rather than leaked.
    Probe* queued = new Probe(cast, 0, 0, 10, 10, 1, Color(), "queued");
    // Queues the member without a deletion mark. SafeDelete then has to handle one that has
    // already left the cast's list but is still waiting in its removed list.
    queued->SetCast(nullptr);
    cast->SafeDelete(queued);
    EXPECT_TRUE(queued->IsMarkedForDeletion());
    cast->EndAnimationCycle();
    EXPECT_EQ(Log().back(), "delete queued");
}

TEST_F(CastTest, DeletingAMemberDirectlyTakesItOutOfItsCast) {
    Probe* a = new Probe(cast, 0, 0, 10, 10, 1, Color(), "a");
    Probe* b = new Probe(cast, 0, 0, 10, 10, 2, Color(), "b");
    delete a;
    EXPECT_EQ(cast->Size(), 1);
    // Puts b in the removed list, so the delete that follows must take it out of there, whereas a
    // was still in the member list.
    b->SetCast(nullptr);
    delete b;  // queued for the end of the frame, then deleted by hand
    EXPECT_FALSE(cast->RemovedMembersContains(b));
    Frame(10);  // nothing dangling is animated, painted or told (ASan)
}

TEST_F(CastTest, GeometryTable) {
    struct Case {
        int dx, dy;
        Rectangle total;
    } cases[] = {
        {0, 0, Rectangle(100, 50, 20, 10)},
        {4, 3, Rectangle(100, 50, 24, 13)},
        {-4, 3, Rectangle(96, 50, 24, 13)},
        {4, -3, Rectangle(100, 47, 24, 13)},
    };
    Probe* m = new Probe(cast, 100, 50, 20, 10, 1);
    for (const Case& c : cases) {
        // The total is the union of the member and its shadow. For -4,3 the left edge moves from
        // 100 to 96 and the width grows to 24; the top stays at 50 and the height grows to 13.
        m->SetDropShadow(c.dx, c.dy, Color(0, 0, 0, 255), 128);
        EXPECT_EQ(m->GetTotalScreenRect(), c.total) << c.dx << "," << c.dy;
        EXPECT_EQ(m->GetShadowRect(), Rectangle(100 + c.dx, 50 + c.dy, 20, 10));
    }
    // Half-open hit test; the hot rect narrows OnPixel only.
    EXPECT_TRUE(m->Contains(100, 50));
    EXPECT_TRUE(m->Contains(119, 59));
    // The last case's shadow is still set and covers x 104 to 123 and y 47 to 56, so this point
    // lies on the shadow. Only the member's own rectangle counts as a hit.
    EXPECT_FALSE(m->Contains(120, 50));
    EXPECT_FALSE(m->Contains(100, 60));
    EXPECT_TRUE(m->OnPixel(0, 0));
    // The hot rect is relative to the member: 5,2 with size 4 x 4 covers x 105 to 108 and y 52 to
    // 55 on the screen. Without one, OnPixel accepts even 0,0.
    m->SetHotRect(5, 2, 4, 4);
    EXPECT_TRUE(m->OnPixel(105, 52));
    EXPECT_FALSE(m->OnPixel(109, 52));
    m->ClearHotRect();
    EXPECT_TRUE(m->OnPixel(0, 0));
    m->CenterAt(50, 50, false);
    EXPECT_EQ(m->GetRect(), Rectangle(40, 45, 20, 10));
}

TEST_F(CastTest, ForceOnScreenPlacesMembersBackInside) {
    // The limits are 780 and 590 for this 20 x 10 member. At x = 780 the position does not change,
    // yet the call still reports true.
    struct Case {
        int x, y;
        bool moved;
        int ex, ey;
    } cases[] = {
        {-5, 10, true, 0, 10},    {10, -5, true, 10, 0},   {780, 10, true, 780, 10},  // exactly at the edge
        {790, 595, true, 780, 590}, {10, 10, false, 10, 10},
    };
    Probe* m = new Probe(cast, 0, 0, 20, 10, 1);
    for (const Case& c : cases) {
        m->Move(c.x, c.y, false);
        EXPECT_EQ(m->ForceOnScreen(true), c.moved) << c.x << "," << c.y;
        EXPECT_EQ(m->GetX(), c.ex);
        EXPECT_EQ(m->GetY(), c.ey);
    }
    EXPECT_FALSE(m->ForceOnScreen(false));
}

TEST_F(CastTest, PauseHidesOnlyVisibleHideOnPauseMembers) {
    Probe* shown = new Probe(cast, 0, 0, 10, 10, 1, Color(), "shown");
    Probe* hidden = new Probe(cast, 20, 0, 10, 10, 1, Color(), "hidden");
    Probe* plain = new Probe(cast, 40, 0, 10, 10, 1, Color(), "plain");
    shown->HideOnPause(true);
    hidden->HideOnPause(true);
    // Hidden before the pause, so neither OnResume nor RestoreHidden may show it.
    hidden->Hide();
    cast->OnPause();
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(plain->IsVisible());
    cast->OnResume();
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    // HideVisible and RestoreHidden bring back exactly what they hid, at its alpha.
    shown->SetAlpha(200);
    cast->HideVisible(300);
    EXPECT_TRUE(shown->IsVisible());  // fading out first
    Frame(300);
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_FALSE(plain->IsVisible());
    cast->RestoreHidden(300);
    EXPECT_TRUE(shown->IsVisible());
    // The fade back in ends at the alpha each member had before, 200 for shown, not at full alpha.
    Frame(600);
    EXPECT_EQ(shown->GetAlpha(), 200);
    EXPECT_EQ(plain->GetAlpha(), 255);
    EXPECT_FALSE(hidden->IsVisible());
}

TEST_F(CastTest, DirtyListAging) {
    cast->ClearDirtyRects(true);
    Rectangle* off = new Rectangle(900, 700, 10, 10);
    EXPECT_FALSE(cast->AddDirtyRect(off));
    // A refused rectangle is not taken over by the cast, so the caller still has to delete it.
    delete off;
    EXPECT_FALSE(cast->AddDirtyRect(nullptr));
    EXPECT_EQ(CastRects(), 0u);
    cast->AddDirtyRect(1, 2, 3, 4);
    // Passing false ages the list: a new rectangle survives the first such call and goes at the
    // second. Passing true drops even a new one at once.
    cast->ClearDirtyRects(false);
    EXPECT_EQ(CastRects(), 1u);
    cast->ClearDirtyRects(false);
    EXPECT_EQ(CastRects(), 0u);
    cast->AddDirtyRect(1, 2, 3, 4);
    cast->ClearDirtyRects(true);
    EXPECT_EQ(CastRects(), 0u);
}

TEST_F(CastTest, AnimateSkipsPauseableMembersWhilePaused) {
    Probe* a = new Probe(cast, 0, 0, 10, 10, 1, Color(), "a");
    Probe* b = new Probe(cast, 0, 0, 10, 10, 2, Color(), "b");
    b->SetPauseable(false);
    // The true means paused. Only b, made not pauseable, is animated and has its time moved to 50.
    cast->Animate(50, true, 0);
    EXPECT_EQ(a->animates, 0);
    EXPECT_EQ(b->animates, 1);
    EXPECT_EQ(b->GetCurTime(), 50u);
}
