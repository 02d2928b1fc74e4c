/*
 * Checks the Font wrapper against SDL_ttf itself: widths, heights and styles are compared with
 * what the library reports for the same raw font. A fixture starts SDL_ttf before each test and
 * shuts it down afterwards, so every test opens its own fonts. The first tests cover opening,
 * styles and measuring of single and multi-line text. The last two cover fonts that cannot be
 * opened, which must measure as zero and stay usable without a crash.
 */
#include "media/Font.h"

#include "foundation/Dimension.h"
#include "foundation/Platform.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Absolute system paths: the tests need the Liberation and DejaVu fonts installed there.
const char kSans[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    // Fonts are locals of the test bodies, so they are gone before this runs; SDL_ttf must still
    // be initialised when a font is closed.
    void TearDown() override { TTF_Quit(); }

    // Width of a 16-bit text as SDL_ttf measures it, as the reference.
    static int RawWidth(TTF_Font* font, std::vector<Uint16> units) {
        // TTF_SizeUNICODE reads up to a zero unit. The vector is taken by value, so the caller's
        // text stays unterminated.
        units.push_back(0);
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUNICODE(font, units.data(), &w, &h), 0);
        return w;
    }
};

TEST_F(FontTest, ConstructorsOpenWithStyle) {
    Font plain(kSans, 16);
    Font bold(kSans, 16, Font::STYLE_BOLD | Font::STYLE_ITALIC);
    ASSERT_NE(plain.GetRawFont(), nullptr);
    ASSERT_NE(bold.GetRawFont(), nullptr);
    EXPECT_EQ(TTF_GetFontStyle(plain.GetRawFont()), 0);
    // Bold is 1 and italic 2 in SDL_ttf, hence 3.
    EXPECT_EQ(TTF_GetFontStyle(bold.GetRawFont()), 3);
    EXPECT_EQ(plain.GetName(), "Font 1");
    EXPECT_EQ(bold.GetName(), "Font 2");
    EXPECT_GT(plain.Ascent(), 0);
    EXPECT_LT(plain.Descent(), 0);
    EXPECT_EQ(plain.GetH(), TTF_FontHeight(plain.GetRawFont()));
    EXPECT_GE(plain.LineSkip(), plain.GetH() - 1);

    Font empty;
    // Constructed third, yet numbered 0: the default constructor does not take the next number.
    EXPECT_EQ(empty.GetName(), "Font 0");
    EXPECT_EQ(empty.GetRawFont(), nullptr);
    empty.Init(kSans, 32, 0);
    ASSERT_NE(empty.GetRawFont(), nullptr);
    EXPECT_GT(empty.GetH(), plain.GetH());
    // Init again replaces the open font.
    empty.Init(kSans, 16, 0);
    EXPECT_EQ(empty.GetH(), plain.GetH());
    empty.Close();
    EXPECT_EQ(empty.GetRawFont(), nullptr);
    // A second Close on an already closed font must do nothing.
    empty.Close();
}

TEST_F(FontTest, SetStyleKeepsOnlyTheThreeStyleBits) {
    Font font(kSans, 16);
    // 8 and 1000 (125 * 8) have none of the low three bits set, so they give 0. -1 has them all
    // set and must still give 0, so masking with 7 alone would not pass.
    struct Case {
        int style, expected;
    } cases[] = {{7, 7}, {8, 0}, {-1, 0}, {2, 2}, {0, 0}, {1000, 0}};
    for (const Case& c : cases) {
        font.SetStyle(c.style);
        EXPECT_EQ(TTF_GetFontStyle(font.GetRawFont()), c.expected) << c.style;
    }
}

TEST_F(FontTest, Monospaced) {
    EXPECT_TRUE(Font(kMono, 12).Monospaced());
    EXPECT_FALSE(Font(kDejaVu, 12).Monospaced());
}

TEST_F(FontTest, TextDimMeasuresLines) {
    Font font(kDejaVu, 16);
    const int h = font.GetH();
    const int a = font.TextDim("a").w;
    const int cdef = font.TextDim("cdef").w;
    ASSERT_GT(a, 0);
    // Makes sure the two lines differ in width; otherwise the cases below could not tell the
    // widest line from the first or last.
    EXPECT_GT(cdef, font.TextDim("ab").w);
    // A newline always opens another line, even an empty one: "a\n" is two lines high and "\n\n"
    // three, while empty text still takes one.
    struct Case {
        std::string text;
        int w, h;
    } cases[] = {
        {"", 0, h},
        {"ab\ncdef", cdef, 2 * h},
        {"cdef\nab", cdef, 2 * h},
        {"a\n", a, 2 * h},
        {"\n\n", 0, 3 * h},
    };
    for (const Case& c : cases) {
        Dimension d = font.TextDim(c.text);
        EXPECT_EQ(d.w, c.w) << c.text;
        EXPECT_EQ(d.h, c.h) << c.text;
    }
}

