/*
 * Checks canvas pixels, colour keys, clipping, formats, dirty rectangles, dumping and the video
 * lock against real SDL surfaces. The parameterised suite opens a screen for each test and closes
 * it afterwards; the plain tests start and quit SDL video themselves where they need it. Much of
 * the state involved is static: the letterbox fields, the default pixel format and the screen size
 * held by Rectangle. A test that changes such state must restore it or leave it to TearDown, or
 * the next test starts from the wrong place.
 */
#include "MediaTestSupport.h"

#include "foundation/Debug.h"

#include <thread>
#include <vector>

using namespace tyvo::test;

namespace {

// The parameter is the screen depth in bits per pixel. Expected colours go through Stored(canvas,
// colour), since a 16-bit pixel cannot hold every 24-bit colour exactly; black is compared
// directly because zero channels survive at either depth.
class CanvasPixels : public ::testing::TestWithParam<int> {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown. The null
    // check must come first because the depth check dereferences the surface.
    void SetUp() override {
        screen = OpenScreen(GetParam());
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->format->BitsPerPixel, GetParam());
    }
    // The letterbox test sets static wrapper fields and does not put them back itself, so the
    // reset has to happen here, even after a failed test.
    void TearDown() override {
        ResetVideoWrapper();
        SDL_Quit();
    }
    SDL_Surface* screen = nullptr;
};

// Four by four, blue, with magenta in the top-left corner and at (2, 2).
Canvas* KeyedImage() {
    // The caller owns the returned canvas and must delete it.
    Canvas* img = new Canvas(4, 4, nullptr);
    img->Clear(Color::Blue());
    Color magenta = Color::Magenta();
    img->SetPixel(0, 0, magenta);
    img->SetPixel(2, 2, magenta);
    return img;
}

}  // namespace

