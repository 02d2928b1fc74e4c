/*
 * Renders short texts with a font file and checks the pixels that come out: fading, the drop
 * shadow and blitting onto a canvas, as well as surfaces where nothing could be rendered. A
 * fixture brings up SDL video, then SDL_ttf, then opens the font, and takes them down in reverse.
 * The fading and shadow tests compare pixel by pixel with a second surface kept at full opacity,
 * while the blit test compares the canvas with one drawn by SDL itself. Two helpers split a pixel
 * into alpha and colour for these comparisons.
 */
#include "MediaTestSupport.h"

#include "app/Application.h"
#include "media/Font.h"
#include "media/TextSurface.h"

#include <SDL_ttf.h>

#include <memory>

using namespace tyvo::test;

namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        font = std::make_unique<Font>(kFontFile, 24);
        ASSERT_NE(font->GetRawFont(), nullptr);
    }
    void TearDown() override {
        // The font holds a raw SDL_ttf handle, so it has to go while the library is still up; the
        // member would otherwise outlive TTF_Quit.
        font.reset();
        TTF_Quit();
        SDL_Quit();
    }
    std::unique_ptr<Font> font;
};

// The pitch counts bytes, so the row is found on a byte pointer before x is counted in 32-bit
// pixels; other depths would be misread. With the mask 0xFF000000 and a shift of 24, 0x96FFFFFF
// gives 150.
Uint32 Alpha(SDL_Surface* s, int x, int y) {
    Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    return (p & s->format->Amask) >> s->format->Ashift;
}

Uint32 Rgb(SDL_Surface* s, int x, int y) {
    Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    return p & ~s->format->Amask;
}

}  // namespace

TEST_F(Text, NothingRenderedIsSafe) {
    Color white = Color::White();
    Font closed;  // no font file opened
    TextSurface empty("", font.get(), white, 255, 0);
    TextSurface noFont("text", &closed, white, 255, 0);
    TextSurface nullFont("text", nullptr, white, 128, 0);
    Canvas canvas(50, 50, PerPixelFormat);
    for (TextSurface* t : {&empty, &noFont, &nullFont}) {
        EXPECT_EQ(t->GetSurface(), nullptr);
        EXPECT_EQ(t->GetW(), 0);
        EXPECT_EQ(t->GetH(), 0);
        t->Blit(&canvas, 5, 5);
        t->SetAlpha(100);  // only stored
        EXPECT_EQ(t->GetColorKey(), Color(0, 0, 0, 255));
        // Shadows are allowed here so that the null result comes from the missing text, not from
        // the switch.
        Application::AllowDropShadows(true);
        EXPECT_EQ(t->CreateDropShadow(white, 100), nullptr);
    }
    EXPECT_NE(DebugLog().find("_textSurfaceOrig or _textSurface is NULL, GetError returns: "), std::string::npos);
}

TEST_F(Text, FadingStartsFromTheFullRendering) {
    Color colour(200, 100, 50, 255);
    TextSurface full("Fade Me", font.get(), colour, 255, 0);
    TextSurface faded("Fade Me", font.get(), colour, 128, 0);
    ASSERT_NE(full.GetSurface(), nullptr);
    ASSERT_NE(faded.GetSurface(), nullptr);
    EXPECT_EQ(full.GetName(), "Text Surface");
    EXPECT_EQ(full.SrcRect(), Rectangle(0, 0, full.GetSurface()->w, full.GetSurface()->h));
    EXPECT_EQ(full.DstRect(), full.SrcRect());
    SDL_Surface* f = full.GetSurface();
    SDL_Surface* g = faded.GetSurface();
    int opaque = 0, partial = 0;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) {
            Uint32 a0 = Alpha(f, x, y);
            // Only alpha is scaled, rounding down: 255 becomes 128 and 100 becomes 50. The colour
            // bits stay as rendered, not multiplied by alpha.
            EXPECT_EQ(Alpha(g, x, y), a0 * 128 / 255);
            if (a0 > 0) {
                EXPECT_EQ(Rgb(g, x, y), Rgb(f, x, y));
            }
            opaque += a0 == 255;
            partial += a0 > 0 && a0 < 255;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(partial, 0);  // anti-aliased edges are part of the check

    // Back to full opacity exactly, whatever fades came before.
    faded.SetAlpha(3);
    // At alpha 3 a pixel of 100 drops to 1, which could not be scaled back, so the check below
    // passes only if each fade starts from the full rendering.
    faded.SetAlpha(255);
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x)
            if (Alpha(f, x, y) > 0) {
                EXPECT_EQ(Alpha(g, x, y), Alpha(f, x, y));
            }
}

TEST_F(Text, DropShadowIsAFlatSilhouetteThatFades) {
    Color colour = Color::Black();
    TextSurface text("Shadow", font.get(), colour, 255, 0);
    TextSurface reference("Shadow", font.get(), colour, 255, 0);  // stays at full opacity
    ASSERT_NE(text.GetSurface(), nullptr);
    Color shadowColour(255, 255, 255, 255);  // white: fades like any other colour
    EXPECT_EQ(text.CreateDropShadow(shadowColour, 150), nullptr);  // not allowed yet
    EXPECT_EQ(text.GetDropShadow(), nullptr);

    Application::AllowDropShadows(true);
    SDL_Surface* shadow = text.CreateDropShadow(shadowColour, 150);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadowColour.GetA(), 150);
    EXPECT_EQ(text.GetDropShadowAlpha(), 150);
    EXPECT_EQ(shadow->format->Amask, 0xFF000000u);
    // The mask comes from the unfaded text: in the faded one a pixel of alpha 1 would become 1 *
    // 128 / 255 = 0 and drop out of the silhouette.
    SDL_Surface* t = reference.GetSurface();
    auto check = [&](Uint32 expected) {
        for (int y = 0; y < t->h; ++y)
            for (int x = 0; x < t->w; ++x) {
                bool inText = Alpha(t, x, y) > 0;
                ASSERT_EQ(Alpha(shadow, x, y), inText ? expected : 0u) << x << "," << y;
            }
    };
    // Built at full text opacity: every pixel the text touches has the full shadow alpha.
    check(150);
    Color again = Color::White();
    shadow = text.CreateDropShadow(again, 200);
    ASSERT_NE(shadow, nullptr);
    text.SetAlpha(128);
    check(100);  // 200 * 128 / 255
    text.SetAlpha(0);
    check(0);
    text.SetAlpha(255);
    check(200);
}

TEST_F(Text, BlitDrawsAtTheOffsetAndLeavesTheDestination) {
    Color colour = Color::Red();
    TextSurface text("Hi", font.get(), colour, 255, 0);
    ASSERT_NE(text.GetSurface(), nullptr);
    text.DstRect().SetPoint(3, 4);
    Rectangle before = text.DstRect();
    Canvas canvas(100, 60, PerPixelFormat);
    Canvas expected(100, 60, PerPixelFormat);
    canvas.Clear(Color::Black());
    expected.Clear(Color::Black());
    text.Blit(&canvas, 10, 20);
    EXPECT_EQ(text.DstRect(), before);
    // The text's own position (3, 4) is added to the blit offset (10, 20); SDL ignores the width
    // and height of a target rectangle.
    SDL_Rect at = {13, 24, 0, 0};
    SDL_BlitSurface(text.GetSurface(), nullptr, expected.GetSurface(), &at);
    int drawn = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(canvas.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
            drawn += canvas.GetPixel(x, y).GetR() > 0;
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(canvas.GetPixel(12, 23).GetR(), 0);
}
