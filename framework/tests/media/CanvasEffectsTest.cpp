/*
 * Exercises the pixel effects of Canvas on tiny pictures whose results can be worked out by hand:
 * drop shadows, alpha fading, mirrored and clipped frame copies, zooming and rotation, and the
 * 32-bit copy. The parameterized tests open a 32-bit or a 16-bit screen first, because canvases
 * made with a null format follow it; the plain tests choose their formats themselves. Expected
 * values are therefore raw pixels where the layout is known, and go through Stored where 16-bit
 * storage may lose bits. Permission for shadows is shared by the whole application, so tests that
 * need shadows switch it on first.
 */
#include "SheetFixtures.h"

#include "app/Application.h"

#include <SDL_rotozoom.h>

using namespace tyvo::test;

namespace {

// The parameter is the screen's bits per pixel, and Is16 selects between the two sets of
// expectations.
class Effects : public ::testing::TestWithParam<int> {
protected:
    // The screen has to exist before the test body makes its first canvas in the default format.
    // Shadows are allowed again for each test, since the switch keeps whatever an earlier test
    // left in it.
    void SetUp() override {
        screen = OpenScreen(GetParam());
        ASSERT_NE(screen, nullptr);
        Application::AllowDropShadows(true);
    }
    // The canvases are locals of the test body, so they are gone before SDL shuts down here.
    void TearDown() override { SDL_Quit(); }
    bool Is16() const { return GetParam() == 16; }
    SDL_Surface* screen = nullptr;
};

// w x h of blue in the default format, magenta at (0, 0) and at the given points.
Canvas* Picture(int w, int h, std::initializer_list<std::pair<int, int>> magenta = {}) {
    // The caller owns the canvas. The corner is magenta in every picture because the colour key is
    // taken from pixel (0, 0); with a blue corner the picture itself would count as background.
    Canvas* c = new Canvas(w, h, nullptr);
    c->Clear(Color::Blue());
    Color m = Color::Magenta();
    c->SetPixel(0, 0, m);
    for (auto [x, y] : magenta) c->SetPixel(x, y, m);
    return c;
}

// A 32-bit canvas with an alpha channel whose pixel (x, 0) has alpha a[x].
Canvas* AlphaRow(const std::vector<uint8_t>& a) {
    // The colour 10, 20, 30 is 0x0A141E in the raw pixel, which lets a test see that an alpha
    // change left the colour bits alone. The caller owns the canvas.
    Canvas* c = new Canvas(static_cast<int>(a.size()), 1, PerPixelFormat);
    for (size_t x = 0; x < a.size(); ++x) {
        Color p(10, 20, 30, a[x]);
        c->SetPixel(static_cast<int>(x), 0, p);
    }
    return c;
}

// Opens the protected alpha to the tests, for a canvas without a surface, where there is no
// surface format to read it from.
class AlphaProbe : public Canvas {
public:
    using Canvas::Canvas;
    int Alpha() const { return _alpha; }
};

}  // namespace

