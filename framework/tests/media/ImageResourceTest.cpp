/*
 * Checks how a picture is cut into a grid of cells and how single cells are handed out, stepped
 * through, mirrored and copied. A typical Sheets test writes a sheet, cuts it with ImageResource
 * and compares the resulting frames through ShowsCell. The suite runs with the split setting on
 * and off, which decides where a frame's picture is found: in its cell canvas or in its own
 * pixels. The tests on the WithScreen fixture pick their own screen depth, so they open the screen
 * before they make any canvas.
 */
#include "SheetFixtures.h"

#include "media/Image.h"
#include "media/ImageResource.h"

using namespace tyvo::test;

namespace {

class Sheets : public DepthAndSetting {
protected:
    // With split cells a frame's picture is read from GetCellCanvas, otherwise from the frame
    // itself; the tests branch on this to look in the right place.
    bool Split() const { return SplitSetting(); }
    // The file name is fixed, so a second call writes to the same path. Construct the
    // ImageResource for one sheet before asking for the next.
    std::string Sheet(int columns, int rows, int cw, int ch, bool alpha = false) {
        return WriteSheet(dir.File("sheet.png"), columns, rows, cw, ch, alpha);
    }
};

// Whether canvas c shows cell (column, row) of a WriteSheet sheet (its colour, magenta corner).
::testing::AssertionResult ShowsCell(Canvas* c, int column, int row) {
    if (c == nullptr) return ::testing::AssertionFailure() << "no canvas";
    const Color want = Stored(*c, CellColour(column, row));
    for (int y = 0; y < c->GetH(); ++y)
        for (int x = 0; x < c->GetW(); ++x) {
            const Color got = c->GetPixel(x, y);
            // The magenta pixel gives the flat cell a direction: a mirrored or shifted copy has it
            // somewhere else and fails.
            const Color expect = x == 0 && y == 0 ? Stored(*c, Color::Magenta()) : want;
            if (!SameRgb(got, expect)) return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << SameRgb(got, expect).message();
        }
    return ::testing::AssertionSuccess();
}

// Tests that open a screen themselves: SDL is shut down once their objects are gone.
class WithScreen : public ::testing::Test {
protected:
    void TearDown() override { SDL_Quit(); }
};
using AlphaSheets = WithScreen;
using SheetLog = WithScreen;

}  // namespace

TEST_P(Sheets, CellsOfAnUnevenGrid) {
    // 100 x 50 in 3 x 2 cells of 33 x 25: the last pixel column belongs to no cell.
    std::vector<uint32_t> px(100 * 50);
    // The colour encodes the position: red is twice the column (at most 198) and green four times
    // the row (at most 196), so neither overflows its byte and a cell cut at the wrong place shows
    // other values.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) px[static_cast<size_t>(y * 100 + x)] = 0xFF000000u | (x * 2 << 16) | (y * 4 << 8) | 8;
    WriteFile(dir.File("grid.png"), MakePng(100, 50, px, false));
    ImageResource sheet(dir.File("grid.png"), 3, 2, nullptr, true, false);
    ASSERT_TRUE(sheet.IsValid());
    EXPECT_EQ(sheet.GetMyW(), 33);
    EXPECT_EQ(sheet.GetMyH(), 25);
    EXPECT_EQ(sheet.GetNumFrames(), 3);
    EXPECT_EQ(sheet.GetNumRows(), 2);
    EXPECT_EQ(sheet.GetName(), "ImageResource-" + dir.File("grid.png") + "-3-2");
    EXPECT_EQ(sheet.HasSplitCells(), Split());
    std::unique_ptr<Canvas> cell(sheet.GetNewFrame(2, 1, 0, false, false, 255));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetW(), 33);
    ASSERT_EQ(cell->GetH(), 25);
    // Cell 2, 1 starts at 2 * 33 = 66 and 1 * 25 = 25 on the sheet. The steps of 4 and 6 land on
    // 32 and 24, so the cell's last column and row are compared too.
    for (int y = 0; y < 25; y += 6)
        for (int x = 0; x < 33; x += 4) EXPECT_EQ(cell->GetPixel(x, y), sheet.GetPixel(66 + x, 25 + y)) << x << "," << y;
    EXPECT_EQ(cell->GetPixel(32, 24), sheet.GetPixel(98, 49));
}

