/*
 * The tests cover dialogs that draw a background picture, the attribute bundle that dialogs can
 * share, and the pop-up that scales in. Buttons and check boxes are set up before Show, clicks are
 * sent as a press and a release, and the results are read from the shared Reports list, whose
 * order matters. The timed tests step the clock through At and check scale, alpha and screen
 * pixels at chosen moments. A dialog has to be detached from the cast before another one can be
 * shown in its place.
 */
#include "DialogFixtures.h"

#include "dialogs/CastMemberDialogImage.h"
#include "dialogs/CastMemberPopupDialog.h"
#include "dialogs/DialogAttributes.h"
#include "media/Canvas.h"
#include "stage/Cast.h"

using namespace dialogtest;

namespace {

// Writes its own button hook to the list the listener also uses, with an "H" in front, so that a
// test can compare the order of the two. With refuseOK set it vetoes the closing before the base
// class is asked.
class HookImageDialog : public CastMemberDialogImage {
public:
    using CastMemberDialogImage::CastMemberDialogImage;
    void DialogButtonClicked(int id, int item, int v) override { Reports().push_back(R("H clicked", id, item, v)); }
    bool ValidateCloseDialog(int id) override {
        return refuseOK ? false : CastMemberDialogImage::ValidateCloseDialog(id);
    }
    bool refuseOK = false;
};

}  // namespace

TEST_F(DialogTest, ImageDialogTakesItsSizeFromTheBackground) {
    Image* big = Strip("big", 1024, 768, {Color(20, 40, 60, 255)});
    auto* d = new CastMemberDialogImage(cast, 3, nullptr, nullptr);
    EXPECT_EQ(d->GetClassMemberType(), CMT_DIALOG_IMAGE);
    d->SetBackImage(big);
    d->Show(0, 0, -1, -1, false, 200);
    // The picture is larger than the 800 x 600 screen: the dialog's size is limited to the screen,
    // while the canvas keeps the full picture.
    EXPECT_EQ(d->GetW(), 800);
    EXPECT_EQ(d->GetH(), 600);
    ASSERT_NE(d->GetCanvas(), nullptr);
    EXPECT_EQ(d->GetCanvas()->GetW(), 1024);
    EXPECT_EQ(d->GetCanvas()->GetH(), 768);
    EXPECT_EQ(d->GetX(), 0);

    Image* small = Strip("small", 100, 50, {Color(20, 40, 60, 255)});
    // The first dialog is detached so that it does not stand in the way of the second Show.
    cast->AttachDialog(nullptr, false, false);
    auto* e = new CastMemberDialogImage(cast, 4, nullptr, nullptr);
    e->SetBackImage(small);
    // A position of -1,-1 asks for centring: (800 - 100) / 2 = 350 and (600 - 50) / 2 = 275.
    e->Show(0, 0, -1, -1, false, 0);
    EXPECT_EQ(e->GetX(), 350) << "centred";
    EXPECT_EQ(e->GetY(), 275);
    At(5000);
    EXPECT_TRUE(stagetest::SameRGB(Pixel(360, 280), Color(20, 40, 60, 255)));
}

