// The image sprite's painting (alpha, colour key, drop shadow, scaled and rotated picture,
// additive blending) read back from small canvases, and its pixel hit test.
#include "SpriteFixtures.h"

#include "app/Application.h"

#include <SDL.h>

using namespace stagetest;

namespace {

class ImagePaint : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        target = std::make_unique<Canvas>(40, 40, SDL_GetVideoSurface()->format);
        Clear(Color(0, 0, 0, 255));
    }
    void TearDown() override {
        target.reset();
        Application::AllowDropShadows(false);
        SpriteTest::TearDown();
    }
    void Clear(Color c) { target->Clear(c); }
    void Paint(CastMember* m) {
        Rectangle all(0, 0, 40, 40);
        m->Paint(target.get(), &all);
    }
    Color At(int x, int y) { return target->GetPixel(x, y); }
    // The bounding box of the pixels that are not the background colour.
    Rectangle Painted(const Color& background) {
        int x0 = 40, y0 = 40, x1 = -1, y1 = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (!SameRGB(At(x, y), background)) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        return x1 < 0 ? Rectangle() : Rectangle(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    std::unique_ptr<Canvas> target;
};

}  // namespace

TEST_F(ImagePaint, PaintsTheCellWithAlphaAndColourKey) {
    // The sheet asks for transparency: its top-left colour is keyed out from the start.
    Sprite* s = new Sprite(cast, 10, 12, 5, Sheet(2, 8, 8), 1, 0);
    Paint(s);
    EXPECT_TRUE(SameRGB(At(10, 12), Color(0, 0, 0, 255))) << "the key colour is left out";
    EXPECT_TRUE(SameRGB(At(11, 12), CellColour(1)));
    EXPECT_EQ(Painted(Color(0, 0, 0, 255)), Rectangle(10, 12, 8, 8));

    s->UseTransparency(false);
    Clear(Color(0, 0, 0, 255));
    Paint(s);
    EXPECT_TRUE(SameRGB(At(10, 12), Magenta()));
    s->UseTransparency(true);

    s->SetAlpha(128);
    Clear(Color(0, 0, 0, 255));
    Paint(s);
    const Color c = CellColour(1);
    EXPECT_TRUE(SameRGB(At(13, 15), Color(c.GetR() / 2, c.GetG() / 2, c.GetB() / 2, 255), 2))
        << int(At(13, 15).GetR()) << "," << int(At(13, 15).GetG()) << "," << int(At(13, 15).GetB());

    // Only the given rectangle is painted, and the canvas's own clip comes back.
    s->SetAlpha(255);
    Clear(Color(0, 0, 0, 255));
    target->SetClipRect(Rectangle(1, 2, 30, 30));
    Rectangle part(10, 12, 3, 3);
    s->Paint(target.get(), &part);
    EXPECT_EQ(Painted(Color(0, 0, 0, 255)), Rectangle(10, 12, 3, 3));
    EXPECT_EQ(target->GetClipRect(), Rectangle(1, 2, 30, 30));
}

TEST_F(ImagePaint, ImageWithoutPictureDrawsNothing) {
    ImageResource missing("nothing-here.png", 2, 1, nullptr, true, false);
    Image empty(&missing, 0, 0, false, false);
    Sprite* s = new Sprite(cast, &empty, 5, 5, 5, false);
    target->SetClipRect(Rectangle(1, 2, 3, 4));
    Rectangle all(0, 0, 40, 40);
    s->Paint(target.get(), &all);
    EXPECT_EQ(target->GetClipRect(), Rectangle(1, 2, 3, 4));
    target->SetClipRect(nullptr);
    EXPECT_EQ(Painted(Color(0, 0, 0, 255)), Rectangle());
    EXPECT_FALSE(s->OnPixel(5, 5));
}

TEST_F(ImagePaint, DropShadowAlphaIsShadowTimesMemberAlphaModulo255) {
    Application::AllowDropShadows(true);
    struct Case {
        int shadowAlpha;
        int expectedGrey;  // over white, a black shadow of that alpha
    } cases[] = {{128, 127}, {255, 255}};
    for (const Case& k : cases) {
        Sprite* s = new Sprite(cast, 10, 10, 5, Sheet(1, 8, 8), 0, 0);
        s->SetDropShadow(4, 4, Color(0, 0, 0, 255), k.shadowAlpha);
        Clear(Color(255, 255, 255, 255));
        Paint(s);
        // Below and right of the picture, only the shadow shows.
        EXPECT_TRUE(SameRGB(At(20, 20), Color(k.expectedGrey, k.expectedGrey, k.expectedGrey, 255), 2))
            << k.shadowAlpha << ": " << int(At(20, 20).GetR());
        EXPECT_TRUE(SameRGB(At(12, 12), CellColour(0))) << int(At(12, 12).GetR()) << "," << int(At(12, 12).GetG()) << "," << int(At(12, 12).GetB());
        delete s;
    }
}