TEST_P(Sheets, SetFrameCorrectsCoordinatesOutsideTheGrid) {
    ImageResource sheet(Sheet(4, 2, 6, 5), 4, 2, nullptr, true, false);
    std::unique_ptr<Canvas> frame(Canvas::CreateRGBCompatible(0, 6, 5));
    struct Case {
        int column, row, shownColumn, shownRow;
    };
    // A coordinate outside the grid becomes 0 and does not wrap: column 5 of 4 gives 0, not 5 % 4
    // = 1. The other coordinate is kept, as 2, -1 gives 2, 0.
    const Case cases[] = {{3, 1, 3, 1}, {5, 1, 0, 1}, {4, 0, 0, 0}, {-1, 1, 0, 1}, {2, -1, 2, 0}, {2, 2, 2, 0}};
    for (const Case& c : cases) {
        // SetFrame writes the corrected values back through its arguments, so it gets copies and
        // the table stays as it is.
        int column = c.column, row = c.row;
        EXPECT_TRUE(sheet.SetFrame(frame.get(), column, row, false, false));
        EXPECT_EQ(column, c.shownColumn) << c.column << "," << c.row;
        EXPECT_EQ(row, c.shownRow) << c.column << "," << c.row;
        Canvas* shown = Split() ? frame->GetCellCanvas() : frame.get();
        EXPECT_TRUE(ShowsCell(shown, c.shownColumn, c.shownRow)) << c.column << "," << c.row;
    }
    // Without a frame to fill, the call fails and resets both coordinates to 0, even though 2, 1
    // lies inside the grid.
    int column = 2, row = 1;
    EXPECT_FALSE(sheet.SetFrame(nullptr, column, row, false, false));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

TEST_P(Sheets, SteppingWrapsRoundTheGrid) {
    ImageResource sheet(Sheet(3, 2, 4, 4), 3, 2, nullptr, true, false);
    std::unique_ptr<Canvas> frame(sheet.GetNewFrame(0, 0, 0, false, false, 255));
    struct Case {
        bool next;
        int column, row, toColumn, toRow;
    };
    // Stepping runs along the row first. Forward from 2, 0 goes to 0, 1, and the last cell 2, 1
    // goes back to 0, 0; backward takes the same path in reverse.
    const Case cases[] = {{true, 2, 0, 0, 1}, {true, 2, 1, 0, 0}, {true, 0, 0, 1, 0},
                          {false, 0, 1, 2, 0}, {false, 0, 0, 2, 1}, {false, 2, 1, 1, 1}};
    for (const Case& c : cases) {
        int column = c.column, row = c.row;
        EXPECT_TRUE(c.next ? sheet.NextFrame(frame.get(), column, row) : sheet.PrevFrame(frame.get(), column, row));
        EXPECT_EQ(column, c.toColumn);
        EXPECT_EQ(row, c.toRow);
        EXPECT_TRUE(ShowsCell(Split() ? frame->GetCellCanvas() : frame.get(), c.toColumn, c.toRow));
    }
}

TEST_P(Sheets, ASingleCellIsTheSheetItself) {
    ImageResource sheet(Sheet(1, 1, 5, 5), 1, 1, nullptr, true, false);
    EXPECT_FALSE(sheet.HasSplitCells());
    // The returned frame is the sheet, so it must not go into a unique_ptr here: the sheet would
    // be deleted twice.
    EXPECT_EQ(sheet.GetNewFrame(0, 0, 0, false, false, 255), &sheet);
    int column = 0, row = 0;
    EXPECT_FALSE(sheet.NextFrame(&sheet, column, row));
    EXPECT_FALSE(sheet.PrevFrame(&sheet, column, row));
    // The call reports failure because there is no other cell to show, yet it still corrects
    // column 3 to 0.
    column = 3;
    EXPECT_FALSE(sheet.SetFrame(&sheet, column, row, false, false));
    EXPECT_EQ(column, 0);
    // Mirroring the sheet onto itself would turn the picture every image shows.
    EXPECT_FALSE(sheet.SetFrame(&sheet, column, row, true, false));
    EXPECT_TRUE(ShowsCell(&sheet, 0, 0));
}

TEST_P(Sheets, PreSplitCellsFollowTheSetting) {
    ImageResource sheet(Sheet(4, 1, 3, 3), 4, 1, nullptr, true, false);
    EXPECT_EQ(sheet.HasSplitCells(), Split());
    int column = 2, row = 0;
    Canvas* third = sheet.GetThisFrame(column, row);
    // Without split cells there is no canvas to share, so GetThisFrame gives null and the caller
    // has to make a frame with GetNewFrame.
    if (!Split()) {
        EXPECT_EQ(third, nullptr);
        return;
    }
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(ShowsCell(third, 2, 0));
    for (int c = 0; c < 4; ++c) {
        int cc = c, r = 0;
        EXPECT_TRUE(ShowsCell(sheet.GetThisFrame(cc, r), c, 0));
    }
    // Column 9 is outside the grid and yields the very canvas of column 0. The variable row is 0
    // here, so it can stand for both coordinates in the second call.
    column = 9;
    EXPECT_EQ(sheet.GetThisFrame(column, row), sheet.GetThisFrame(row, row));
    // A blank sheet splits only when its caller and the setting both ask for it.
    ImageResource asked(2, 1, 4, 4, nullptr, true), plain(2, 1, 4, 4, nullptr, false);
    EXPECT_TRUE(asked.HasSplitCells());
    EXPECT_FALSE(plain.HasSplitCells());
    EXPECT_EQ(asked.GetName(), "ImageResource-Blank-2-1");
}

TEST_P(Sheets, SheetsThatCannotBeCut) {
    ImageResource missing(dir.File("missing.png"), 2, 2, nullptr, true, false);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetNewFrame(0, 0, 0, false, false, 255), nullptr);
    int column = 0, row = 0;
    EXPECT_EQ(missing.GetThisFrame(column, row), nullptr);

    // No columns, or more columns (rows) than pixels: cells of no size, never cut.
    struct Case {
        int columns, rows;
    };
    for (Case c : {Case{0, 1}, Case{2, -1}, Case{11, 1}, Case{1, 11}}) {
        // The file itself is a good 10 x 10 picture, so it is the grid alone that makes the sheet
        // invalid: 10 / 11 is 0 pixels per cell.
        ImageResource sheet(Sheet(1, 1, 10, 10), c.columns, c.rows, nullptr, true, false);
        EXPECT_FALSE(sheet.IsValid()) << c.columns << "x" << c.rows;
        EXPECT_EQ(sheet.GetNewFrame(0, 0, 0, false, false, 255), nullptr);
        std::unique_ptr<Canvas> frame(new Canvas(4, 4, nullptr));
        column = row = 0;
        EXPECT_FALSE(sheet.SetFrame(frame.get(), column, row, false, false));
    }
}

