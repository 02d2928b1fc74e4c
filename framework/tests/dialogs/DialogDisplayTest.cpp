// A dialog on the screen: centring and its offsets, fade-time limits, the move after
// showing, the overlay picture, an emptied dialog's picture leaving the screen, list-box
// and slider drawing read back from the screen,
// the list-box arrows, and the input rules: a rotated dialog refusing the mouse, a slider
// dragged through the screen's queue, closing on an outside or any click, the typing sound.
#include "DialogFixtures.h"

#include "media/SDL_VideoWrapper.h"
#include "media/TextSurface.h"
#include "stage/Cast.h"
#include "support/FrameOracle.h"
#include "support/TestSupport.h"

using namespace dialogtest;
using stagetest::SameRGB;
using tyvo::test::DebugLog;

namespace {

const Color kWhite(255, 255, 255, 255);
const Color kBlack(0, 0, 0, 255);

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Reports the slider's own hooks too.
class SliderDialog : public HookDialog {
public:
    using HookDialog::HookDialog;
    void SliderStart() override { Reports().push_back("H slider start"); }
    void SliderStop() override { Reports().push_back("H slider stop"); }
};

class DisplayTest : public DialogTest {
protected:
    void TearDown() override {
        CastMemberDialog::SetCenterOffset(0, 0);
        SDL_VideoWrapper::_isWideScreenFormat = false;
        SDL_VideoWrapper::_wideScreenXOffset = SDL_VideoWrapper::_wideScreenYOffset = 0;
        DialogTest::TearDown();
    }
    // A queued press and release, then a frame at t.
    void Click(int x, int y, uint32_t t) {
        mgr->MouseDown(x, y, 1);
        mgr->MouseUp(x, y, 1);
        At(t);
    }
    void ExpectPixel(int x, int y, const Color& want, const std::string& label) {
        const Color got = Pixel(x, y);
        EXPECT_TRUE(SameRGB(got, want)) << label << " at " << x << "," << y << ": got " << int(got.GetR()) << ","
                                        << int(got.GetG()) << "," << int(got.GetB());
    }
};

}  // namespace

// Centred on the 800 x 600 screen, moved by the centre offset, kept on the screen (a
// dialog too big for it sits at W - w, H - h), then moved by the letterbox corner.
TEST_F(DisplayTest, CenterWithOffsetsAndTheWideScreenCorner) {
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    struct Case {
        int w, h, offX, offY;
        bool wide;
        int x, y;
    } cases[] = {
        {200, 100, 0, 0, false, 300, 250},   {201, 101, 0, 0, false, 299, 249},
        {200, 100, 50, -30, false, 350, 220}, {200, 100, -400, -400, false, 0, 0},
        {200, 100, 300, 250, false, 600, 500}, {200, 100, 299, 249, false, 599, 499},
        {200, 700, 0, 0, false, 300, -100},  {900, 100, 0, 0, false, -100, 250},
        {200, 100, 0, 0, true, 260, 220},    {200, 100, -400, 0, true, -40, 220},
    };
    for (const Case& c : cases) {
        d->SetDimensions(c.w, c.h);
        CastMemberDialog::SetCenterOffset(c.offX, c.offY);
        SDL_VideoWrapper::_isWideScreenFormat = c.wide;
        SDL_VideoWrapper::_wideScreenXOffset = c.wide ? 40 : 0;
        SDL_VideoWrapper::_wideScreenYOffset = c.wide ? 30 : 0;
        d->Center();
        EXPECT_EQ(d->GetX(), c.x) << c.w << "x" << c.h << " offset " << c.offX << "," << c.offY << " wide " << c.wide;
        EXPECT_EQ(d->GetY(), c.y) << c.w << "x" << c.h << " offset " << c.offX << "," << c.offY << " wide " << c.wide;
    }
}