// Each colour is read back twice, through the canvas and through the static GetPixel on its
// surface, so the two readers must agree.
TEST_P(CanvasPixels, PixelsRoundTripInTheCanvasFormat) {
    Canvas c(8, 8, nullptr);
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.GetSurface()->format->BitsPerPixel, GetParam());
    const Color colours[] = {Color(255, 0, 0, 255), Color(12, 200, 77, 255), Color(1, 2, 3, 255), Color::White()};
    for (const Color& col : colours) {
        Color in = col;
        c.SetPixel(3, 5, in);
        EXPECT_TRUE(SameRgb(c.GetPixel(3, 5), Stored(c, col)));
        EXPECT_EQ(c.GetPixel(3, 5).GetA(), 255);
        EXPECT_TRUE(SameRgb(Canvas::GetPixel(c.GetSurface(), 3, 5), Stored(c, col)));
    }
    // Outside the surface nothing is read or written.
    Color red = Color::Red();
    // Columns run from 0 to 7, so x = 8 is the first one outside; -1 is the last one before the
    // surface.
    c.SetPixel(8, 0, red);
    c.SetPixel(-1, 3, red);
    // The out-of-range result has alpha 0, which tells it apart from a real black pixel, whose
    // alpha reads 255.
    EXPECT_EQ(c.GetPixel(8, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(Canvas::GetPixel(c.GetSurface(), 0, -1), Color(0, 0, 0, 0));
}

TEST_P(CanvasPixels, ColourKeyMakesEveryKeyedPixelTransparent) {
    Canvas* img = KeyedImage();
    // The first argument switches the key on, the second declines RLE. No colour is passed, and
    // the key turns out to be opaque magenta.
    img->UseTransparency(true, false);
    EXPECT_TRUE(img->HasColorKey());
    EXPECT_FALSE(img->HasRLE());
    EXPECT_EQ(img->GetColorKey(), Color(255, 0, 255, 255));

    Canvas target(4, 4, nullptr);
    target.Clear(Color::Green());
    EXPECT_TRUE(target.Blit(*img, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Only these two of the sixteen pixels let the green target show through; the other
            // fourteen must arrive blue.
            bool keyed = (x == 0 && y == 0) || (x == 2 && y == 2);
            EXPECT_TRUE(SameRgb(target.GetPixel(x, y), keyed ? Stored(target, Color::Green()) : Stored(target, Color::Blue())))
                << x << "," << y;
        }

    // With the canvas's RLE switch on, the key always asks for RLE; keyed blits stay exact.
    img->SetUseRLE(true);
    Color magenta = Color::Magenta();
    EXPECT_TRUE(img->SetColorKey(magenta, false));
    EXPECT_TRUE(img->HasRLE());
    target.Clear(Color::Green());
    EXPECT_TRUE(target.Blit(*img, 0, 0));
    EXPECT_TRUE(SameRgb(target.GetPixel(2, 2), Stored(target, Color::Green())));
    EXPECT_TRUE(SameRgb(target.GetPixel(1, 1), Stored(target, Color::Blue())));
    // Reading a pixel of the RLE-encoded image still works (the lock decodes it).
    EXPECT_TRUE(SameRgb(img->GetPixel(1, 0), Stored(*img, Color::Blue())));

    // Unlike the neighbouring calls that return true on success, SetRLE returns 0. Dropping RLE
    // must leave the key itself in place.
    EXPECT_EQ(img->SetRLE(false, nullptr), 0);
    EXPECT_FALSE(img->HasRLE());
    EXPECT_TRUE(img->HasColorKey());

    EXPECT_TRUE(img->ClearColorKey());
    EXPECT_FALSE(img->HasColorKey());
    // The target still shows green at (0, 0) from the last keyed blit, so finding magenta there
    // proves the pixel is now copied.
    target.Blit(*img, 0, 0);
    EXPECT_TRUE(SameRgb(target.GetPixel(0, 0), Stored(target, Color::Magenta())));
    delete img;
}

TEST_P(CanvasPixels, DrawRectDrawsOnlyTheOutlinePixelsInside) {
    Canvas c(20, 20, nullptr);
    c.Clear(Color::Black());
    // Half off the left edge: the left side is outside, the right side is column 4.
    EXPECT_TRUE(c.DrawRect(Rectangle(-5, 5, 10, 10), Color::White()));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The rectangle spans x from -5 to -5 + 10 - 1 = 4 and y from 5 to 5 + 10 - 1 = 14.
            // Interior pixels such as (2, 8) must stay black.
            bool edgeRow = (y == 5 || y == 14) && x <= 4;
            bool rightSide = x == 4 && y >= 5 && y <= 14;
            bool white = edgeRow || rightSide;
            EXPECT_TRUE(SameRgb(c.GetPixel(x, y), white ? Stored(c, Color::White()) : Color::Black())) << x << "," << y;
        }
    // Wholly outside: nothing drawn, nothing touched out of bounds.
    EXPECT_TRUE(c.DrawRect(Rectangle(30, -40, 10, 10), Color::Red()));
}

TEST_P(CanvasPixels, FillsAndBlitsAreClipped) {
    Canvas c(10, 10, nullptr);
    c.Clear(Color::Black());
    // The clip covers 2 to 5 on both axes, so (2, 2) is the first pixel filled and (6, 6) the
    // first one past the end.
    c.SetClipRect(Rectangle(2, 2, 4, 4));
    EXPECT_EQ(c.GetClipRect(), Rectangle(2, 2, 4, 4));
    EXPECT_TRUE(c.FillRect(Rectangle(0, 0, 10, 10), Color::Red()));
    EXPECT_TRUE(SameRgb(c.GetPixel(1, 1), Color::Black()));
    EXPECT_TRUE(SameRgb(c.GetPixel(2, 2), Stored(c, Color::Red())));
    EXPECT_TRUE(SameRgb(c.GetPixel(6, 6), Color::Black()));
    // A null clip restores the full surface rather than blocking all drawing.
    c.SetClipRect(nullptr);
    EXPECT_EQ(c.GetClipRect(), Rectangle(0, 0, 10, 10));
    // A negative size is nothing, not a huge unsigned rectangle.
    c.Clear(Color::Black());
    // SDL 1.2 keeps rectangle widths in an unsigned 16-bit field, where -3 would turn into 65533
    // and fill the row.
    c.FillRect(Rectangle(1, 1, -3, 5), Color::Red());
    EXPECT_TRUE(SameRgb(c.GetPixel(1, 1), Color::Black()));
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), Color::Black()));

    Canvas src(4, 4, nullptr);
    src.Clear(Color::Blue());
    // The destination has no size of its own: the extent comes from the source part. Of the 4 by 4
    // block placed at (8, 8), only the 2 by 2 corner fits on the canvas.
    Rectangle dst(8, 8, 0, 0), part(0, 0, 4, 4);
    EXPECT_TRUE(c.Blit(dst, src, part));
    EXPECT_TRUE(SameRgb(c.GetPixel(9, 9), Stored(c, Color::Blue())));
    EXPECT_TRUE(SameRgb(c.GetPixel(7, 7), Color::Black()));
}