TEST_P(Sheets, ReCutKeepsOldCellsAliveUntilTheSheetGoes) {
    // The sheet is deleted by hand after the inner block, since the image in it still uses the
    // sheet until the block ends.
    auto* sheet = new ImageResource(Sheet(4, 1, 4, 4), 4, 1, nullptr, true, false);
    {
        Image shown(sheet, 3, 0, false, false);
        Canvas* before = shown.GetCanvas();
        shown.SetFrames(2, 1);
        // The sheet is 4 * 4 = 16 pixels wide, so two columns give cells of 8.
        EXPECT_EQ(sheet->GetMyW(), 8);
        // The image still shows (and may read) the canvas it had.
        EXPECT_EQ(shown.GetCanvas(), before);
        EXPECT_TRUE(ShowsCell(before, 3, 0));
        // After this third cut SetFrame has to pick from the newest cells, not from those of the
        // first cut with the same grid.
        shown.SetFrames(4, 1);
        EXPECT_TRUE(shown.SetFrame(2, 0));
        EXPECT_TRUE(ShowsCell(shown.GetCanvas(), 2, 0));
    }
    delete sheet;  // every cut's cells go with it (checked by LeakSanitizer)
}

TEST_P(Sheets, CopyIntoGridOnlyWhenThePictureFits) {
    ImageResource sheet(2, 1, 45, 20, nullptr, true);
    sheet.Clear(Color::Black());
    Canvas pic(40, 10, nullptr);
    pic.Clear(Color::Red());
    Image img(&pic);
    const Color red = Stored(sheet, Color::Red());
    // Reads a pixel by cell in both settings: from the cell's own canvas when split, otherwise
    // from the sheet at column * 45 + x.
    auto at = [&](int column, int x, int y) {
        int c = column, r = 0;
        Canvas* cell = sheet.HasSplitCells() ? sheet.GetThisFrame(c, r) : nullptr;
        return cell != nullptr ? cell->GetPixel(x, y) : sheet.GetPixel(column * 45 + x, y);
    };
    sheet.CopyIntoGrid(1, 0, &img, 10, 0);  // 40 > 45 - 10: nothing
    EXPECT_TRUE(SameRgb(at(1, 10, 0), Color::Black()));
    sheet.CopyIntoGrid(2, 0, &img, 0, 0);   // outside the grid: nothing
    // This fits exactly: 5 + 40 = 45 and 10 + 10 = 20, so the last red pixel is 44, 19. The pixel
    // left of the picture and the neighbouring cell must stay black.
    sheet.CopyIntoGrid(1, 0, &img, 5, 10);
    EXPECT_TRUE(SameRgb(at(1, 5, 10), red));
    EXPECT_TRUE(SameRgb(at(1, 44, 19), red));
    EXPECT_TRUE(SameRgb(at(1, 4, 10), Color::Black()));
    EXPECT_TRUE(SameRgb(at(0, 44, 19), Color::Black()));
}

