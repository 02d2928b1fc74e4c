/*
 * Drives a cast with scripted pointer events and checks who receives them: dragged members, drop
 * receivers, tracked presses, mouse-over members, attached dialogs and member groups. Probes,
 * recorders and stub dialogs write to one shared log, so comparing the whole log checks both which
 * calls were made and their order. That is why the log is cleared just before the step under test,
 * once the setup has made its own entries. The dialog timing test also sets the input clock by
 * hand, so its results do not depend on real time.
 */
#include "InputFixtures.h"

using namespace stagetest;

namespace {

// A draggable member at (100, 100), 40 x 40, priority 5, reporting to rec.
InputProbe* Draggable(Cast* cast, Recorder& rec) {
    InputProbe* m = new InputProbe(cast, 100, 100, 40, 40, 5, "m");
    m->AllowDragging(true);
    // One recorder hears both dragging and cue events, so their order relative to each other can
    // be read from the log.
    m->SetDraggingListener(&rec);
    m->SetCueListener(&rec);
    return m;
}

}  // namespace

TEST_F(InputTest, DropOnAnAcceptingReceiver) {
    Recorder target(Rectangle(400, 400, 100, 100), true), rec;
    cast->AddReceiver(&target);
    cast->SetInputCatcher(&rec);
    InputProbe* m = Draggable(cast, rec);
    EXPECT_TRUE(cast->MouseDown(110, 110, 1));
    EXPECT_EQ(cast->GetDragObj(), m);
    // A lower number is nearer the viewer, so dropping from 5 to 0 brings the member to the front
    // while it is dragged. The release must restore the 5.
    EXPECT_EQ(m->GetPriority(), 0);
    cast->MouseDrag(430, 430);
    // The press at 110 on a member at 100 grabs it 10 in from its edge, so a pointer at 430 puts
    // the member at 430 - 10 = 420.
    EXPECT_EQ(m->GetX(), 420);  // the grab point follows the pointer
    Log().clear();
    cast->MouseUp(430, 430, 1);
    // The member hears the release first, the cue comes next, and the catcher is told last. "end
    // dragging" carries false for an accepted drop and true for a refused or cancelled one.
    const std::vector<std::string> expected = {"m up 430,430", "cue 10", "end dragging false", "catcher up 430,430 true"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(m->GetReceiver(), &target);
    EXPECT_EQ(m->GetPriority(), 5);
    // An accepted drop leaves the member where it was let go, with no snap and no move home.
    EXPECT_EQ(m->GetX(), 420);
    EXPECT_EQ(cast->GetDragObj(), nullptr);
    EXPECT_FALSE(m->IsDragging());
}

TEST_F(InputTest, RefusedFarDropGoesHomeNearOneSnapsBack) {
    struct Case {
        // Position on both axes that the drag brings the member to. The pointer goes 10 further to
        // allow for the grab point.
        int to;
        bool cancel;
        // Whether the member jumps straight back instead of travelling. From its home at 100, a
        // drop at 125 is 25 away and snaps, while one at 200 is 100 away and travels.
        bool snaps;
    } cases[] = {{200, false, false}, {125, false, true}, {200, true, false}};
    for (const Case& c : cases) {
        Log().clear();
        // The receiver covers the whole drop area, so a failed drop comes from its refusal and not
        // from missing it.
        Recorder target(Rectangle(0, 0, 800, 600), false), rec;
        cast->AddReceiver(&target);
        cast->SetInputCatcher(&rec);
        InputProbe* m = Draggable(cast, rec);
        cast->MouseDown(110, 110, 1);
        cast->MouseDrag(c.to + 10, c.to + 10);
        if (c.cancel)
            cast->CancelDragging();
        else
            cast->MouseUp(c.to + 10, c.to + 10, 1);
        EXPECT_FALSE(Saw("cue 10"));
        EXPECT_EQ(Saw("m moveto 100,100 300 tt3 m1"), !c.snaps) << c.to;
        // No frame runs after the release, so a far member still stands at 200 with its move home
        // just ordered, while a near one is already back at 100.
        EXPECT_EQ(m->GetX(), c.snaps ? 100 : c.to);
        EXPECT_TRUE(Saw("end dragging true"));
        if (!c.cancel) {
            EXPECT_TRUE(Saw("no receiver drag some"));
        }
        // Back at its own priority, and the move home will find it there too.
        EXPECT_EQ(m->GetPriority(), 5);
        if (!c.snaps) {
            EXPECT_EQ(m->GetPrevPri(), 5);
        }
        EXPECT_EQ(cast->GetDragObj(), nullptr);
        EXPECT_FALSE(m->IsDragging());
        // The receiver is local to this pass of the loop, so the cast must let go of it before it
        // is destroyed.
        cast->RemoveAllReceivers();
        // A snapped-back member would otherwise still lie under the next pass's press at (110,
        // 110).
        delete m;
    }
}

TEST_F(InputTest, DropSearchUsesCentreThenQuarterPoints) {
    Recorder rec;
    cast->SetInputCatcher(&rec);
    InputProbe* m = Draggable(cast, rec);  // centre (120, 120), quarter points 110 and 130
    // Makes the member the drag object without a press, so the search can be called directly.
    cast->Dragging(m);
    Recorder corner(Rectangle(125, 125, 10, 10), true);   // holds (130, 130) only
    Recorder refuses(Rectangle(105, 105, 20, 20), false);  // holds the centre and (110, 110)
    Recorder restricted(Rectangle(100, 100, 40, 40), true);
    cast->AddReceiver(&restricted);
    cast->AddReceiver(&refuses);
    cast->AddReceiver(&corner);
    // Adding a receiver twice does no harm: the single removal below leaves no entry for it.
    cast->AddReceiver(&corner);
    cast->SetRestrictionOn(&restricted);
    // The centre pass finds just the refusing receiver. The quarter-point pass asks it again at
    // (110, 110), then reaches the accepting corner at (130, 130).
    EXPECT_EQ(cast->DetermineReceiverOnDrag(m), &corner);
    EXPECT_EQ(refuses.asked, 2);  // asked in both passes
    // It covers the centre, would accept and was added first, so without the restriction it would
    // have won. A restricted receiver is passed over without being asked.
    EXPECT_EQ(restricted.asked, 0);
    cast->RemoveReceiver(&corner);
    EXPECT_FALSE(cast->ReceiversContains(&corner));
    Log().clear();
    EXPECT_EQ(cast->DetermineReceiverOnDrag(m), nullptr);
    EXPECT_EQ(Log(), std::vector<std::string>{"no receiver drag some"});
    // A click asks acceptance only.
    cast->LiftRestrictionOn(&restricted);
    EXPECT_EQ(cast->DetermineReceiverOnClick(m), &restricted);
    cast->Dragging(nullptr);
    Log().clear();
    // The receiver that has just accepted a click is not found here, because the drag search needs
    // a current drag object. The log line also lacks the "some" seen while one was set.
    EXPECT_EQ(cast->DetermineReceiverOnDrag(m), nullptr);
    EXPECT_EQ(Log(), std::vector<std::string>{"no receiver drag"});
}

TEST_F(InputTest, TrackedPressClicksOnlyWhenReleasedInside) {
    for (bool leave : {false, true}) {
        Log().clear();
        InputProbe* m = new InputProbe(cast, 100, 100, 40, 40, 5, "m");
        m->SetHotRect(0, 0, 40, 40);
        cast->MouseDown(110, 110, 1);
        EXPECT_EQ(cast->GetTrackObj(), m);
        // The member spans 100 to 140, so a release at 120 is inside and clicks, while one at 300
        // is outside. Tracking must end either way.
        cast->MouseDrag(leave ? 300 : 120, 110);
        cast->MouseUp(leave ? 300 : 120, 110, 1);
        EXPECT_EQ(Saw("m clicked"), !leave);
        EXPECT_EQ(cast->GetTrackObj(), nullptr);
        EXPECT_FALSE(m->IsTracking());
        delete m;
    }
    // A member that takes a press without tracking it never sees the release.
    InputProbe* plain = new InputProbe(cast, 100, 100, 40, 40, 5, "p");
    plain->AllowTracking(false);
    Log().clear();
    cast->MouseDown(110, 110, 1);
    cast->MouseUp(110, 110, 1);
    // Comparing the whole log shows that neither a release nor a click followed.
    EXPECT_EQ(Log(), std::vector<std::string>{"p down 110,110"});
    delete plain;
}

// A member hidden while it holds the press still lets go of it on the release.
TEST_F(InputTest, HiddenMemberStillEndsItsPress) {
    Recorder rec;
    InputProbe* m = Draggable(cast, rec);
    InputProbe* other = new InputProbe(cast, 300, 300, 40, 40, 5, "o");
    cast->MouseDown(110, 110, 1);
    m->Hide();
    // The release is also outside the member's 100 to 140 span, so neither visibility nor position
    // may decide whether the press ends.
    cast->MouseUp(150, 150, 1);
    EXPECT_FALSE(m->IsDragging());
    EXPECT_EQ(cast->GetDragObj(), nullptr);
    Log().clear();
    EXPECT_TRUE(cast->MouseDown(310, 310, 1));  // presses are taken again
    EXPECT_EQ(cast->GetTrackObj(), other);
    cast->MouseUp(310, 310, 1);
    delete other;
    delete m;
}

TEST_F(InputTest, NearerMemberTakesThePressAndMovesTrackOneMember) {
    Recorder rec;
    cast->SetInputCatcher(&rec);
    InputProbe a(cast, 0, 0, 100, 100, 5, "a");
    InputProbe b(cast, 50, 0, 100, 100, 3, "b");
    cast->MouseDown(60, 10, 1);
    // Both members cover x = 60; b takes the press because its priority 3 is nearer than a's 5.
    EXPECT_EQ(cast->GetTrackObj(), &b);
    EXPECT_FALSE(Saw("a down 60,10"));
    cast->MouseUp(60, 10, 1);
    Log().clear();
    cast->MouseMove(10, 10);   // onto a
    cast->MouseMove(60, 10);   // onto b (nearer): b enters, then a exits
    cast->MouseMove(70, 10);   // within b: nothing
    cast->MouseMove(500, 500);  // off both
    // The catcher hears each move after the members do, with true while the pointer is over a
    // member and false at (500, 500).
    const std::vector<std::string> expected = {"a enter 10,10",          "catcher move 10,10 true",
                                               "b enter 60,10",          "a exit 60,10",
                                               "catcher move 60,10 true", "catcher move 70,10 true",
                                               "b exit 500,500",         "catcher move 500,500 false"};
    EXPECT_EQ(Log(), expected);
    // A member refusing the entry never becomes the mouse-over member.
    b.refuseEntry = true;
    cast->MouseMove(10, 10);
    Log().clear();
    cast->MouseMove(60, 10);
    // Entry is tried before the old member is told to exit, so b's refusal leaves a as the
    // mouse-over member with no exit sent.
    EXPECT_EQ(Log(), std::vector<std::string>{"catcher move 60,10 true"});
    EXPECT_EQ(cast->GetMouseOverObj(), &a);
}

TEST_F(InputTest, ModalDialogCapturesPressesAndModelessOnlyDrags) {
    Recorder rec;
    cast->SetInputCatcher(&rec);
    cast->SetDialogAttachListener(&rec);
    InputProbe under(cast, 0, 0, 400, 400, 9, "under");
    StubDialog modal(cast, 100, 100, 100, 100, 2, "modal");
    InputClock::Now() = 20000;
    ASSERT_TRUE(cast->AttachDialogMember(&modal, true, false));
    Log().clear();
    InputClock::Now() = 20200;
    cast->MouseDown(10, 10, 1);  // within 350 ms of the attach: ignored
    EXPECT_TRUE(Log().empty());
    // Exactly 350 ms after the attach at 20000, so the boundary itself already counts as late
    // enough.
    InputClock::Now() = 20350;
    cast->MouseDown(10, 10, 1);
    // The point lies on the member underneath, yet that member hears nothing: the modal dialog
    // takes the press and reports it as outside.
    EXPECT_EQ(Log(), std::vector<std::string>{"modal outside"});
    Log().clear();
    cast->MouseDown(150, 150, 1);
    cast->MouseUp(150, 150, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"modal down 150,150", "modal up 150,150", "no receiver click some",
                                                "modal clicked",
                                                "catcher up 150,150 true"}));

    // False is not a failure here: a detach returns whether a dialog is still attached afterwards.
    ASSERT_TRUE(cast->AttachDialogMember(nullptr, true, false) == false);
    StubDialog modeless(cast, 100, 100, 100, 100, 2, "modeless", true);
    InputClock::Now() = 10000;
    ASSERT_TRUE(cast->AttachDialogMember(&modeless, true, false));
    // Well past the 350 ms after the attach at 10000, so the press below is not ignored.
    InputClock::Now() = 20000;
    Log().clear();
    cast->MouseDown(10, 10, 1);  // reaches the member under the pointer
    EXPECT_EQ(Log().front(), "under down 10,10");
    cast->MouseUp(10, 10, 1);
    Log().clear();
    cast->MouseDrag(20, 20);  // no member drags or tracks: the dialog gets it
    EXPECT_EQ(Log().front(), "modeless drag 20,20");
    EXPECT_FALSE(cast->ModalDialogUp());
    EXPECT_FALSE(cast->IsModalDialogUp());

    // A stacked dialog captures over a modeless first level.
    StubDialog stacked(cast, 300, 300, 50, 50, 1, "stacked");
    ASSERT_TRUE(cast->AttachDialogMember(&stacked, true, true));
    InputClock::Now() = 30000;
    Log().clear();
    // Inside the modeless dialog (100 to 200) but outside the stacked one (300 to 350), so this
    // shows that the first level is cut off too.
    cast->MouseDown(150, 150, 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"stacked outside"});
    EXPECT_TRUE(cast->ModalDialogUp());
    EXPECT_EQ(cast->GetDialogMember(), &stacked);
    // Each detach takes off one level, the stacked dialog first, so two calls are needed to empty
    // both.
    cast->AttachDialogMember(nullptr, true, false);
    cast->AttachDialogMember(nullptr, true, false);
}