// Both depths share the picture and its three background points, but carry the opacity
// differently: in each pixel at 32 bits, in one value for the whole surface at 16 bits.
TEST_P(Effects, ShadowOfAnOpaquePicture) {
    // Odd width: a 16-bit surface pads its rows, so every row must be found by the pitch.
    std::unique_ptr<Canvas> pic(Picture(5, 3, {{2, 1}, {4, 2}}));
    Color grey = Color::DarkGray();
    SDL_Surface* shadow = pic->CreateDropShadow(grey, 128);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(pic->GetDropShadow(), shadow);
    EXPECT_EQ(pic->GetDropShadowAlpha(), 128);
    // The colour is passed by reference and comes back with the shadow's alpha written into it.
    EXPECT_EQ(grey.GetA(), 128);
    ASSERT_EQ(shadow->w, 5);
    ASSERT_EQ(shadow->h, 3);
    // Mapped through the canvas's own format, because the key is compared as a stored pixel value,
    // not as an RGB triple.
    const uint32_t magenta16 = SDL_MapRGB(pic->GetSurface()->format, 255, 0, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool background = (x == 0 && y == 0) || (x == 2 && y == 1) || (x == 4 && y == 2);
            if (Is16()) {
                // A black silhouette, keyed on the corner colour, whatever colour was asked.
                EXPECT_EQ(RawPixel(shadow, x, y), background ? magenta16 : 0u) << x << "," << y;
            } else {
                // 0x80 is the alpha of 128 and 0x404040 the dark grey; a background pixel is zero
                // in all four bytes, colour included.
                EXPECT_EQ(RawPixel(shadow, x, y), background ? 0u : 0x80404040u) << x << "," << y;
            }
        }
    if (Is16()) {
        EXPECT_EQ(shadow->format->BitsPerPixel, 16);
        EXPECT_EQ(shadow->format->Amask, 0u);
        EXPECT_TRUE(shadow->flags & SDL_SRCCOLORKEY);
        EXPECT_EQ(shadow->format->colorkey, magenta16);
        // A 16-bit surface without alpha bits can fade only as a whole, so it needs the surface
        // alpha and the key together.
        EXPECT_TRUE(shadow->flags & SDL_SRCALPHA);
        EXPECT_EQ(shadow->format->alpha, 128);
    } else {
        EXPECT_EQ(shadow->format->Amask, 0xFF000000u);
    }
}

// The pointer from the creation is read after every SetAlpha, so the test also relies on the fade
// reworking that same surface instead of making another.
TEST_P(Effects, ShadowFadesWithTheCanvasAndRecovers) {
    std::unique_ptr<Canvas> pic(Picture(3, 2));
    Color grey = Color::DarkGray();
    SDL_Surface* shadow = pic->CreateDropShadow(grey, 200);
    ASSERT_NE(shadow, nullptr);
    auto opacity = [&](int x, int y) {
        return Is16() ? static_cast<int>(shadow->format->alpha) : static_cast<int>(AlphaOf(shadow, x, y));
    };
    pic->SetAlpha(128);
    EXPECT_EQ(pic->GetSurface()->format->alpha, 128);
    EXPECT_EQ(opacity(1, 1), 100);  // 128 x 200 / 255
    if (!Is16()) {
        EXPECT_EQ(RawPixel(shadow, 0, 0), 0u);
    }
    // Faded right down and back: the shadow's own alpha is not lost on the way.
    pic->SetAlpha(3);
    // 3 x 200 / 255 is 2.35, cut to 2. Fading back from that 2 could not restore 200, so the next
    // step holds only if each fade starts from the shadow's original alpha.
    EXPECT_EQ(opacity(1, 1), 2);
    pic->SetAlpha(255);
    EXPECT_EQ(opacity(1, 1), 200);
    if (!Is16()) {
        EXPECT_EQ(RawPixel(shadow, 0, 0), 0u);
    }
}

// Unlike the background of a keyed picture, a pixel of alpha 0 keeps the shadow's colour here;
// only its alpha says that it is invisible.
TEST(EffectsAlpha, ShadowFollowsTheAlphaChannelAndKeepsItsSoftEdges) {
    Application::AllowDropShadows(true);
    std::unique_ptr<Canvas> pic(AlphaRow({0, 1, 64, 128, 255}));
    Color red = Color::Red();
    SDL_Surface* shadow = pic->CreateDropShadow(red, 255);
    ASSERT_NE(shadow, nullptr);
    const uint8_t full[] = {0, 1, 64, 128, 255};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(AlphaOf(shadow, x, 0), full[x]) << x;
        EXPECT_EQ(RawPixel(shadow, x, 0) & 0x00FFFFFFu, 0x00FF0000u) << x;
    }
    // Asked for again with another alpha, so the pointer is fetched anew instead of trusting the
    // first one.
    pic->CreateDropShadow(red, 128);
    shadow = pic->GetDropShadow();
    // Each source alpha times 128 / 255, cut down: 1 gives 0.5 and so 0, 64 gives 32.1 and so 32,
    // 255 gives exactly 128.
    const uint8_t half[] = {0, 0, 32, 64, 128};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(AlphaOf(shadow, x, 0), half[x]) << x;
    // At 64 the soft edges shrink to a few levels, so coming back to the same row shows that they
    // are not rebuilt from the faded values.
    pic->SetAlpha(64);
    pic->SetAlpha(255);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(AlphaOf(shadow, x, 0), half[x]) << x;
}