// Fades last at most 5000 ms; a fade-out time below 1 closes at once.
TEST_F(DisplayTest, FadeTimesAreCappedAtFiveSeconds) {
    struct Case {
        int set, in, out;
    } limits[] = {{9000, 5000, 5000}, {5000, 5000, 5000}, {300, 300, 300}, {0, 0, 0}, {-5, -5, -5}};
    auto* probe = new CastMemberDialog(cast, 2, nullptr, nullptr);
    for (const Case& c : limits) {
        probe->SetFadeInTime(c.set);
        probe->SetFadeOutTime(c.set);
        EXPECT_EQ(probe->GetFadeInTime(), c.in) << c.set;
        EXPECT_EQ(probe->GetFadeOutTime(), c.out) << c.set;
    }

    // Asked for 9 s each way, the dialog is fully in after 5 s and gone 5 s after closing.
    Image* ok = Button("ok", 60, 20);
    auto* d = new HookDialog(cast, 7, nullptr, nullptr);
    d->SetButtonImages(ok, ok);
    d->InitFade(9000, 9000, 255);
    At(1000);
    d->Show(2, 0, 100, 100, false);
    At(1000);
    EXPECT_EQ(d->GetAlpha(), 0);
    At(3500);
    EXPECT_NEAR(d->GetAlpha(), 127, 1);
    At(6000);
    EXPECT_EQ(d->GetAlpha(), 255);
    EXPECT_TRUE(d->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27, false));
    At(8500);
    EXPECT_TRUE(cast->Contains(d));
    EXPECT_NEAR(d->GetAlpha(), 127, 1);
    At(11000);
    At(11001);
    EXPECT_FALSE(cast->Contains(d)) << "faded out and taken out of the cast";
    delete d;

    // -5: released at once, still in the cast for its owner.
    auto* e = new HookDialog(cast, 8, nullptr, nullptr);
    e->SetButtonImages(ok, ok);
    e->SetFadeOutTime(-5);
    e->Show(2, 0, 100, 100, false);
    At(12000);
    EXPECT_TRUE(e->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27, false));
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_EQ(e->GetAlpha(), 255);
    At(12100);
    EXPECT_TRUE(cast->Contains(e));
}

// After showing, the dialog slides by its offset over the given time; the picture goes
// with it.
TEST_F(DisplayTest, MoveToOnShowSlidesTheDialogAfterShowing) {
    Image* tile = Strip("tile", 8, 8, {Color(30, 60, 90, 255)});
    const Color border(250, 250, 0, 255);
    struct Case {
        FrPoint offset;
        int ms;
        int x, y;
    } cases[] = {{FrPoint(30, -20), 200, 130, 80}, {FrPoint(0, 25), 0, 100, 125}, {FrPoint(0, 0), 300, 100, 100}};
    uint32_t t = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
        d->InitBackground(tile, false);
        d->InitBorders(border, border, 1);
        d->AddImage(tile, 10, 2, 1, 0, false, 4, 1, 0);
        d->InitMoveToOnShow(c.offset, c.ms);
        d->Show(0, 0, 100, 100, false);
        EXPECT_EQ(d->GetX(), 100);
        EXPECT_EQ(d->GetY(), 100);
        for (uint32_t step = 0; step <= 400; step += 50) At(t + step);
        EXPECT_EQ(d->GetX(), c.x);
        EXPECT_EQ(d->GetY(), c.y);
        ExpectPixel(c.x, c.y, border, "corner");
        ExpectPixel(c.x + 5, c.y + 5, Color(30, 60, 90, 255), "inside");
        cast->SafeDelete(d);
        t += 1000;
        At(t);
    }
}