TEST_P(CanvasPixels, LetterboxMovesRectangleFormsOnly) {
    // A canvas the size of the letterboxed mode is the letterboxed screen for the wrappers.
    Canvas c(100, 80, nullptr);
    // The offset applies when widescreen is on, double buffering is off and the canvas measures
    // exactly _wideScreenX by _wideScreenY. The steps below break the last two conditions in turn.
    SDL_VideoWrapper::_isWideScreenFormat = true;
    SDL_VideoWrapper::_wideScreenX = 100;
    SDL_VideoWrapper::_wideScreenY = 80;
    SDL_VideoWrapper::_wideScreenXOffset = 10;
    SDL_VideoWrapper::_wideScreenYOffset = 5;
    Canvas src(2, 2, nullptr);
    src.Clear(Color::Blue());
    Color black = Color::Black(), blue = Stored(c, Color::Blue()), red = Stored(c, Color::Red());

    // Clear covers the whole canvas, bands included.
    c.Clear(Color::Blue());
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), blue));
    EXPECT_TRUE(SameRgb(c.GetPixel(99, 79), blue));
    c.Clear(Color::Black());
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), black));
    EXPECT_TRUE(SameRgb(c.GetPixel(99, 79), black));
    c.FillRect(Rectangle(0, 0, 2, 2), Color::Red());
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), black));
    // The fill asked for (0, 0) and lands at (0 + 10, 0 + 5).
    EXPECT_TRUE(SameRgb(c.GetPixel(10, 5), red));

    c.Clear(Color::Black());
    c.Blit(Rectangle(0, 0, 2, 2), src.GetSurface(), Rectangle(0, 0, 2, 2));
    EXPECT_TRUE(SameRgb(c.GetPixel(10, 5), blue));
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), black));

    c.Clear(Color::Black());
    // The form taking plain coordinates is not shifted, unlike the rectangle form above.
    c.Blit(src, 0, 0);
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), blue));
    EXPECT_TRUE(SameRgb(c.GetPixel(10, 5), black));

    // Drawing through the screen manager's own buffer is never moved.
    SDL_VideoWrapper::_isDoubleBuffered = true;
    c.Clear(Color::Black());
    c.FillRect(Rectangle(0, 0, 2, 2), Color::Red());
    EXPECT_TRUE(SameRgb(c.GetPixel(0, 0), red));
    // Nor is a canvas of another size.
    SDL_VideoWrapper::_isDoubleBuffered = false;
    // 50 by 50 does not match the 100 by 80 mode, so the offset is ignored although widescreen is
    // still on.
    Canvas other(50, 50, nullptr);
    other.Clear(Color::Black());
    other.FillRect(Rectangle(0, 0, 2, 2), Color::Red());
    EXPECT_TRUE(SameRgb(other.GetPixel(0, 0), Stored(other, Color::Red())));
}

INSTANTIATE_TEST_SUITE_P(Depths, CanvasPixels, ::testing::Values(32, 16));

