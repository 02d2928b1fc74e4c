/*
 * Checks how an Image picks, mirrors, fades and blits one cell of an ImageResource sheet, and how
 * an ImageSet holds images. The sheet tests write a PNG whose cells have known colours, load it,
 * put one or more images on it and compare pixels, canvas pointers and state after each step.
 * Sheet tests run under both colour depths and both values of a setting that decides whether
 * images of one cell share a canvas, so many expectations depend on that setting. A sheet is
 * created before the images that point at it, so that it outlives them.
 */
#include "SheetFixtures.h"

#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageSet.h"

using namespace tyvo::test;

namespace {

// Each TEST_P of this fixture runs four times: depths 32 and 16, each with the setting at 0 and 1.
class Images : public DepthAndSetting {
protected:
    // Expectations compare against this instead of branching: `(a == b) == Shared()` demands equal
    // canvases in one setting and different ones in the other.
    bool Shared() const { return SplitSetting(); }
    // Writes a new PNG on each call and loads it; the counter keeps two sheets of one test from
    // overwriting each other's file. The caller owns the result. Only alpha sheets ask for the
    // per-pixel format; the others pass null.
    std::unique_ptr<ImageResource> Sheet(int columns, int rows, int cw = 4, int ch = 3, bool alpha = false) {
        const std::string path = dir.File("sheet" + std::to_string(++files) + ".png");
        WriteSheet(path, columns, rows, cw, ch, alpha);
        return std::make_unique<ImageResource>(path, columns, rows, alpha ? PerPixelFormat : nullptr, true, false);
    }
    int files = 0;
};

// Whether img shows cell (column, row) of a WriteSheet sheet, mirrored as asked.
::testing::AssertionResult Shows(Image& img, int column, int row, bool mirrorH = false, bool mirrorV = false) {
    Canvas* c = img.GetCanvas();
    if (c == nullptr) return ::testing::AssertionFailure() << "no canvas";
    const int w = c->GetW(), h = c->GetH();
    // A sheet cell carries one magenta pixel at its top left, which makes a flip visible in an
    // otherwise plain cell. In a 4x3 cell it is expected at (3, 0) when mirrored horizontally, at
    // (0, 2) vertically and at (3, 2) both ways.
    const int cx = mirrorH ? w - 1 : 0, cy = mirrorV ? h - 1 : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The expected colour goes through the canvas's own format first, as a 16-bit canvas
            // cannot hold the exact 8-bit values.
            const Color expect = Stored(*c, x == cx && y == cy ? Color::Magenta() : CellColour(column, row));
            if (!SameRgb(c->GetPixel(x, y), expect))
                return ::testing::AssertionFailure() << "at " << x << "," << y << ": "
                                                     << SameRgb(c->GetPixel(x, y), expect).message();
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_P(Images, SteppingAndCorrection) {
    auto sheet = Sheet(4, 1);
    Image img(sheet.get(), 3, 0, false, false);
    EXPECT_TRUE(Shows(img, 3, 0));
    EXPECT_EQ(img.GetNumFrames(), 4);
    EXPECT_EQ(img.GetNumRows(), 1);
    // Stepping wraps: column 3 is the last of four, so the next is 0, and PrevFrame goes back from
    // 0 to 3.
    EXPECT_TRUE(img.NextFrame());
    EXPECT_TRUE(img.IsCurrentFrame(0, 0));
    EXPECT_TRUE(Shows(img, 0, 0));
    EXPECT_TRUE(img.PrevFrame());
    EXPECT_EQ(img.GetFrame(), 3);
    EXPECT_TRUE(Shows(img, 3, 0));
    // A column past the end is corrected to 0, not refused, so the call still returns true.
    EXPECT_TRUE(img.SetFrame(7, 0));
    EXPECT_EQ(img.GetFrame(), 0);
    EXPECT_TRUE(Shows(img, 0, 0));
    EXPECT_TRUE(img.SetFrame(2, 0));
    // Resetting shows the current column again, here 2, and does not go back to the 3 given at
    // construction.
    EXPECT_TRUE(img.ResetFrame());
    EXPECT_TRUE(Shows(img, 2, 0));
    EXPECT_EQ(img.GetW(), 4);
    EXPECT_EQ(img.GetH(), 3);
}

TEST_P(Images, ImagesOfTheSameCellShareItsCanvas) {
    auto sheet = Sheet(3, 2);
    Image a(sheet.get(), 1, 1, false, false), b(sheet.get(), 1, 1, false, false);
    // The last argument asks for a canvas of its own, so this image differs from the others in
    // both settings.
    Image own(sheet.get(), 1, 1, false, true);
    EXPECT_EQ(a.GetCanvas() == b.GetCanvas(), Shared());
    EXPECT_NE(own.GetCanvas(), a.GetCanvas());
    // Mirroring one gives it a private copy; the other still shows the cell as it is.
    a.MirrorHorizontal(true);
    EXPECT_TRUE(Shows(a, 1, 1, true));
    EXPECT_TRUE(Shows(b, 1, 1));
    EXPECT_NE(a.GetCanvas(), b.GetCanvas());
    // With no flip left the image gives up its private copy and returns to the sheet's cell, so
    // the pointers match again where cells are shared.
    a.MirrorHorizontal(false);
    EXPECT_TRUE(Shows(a, 1, 1));
    EXPECT_EQ(a.GetCanvas() == b.GetCanvas(), Shared());
    // A canvas of its own follows every step, also on a sheet with shared cells.
    EXPECT_TRUE(own.NextFrame());
    EXPECT_TRUE(Shows(own, 2, 1));
    EXPECT_TRUE(own.SetFrame(0, 1));
    EXPECT_TRUE(Shows(own, 0, 1));
    own.MirrorVertical(true);
    EXPECT_TRUE(Shows(own, 0, 1, false, true));
}

TEST_P(Images, MirroringCopiesOnceAndStepsShowTheSheetsWay) {
    auto sheet = Sheet(2, 1);
    Image img(sheet.get(), 0, 0, false, false);
    img.MirrorHorizontal(true);
    EXPECT_TRUE(Shows(img, 0, 0, true));
    // A second call with the same value changes nothing: a mark on the canvas survives.
    Color mark(8, 8, 8, 255);
    // The mark sits off the magenta corner. A repeated flip would move it to (2, 1), and a fresh
    // copy of the cell would wipe it out.
    img.GetCanvas()->SetPixel(1, 1, mark);
    img.MirrorHorizontal(true);
    EXPECT_TRUE(SameRgb(img.GetCanvas()->GetPixel(1, 1), Stored(*img.GetCanvas(), mark)));
    img.MirrorVertical(true);
    EXPECT_TRUE(Shows(img, 0, 0, true, true));
    // Stepping shows the next cell unmirrored in a canvas of its own, and mirrored again
    // through shared cells; the next SetFrame mirrors either way.
    EXPECT_TRUE(img.NextFrame());
    EXPECT_TRUE(Shows(img, 1, 0, Shared(), Shared()));
    // Both flips are still set on the image, so showing column 1 again applies them in either
    // setting.
    EXPECT_TRUE(img.ResetFrame());
    EXPECT_TRUE(Shows(img, 1, 0, true, true));
    img.MirrorHorizontal(false);
    img.MirrorVertical(false);
    EXPECT_TRUE(Shows(img, 1, 0));
}

TEST_P(Images, MirroredCopyOfASharedCellKeepsItsTransparency) {
    auto sheet = Sheet(2, 1);
    Image img(sheet.get(), 1, 0, false, false);
    img.UseTransparency(true, false);
    EXPECT_TRUE(img.GetCanvas()->HasColorKey());
    img.MirrorHorizontal(true);
    ASSERT_TRUE(img.GetCanvas()->HasColorKey());
    Canvas target(4, 3, nullptr);
    target.Clear(Color::Green());
    img.Blit(&target, 0, 0);
    // The flip moved the magenta corner to x = 3. Green there means the key pixel was skipped; the
    // cell colour at x = 0 proves that the blit drew at all.
    EXPECT_TRUE(SameRgb(target.GetPixel(3, 0), Stored(target, Color::Green())));
    EXPECT_TRUE(SameRgb(target.GetPixel(0, 0), Stored(target, CellColour(1, 0))));
}

TEST_P(Images, FadingAnAlphaSheetImage) {
    auto sheet = Sheet(2, 1, 4, 2, true);
    Image img(sheet.get(), 1, 0, false, false);
    Image other(sheet.get(), 1, 0, false, false);
    img.SetAlpha(128);
    EXPECT_EQ(img.GetAlpha(), 128);
    SDL_Surface* s = img.GetCanvas()->GetSurface();
    // First row alphas 0, 1, 128, 255 become 0, 0, 64, 128; the rest 128.
    const uint8_t row0[] = {0, 0, 64, 128};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(AlphaOf(s, x, 0), row0[x]) << x;
    EXPECT_EQ(AlphaOf(s, 2, 1), 128);
    // The other image of the cell is not faded.
    EXPECT_EQ(AlphaOf(other.GetCanvas()->GetSurface(), 2, 1), 255);
    // Each fade must start from the sheet's alphas, not from the last result. Had they built up,
    // the step to 3 would have cut 128 to 1 and 255 could not bring it back.
    for (int a : {200, 3, 255}) img.SetAlpha(a);
    // The surface is fetched again because SetAlpha may change which canvas the image shows; at
    // 255 with shared cells it is the common one.
    s = img.GetCanvas()->GetSurface();
    EXPECT_EQ(AlphaOf(s, 2, 0), 128);
    EXPECT_EQ(AlphaOf(s, 2, 1), 255);
    if (Shared()) {
        EXPECT_EQ(img.GetCanvas(), other.GetCanvas());
    }
}

TEST_P(Images, FadingAnOpaqueImageSetsSurfaceAlpha) {
    auto sheet = Sheet(2, 1);
    Image img(sheet.get(), 0, 0, false, false);
    img.SetAlpha(128);
    // Without per-pixel alpha the fade lives in the surface's own alpha value, and the pixels need
    // no rewriting.
    EXPECT_TRUE(img.GetCanvas()->GetSurface()->flags & SDL_SRCALPHA);
    EXPECT_EQ(img.GetCanvas()->GetSurface()->format->alpha, 128);
}

TEST_P(Images, OneCellSheetIsShownItself) {
    auto sheet = Sheet(1, 1);
    {
        Image a(sheet.get(), 0, 0, false, false), b(sheet.get(), 0, 0, false, false);
        // With a single cell there is nothing to cut out, so the sheet serves as the canvas in
        // both settings.
        EXPECT_EQ(a.GetCanvas(), sheet.get());
        EXPECT_FALSE(a.NextFrame());
        // Mirrored, an image shows a copy of its own: the sheet and the other image stay.
        a.MirrorHorizontal(true);
        EXPECT_NE(a.GetCanvas(), sheet.get());
        EXPECT_TRUE(Shows(a, 0, 0, true));
        EXPECT_TRUE(Shows(b, 0, 0));
        a.MirrorHorizontal(false);
        EXPECT_EQ(a.GetCanvas(), sheet.get());
        // Leaves the image mirrored at the end of the block, so its destructor has a private copy
        // to release while the sheet must stay.
        a.MirrorVertical(true);
    }
    EXPECT_TRUE(sheet->IsValid());  // the images did not delete it
    EXPECT_EQ(sheet->GetPixel(1, 1).GetA(), 255);
    // Allowed to, the image deletes the sheet with itself (no leak, no double free).
    auto* owned = sheet.release();
    { Image keeper(owned, 0, 0, true, false); }
}

TEST_P(Images, ImageOfPartOfACanvas) {
    Canvas c(40, 40, nullptr);
    c.Clear(Color::Blue());
    c.FillRect(Rectangle(10, 10, 20, 20), Color::Red());
    Image part(&c, Rectangle(10, 10, 20, 20));
    EXPECT_EQ(part.GetW(), 20);
    EXPECT_EQ(part.GetH(), 20);
    // The surface size is that of the whole canvas, while GetW and GetH give the part.
    EXPECT_EQ(part.GetSurfaceW(), 40);
    EXPECT_EQ(part.GetNumFrames(), 1);
    Canvas target(40, 40, nullptr);
    target.Clear(Color::Black());
    EXPECT_TRUE(part.Blit(&target, 5, 5));
    EXPECT_TRUE(SameRgb(target.GetPixel(5, 5), Stored(target, Color::Red())));
    // Drawn at 5 and 20 wide, the part covers 5 to 24, so 24 is the last red pixel and 25 the
    // first black one.
    EXPECT_TRUE(SameRgb(target.GetPixel(24, 24), Stored(target, Color::Red())));
    EXPECT_TRUE(SameRgb(target.GetPixel(25, 25), Color::Black()));
    EXPECT_TRUE(SameRgb(target.GetPixel(4, 4), Color::Black()));
    // The plain surface form, and a copy, which shows the same part of the same canvas.
    Image copy(&part);
    EXPECT_EQ(copy.GetCanvas(), &c);
    EXPECT_EQ(*copy.GetSrcRect(), Rectangle(10, 10, 20, 20));
    // The first blit left red at both (19, 19) and (20, 20); without clearing, the checks below
    // would read old pixels.
    target.Clear(Color::Black());
    EXPECT_TRUE(copy.Blit(target.GetSurface(), 0, 0));
    EXPECT_TRUE(SameRgb(target.GetPixel(19, 19), Stored(target, Color::Red())));
    EXPECT_TRUE(SameRgb(target.GetPixel(20, 20), Color::Black()));
    // Neither image deletes the canvas (it is on the stack); a forced one does.
    Image* forced = new Image(new Canvas(2, 2, nullptr));
    forced->ForceCanvasDelete();
    delete forced;
}

TEST_P(Images, ImagesWithoutPicture) {
    Debug::UseDebugVar(true);
    const std::string missing = dir.File("missing.png");
    std::unique_ptr<Image> fromFile(new Image(missing, static_cast<SDL_PixelFormat*>(nullptr)));
    // Declared before the images so that it is destroyed after the one that points at it.
    ImageResource badSheet(missing, 2, 2, nullptr, true, false);
    std::unique_ptr<Image> cases[] = {
        std::move(fromFile),
        std::make_unique<Image>(std::string(""), false),
        std::make_unique<Image>(&badSheet, 0, 0, false, false),
        std::make_unique<Image>(static_cast<ImageResource*>(nullptr), 0, 0, false, false),
    };
    Canvas target(10, 10, nullptr);
    for (auto& img : cases) {
        EXPECT_EQ(img->GetCanvas(), nullptr);
        EXPECT_EQ(img->GetSurfaceW(), 0);
        EXPECT_EQ(img->GetW(), 0);
        EXPECT_EQ(img->GetNumFrames(), 0);
        EXPECT_FALSE(img->Blit(&target, 0, 0));
        EXPECT_FALSE(img->Blit(target.GetSurface(), 0, 0));
        EXPECT_FALSE(img->SetFrame(1, 0));
        EXPECT_FALSE(img->NextFrame());
        img->SetAlpha(10);
        img->MirrorHorizontal(true);
        img->UseTransparency(true, false);
        Image copy(img.get());
        EXPECT_EQ(copy.GetCanvas(), nullptr);
    }
    // The application's image store shows a key it does not know as its blank 1x1 sheet.
    Image unknown(std::string("nokey"), false);
    EXPECT_EQ(unknown.GetSurfaceW(), 1);
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Image Init Failed - " + missing), std::string::npos);
    EXPECT_NE(log.find("Image Init Failed - empty image key"), std::string::npos);
    EXPECT_NE(log.find("Image Init Failed - sheet not valid"), std::string::npos);

    // Bad data never ends the game, also while fast failure is armed.
    ChildResult r = RunInChild([&] {
        // Armed inside the child only, so the parent's state is untouched and an exit shows up as
        // the child's status.
        Debug::ShowFastFailure(true);
        Image a(std::string(""), false);
        Image b(std::string("nokey"), true);
        Image c(&badSheet, 0, 0, false, false);
        Image d(missing, static_cast<SDL_PixelFormat*>(nullptr));
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_P(Images, ImageOfAFileOwnsItsSheet) {
    const std::string path = dir.File("one.png");
    WriteSheet(path, 1, 1, 6, 5);
    Image img(path, static_cast<SDL_PixelFormat*>(nullptr));
    ASSERT_NE(img.GetCanvas(), nullptr);
    EXPECT_EQ(img.GetName(), "Image-1-" + path);
    // A one-cell file is its own canvas, so the image holds a single object under both names.
    EXPECT_EQ(img.GetCanvas(), img.GetImageResource());
    EXPECT_TRUE(img.GetImageResource()->AllowImageDelete());
    EXPECT_TRUE(Shows(img, 0, 0));
    EXPECT_EQ(img.GetSurfaceW(), 6);
    // A copy is a view of the same sheet; it never deletes it.
    Image copy(&img);
    copy.MarkAsCastMemberCopy();
    EXPECT_EQ(copy.GetImageResource(), img.GetImageResource());
    EXPECT_TRUE(Shows(copy, 0, 0));
}

TEST_P(Images, CopyShowsTheSameCellPlain) {
    auto sheet = Sheet(3, 1);
    Image img(sheet.get(), 2, 0, false, false);
    img.MirrorHorizontal(true);
    img.SetAlpha(100);
    // The copy takes over the cell but neither the flip nor the fade: alpha is back at 255.
    Image copy(&img);
    EXPECT_TRUE(copy.IsCurrentFrame(2, 0));
    EXPECT_TRUE(Shows(copy, 2, 0));
    EXPECT_EQ(copy.GetAlpha(), 255);
    EXPECT_FALSE(copy.GetMirrorHorizontal());
}

TEST_P(Images, TransparencyReachesEverySharedCell) {
    auto sheet = Sheet(3, 1);
    Image img(sheet.get(), 0, 0, false, false);
    img.UseTransparency(true, true);
    EXPECT_TRUE(img.GetUseRLE());
    for (int c = 0; c < 3; ++c) {
        int column = c, row = 0;
        Canvas* cell = sheet->GetThisFrame(column, row);
        // The image shows only column 0, yet the key must reach all three cells, since other
        // images may show them. Without sharing the sheet keeps no cell canvases and returns null.
        if (Shared()) {
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->HasColorKey()) << c;
        } else {
            EXPECT_EQ(cell, nullptr);
        }
    }
    Color key = Color::Blue();
    img.UseTransparency(key, false);
    EXPECT_TRUE(SameRgb(img.GetCanvas()->GetColorKey(), Stored(*img.GetCanvas(), key)));
}

INSTANTIATE_TEST_SUITE_P(DepthAndSetting, Images,
                         ::testing::Combine(::testing::Values(32, 16), ::testing::Values(0, 1)));

TEST(ImageSets, OwnTheirImages) {
    ImageSet set;
    EXPECT_EQ(set.GetName(), "Image Set");
    // Images made from a plain canvas do not delete it, so all three can point at this one on the
    // stack.
    Canvas c(2, 2, PerPixelFormat);
    Image* a = new Image(&c);
    Image* b = new Image(&c);
    Image* loose = new Image(&c);
    set.AddImage(a);
    set.AddImage(b);
    // A null image takes up a place too, hence the count of 3.
    set.AddImage(nullptr);
    EXPECT_EQ(set.ImageCount(), 3);
    EXPECT_EQ(set.GetImage(1), b);
    EXPECT_EQ(set.FindImage(b), 1);
    EXPECT_EQ(set.FindImage(loose), -1);
    EXPECT_FALSE(set.HasImage(loose));
    // Removing an image that is not in the set changes nothing; only taking out `a` lowers the
    // count, leaving `b` and the null.
    set.RemoveImage(loose);
    set.RemoveImage(a);  // taken out, not deleted
    EXPECT_EQ(set.ImageCount(), 2);
    EXPECT_FALSE(set.HasImage(a));
    delete a;
    delete loose;
}  // the set deletes b (LeakSanitizer checks)