// Buttons come from the records, by role; the closing goes by exit code and reports the
// mouse button.
TEST_F(DialogTest, ImageDialogButtonsCloseByExitCode) {
    Image* back = Strip("back", 300, 200, {Color(20, 40, 60, 255)});
    Image* pic = Button("btn", 40, 20);
    Image* box = Strip("box", 12, 12, {kNormal, kPressed, kHover, kInactive});
    RecordingListener listener;
    DialogItem* plain = nullptr;
    DialogItem* live = nullptr;
    // Builds the same dialog for both halves of the test and points plain and live at the new
    // check boxes, so the pointers from an earlier call are replaced.
    auto make = [&](bool refuse) {
        auto* d = new HookImageDialog(cast, 6, nullptr, &listener);
        d->refuseOK = refuse;
        d->SetBackImage(back);
        d->InitTextFont(font.get(), Color(255, 255, 255, 255), 0, Color(0, 0, 0, 255));
        d->InitCheckBox(box);
        // The last two arguments are the item id and its role: 1 makes it the Enter key's item, 2
        // the Esc key's, and 0 neither.
        d->InitButton(pic, FrPoint(10, 150), 1, 1);
        d->InitButton(pic, FrPoint(60, 150), 2, 2);
        d->InitButton(pic, FrPoint(110, 150), 3, 0);
        plain = d->AddCheckBox("plain", 10, 10, 40, false, 8, false, nullptr);
        // This box differs from the one above in the immediate flag, which makes it report at the
        // click and not wait for OK.
        live = d->AddCheckBox("live", 10, 40, 41, false, 8, true, nullptr);
        d->Show(0, 0, 0, 0, false, 200);
        return d;
    };
    // Turns the item's position inside the dialog into screen coordinates and aims 3 pixels in
    // from its corner, which is still inside the 12-pixel check boxes. Press and release land on
    // the same point.
    auto click = [&](CastMemberDialog* d, int id, int button) {
        DialogItem* item = d->GetItemByID(id);
        const int x = d->GetX() + item->GetX() + 3, y = d->GetY() + item->GetY() + 3;
        d->MouseDown(x, y, button);
        return d->MouseUp(x, y, button);
    };

    HookImageDialog* d = make(false);
    ASSERT_EQ(d->GetButtons().size(), 3u);
    EXPECT_EQ(d->GetEnterKeyItem(), d->GetItemByID(1));
    EXPECT_EQ(d->GetEscKeyItem(), d->GetItemByID(2));
    click(d, 3, 3);
    // The numbers are dialog id, item id and mouse button; the hook runs before the listener.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H clicked 6,3,3", "L clicked 6,3,3"}));
    EXPECT_EQ(cast->GetDialog(), d) << "role 0 reports and stays";
    Reports().clear();
    click(d, 40, 1);
    click(d, 41, 1);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"L set 6,41,0 on"})) << "only the immediate box reports";
    Reports().clear();
    click(d, 1, 3);
    // On OK the waiting check box is committed and reported first, then the dialog is detached,
    // and only then do the hook and the listener hear of the click.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"L set 6,40,0 on", "L detached 6", "H clicked 6,1,3", "L clicked 6,1,3"}));
    EXPECT_TRUE(plain->GetCommittedState());
    EXPECT_FALSE(live->GetCommittedState()) << "an immediate box is neither committed nor reported by OK";
    cast->SafeDelete(d);

    // Refused OK: nothing committed, nothing reported; Cancel restores.
    Reports().clear();
    d = make(true);
    click(d, 40, 1);
    click(d, 1, 1);
    EXPECT_TRUE(Reports().empty());
    // The box was ticked by the click, but a refused closing leaves its committed state off, and
    // that is the state Cancel goes back to.
    EXPECT_FALSE(plain->GetCommittedState());
    EXPECT_EQ(cast->GetDialog(), d);
    click(d, 2, 1);
    EXPECT_FALSE(plain->GetState());
    EXPECT_EQ(cast->GetDialog(), nullptr);
    // This dialog is not deleted here, and the listener is a local of the test, so the link is cut
    // before the listener goes out of scope.
    d->SetListener(nullptr);

    // A Show refused (a modal dialog is up) and tried again adds the recorded buttons once.
    auto* blocker = new CastMemberDialogImage(cast, 8, nullptr, nullptr);
    blocker->SetBackImage(back);
    blocker->Show(0, 0, 0, 0, false, 0);
    auto* later = new CastMemberDialogImage(cast, 9, nullptr, nullptr);
    later->SetBackImage(back);
    later->InitButton(pic, FrPoint(10, 150), 1, 1);
    later->Show(0, 0, 0, 0, false, 0);
    EXPECT_FALSE(later->IsShown());
    // Detaching the blocker lets the second Show through.
    cast->AttachDialog(nullptr, false, false);
    later->Show(0, 0, 0, 0, false, 0);
    EXPECT_TRUE(later->IsShown());
    EXPECT_EQ(later->GetButtons().size(), 1u);
}