// Walks the order in which a new canvas picks its format: an explicit format or PerPixelFormat
// first, then the default, then the video surface, then 32-bit ARGB. It depends on starting with
// no video and no default format, and ends in that same state.
TEST(Canvas, NewCanvasFormats) {
    // Before any video or default format: 32-bit ARGB, never a null dereference.
    Canvas early(4, 4, nullptr);
    ASSERT_TRUE(early.IsValid());
    EXPECT_EQ(early.GetSurface()->format->BitsPerPixel, 32);
    EXPECT_EQ(early.GetSurface()->format->Amask, 0xFF000000u);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_NE(SDL_SetVideoMode(800, 600, 16, SDL_SWSURFACE), nullptr);
    // No default yet: the video surface's format.
    Canvas fromScreen(4, 4, nullptr);
    EXPECT_EQ(fromScreen.GetSurface()->format->BitsPerPixel, 16);
    Canvas* compatible = Canvas::CreateRGBCompatible(0, 3, 3);
    EXPECT_EQ(compatible->GetSurface()->format->BitsPerPixel, 16);
    // The canvas has a surface, yet IsValid is false. For canvases from these factories, IsValid
    // does not tell whether there is a surface.
    EXPECT_FALSE(compatible->IsValid());
    EXPECT_EQ(compatible->GetName(), "Canvas::CreateRGB");
    delete compatible;
    compatible = Canvas::CreateRGBCompatible(0, 3, 3, PerPixelFormat);
    EXPECT_EQ(compatible->GetSurface()->format->BitsPerPixel, 32);
    EXPECT_EQ(compatible->GetSurface()->format->Amask, 0xFF000000u);
    delete compatible;

    // The alpha mask is 0 on purpose: it distinguishes this default from the 32-bit ARGB fallback,
    // whose mask is 0xFF000000.
    SDL_Surface* s32 = SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    Canvas::SetDefaultPixelFormat(s32->format);
    Canvas fromDefault(4, 4, nullptr);
    EXPECT_EQ(fromDefault.GetSurface()->format->BitsPerPixel, 32);
    EXPECT_EQ(fromDefault.GetSurface()->format->Amask, 0u);
    Canvas explicit16(4, 4, SDL_GetVideoSurface()->format);
    EXPECT_EQ(explicit16.GetSurface()->format->BitsPerPixel, 16);
    Canvas perPixel(4, 4, PerPixelFormat);
    EXPECT_EQ(perPixel.GetSurface()->format->BitsPerPixel, 32);
    EXPECT_EQ(perPixel.GetSurface()->format->Amask, 0xFF000000u);
    EXPECT_EQ(perPixel.GetName(), "Canvas");
    // The first format set stays the 32-bit work format when the default changes.
    Canvas::SetDefaultPixelFormat(SDL_GetVideoSurface()->format);
    EXPECT_EQ(Canvas::Get32PixelFormat()->BitsPerPixel, 32);
    EXPECT_EQ(Canvas::GetDefaultPixelFormat(), SDL_GetVideoSurface()->format);
    // The getter returns the very pointer that was set, and this one belongs to the video surface
    // that SDL_Quit frees, so the default is cleared first.
    Canvas::SetDefaultPixelFormat(nullptr);
    EXPECT_EQ(Canvas::GetDefaultPixelFormat(), nullptr);
    SDL_FreeSurface(s32);
    SDL_Quit();
}

// Runs the same checks on canvases from two constructors, neither with anything to draw on. Sizes
// read 0, drawing calls report false and GetPixel gives the all-zero colour.
TEST(Canvas, EmptyCanvasIsSafe) {
    Canvas empty(std::string(), nullptr);
    Canvas wrapped(static_cast<SDL_Surface*>(nullptr));
    for (Canvas* c : {&empty, &wrapped}) {
        EXPECT_FALSE(c->IsValid());
        EXPECT_EQ(c->GetW(), 0);
        EXPECT_EQ(c->GetH(), 0);
        EXPECT_FALSE(c->HasColorKey());
        EXPECT_FALSE(c->FillRect(Rectangle(0, 0, 5, 5), Color::Red()));
        EXPECT_FALSE(c->Clear(Color::Red()));
        EXPECT_FALSE(c->Blit(empty, 0, 0));
        EXPECT_EQ(c->GetPixel(0, 0), Color(0, 0, 0, 0));
        EXPECT_FALSE(c->Flip());
        c->UpdateRects();
    }
    Canvas* rgb = Canvas::CreateRGB(0, 5, 6, 16, 0xF800, 0x07E0, 0x001F, 0);
    EXPECT_EQ(rgb->GetW(), 5);
    EXPECT_EQ(rgb->GetH(), 6);
    EXPECT_FALSE(rgb->IsValid());
    delete rgb;
}