// The overlay picture is laid over the tiled background; a new one set later replaces it,
// taking only the coordinates above 0.
TEST_F(DisplayTest, OverlayIsDrawnOverTheBackground) {
    const Color ground(30, 60, 90, 255), first(200, 100, 0, 255), second(0, 100, 200, 255);
    Image* tile = Strip("tile", 8, 8, {ground});
    Image* one = Strip("one", 20, 10, {first});
    Image* two = Strip("two", 20, 10, {second});
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitBackground(tile, false);
    d->InitBorders(ground, ground, 0);
    d->AddImage(Strip("corner", 4, 4, {ground}), 76, 56, 1, 0, false, 4, 1, 0);  // sets the size
    d->InitOverlay(one, FrPoint(12, 14));
    d->Show(0, 0, 100, 100, false);
    At(5000);
    struct Spot {
        int x, y;
        Color want;
    };
    auto check = [&](const std::vector<Spot>& spots, const char* label) {
        for (const Spot& s : spots) ExpectPixel(100 + s.x, 100 + s.y, s.want, label);
    };
    check({{13, 15, first}, {31, 23, first}, {11, 15, ground}, {32, 15, ground}, {13, 24, ground}}, "first");
    d->SetOverlayImage(two, 40, 0);
    d->RepaintAll(nullptr);
    At(5100);
    check({{41, 15, second}, {59, 23, second}, {13, 15, ground}, {41, 13, ground}}, "second");
}