TEST_F(InputTest, AttachAndDetachTable) {
    Recorder rec;
    cast->SetDialogAttachListener(&rec);
    StubDialog first(cast, 0, 0, 10, 10, 2, "first");
    StubDialog second(cast, 0, 0, 10, 10, 2, "second");
    StubDialog light(cast, 0, 0, 10, 10, 2, "light", true);
    // The attach listener's log lines name dialogs by id, while the dialogs' own lines use their
    // names.
    const int f = first.GetID(), s = second.GetID(), l = light.GetID();
    auto id = [](int n) { return std::to_string(n); };

    EXPECT_FALSE(cast->AttachDialogMember(&second, true, true));  // stacked needs a first level
    EXPECT_FALSE(cast->AttachDialogMember(nullptr, true, false));  // nothing to detach
    EXPECT_TRUE(cast->AttachDialogMember(&light, true, false));
    EXPECT_TRUE(cast->AttachDialogMember(&first, true, false));   // replaces the modeless one
    EXPECT_FALSE(cast->AttachDialogMember(&second, true, false));  // not over a modal one
    Log().clear();
    EXPECT_TRUE(cast->AttachDialogMember(&second, true, true));
    EXPECT_EQ(cast->GetDialogMember(), &second);
    EXPECT_EQ(Log(), (std::vector<std::string>{"attached " + id(s) + " true", "first dirty"}));
    EXPECT_FALSE(cast->AttachDialogMember(&light, true, false));  // nothing while stacked
    Log().clear();
    EXPECT_TRUE(cast->AttachDialogMember(nullptr, false, false));
    // Taking off the stacked dialog announces the first level as attached again. The flag is true
    // for the stacked level and false for the first.
    EXPECT_EQ(Log(), (std::vector<std::string>{"second detach", "detached " + id(s) + " true",
                                                "attached " + id(f) + " false"}));
    Log().clear();
    EXPECT_FALSE(cast->AttachDialogMember(nullptr, false, false));  // the last one: none attached now
    EXPECT_EQ(Log(), (std::vector<std::string>{"first detach", "detached " + id(f) + " false"}));
    EXPECT_EQ(cast->GetDialogMember(), nullptr);
    (void)l;

    // Dialog members are found in list order; both levels end empty.
    cast->AttachDialogMember(&first, true, false);
    Log().clear();
    EXPECT_TRUE(cast->ForceDialogsDispose(true));
    EXPECT_EQ(Log().size(), 6u);
    // The sweep also covers dialogs that are not attached: light comes first although the attached
    // one was first.
    EXPECT_EQ(Log()[0], "light detachdialog");
    EXPECT_EQ(Log()[1], "light detach");
    EXPECT_EQ(cast->GetDialogMember(), nullptr);
}