TEST_F(ImagePaint, ScaledAndRotatedPicturesAreCentredOnTheUnscaledOne) {
    Sprite* s = new Sprite(cast, 10, 10, 5, Sheet(1, 8, 4), 0, 0);
    s->UseSmoothing(false);
    s->SetScale(2.0f, 2.0f);
    ASSERT_NE(s->ScaledSurface(), nullptr);
    EXPECT_EQ(s->GetScaledRect(), Rectangle(6, 8, 16, 8));
    Paint(s);
    EXPECT_EQ(Painted(Color(0, 0, 0, 255)), Rectangle(6, 8, 16, 8));
    EXPECT_TRUE(s->Contains(6, 8));
    EXPECT_TRUE(s->OnPixel(21, 15));
    EXPECT_FALSE(s->OnPixel(22, 15));

    s->SetScale(1.0f, 1.0f);
    s->SetRotation(90.0f);
    ASSERT_NE(s->ScaledSurface(), nullptr);
    const Rectangle r = s->GetScaledRect();
    EXPECT_LT(r.w, r.h) << "turned on its side";
    EXPECT_EQ(r.x, 10 - (r.w - 8) / 2);
    EXPECT_EQ(r.y, 10 - (r.h - 4) / 2);
    Clear(Color(0, 0, 0, 255));
    Paint(s);
    const Rectangle painted = Painted(Color(0, 0, 0, 255));
    EXPECT_GE(painted.x, r.x);
    EXPECT_GE(painted.y, r.y);
    EXPECT_LE(painted.x + painted.w, r.x + r.w);
    EXPECT_LE(painted.y + painted.h, r.y + r.h);
    EXPECT_GE(painted.h, 7);
    EXPECT_LE(painted.w, 5);

    // An alpha change of a scaled sprite reaches the scaled picture.
    s->SetAlpha(128);
    Clear(Color(0, 0, 0, 255));
    Paint(s);
    const Color c = CellColour(0);
    EXPECT_TRUE(SameRGB(At(14, 12), Color(c.GetR() / 2, c.GetG() / 2, c.GetB() / 2, 255), 3));
}