// Offers rectangles one after another to a single canvas, so each step depends on the list the
// earlier ones left. A new rectangle is merged only into the last entry; otherwise it is clipped
// and appended, or refused.
TEST(Canvas, DirtyRectangleTable) {
    Rectangle::SetScreenWH(800, 600);
    Canvas c(800, 600, PerPixelFormat);
    struct Step {
        Rectangle offer;
        // False covers two outcomes: merged, where the last entry grows, and refused, where the
        // list stays as it was. Either way the caller keeps the rectangle.
        bool kept;
        std::vector<Rectangle> list;  // the whole list afterwards
    };
    // In the merge, (10, 10, 20, 20) and (30, 10, 5, 5) span x from 10 to 35, giving width 25 with
    // height still 20. In the clipped step, 790 + 20 is cut at 800 and -5 + 20 leaves rows 0 to
    // 14, giving (790, 0, 10, 15).
    const Step steps[] = {
        {Rectangle(10, 10, 20, 20), true, {Rectangle(10, 10, 20, 20)}},
        // touches the last entry edge to edge: merged into it
        {Rectangle(30, 10, 5, 5), false, {Rectangle(10, 10, 25, 20)}},
        {Rectangle(100, 100, 10, 10), true, {Rectangle(10, 10, 25, 20), Rectangle(100, 100, 10, 10)}},
        // overlaps only an earlier entry: appended
        {Rectangle(12, 12, 3, 3), true,
         {Rectangle(10, 10, 25, 20), Rectangle(100, 100, 10, 10), Rectangle(12, 12, 3, 3)}},
        // partly off the canvas: clipped, then appended
        {Rectangle(790, -5, 20, 20), true,
         {Rectangle(10, 10, 25, 20), Rectangle(100, 100, 10, 10), Rectangle(12, 12, 3, 3),
          Rectangle(790, 0, 10, 15)}},
        // off the screen, or empty: refused
        {Rectangle(800, 0, 10, 10), false, {}},
        {Rectangle(-20, 0, 20, 10), false, {}},
        {Rectangle(5, 5, 0, 7), false, {}},
    };
    std::vector<Rectangle> expected;
    for (const Step& s : steps) {
        // An empty list in the table means "unchanged", so the previous expectation is kept.
        if (!s.list.empty()) expected = s.list;
        Rectangle* r = new Rectangle(s.offer);
        bool kept = c.AddDirtyRect(r);
        EXPECT_EQ(kept, s.kept) << s.offer.x << "," << s.offer.y;
        // The canvas holds on to the pointer only when it returns true; deleting it then would
        // leave a dangling entry in the list.
        if (!kept) delete r;
        std::vector<Rectangle*>* list = c.GetDirtyRects();
        ASSERT_EQ(list->size(), expected.size()) << s.offer.x << "," << s.offer.y;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(*(*list)[i], expected[i]) << i;
    }
    EXPECT_FALSE(c.AddDirtyRect(nullptr));

    // On a canvas smaller than the screen, a rectangle on the screen but off the canvas
    // has no size left after clipping.
    Canvas small(100, 100, PerPixelFormat);
    small.AddDirtyRect(150, 10, 10, 10);
    small.AddDirtyRect(-50, -50, 20, 20);
    EXPECT_TRUE(small.GetDirtyRects()->empty());
    // 90 + 50 = 140 is cut at the canvas edge of 100, leaving 10 in each direction.
    small.AddDirtyRect(90, 90, 50, 50);
    ASSERT_EQ(small.GetDirtyRects()->size(), 1u);
    EXPECT_EQ(*small.GetDirtyRects()->front(), Rectangle(90, 90, 10, 10));
}