TEST_F(InputTest, AttachingCancelsThePointerUnlessKept) {
    StubDialog dialog(cast, 500, 500, 10, 10, 2, "d");
    InputProbe m(cast, 100, 100, 40, 40, 5, "m");
    cast->MouseMove(110, 110);
    cast->MouseDown(110, 110, 1);
    Log().clear();
    EXPECT_TRUE(cast->AttachDialogMember(&dialog, false, false));
    // The held press and the mouse-over are both ended at a point far outside the member, so the
    // release produces no click.
    EXPECT_EQ(Log(), (std::vector<std::string>{"m up 10000,10000", "m exit 10000,10000"}));
    EXPECT_EQ(cast->GetTrackObj(), nullptr);
    EXPECT_FALSE(m.IsTracking());
    EXPECT_EQ(cast->GetMouseOverObj(), nullptr);
}

// A group keeps every entry it is given, the same member twice included; removing takes
// out the first of them, and a member named twice is still deleted once.
TEST_F(InputTest, GroupsKeepDuplicateEntries) {
    Probe* a = new Probe(cast, 0, 0, 10, 10, 5, Color(), "a");
    Probe* b = new Probe(cast, 0, 0, 10, 10, 5, Color(), "b");
    a->AddToGroup(b);
    a->AddToGroup(b);
    a->RemoveFromGroup(b);
    a->GroupHide();
    EXPECT_FALSE(b->IsVisible()) << "the second entry stays";
    a->RemoveFromGroup(b);
    // Shown again so that the next group hide would have a visible effect if an entry were left.
    b->Show();
    a->GroupHide();
    EXPECT_TRUE(b->IsVisible());
    a->AddToGroup(b);
    a->AddToGroup(b);
    a->GroupSafeDelete();
    Frame(10);
    // Counted after a frame has run, so a second deletion during that frame would show up too.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "delete b"), 1);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "delete a"), 1);
}