// A scaled dialog whose items changed builds its scaled picture again from the repainted
// canvas, at the scale it has: the paint changes no scale, so the dialog hears of none.
TEST_F(DisplayTest, ScaledDialogShowsItsRepaintAtItsScale) {
    class Scaled : public CastMemberDialog {
    public:
        using CastMemberDialog::CastMemberDialog;
        void OnScale() override { ++told; }
        Color At(int x, int y) { return Canvas::GetPixel(_scaledSurface, x, y); }
        bool HasScaledPicture() const { return _scaledSurface != nullptr; }
        int told = 0;
    };
    const Color ground(30, 60, 90, 255), first(200, 100, 0, 255), second(0, 100, 200, 255);
    Image* tile = Strip("tile", 8, 8, {ground});
    auto* d = new Scaled(cast, 3, nullptr, nullptr);
    d->InitBackground(tile, false);
    d->InitBorders(ground, ground, 0);
    d->AddImage(Strip("corner", 4, 4, {ground}), 76, 56, 1, 0, false, 4, 1, 0);  // sets the size
    d->InitOverlay(Strip("one", 20, 10, {first}), FrPoint(12, 14));
    d->Show(0, 0, 100, 100, false);
    At(5000);
    d->SetScale(0.5f, 0.0f);
    At(5050);
    ASSERT_TRUE(d->HasScaledPicture());
    const int told = d->told;
    EXPECT_TRUE(SameRGB(d->At(11, 9), first, 40));
    EXPECT_TRUE(SameRGB(d->At(25, 9), ground, 40));

    d->SetOverlayImage(Strip("two", 20, 10, {second}), 40, 0);
    d->RepaintAll(nullptr);
    At(5100);
    ASSERT_TRUE(d->HasScaledPicture());
    EXPECT_TRUE(SameRGB(d->At(25, 9), second, 40));
    EXPECT_FLOAT_EQ(d->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(d->GetScaleY(), 0.5f);
    EXPECT_EQ(d->told, told);
}

// A dialog scaled unevenly (its height apart from its width, as ScaleTo allows) keeps both
// scales when its items change and its scaled picture is built again.
TEST_F(DisplayTest, AnUnevenlyScaledDialogKeepsBothScalesThroughARepaint) {
    class Scaled : public CastMemberDialog {
    public:
        using CastMemberDialog::CastMemberDialog;
        int PictureH() const { return _scaledSurface != nullptr ? _scaledSurface->h : 0; }
    };
    const Color ground(30, 60, 90, 255);
    auto* d = new Scaled(cast, 3, nullptr, nullptr);
    d->InitBackground(Strip("tile", 8, 8, {ground}), false);
    d->AddImage(Strip("corner", 4, 4, {ground}), 76, 56, 1, 0, false, 4, 1, 0);  // sets the size
    d->InitOverlay(Strip("one", 20, 10, {Color(200, 100, 0, 255)}), FrPoint(12, 14));
    d->Show(0, 0, 100, 100, false);
    At(5000);
    d->SetScale(1.5f, 1.0f);
    At(5050);
    const int height = d->PictureH();
    ASSERT_GT(height, 0);
    d->SetOverlayImage(Strip("two", 20, 10, {Color(0, 100, 200, 255)}), 40, 0);
    d->RepaintAll(nullptr);
    At(5100);
    EXPECT_FLOAT_EQ(d->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(d->GetScaleY(), 1.0f);
    EXPECT_EQ(d->PictureH(), height) << "the repaint rebuilt the picture at another height";
}

// A dialog emptied while it shows (Clear: its controls, items and canvas go) paints
// nothing from then on, so the next frame shows what lies under it: the screen's fill, a
// cast background, and no trace of its scaled picture either. The screen is checked against
// a full repaint of its cast.
TEST_F(DisplayTest, AnEmptiedDialogLeavesNoPictureBehind) {
    struct Row {
        const char* name;
        bool ground;  // a cast background under the dialog
        float scale;
    } rows[] = {
        {"bare screen", false, 1.0f},
        {"cast background", true, 1.0f},
        {"scaled to half", false, 0.5f},
    };
    const Color face(0, 120, 200, 255), ground(20, 90, 20, 255);
    Image* tile = Strip("face", 16, 16, {face});
    Image* board = Strip("board", 800, 600, {ground});
    tyvo::test::FrameOracle oracle(mgr);
    oracle.CheckProgress(false);
    uint32_t t = 6000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cast->SetBackground(row.ground ? board : static_cast<Image*>(nullptr));
        auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
        d->InitBackground(tile, false);
        d->InitBorders(face, face, 0);
        d->AddImage(Strip("corner", 4, 4, {face}), 76, 56, 1, 0, false, 4, 1, 0);  // sets the size
        d->Show(0, 0, 100, 100, false);
        At(t += 50);
        if (row.scale != 1.0f) d->SetScale(row.scale, 0.0f);
        // Past the frames that follow a showing, which paint the dialog's area anyway.
        Settle(t, 500);
        EXPECT_EQ(oracle.Check(), "");
        const Color under = row.ground ? ground : kBlack;
        ExpectPixel(150, 130, face, "shown");  // the middle of the picture, scaled or not

        d->Clear();
        At(t += 50);
        EXPECT_EQ(oracle.Check(), "");
        ExpectPixel(150, 130, under, "emptied");
        cast->SafeDelete(d);
        At(t += 50);
    }
    cast->SetBackground(static_cast<Image*>(nullptr));
}

// The box, the highlighted line (through the part left of the button column), the
// outlines in the text colour, and the entries centred; scrolling moves the highlight.
TEST_F(DisplayTest, ListBoxDrawing) {
    const Color box(20, 20, 120, 255), light(220, 200, 0, 255), ink(250, 250, 250, 255);
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitTextFont(font.get(), ink, 0, kBlack);
    Color b = box, l = light, i = ink;
    const int lineH = TextSurface("W", font.get(), i, 255, 0).GetH();
    DialogItem* list =
        d->AddListBox({"one", "two", "three", "four", "five"}, 1, 10, 10, 150, lineH * 3, 9, font.get(), i, b, l, 16);
    ASSERT_NE(list, nullptr);
    // A list box is sized by its one-blank text; a picture in the far corner makes room.
    d->AddImage(Strip("corner", 4, 4, {box}), 160, 10 + lineH * 3, 1, 0, false, 4, 1, 0);
    d->Show(0, 0, 100, 100, false);
    At(5000);
    const int X = 100 + 10, Y = 100 + 10;
    // Line r's highlight covers rows Y + 2 + r * lineH .. Y + 3 + (r + 1) * lineH.
    auto highlightTop = [&](int r) { return Y + 2 + r * lineH; };
    ExpectPixel(X, Y, ink, "box outline");
    ExpectPixel(X + 149, Y + 3 * lineH - 1, ink, "box outline far corner");
    ExpectPixel(X + 134, Y + 5, ink, "button column outline");
    ExpectPixel(X + 140, Y + 5, box, "button column");
    ExpectPixel(X + 2, highlightTop(0) - 1, box, "line 0");
    ExpectPixel(X + 2, highlightTop(1), light, "line 1 highlighted");
    ExpectPixel(X + 133, highlightTop(2) - 1, light, "line 1 highlighted, last column");
    ExpectPixel(X + 2, highlightTop(2) + 2, box, "line 2");
    // Each entry's ink lies in the middle of the part left of the column.
    auto inkIn = [&](int left, int right, int top, int bottom) {
        int n = 0;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y) n += SameRGB(Pixel(x, y), ink) ? 1 : 0;
        return n;
    };
    const int w0 = font->TextDim("one").w;
    const int cx0 = X + (150 - 16 - w0) / 2;
    EXPECT_GT(inkIn(cx0, cx0 + w0, Y + 4, Y + 4 + lineH), 0);
    EXPECT_EQ(inkIn(X + 1, cx0 - 1, Y + 4, Y + 4 + lineH - 3), 0) << "left of the centred entry";
    // Scrolled by one the selected entry is on the first line.
    list->SetListBoxScrollPos(1);
    d->RepaintAll(nullptr);
    At(5100);
    ExpectPixel(X + 2, highlightTop(0), light, "scrolled: line 0 highlighted");
    ExpectPixel(X + 2, highlightTop(1) + 2, box, "scrolled: line 1");
}