TEST(Canvas, ClearDirtyRectRemovesByIdentity) {
    Rectangle::SetScreenWH(800, 600);
    Canvas c(800, 600, PerPixelFormat);
    Rectangle* a = new Rectangle(0, 0, 10, 10);
    // Far enough from the first rectangle, which ends at x = 10, not to be merged into it.
    Rectangle* b = new Rectangle(100, 0, 10, 10);
    ASSERT_TRUE(c.AddDirtyRect(a));
    ASSERT_TRUE(c.AddDirtyRect(b));
    Rectangle stranger(0, 0, 10, 10);  // same place as a, not in the list
    // Matching by coordinates would remove the first entry here, and with true it could also try
    // to delete a stack object.
    c.ClearDirtyRect(&stranger, true);
    EXPECT_EQ(c.GetDirtyRects()->size(), 2u);
    // With false the entry leaves the list but is not deleted, so the test frees it below; with
    // true the canvas does the deleting.
    c.ClearDirtyRect(a, false);
    ASSERT_EQ(c.GetDirtyRects()->size(), 1u);
    EXPECT_EQ(c.GetDirtyRects()->front(), b);
    delete a;
    c.ClearDirtyRect(b, true);
    EXPECT_TRUE(c.GetDirtyRects()->empty());
}

TEST(Canvas, UpdateRectsEmptiesTheListInEveryCase) {
    // Without video there is no display: nothing is pushed, nothing crashes.
    Canvas offscreen(50, 50, PerPixelFormat);
    // Pushing straight into the list bypasses the checks in AddDirtyRect, which is how a null
    // entry can reach UpdateRects.
    offscreen.GetDirtyRects()->push_back(new Rectangle(0, 0, 5, 5));
    offscreen.GetDirtyRects()->push_back(nullptr);
    offscreen.UpdateRects();
    EXPECT_TRUE(offscreen.GetDirtyRects()->empty());

    SDL_Surface* screen = OpenScreen(32);
    ASSERT_NE(screen, nullptr);
    Canvas* onScreen = new Canvas(screen);
    // The pointer is reused after each update, so the canvas must empty this same vector and not
    // replace it.
    std::vector<Rectangle*>* list = onScreen->GetDirtyRects();
    // Entries edited in place past the edges are clamped before the update.
    list->push_back(new Rectangle(-10, 700, 2000, 50));
    list->push_back(new Rectangle(790, 590, 50, 50));
    onScreen->UpdateRects();
    EXPECT_TRUE(list->empty());
    list->push_back(nullptr);
    list->push_back(new Rectangle(0, 0, 10, 10));
    onScreen->UpdateRects();
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(onScreen->Flip());
    // The screen surface belongs to SDL.
    onScreen->SetSurface(nullptr);
    delete onScreen;
    SDL_Quit();
}

TEST(Canvas, DumpSurfaceStaysInsideTheSurface) {
    Debug::UseDebugVar(true);
    SDL_Surface* s = SDL_CreateRGBSurface(0, 2, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0x1234);
    Canvas c(4, 4, PerPixelFormat);
    // Of this 50 by 50 block only pixel (1, 1) lies on the 2 by 2 surface. Clipping to the 4 by 4
    // canvas instead would give nine pixels.
    SDL_Rect block = {1, 1, 50, 50};
    c.DumpSurface(&block, s);
    SDL_FreeSurface(s);
    std::string log = DebugLog();
    // 63488 is 0xF800 in decimal.
    EXPECT_NE(log.find("Rmask = 63488"), std::string::npos);
    // After the position come the four bytes of the value, highest first: 0x1234 gives 0, 0, 0x12
    // = 18 and 0x34 = 52.
    EXPECT_NE(log.find("Pixel = 1, 1, 0, 0, 18, 52"), std::string::npos) << log;
    size_t count = 0;
    for (size_t p = log.find("Pixel = "); p != std::string::npos; p = log.find("Pixel = ", p + 1)) ++count;
    EXPECT_EQ(count, 1u);
}

TEST(CanvasThreaded, VideoMutexIsOneLockFromFirstUse) {
    // Several threads reach the video mutex first at the same time: they must all get
    // the same lock, so the plain counter below never races.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 2000; ++i) {
                Canvas::LockAll();
                // A non-recursive lock would hang here. Each lock needs its own unlock, or the
                // other threads would wait forever.
                Canvas::LockAll();  // recursive
                ++counter;
                Canvas::UnlockAll();
                Canvas::UnlockAll();
            }
        });
    for (std::thread& t : threads) t.join();
    // 4 threads times 2000 rounds; with separate locks, lost increments could leave it lower.
    EXPECT_EQ(counter, 8000);
}