TEST_F(FontTest, HighBytesMeasureAsLatin1Characters) {
    Font font(kDejaVu, 16);
    // One unit per byte, never sign-extended: the AE ligature, not a missing glyph.
    ASSERT_NE(RawWidth(font.GetRawFont(), {0xC6}), RawWidth(font.GetRawFont(), {0xFFC6}));
    // Where char is signed, widening this byte directly would give 0xFFC6; the assertion above
    // proves that mistake would show in the width.
    EXPECT_EQ(font.TextDim("\xC6").w, RawWidth(font.GetRawFont(), {0xC6}));
    EXPECT_EQ(font.TextDim("caf\xE9").w, RawWidth(font.GetRawFont(), {'c', 'a', 'f', 0xE9}));
}

TEST_F(FontTest, ParseStrSplitsAndLaysOutAtLineSkip) {
    Font font(kDejaVu, 16);
    std::vector<std::string> lines;
    Dimension size(0, 0);
    font.ParseStr("x\nyy\nz", lines, size);
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "yy", "z"}));
    EXPECT_EQ(size.w, font.TextDim("yy").w);
    // Three lines: two skips down to the last one, then that line's own height.
    EXPECT_EQ(size.h, 2 * font.LineSkip() + font.TextDim("z").h);

    std::vector<std::string> one;
    font.ParseStr("", one, size);
    EXPECT_EQ(one, (std::vector<std::string>{""}));
    // size still held the previous result, so zero shows it is overwritten rather than widened.
    EXPECT_EQ(size.w, 0);
    EXPECT_EQ(size.h, font.GetH());

    // The height counts the whole vector, entries from earlier calls included.
    font.ParseStr("a\nb", lines, size);
    // Three lines from the first call plus two now, so four skips and one height.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(size.h, 4 * font.LineSkip() + font.GetH());

    std::vector<std::string> noSize;
    font.ParseStr("p\nq", noSize);
    EXPECT_EQ(noSize, (std::vector<std::string>{"p", "q"}));
}

TEST_F(FontTest, MissingFileLeavesAHarmlessEmptyFont) {
    Font font("/nonexistent/arial.ttf", 12);
    EXPECT_EQ(font.GetRawFont(), nullptr);
    Dimension d = font.TextDim("text\nmore");
    EXPECT_EQ(d.w, 0);
    EXPECT_EQ(d.h, 0);
    std::vector<std::string> lines;
    // Starts non-zero so that the zeros below prove ParseStr writes the size even without a font.
    Dimension size(5, 5);
    font.ParseStr("a\nb", lines, size);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(size.w, 0);
    EXPECT_EQ(size.h, 0);
    EXPECT_EQ(font.GetH(), 0);
    EXPECT_EQ(font.LineSkip(), 0);
    EXPECT_FALSE(font.Monospaced());
    font.SetStyle(1);
    font.Close();
    // Pending log output has to reach the file before it is read back.
    Debug::DebugFlush();

    const std::string log = tyvo::test::ReadFile(tyvo::test::SupportFolder() + "debug.txt");
    const std::string message = "Cannot create /nonexistent/arial.ttf font of size: 12";
    const size_t first = log.find(message);
    // Must stop here on failure: npos + 1 wraps to 0, and the next search would mean nothing.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(message, first + 1), std::string::npos) << "logged twice:\n" << log;
    EXPECT_NE(log.find("***ERROR******"), std::string::npos);
}

TEST_F(FontTest, EmptyFileNameDoesNotStopTheProgram) {
    // Fast failure ends the process at the first error; an empty name must not be one.
    Debug::ShowFastFailure(true);
    Font font("", 12);
    // The switch is static and outlives this test, so it is turned off before anything else can
    // log an error.
    Debug::ShowFastFailure(false);
    EXPECT_EQ(font.GetRawFont(), nullptr);
    EXPECT_EQ(font.TextDim("x").w, 0);
}

}  // namespace