// The arrows and the slider of a list box longer than the box are all active, at the top
// and at the bottom alike; the slider shows the scroll position (100 at the top) and the
// log says so.
TEST_F(DisplayTest, CheckArrowsSetsTheFlagsAndTheSlider) {
    Color c = kWhite;
    Image* track = Strip("track", 110, 10, {kNormal});
    Image* knob = Strip("knob", 10, 10, {kPressed});
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitTextFont(font.get(), c, 0, kBlack);
    const int lineH = TextSurface("W", font.get(), c, 255, 0).GetH();
    DialogItem* list = d->AddListBox({"a"}, 0, 0, 0, 100, lineH * 4, 9, font.get(), c, c, c, 16);
    DialogItem* slider = d->AddSlider(track, track, knob, 42, true, 0, 120, 0, 10);
    ASSERT_EQ(list->GetListBoxNumLines(), 4);
    struct Case {
        int entries, pos;
        bool withSlider;
        bool active;
        int value;                 // the slider's value afterwards
        const char* line;          // the log line, or null
    } cases[] = {
        {10, 0, true, true, 100, "Range: 6   pos: 0   thumbPos: 0"},
        {10, 3, true, true, 50, "Range: 6   pos: 3   thumbPos: 50"},
        {10, 6, true, true, 0, "Range: 6   pos: 6   thumbPos: 100"},
        {7, 2, true, true, 34, "Range: 3   pos: 2   thumbPos: 66"},
        {5, 1, false, true, 34, nullptr},
        {4, 0, true, false, 34, nullptr},
        {2, 0, true, false, 34, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.entries) + " entries at " + std::to_string(k.pos));
        d->SetSliderItem(k.withSlider ? slider : nullptr);
        std::vector<std::string> entries(static_cast<size_t>(k.entries), "x");
        list->SetListBoxEntries(entries);
        list->SetListBoxScrollPos(k.pos);
        const size_t before = Count(DebugLog(), "Range: ");
        d->CheckArrows();
        EXPECT_EQ(d->UpArrowActive(), k.active);
        EXPECT_EQ(d->DownArrowActive(), k.active);
        EXPECT_EQ(d->SliderActive(), k.active);
        EXPECT_EQ(slider->GetSliderValue(), k.value);
        const std::string log = DebugLog();
        EXPECT_EQ(Count(log, "Range: "), before + (k.line != nullptr ? 1 : 0));
        if (k.line != nullptr) {
            EXPECT_NE(log.find(std::string(k.line) + "\n"), std::string::npos) << k.line;
        }
    }
}