TEST_P(Effects, NoShadowWhileShadowsAreSwitchedOff) {
    std::unique_ptr<Canvas> pic(Picture(4, 4));
    Color grey = Color::DarkGray();
    ASSERT_NE(pic->CreateDropShadow(grey, 100), nullptr);
    Application::AllowDropShadows(false);
    // Asking while shadows are off does more than fail: the shadow made before is dropped too, as
    // the next check shows.
    EXPECT_EQ(pic->CreateDropShadow(grey, 100), nullptr);
    EXPECT_EQ(pic->GetDropShadow(), nullptr);
    // Nor on a canvas without surface, shadows allowed or not.
    Application::AllowDropShadows(true);
    Canvas empty(std::string(""), nullptr);
    EXPECT_EQ(empty.CreateDropShadow(grey, 100), nullptr);
}

TEST(EffectsSources, ShadowSourceOfAnotherDepthIsConvertedFirst) {
    Application::AllowDropShadows(true);
    // The canvas is 4 x 2 and the sources 5 x 3, so a width of 5 below proves that the shadow is
    // sized by the source and not by the canvas.
    std::unique_ptr<Canvas> pic(new Canvas(4, 2, PerPixelFormat));
    // 24 and 8 bits per pixel: read as 32-bit pixels they would overrun their rows.
    for (int bpp : {24, 8}) {
        // Five pixels take 15 bytes at 24 bits and 5 bytes at 8 bits, while a 32-bit read would
        // want 20. The masks are zero at 8 bits because the colours come from the palette.
        SDL_Surface* src = SDL_CreateRGBSurface(0, 5, 3, bpp, bpp == 24 ? 0xFF0000 : 0, bpp == 24 ? 0xFF00 : 0,
                                                bpp == 24 ? 0xFF : 0, 0);
        ASSERT_NE(src, nullptr);
        if (bpp == 8) {
            // Exactly the two colours used, so that SDL_MapRGB finds each one without rounding to
            // a neighbour.
            SDL_Color pal[2] = {{255, 0, 255, 0}, {0, 0, 255, 0}};
            SDL_SetColors(src, pal, 0, 2);
        }
        SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 0, 0, 255));
        SDL_Rect corner = {0, 0, 1, 1}, other = {3, 2, 1, 1};
        SDL_FillRect(src, &corner, SDL_MapRGB(src->format, 255, 0, 255));
        SDL_FillRect(src, &other, SDL_MapRGB(src->format, 255, 0, 255));
        pic->SetDropShadowSourceSurface(src);
        Color grey = Color::DarkGray();
        SDL_Surface* shadow = pic->CreateDropShadow(grey, 90);
        ASSERT_NE(shadow, nullptr) << bpp;
        EXPECT_EQ(shadow->format->BytesPerPixel, 4);
        EXPECT_EQ(shadow->w, 5);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool background = (x == 0 && y == 0) || (x == 3 && y == 2);
                EXPECT_EQ(AlphaOf(shadow, x, y), background ? 0 : 90) << bpp << ": " << x << "," << y;
            }
        // The source belongs to the test. The canvas must let go of it before it is freed, or it
        // would keep a pointer to a dead surface into the next round.
        pic->SetDropShadowSourceSurface(nullptr);
        SDL_FreeSurface(src);
    }
    // The 16-bit silhouette is only made of a 16-bit canvas.
    Color grey = Color::DarkGray();
    EXPECT_EQ(pic->CreateDropShadow16(grey, 50), nullptr);
}