TEST_F(ImagePaint, PixelHitTest) {
    // Opaque sheet, top-left pixel keyed; an alpha sheet whose pixel (1, 0) is transparent.
    ImageResource* keyed = Sheet(1, 8, 8);
    ImageResource* alpha = Sheet(1, 8, 8, PerPixelFormat);
    Color clear(10, 10, 10, 0), faint(10, 10, 10, 1);
    alpha->SetPixel(1, 0, clear);
    alpha->SetPixel(2, 0, faint);

    Sprite* k = new Sprite(cast, 10, 10, 5, keyed, 0, 0);
    Sprite* a = new Sprite(cast, 30, 10, 5, alpha, 0, 0);
    Sprite* hot = new Sprite(cast, 50, 10, 5, keyed, 0, 0);
    hot->SetHotRect(0, 0, 2, 2);

    struct Case {
        Sprite* s;
        int x, y;
        bool hit;
    } cases[] = {
        {k, 10, 10, false},  // key colour
        {k, 11, 10, true},   {k, 17, 17, true}, {k, 18, 17, false},  // outside
        {a, 31, 10, false},  // alpha 0
        {a, 32, 10, true},   // alpha 1
        {a, 30, 11, true},
        {hot, 50, 10, true},  // the hot rectangle counts, even on the key colour
        {hot, 51, 11, true},  {hot, 52, 10, false}, {hot, 55, 15, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.s->OnPixel(c.x, c.y), c.hit) << c.s->GetX() << ": " << c.x << "," << c.y;

    k->UsePerPixelAccuracy(false);
    EXPECT_TRUE(k->OnPixel(10, 10));
    EXPECT_FALSE(k->OnPixel(18, 10));
}

TEST_F(ImagePaint, BlendBlitAddsColourBytesSaturatingAndKeepsTheFourth) {
    Sprite* s = new Sprite(cast, 0, 0, 5, Sheet(1, 4, 4), 0, 0);
    SDL_Surface* src = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* dst = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 6, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(src, nullptr, 0xC8C8C8C8u);  // 200 in every byte
    SDL_FillRect(dst, nullptr, 0x11646464u);  // 100 in the colour bytes, 0x11 in the fourth
    auto byteAt = [&](int x, int y, int b) {
        return static_cast<uint8_t*>(dst->pixels)[y * dst->pitch + x * 4 + b];
    };

    // Clipped on the left and top: only (0..1, 0..1) of the surface is blended.
    SDL_Rect from = {0, 0, 4, 4}, to = {-2, -2, 4, 4};
    Rectangle clip(0, 0, 6, 6);
    s->BlendBlit(src, &from, dst, &to, &clip);
    EXPECT_EQ(byteAt(0, 0, 0), 255);
    EXPECT_EQ(byteAt(1, 1, 2), 255);
    EXPECT_EQ(byteAt(1, 1, 3), 0x11);
    EXPECT_EQ(byteAt(2, 0, 0), 100);
    EXPECT_EQ(byteAt(0, 2, 0), 100);

    // Outside the clip, and past the surface's edge: nothing, and nothing outside it.
    SDL_Rect far = {4, 4, 4, 4};
    Rectangle small(0, 0, 3, 3);
    s->BlendBlit(src, &from, dst, &far, &small);
    EXPECT_EQ(byteAt(4, 4, 0), 100);
    s->BlendBlit(src, &from, dst, &far, nullptr);
    EXPECT_EQ(byteAt(5, 5, 0), 255);
    EXPECT_EQ(byteAt(3, 3, 0), 100);

    // Mode 2 leaves one pixel out along a diagonal of the given period.
    SDL_FillRect(dst, nullptr, 0x00000000u);
    s->SetBlendMode(2, 3);
    SDL_Rect whole = {0, 0, 4, 1}, at = {0, 5, 4, 1};
    s->BlendBlit(src, &whole, dst, &at, nullptr);
    // Row 0: after column 0 ((0 + 0) mod 3 == 0) column 1 is skipped.
    EXPECT_EQ(byteAt(0, 5, 0), 200);
    EXPECT_EQ(byteAt(1, 5, 0), 0);
    EXPECT_EQ(byteAt(2, 5, 0), 200);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// The order a game writes first: a picture by path handed to an image sprite. The picture's
// sheet is marked for a colour key, but the sprite keys only what it is told to: the key
// colour shows until the sprite (or the picture) turns transparency on. The guide says so.
TEST_F(ImagePaint, PictureByPathIsKeyedWhenTheSpriteIsTold) {
    SDL_Surface* file = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 6, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(file, nullptr, SDL_MapRGB(file->format, 20, 200, 40));
    SDL_Rect corner{0, 0, 1, 1};
    SDL_FillRect(file, &corner, SDL_MapRGB(file->format, 255, 0, 255));
    SDL_SaveBMP(file, "card.bmp");
    SDL_FreeSurface(file);

    for (bool adopt : {false, true}) {
        SCOPED_TRACE(adopt ? "adopted" : "copied");
        Image* picture = new Image(std::string("card.bmp"), static_cast<SDL_PixelFormat*>(nullptr));
        ASSERT_NE(picture->GetCanvas(), nullptr);
        EXPECT_TRUE(picture->GetImageResource()->HasTransparency()) << "the sheet asks for a key";
        Sprite* s = new Sprite(cast, picture, 10, 12, 5, adopt);
        Clear(Color(0, 0, 0, 255));
        Paint(s);
        EXPECT_TRUE(SameRGB(At(10, 12), Magenta())) << "not keyed yet";
        s->UseTransparency(true);
        Clear(Color(0, 0, 0, 255));
        Paint(s);
        EXPECT_TRUE(SameRGB(At(10, 12), Color(0, 0, 0, 255))) << "keyed";
        EXPECT_TRUE(SameRGB(At(11, 12), Color(20, 200, 40, 255)));
        // A copy shows the picture's sheet, which goes with the picture: the sprite first.
        delete s;
        if (!adopt) delete picture;
    }
}

// A sprite shown turned or at another size is given a new picture: the new picture shows
// whole on the screen in the next frame, also where the old turned or scaled one never
// reached. (The frames repaint only what changed, so a part the sprite forgot to mark keeps
// whatever the screen showed there before.)
TEST_F(ImagePaint, NewPictureOfATurnedOrScaledSpriteShowsWholeOnTheScreen) {
    struct Case {
        const char* name;
        float rotation, scale;
        bool bySheet;  // given by SetImageResource, else by SetImage
    } cases[] = {
        {"turned a quarter, new sheet", 90.0f, 1.0f, true},
        {"half size, new sheet", 0.0f, 0.5f, true},
        {"turned a quarter, new image", 90.0f, 1.0f, false},
        {"half size, new image", 0.0f, 0.5f, false},
    };
    ImageResource* before = Sheet(1, 8, 4);
    ImageResource* after = Sheet(2, 8, 4);
    uint32_t t = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Sprite* s = new Sprite(cast, 100, 100, 5, before, 0, 0);
        s->UseSmoothing(false);
        s->SetRotation(k.rotation);
        s->SetScale(k.scale, k.scale);
        ASSERT_NE(s->ScaledSurface(), nullptr);
        Frame(t += 20);
        Frame(t += 20);
        if (k.bySheet) {
            s->SetImageResource(after, 1, 0, false);
        } else {
            Image picture(after, 1, 0, false, false);
            s->SetImage(&picture);
        }
        Frame(t += 20);
        // The picture's corners (the top-left one is its key colour) and its middle.
        for (const auto& [x, y] : {std::pair{107, 100}, {100, 103}, {107, 103}, {101, 100}, {104, 102}})
            EXPECT_TRUE(SameRGB(Pixel(x, y), CellColour(1))) << "at " << x << "," << y;
        cast->Remove(s, true);
        delete s;
        Frame(t += 20);
    }
}