// A rotated dialog takes no press and drops the press it held; straight again, a click
// closes it.
TEST_F(DisplayTest, RotatedDialogRefusesTheMouse) {
    RecordingListener listener;
    Image* pic = Button("btn", 40, 20);
    auto* d = new HookDialog(cast, 7, nullptr, &listener);
    DialogItem* button = d->AddButton(pic, 30, 30, 5, 0);
    d->Show(0, 0, 100, 100, false);
    At(5000);
    const int bx = 100 + button->GetX() + 10, by = 100 + button->GetY() + 10;

    d->SetRotation(180.0f);
    EXPECT_TRUE(d->RefuseMouse());
    EXPECT_FALSE(d->MouseMove(bx, by, true));
    EXPECT_FALSE(d->MouseDown(bx, by, 1));
    Click(bx, by, 5400);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(d->GetPressedItem(), nullptr);
    EXPECT_EQ(cast->GetDialog(), d);

    // Pressed straight, then turned: the pressed look goes and the release is refused.
    d->SetRotation(0.0f);
    uint32_t t = 5400;
    Settle(t, 600);  // a press that missed the turned picture made it flash
    mgr->MouseDown(bx, by, 1);
    At(t += 50);
    ASSERT_EQ(d->GetPressedItem(), button);
    EXPECT_TRUE(button->GetState());
    d->SetRotation(180.0f);
    At(t += 50);
    EXPECT_FALSE(button->GetState());
    mgr->MouseUp(bx, by, 1);
    At(t += 50);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(cast->GetDialog(), d);

    d->SetRotation(0.0f);
    Settle(t, 600);
    Click(bx, by, t += 50);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H detached 7", "L detached 7", "H clicked 7,5,0", "L clicked 7,5,0"}));
}

// Pressed on its knob and dragged through the screen's queue, a slider follows the pointer,
// reports each new value and is drawn where it was left; its release does not close.
TEST_F(DisplayTest, SliderDraggedThroughTheDialog) {
    RecordingListener listener;
    Image* left = Strip("left", 220, 30, {kNormal});
    Image* right = Strip("right", 220, 30, {kHover});
    Image* knob = Strip("knob", 20, 10, {kPressed});
    auto* d = new SliderDialog(cast, 7, nullptr, &listener);
    DialogItem* slider = d->AddSlider(left, right, knob, 50, false, 0, 10, 10, 5);
    ASSERT_NE(slider, nullptr);
    d->Show(0, 0, 100, 100, false);
    At(5000);
    // The track's corner; travel 200 pixels; the knob lies 8 pixels down the track.
    const int X = 100 + 10, Y = 100 + 10;
    ExpectPixel(X + 105, Y + 12, kPressed, "knob at 50");
    ExpectPixel(X + 105, Y + 5, kNormal, "above the knob");
    mgr->MouseDown(X + 110, Y + 5, 1);
    At(5400);
    struct Step {
        int x;
        int value;
    } steps[] = {{X + 160, 75}, {X + 700, 100}, {X - 300, 0}, {X + 160, 75}, {X + 161, 75}};
    uint32_t t = 5400;
    for (const Step& s : steps) {
        mgr->MouseDrag(s.x, Y + 40);
        At(t += 50);
        EXPECT_EQ(slider->GetSliderValue(), s.value) << s.x;
    }
    mgr->MouseUp(X + 161, Y + 40, 1);
    At(t += 50);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"H slider start", "L set 7,5,75 off", "L set 7,5,100 off",
                                                   "L set 7,5,0 off", "L set 7,5,75 off", "H slider stop"}));
    EXPECT_EQ(cast->GetDialog(), d);
    // At 75 the split lies at 160: left part, knob over 150..169, right part.
    ExpectPixel(X + 145, Y + 12, kNormal, "left of the knob");
    ExpectPixel(X + 155, Y + 12, kPressed, "knob");
    ExpectPixel(X + 175, Y + 12, kHover, "right of the knob");
    ExpectPixel(X + 165, Y + 5, kHover, "above the knob, right of the split");
}