TEST(EffectsAlpha, SetAlphaWithoutSurfaceChangesNothing) {
    AlphaProbe empty(static_cast<SDL_Surface*>(nullptr));
    empty.SetAlpha(100);
    EXPECT_EQ(empty.Alpha(), 255);
}

TEST(EffectsAlpha, PerPixelFactorTable) {
    struct Case {
        int factor;
        std::vector<uint8_t> before, after;
    };
    // The rule is alpha x factor / 255, cut down: 200 x 128 / 255 gives 100 and 1 x 128 / 255
    // gives 0. Dividing by 256 instead would turn 255 into 127 and fail the first row, and would
    // darken the row of factor 255.
    const Case cases[] = {
        {128, {255, 1, 0, 200, 2}, {128, 0, 0, 100, 1}},
        {255, {255, 1, 0, 200, 2}, {255, 1, 0, 200, 2}},
        {0, {255, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Canvas> row(AlphaRow(c.before));
        row->SetPerPixelAlpha(c.factor);
        // The row is both source and destination, so the transform has to work in place.
        row->TransformPerPixelAlpha(row.get());
        for (size_t x = 0; x < c.after.size(); ++x) {
            EXPECT_EQ(AlphaOf(row->GetSurface(), static_cast<int>(x), 0), c.after[x]) << c.factor << " at " << x;
            EXPECT_EQ(RawPixel(row->GetSurface(), static_cast<int>(x), 0) & 0x00FFFFFFu, 0x000A141Eu);
        }
    }
    // A canvas without alpha channel is left alone.
    Canvas flat(SDL_CreateRGBSurface(0, 3, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    flat.Clear(Color::Red());
    flat.SetPerPixelAlpha(10);
    flat.TransformPerPixelAlpha(&flat);
    EXPECT_EQ(RawPixel(flat.GetSurface(), 1, 0), 0x00FF0000u);
}

TEST_P(Effects, FrameCopyMirrorTable) {
    // Source 4 x 4, the frame p q / r s at (1, 1).
    Canvas src(4, 4, nullptr);
    src.Clear(Color::Black());
    // The channels are multiples of 8, which fit the 5 and 6 bits of a 16-bit pixel without loss.
    Color p(248, 0, 0, 255), q(0, 248, 0, 255), r(0, 0, 248, 255), s(248, 248, 0, 255);
    src.SetPixel(1, 1, p);
    src.SetPixel(2, 1, q);
    src.SetPixel(1, 2, r);
    src.SetPixel(2, 2, s);
    struct Case {
        bool h, v;
        Color topLeft, topRight, bottomLeft, bottomRight;
    };
    // With the frame p q over r s, the first flag swaps the columns (q p over s r) and the second
    // swaps the rows (r s over p q).
    const Case cases[] = {
        {false, false, p, q, r, s},
        {true, false, q, p, s, r},
        {false, true, r, s, p, q},
        {true, true, s, r, q, p},
    };
    for (const Case& c : cases) {
        Canvas dst(2, 2, nullptr);
        SDL_Rect frame = {1, 1, 2, 2};
        src.CopyFrame(&frame, &dst, c.h, c.v);
        EXPECT_TRUE(SameRgb(dst.GetPixel(0, 0), Stored(dst, c.topLeft))) << c.h << c.v;
        EXPECT_TRUE(SameRgb(dst.GetPixel(1, 0), Stored(dst, c.topRight))) << c.h << c.v;
        EXPECT_TRUE(SameRgb(dst.GetPixel(0, 1), Stored(dst, c.bottomLeft))) << c.h << c.v;
        EXPECT_TRUE(SameRgb(dst.GetPixel(1, 1), Stored(dst, c.bottomRight))) << c.h << c.v;
    }
}

TEST_P(Effects, FrameCopiesStayInsideBothSurfaces) {
    Canvas src(6, 3, nullptr);
    src.Clear(Color::Blue());
    Color red = Color::Red();
    // Column 5, the last one, is red and the rest blue, so a copied pixel tells which source
    // column it came from.
    for (int y = 0; y < 3; ++y) src.SetPixel(5, y, red);
    const Color blue = Stored(src, Color::Blue()), green = Stored(src, Color::Green()), rgbRed = Stored(src, red);

    // A frame that runs past the source's right and bottom edges: only what exists is copied.
    Canvas dst(4, 4, nullptr);
    dst.Clear(Color::Green());
    // The frame covers columns 4 to 7 and rows 1 to 4, of which the 6 x 3 source has only columns
    // 4 and 5 and rows 1 and 2. A 2 x 2 block arrives and the rest of the destination stays green.
    SDL_Rect past = {4, 1, 4, 4};
    src.CopyFrameNoMirror(&past, &dst);
    EXPECT_TRUE(SameRgb(dst.GetPixel(0, 0), blue));
    EXPECT_TRUE(SameRgb(dst.GetPixel(1, 1), rgbRed));
    EXPECT_TRUE(SameRgb(dst.GetPixel(2, 0), green));
    EXPECT_TRUE(SameRgb(dst.GetPixel(0, 2), green));
    // Mirrored, the copied columns land at the far side.
    dst.Clear(Color::Green());
    // The mirror turns about the full frame width of 4, not the clipped width of 2: source column
    // 4 lands in column 3 and column 5 in column 2.
    src.CopyFrame(&past, &dst, true, false);
    EXPECT_TRUE(SameRgb(dst.GetPixel(3, 0), blue));
    EXPECT_TRUE(SameRgb(dst.GetPixel(2, 0), rgbRed));
    EXPECT_TRUE(SameRgb(dst.GetPixel(1, 0), green));
    // Wholly outside, and from a negative corner: nothing, or only the overlap.
    SDL_Rect outside = {20, 20, 4, 4};
    dst.Clear(Color::Green());
    src.CopyFrameNoMirror(&outside, &dst);
    EXPECT_TRUE(SameRgb(dst.GetPixel(0, 0), green));
    // The part before the source's edge still takes up room: source pixel (0, 0) lands at (2, 1),
    // not at (0, 0).
    SDL_Rect negative = {-2, -1, 4, 4};
    src.CopyFrameNoMirror(&negative, &dst);
    EXPECT_TRUE(SameRgb(dst.GetPixel(1, 0), green));
    EXPECT_TRUE(SameRgb(dst.GetPixel(2, 1), blue));

    // A block wider than its destination (a text line wider than its sheet) is cut.
    Canvas narrow(4, 2, nullptr);
    narrow.Clear(Color::Green());
    SDL_Rect line = {0, 0, 6, 3};
    src.CopyFrameInto(&line, &narrow, 1, 1);
    EXPECT_TRUE(SameRgb(narrow.GetPixel(0, 1), green));
    EXPECT_TRUE(SameRgb(narrow.GetPixel(1, 1), blue));
    EXPECT_TRUE(SameRgb(narrow.GetPixel(3, 1), blue));
    EXPECT_TRUE(SameRgb(narrow.GetPixel(3, 0), green));
    // Shifted left by 5 and up by 1, only source column 5 is left, so (0, 0) turns red and (1, 0),
    // which would need a column 6, keeps its green.
    src.CopyFrameInto(&line, &narrow, -5, -1);
    EXPECT_TRUE(SameRgb(narrow.GetPixel(0, 0), rgbRed));
    EXPECT_TRUE(SameRgb(narrow.GetPixel(1, 0), green));
}

TEST_P(Effects, CopyFrameIntoPlacesTheBlockUnblended) {
    Canvas line(3, 2, PerPixelFormat);
    Color half(200, 100, 50, 128);
    line.Clear(Color::Black());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) line.SetPixel(x, y, half);
    Canvas sheet(8, 8, PerPixelFormat);
    sheet.Clear(Color::White());
    SDL_Rect block = {0, 0, 3, 2};
    line.CopyFrameInto(&block, &sheet, 2, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            // The block's alpha must arrive as 128 too. Blended over white, the red of 200 would
            // come out near 227.
            EXPECT_EQ(sheet.GetPixel(x, y), inside ? half : Color(255, 255, 255, 255)) << x << "," << y;
        }
}

TEST(EffectsFormats, MirroredCopyBetweenDepthsKeepsTheColours) {
    Canvas src(2, 1, PerPixelFormat);
    Color a(248, 0, 0, 255), b(0, 0, 248, 255);
    src.SetPixel(0, 0, a);
    src.SetPixel(1, 0, b);
    // A 5-6-5 destination without alpha, so pixels cannot be moved as raw values and each must be
    // converted on its way to the mirrored place.
    Canvas dst(SDL_CreateRGBSurface(0, 2, 1, 16, 0xF800, 0x07E0, 0x001F, 0));
    SDL_Rect frame = {0, 0, 2, 1};
    src.CopyFrame(&frame, &dst, true, false);
    EXPECT_TRUE(SameRgb(dst.GetPixel(0, 0), Stored(dst, b)));
    EXPECT_TRUE(SameRgb(dst.GetPixel(1, 0), Stored(dst, a)));
}

TEST(EffectsAlpha, FrameCopiesApplyTheDestinationFactor) {
    std::unique_ptr<Canvas> src(AlphaRow({255, 1, 0, 200}));
    Canvas dst(4, 1, PerPixelFormat);
    // Set on the destination, not on the source: the copy takes its factor from where the pixels
    // go.
    dst.SetPerPixelAlpha(128);
    SDL_Rect frame = {0, 0, 4, 1};
    src->CopyFrame(&frame, &dst, true, false);
    // Mirrored first, the row reads 200, 0, 1, 255; times 128 / 255 that becomes 100, 0, 0, 128.
    const uint8_t expected[] = {100, 0, 0, 128};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(AlphaOf(dst.GetSurface(), x, 0), expected[x]) << x;
}

TEST_P(Effects, ZoomAndRotationSizes) {
    std::unique_ptr<Canvas> pic(Picture(20, 10));
    struct Case {
        float angle, zx, zy;
    };
    // The cases cover equal and unequal factors, each with and without an angle, and factors of
    // zero, which must still give a surface at least one pixel wide.
    const Case cases[] = {{0, 2, 1}, {0, 1, 3}, {30, 2, 2}, {30, 2, 1}, {0, 0, 0}, {0, 0, 1}, {90, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SDL_Surface* z = pic->SuperZoomSurface(c.angle, c.zx, c.zy, true);
        ASSERT_NE(z, nullptr) << c.angle << " " << c.zx << " " << c.zy;
        // The reference: SDL_gfx called directly in the same steps.
        SDL_Surface* ref;
        // Equal factors take one rotozoom call; unequal ones are stretched first and then turned
        // at scale 1. The order matters for the size, since turning first would stretch the
        // already turned box.
        if (c.zx == c.zy) {
            ref = rotozoomSurface(pic->GetSurface(), c.angle, c.zx, SMOOTHING_ON);
        } else {
            SDL_Surface* step = zoomSurface(pic->GetSurface(), c.zx, c.zy, SMOOTHING_ON);
            ref = c.angle == 0 ? step : rotozoomSurface(step, c.angle, 1.0, SMOOTHING_ON);
            // Without an angle ref is the stretched surface itself, and freeing it here would
            // leave the comparison below reading freed memory.
            if (ref != step) SDL_FreeSurface(step);
        }
        EXPECT_EQ(z->w, ref->w) << c.angle << " " << c.zx << " " << c.zy;
        EXPECT_EQ(z->h, ref->h) << c.angle << " " << c.zx << " " << c.zy;
        EXPECT_GT(z->w, 0);
        SDL_FreeSurface(ref);
        SDL_FreeSurface(z);
    }
    SDL_Surface* wide = pic->SuperZoomSurface(0, 2, 1, false);
    EXPECT_EQ(wide->w, 40);
    EXPECT_EQ(wide->h, 10);
    SDL_FreeSurface(wide);
    Canvas empty(static_cast<SDL_Surface*>(nullptr));
    EXPECT_EQ(empty.SuperZoomSurface(0, 2, 2, false), nullptr);
}

TEST_P(Effects, ZoomedCopyOfAKeyedPictureStaysTransparent) {
    std::unique_ptr<Canvas> pic(Picture(8, 8));
    Color m = Color::Magenta();
    // A whole magenta edge, not just the corner, puts a long border between key and picture where
    // a blended colour would show.
    for (int y = 0; y < 8; ++y) pic->SetPixel(0, y, m);
    pic->UseTransparency(true, false);
    // Even, uneven and turned; the last also leaves empty corners around the picture, which have
    // to be transparent as well.
    const float cases[][3] = {{0, 2, 2}, {0, 2, 1}, {45, 1, 1}};
    for (const auto& c : cases) {
        SDL_Surface* z = pic->SuperZoomSurface(c[0], c[1], c[2], false);
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(z->flags & SDL_SRCCOLORKEY);
        Canvas target(z->w, z->h, nullptr);
        target.Clear(Color::Green());
        target.Blit(z, 0, 0);
        // Not one magenta pixel reaches the target.
        for (int y = 0; y < z->h; ++y)
            for (int x = 0; x < z->w; ++x)
                ASSERT_FALSE(SameRgb(target.GetPixel(x, y), Stored(target, m))) << c[0] << ": " << x << "," << y;
        // The centre must be blue, or a copy that drew nothing at all would pass the loop above.
        EXPECT_TRUE(SameRgb(target.GetPixel(z->w / 2, z->h / 2), Stored(target, Color::Blue())));
        SDL_FreeSurface(z);
    }
}

TEST_P(Effects, Get32Surface) {
    std::unique_ptr<Canvas> pic(Picture(4, 3, {{2, 2}}));
    Color m = Color::Magenta();
    // Key, RLE and a partial alpha are all set beforehand, because each could alter what a plain
    // blit from this surface delivers.
    pic->SetUseRLE(true);
    pic->UseTransparency(true, true);
    pic->SetAlpha(77);
    SDL_Surface* s32 = pic->Get32Surface();
    ASSERT_NE(s32, nullptr);
    EXPECT_EQ(s32->format->BytesPerPixel, 4);
    if (!Is16()) {
        // A 32-bit canvas hands out its own surface rather than a copy, so the result must not be
        // freed by the caller.
        EXPECT_EQ(s32, pic->GetSurface());
        return;
    }
    // Every pixel copied unblended and unkeyed; the copy keyed on its own corner.
    // (The 16-to-32-bit blit widens 5-bit 31 to 248.)
    EXPECT_EQ(RawPixel(s32, 0, 0) & 0xFFFFFFu, 0xF800F8u);
    EXPECT_EQ(RawPixel(s32, 2, 2) & 0xFFFFFFu, 0xF800F8u);
    EXPECT_EQ(RawPixel(s32, 1, 1) & 0xFFFFFFu, 0x0000F8u);
    EXPECT_TRUE(s32->flags & SDL_SRCCOLORKEY);
    // The widened magenta is 0xF800F8, so a key of 0xFF00FF would match no pixel; it has to be
    // read from the copy.
    EXPECT_EQ(s32->format->colorkey, RawPixel(s32, 0, 0));
    EXPECT_EQ(s32->format->alpha, 77);
    // The canvas keeps its key, its RLE request and its alpha.
    EXPECT_TRUE(pic->HasColorKey());
    EXPECT_TRUE(pic->HasRLE());
    EXPECT_EQ(pic->GetColorKey(), Color(255, 0, 255, 255));
    EXPECT_EQ(pic->GetSurface()->format->alpha, 77);
    // A second call replaces the work copy.
    EXPECT_NE(pic->Get32Surface(), nullptr);
}

// Is16 treats every value but 16 as the 32-bit case, so a further depth would need expectations of
// its own.
INSTANTIATE_TEST_SUITE_P(Depths, Effects, ::testing::Values(32, 16));