TEST_F(InputTest, GroupsHideAndDeleteTogether) {
    Probe* a = new Probe(cast, 0, 0, 10, 10, 5, Color(), "a");
    Probe* b = new Probe(cast, 0, 0, 10, 10, 5, Color(), "b");
    Probe* c = new Probe(cast, 0, 0, 10, 10, 5, Color(), "c");
    a->AddToGroup(b);
    // A null entry is accepted and must not upset the hide or the delete below.
    a->AddToGroup(nullptr);
    b->AddToGroup(c);
    b->AddToGroup(a);  // groups naming each other end
    // Hiding goes one level deep and leaves out the member it is called on: b is hidden, while a
    // and b's own entry c stay visible.
    a->GroupHide();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(c->IsVisible());

    Probe outside(nullptr, 0, 0, 10, 10, 5, Color(), "x");
    Probe* kept = new Probe(cast, 0, 0, 10, 10, 5, Color(), "k");
    outside.AddToGroup(kept);
    outside.GroupSafeDelete();  // outside any cast: nothing at all
    EXPECT_TRUE(cast->Contains(kept));

    // Unlike hiding, deletion includes the member itself and follows nested groups, from a to b to
    // c. The link from b back to a must neither loop nor delete a twice.
    a->GroupSafeDelete();
    Frame(10);
    for (const char* n : {"delete a", "delete b", "delete c"})
        EXPECT_EQ(std::count(Log().begin(), Log().end(), n), 1) << n;
    // Checked again after the frame, in case the call on the outside member had left a deletion
    // waiting.
    EXPECT_TRUE(cast->Contains(kept));
}