// A plain modal dialog answers a press outside with its flash; one that disposes on an
// outside press closes through its Escape item, and one that exits on any click closes on
// a press inside that no item takes as well.
TEST_F(DisplayTest, ClosingOnOutsideOrAnyClick) {
    Image* ok = Button("ok", 60, 20);
    struct Case {
        const char* label;
        bool dispose, anyClick;
        bool outsideCloses, insideCloses;
    } cases[] = {
        {"plain", false, false, false, false},
        {"dispose on outside press", true, false, true, false},
        {"exit on any click", false, true, true, true},
    };
    const std::vector<std::string> closed = {"H detached 7", "L detached 7", "H clicked 7,1,0", "L clicked 7,1,1"};
    uint32_t t = 6000;
    for (const Case& c : cases) {
        for (bool inside : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (inside ? " inside" : " outside"));
            RecordingListener listener;
            auto* d = new HookDialog(cast, 7, nullptr, &listener);
            d->SetButtonImages(ok, ok);
            if (c.dispose) d->DisposeOnMouseDownOutside();
            d->SetExitOnAnyClick(c.anyClick);
            d->Show(2, 0, 100, 100, false);
            At(t);
            Reports().clear();
            mgr->MouseDown(inside ? 105 : 500, inside ? 105 : 500, 1);
            At(t += 400);
            mgr->MouseUp(inside ? 105 : 500, inside ? 105 : 500, 1);
            At(t += 10);
            const bool closes = inside ? c.insideCloses : c.outsideCloses;
            if (closes) {
                EXPECT_EQ(Reports(), closed);
                EXPECT_EQ(cast->GetDialog(), nullptr);
            } else {
                EXPECT_TRUE(Reports().empty());
                EXPECT_EQ(cast->GetDialog(), d);
                EXPECT_EQ(d->GetState() > 1, !inside) << "the flash follows an outside press only";
            }
            d->SetListener(nullptr);
            if (cast->GetDialog() == d) cast->AttachDialog(nullptr, false, false);
            cast->SafeDelete(d);
            At(t += 1000);
        }
    }
}

// Every typed character clicks; keys that type nothing are silent.
TEST_F(DisplayTest, TypingSoundsOncePerTypedCharacter) {
    Color c = kWhite;
    auto* d = new CastMemberDialog(cast, 3, nullptr, nullptr);
    d->InitTextFont(font.get(), c, 0, kBlack);
    DialogItem* input = d->AddTextInput("", 0, 0, 200, 24, 1, font.get(), c, c, 3, true, 0);
    d->Show(0, 0, 100, 100, false);
    At(5000);
    struct Key {
        SDLKey key;
        unsigned short character;
        bool alphaNumeric;
        const char* text;
        size_t clicks;
    } keys[] = {
        {SDLK_a, 'a', true, "a", 1},         {SDLK_b, 'b', true, "ab", 2},
        {SDLK_TAB, 9, false, "ab", 2},       {SDLK_e, 233, true, "ab", 2},
        {SDLK_BACKSPACE, 8, false, "a", 2},  {SDLK_c, 'c', true, "ac", 3},
        {SDLK_d, 'd', true, "acd", 4},       {SDLK_e, 'e', true, "acd", 4},
    };
    for (const Key& k : keys) {
        d->KeyDown(k.key, KMOD_NONE, k.character, k.alphaNumeric);
        EXPECT_EQ(input->GetText(), k.text) << k.character;
        EXPECT_EQ(Count(DebugLog(), "Sound not found - AU_TYPECLICK\n"), k.clicks) << k.character;
    }
}