TEST_P(Sheets, ColourKeyAndRleReachTheFrames) {
    ImageResource sheet(Sheet(2, 1, 4, 4), 2, 1, nullptr, true, true);
    EXPECT_TRUE(sheet.HasRLE());
    EXPECT_TRUE(sheet.HasTransparency());
    // Without a key on the sheet the frame gets none (SDL keeps RLE only with a key).
    std::unique_ptr<Canvas> unkeyed(sheet.GetNewFrame(0, 0, 0, false, false, 255));
    EXPECT_FALSE(unkeyed->HasColorKey());
    EXPECT_TRUE(ShowsCell(unkeyed.get(), 0, 0));
    // A keyed sheet's frames carry its key.
    sheet.UseTransparency(true, true);
    std::unique_ptr<Canvas> frame(sheet.GetNewFrame(1, 0, 1, false, false, 255));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->HasRLE());
    EXPECT_TRUE(frame->HasColorKey());
    EXPECT_TRUE(SameRgb(frame->GetColorKey(), Stored(*frame, Color::Magenta())));
}

TEST_P(Sheets, CopyOfASheet) {
    ImageResource sheet(Sheet(3, 1, 4, 4), 3, 1, nullptr, true, false);
    ImageResource copy(sheet);
    // A copy's name records the grid but not the file it came from.
    EXPECT_EQ(copy.GetName(), "ImageResource-Copied-3-1");
    EXPECT_EQ(copy.GetNumFrames(), 3);
    EXPECT_EQ(copy.HasSplitCells(), Split());
    std::unique_ptr<Canvas> frame(copy.GetNewFrame(2, 0, 0, false, false, 255));
    EXPECT_TRUE(ShowsCell(Split() ? frame->GetCellCanvas() : frame.get(), 2, 0));
    // Both copies into a frame are reachable on a sheet: the cell form and the block form.
    int column = 1, row = 0;
    EXPECT_EQ(copy.CopyFrameInto(frame.get(), column, row), 0);
    // Both copies write the frame's own pixels, so the frame is read directly here even when the
    // cells are split.
    EXPECT_TRUE(ShowsCell(frame.get(), 1, 0));
    SDL_Rect block = {0, 0, 4, 4};
    copy.CopyFrameInto(&block, frame.get(), 0, 0);
    EXPECT_TRUE(ShowsCell(frame.get(), 0, 0));
}