TEST_F(DialogTest, DialogAttributesOwnOnlyWhatTheyLoaded) {
    Image* mine = Strip("mine", 10, 10, {kNormal});
    DialogAttributes a(font.get(), nullptr, nullptr);
    EXPECT_EQ(a.NewImage(""), nullptr);
    a.InitImages(mine, nullptr, nullptr, nullptr, nullptr, nullptr);
    a.InitBackImage(mine);
    // A null replaces the background set before; it does not mean "leave as it is". The cast gives
    // the call one typed argument, as mine does in the other calls.
    a.InitImages(static_cast<Image*>(nullptr), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(a.GetImage(DialogAttributes::IMG_BACKGROUND), nullptr);
    a.InitColors(Color(1, 2, 3, 255), Color(4, 5, 6, 255), Color(7, 8, 9, 255), Color(10, 11, 12, 255),
                 Color(0, 0, 0, 255));
    a.InitOtherAttributes(40, 2);
    // The bundle again holds the picture when it goes out of scope, so its destructor is part of
    // the ownership check.
    a.InitImages(nullptr, nullptr, nullptr, nullptr, mine, nullptr);
    auto* d = new CastMemberDialog(cast, 1, &a, nullptr);
    EXPECT_EQ(d->GetAttributes(), &a);
    EXPECT_EQ(d->GetBorderWidth(), 10) << "clamped to 10";
    EXPECT_EQ(d->GetForeColor(), Color(1, 2, 3, 255));
    EXPECT_EQ(d->GetFontSize(), font->GetH());
    // The image is still the caller's: ASan reports a double delete if the bundle took it.
}

// The pop borrows the dialog's script for its two states and hands it back to the
// time-out polling afterwards: a pop-up shown with a time-out still times out.
TEST_F(DialogTest, PopupDialogStillTimesOutAfterThePop) {
    RecordingListener listener;
    Image* back = Strip("popt", 200, 100, {Color(200, 100, 50, 255)});
    auto* d = new CastMemberPopupDialog(cast, 3, &listener);
    d->SetBackImage(back);
    d->Show(0, 1500, 300, 250, false);
    // The steps cover 4 seconds, enough for the pop and then the 1500 ms time-out.
    for (uint32_t t = 5000; t <= 9000; t += 50) At(t);
    EXPECT_TRUE(d->ScaleIsFullSize());
    EXPECT_TRUE(Has("L times up 3"));
    EXPECT_FALSE(cast->Contains(d)) << "detached at its time-up";
    // The time-up only detached the dialog, so the test still has to delete it.
    cast->SafeDelete(d);
}

// A dialog's first fade-in starts when it is shown, however long after it was built.
TEST_F(DialogTest, FirstFadeInStartsWhenShown) {
    At(5000);
    Image* back = Strip("late", 100, 50, {Color(20, 40, 60, 255)});
    auto* d = new CastMemberDialogImage(cast, 4, nullptr, nullptr);
    d->SetBackImage(back);
    d->InitFade(400, 0, 255);
    // Four seconds of frames pass with the dialog built but not shown; none of that time may count
    // towards the 400 ms fade.
    for (uint32_t t = 5100; t <= 9000; t += 100) At(t);
    d->Show(0, 0, -1, -1, false, 0);
    At(9010);
    // 200 ms is half of the fade, so alpha should be near 127; the bounds are wide to allow for
    // when the fade's clock starts.
    At(9210);
    EXPECT_GT(d->GetAlpha(), 60) << "under way, not held back by the 4 s since construction";
    EXPECT_LT(d->GetAlpha(), 220);
    At(9500);
    EXPECT_EQ(d->GetAlpha(), 255);
}

// The pop: invisible at the start scale, growing past full size, settling back.
TEST_F(DialogTest, PopupDialogScalesIn) {
    CastMemberPopupDialog clamps(cast, 9, nullptr);
    // After the two scales come grow time, pause, settle time and delay. Times of 0 and -5 are
    // raised to 1, the pause of 2000 is cut to 1000 and the delay of 900 to 500.
    clamps.InitScaleToOnShow(0.5f, 1.2f, 0, 2000, -5, 900);
    EXPECT_EQ(clamps.GetGrowTime(), 1);
    EXPECT_EQ(clamps.GetPause(), 1000);
    EXPECT_EQ(clamps.GetSettleTime(), 1);
    EXPECT_EQ(clamps.GetDelay(), 500);
    EXPECT_EQ(clamps.GetClassMemberType(), CMT_DIALOG_IMAGE);
    // This dialog lives on the stack, so it is taken out of the cast before the frames below run.
    cast->Remove(&clamps, true);

    const Color body(200, 100, 50, 255);
    Image* back = Strip("pop", 200, 100, {body});
    auto* d = new CastMemberPopupDialog(cast, 3, nullptr);
    d->SetBackImage(back);
    // A fade time of 0 keeps partial alpha out of the pixel comparisons.
    d->InitFade(0, 0, 255);
    d->InitScaleToOnShow(0.1f, 1.5f, 100, -3, 50, 1);
    d->Show(0, 0, 300, 250, false);
    EXPECT_FLOAT_EQ(d->GetScaleX(), 0.1f);
    At(5000);
    // The dialog covers 200 x 100 from 300,250, so 400,300 is its centre.
    EXPECT_FALSE(stagetest::SameRGB(Pixel(400, 300), body)) << "nothing drawn at scale 0.1";
    At(5001);  // state 750
    At(5002);  // state 751: growing
    // Growing takes 100 ms and began at 5002, so this frame is the first at the full 1.5.
    At(5102);
    EXPECT_FLOAT_EQ(d->GetScaleX(), 1.5f);
    EXPECT_FALSE(d->ScaleIsFullSize());
    EXPECT_FALSE(d->MouseDown(400, 300, 1)) << "no clicks while scaled";
    At(5103);  // a negative pause settles at once
    // Settling takes 50 ms from 5103, so it is over by this frame.
    At(5160);
    EXPECT_TRUE(d->ScaleIsFullSize());
    At(5200);
    EXPECT_TRUE(stagetest::SameRGB(Pixel(400, 300), body));
    // One pixel in from the corner: the body colour here shows that the picture is back at its
    // full size and in its place, which the centre alone would not prove.
    EXPECT_TRUE(stagetest::SameRGB(Pixel(301, 251), body));
    // A cue at full size is only passed on to the dialog.
    d->Cue(d, CUE_SCALE_DONE, 0);
    At(5300);
    EXPECT_TRUE(d->ScaleIsFullSize());
}