// Two values combined with two give four runs of each test.
INSTANTIATE_TEST_SUITE_P(DepthAndSetting, Sheets,
                         ::testing::Combine(::testing::Values(32, 16), ::testing::Values(0, 1)));

TEST_F(AlphaSheets, MirroredCopyWithAFactor) {
    ASSERT_NE(OpenScreen(16), nullptr);
    TempDir dir;
    ImageResource sheet(WriteSheet(dir.File("a.png"), 2, 1, 4, 2, true), 2, 1, PerPixelFormat, true, false);
    EXPECT_TRUE(sheet.IsPerPixelFormat());
    EXPECT_FALSE(sheet.HasTransparency());
    std::unique_ptr<Canvas> frame(sheet.GetNewFrame(1, 0, 2, true, false, 128));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetName(), "miniCanvas");
    ASSERT_EQ(frame->GetSurface()->format->BitsPerPixel, 32);
    // Row 0 of the cell had alphas 0, 1, 128, 255 (left to right) and a magenta corner.
    const uint8_t alphas[] = {128, 64, 0, 0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(AlphaOf(frame->GetSurface(), x, 0), alphas[x]) << x;
    // The magenta corner has moved from x = 0 to x = 3, and its colour is kept although its alpha
    // is 0.
    EXPECT_EQ(frame->GetPixel(3, 0), Color(255, 0, 255, 0));
    EXPECT_EQ(frame->GetPixel(0, 1), Color(CellColour(1, 0).GetR(), CellColour(1, 0).GetG(), 200, 128));
    // A single cell of an alpha sheet still gets a frame of its own.
    ImageResource one(WriteSheet(dir.File("b.png"), 1, 1, 4, 2, true), 1, 1, PerPixelFormat, true, false);
    // Unlike the single cell of a sheet without alpha, this frame is a separate object that the
    // caller owns and deletes.
    std::unique_ptr<Canvas> own(one.GetNewFrame(0, 0, 0, false, false, 255));
    EXPECT_NE(own.get(), &one);
    EXPECT_EQ(own->GetPixel(3, 0).GetA(), 255);
}

TEST_F(SheetLog, BlitIntoReportsPicturesTooBig) {
    ASSERT_NE(OpenScreen(32), nullptr);
    Debug::UseDebugVar(true);
    ImageResource sheet(1, 1, 10, 10, nullptr, false);
    Canvas pic(8, 4, nullptr);
    pic.Clear(Color::Red());
    Image img(&pic);
    // The picture sticks out on both sides, 5 + 8 = 13 and 8 + 4 = 12 against 10. That is logged,
    // but the call still returns true and draws the part that fits, down to pixel 9, 9.
    EXPECT_TRUE(sheet.BlitInto(&img, 5, 8));
    EXPECT_TRUE(SameRgb(sheet.GetPixel(9, 9), Stored(sheet, Color::Red())));
    const std::string log = DebugLog();
    EXPECT_NE(log.find("BlitInto Failed Width Too big 13 > 10"), std::string::npos);
    EXPECT_NE(log.find("BlitInto Failed Width Too big 12 > 10"), std::string::npos);
}
