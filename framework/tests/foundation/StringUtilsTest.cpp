/*
 * Checks the string helpers mostly through tables of input and expected output. Number formatting
 * takes its separator from ConfigFileMenu, which is state shared by the whole process, so the test
 * of the default must run before the one that changes it. Word wrapping depends on real glyph
 * widths, so its fixture opens a font and the tests derive line widths from measured text instead
 * of fixed pixel counts.
 */
#include "foundation/StringUtils.h"

#include "foundation/Dimension.h"
#include "media/Font.h"
#include "shell/ConfigFileMenu.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// SetUp opens this exact path, so the wrapping tests need the font installed there.
const char kSans[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

TEST(StringUtils, Trim) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},         {" \t a b \t", "a b"}, {"\t\t", ""},
        {"   ", ""},      {"abc", "abc"},        {"\n x \n", "\n x \n"},  // only blanks and tabs
        {" x", "x"},      {"x\t", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtils::Trim(c.in), c.out) << "'" << c.in << "'";
}

TEST(StringUtils, CaseMappingLeavesHighBytesAlone) {
    // In Latin-1, 0xC9 and 0xE9 are the upper and lower case of one letter, so a mapping that went
    // beyond ASCII would turn one into the other and fail here.
    std::string s = "aBc-Z09\x80\xC9\xE9\xFF";
    StringUtils::ToUpper(s);
    EXPECT_EQ(s, "ABC-Z09\x80\xC9\xE9\xFF");
    StringUtils::ToLower(s);
    EXPECT_EQ(s, "abc-z09\x80\xC9\xE9\xFF");
}

TEST(StringUtils, FormatNumWithDefaultSeparator) {
    ASSERT_EQ(ConfigFileMenu::GetNumSeparator(), ",");
    struct Case {
        int n;
        const char* out;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1005, "1,005"},
        {-5, "-5"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    // Groups count from the right and keep their zeros, so 1005 gives "1,005". The sign is not a
    // digit: -999 gets no separator. INT_MIN has no positive counterpart in int, so plain negation
    // would overflow.
    for (const Case& c : cases) EXPECT_EQ(StringUtils::FormatNum(c.n), c.out) << c.n;
}

TEST(StringUtils, FormatNumWithChangedSeparator) {
    struct Case {
        const char* separator;
        int n;
        const char* out;
    } cases[] = {
        {".", 1234567, "1.234.567"},
        {".", 999, "999"},
        {" ", -1005, "-1 005"},
        {"", 1005, "1005"},
        {"'", INT_MIN, "-2'147'483'648"},
    };
    for (const Case& c : cases) {
        // The setting outlives the loop, and the separator of the last row is still in force when
        // the test ends.
        ConfigFileMenu::SetNumSeparator(c.separator);
        EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), c.separator);
        EXPECT_EQ(StringUtils::FormatNum(c.n), c.out) << "'" << c.separator << "' " << c.n;
    }
}

// The delimiters are a set of characters, not one string. With keep on, a whole run between two
// words becomes a single token, so "a- -b" gives "a", "- -", "b"; runs at either end of the text
// are dropped in both modes.
TEST(StringUtils, Tokenize) {
    struct Case {
        std::string s, delimiters;
        bool keep;
        Strings out;
    } cases[] = {
        {"a  b-c", " -", true, {"a", "  ", "b", "-", "c"}},
        {"a  b-c", " -", false, {"a", "b", "c"}},
        {"  lead and trail  ", " ", true, {"lead", " ", "and", " ", "trail"}},
        {"  lead and trail  ", " ", false, {"lead", "and", "trail"}},
        {"", " ", true, {}},
        {"   ", " ", true, {}},
        {"word", " ", true, {"word"}},
        {"word", "", true, {"word"}},
        {"a- -b", " -", true, {"a", "- -", "b"}},
    };
    for (const Case& c : cases) {
        Strings tokens;
        StringUtils::Tokenize(c.s, tokens, c.delimiters, c.keep);
        EXPECT_EQ(tokens, c.out) << "'" << c.s << "' keep=" << c.keep;
    }
}

TEST(StringUtils, TokenizeAppends) {
    Strings tokens = {"old"};
    StringUtils::Tokenize("x y", tokens, " ", false);
    EXPECT_EQ(tokens, (Strings{"old", "x", "y"}));
}

// Here the delimiter is one whole string, and n occurrences give n + 1 pieces, empty ones
// included, except that empty input gives none. With keep on, each delimiter opens the piece after
// it. "aaaa" split at "aa" matches at 0 and 2, which leaves three empty pieces.
TEST(StringUtils, SplitString) {
    struct Case {
        std::string s, delimiter;
        bool keep;
        int count;
        Strings out;
    } cases[] = {
        {"a,,b", ",", false, 3, {"a", "", "b"}},
        {"a,b,", ",", false, 3, {"a", "b", ""}},
        {",a", ",", false, 2, {"", "a"}},
        {"", ",", false, 0, {}},
        {"abc", ",", false, 1, {"abc"}},
        {"a<BR>b", "<BR>", true, 2, {"a", "<BR>b"}},
        {"a<BR>b<BR>", "<BR>", true, 3, {"a", "<BR>b", "<BR>"}},
        {"a<BR>b", "<BR>", false, 2, {"a", "b"}},
        // Occurrences do not overlap.
        {"aaaa", "aa", false, 3, {"", "", ""}},
        {"aaa", "aa", false, 2, {"", "a"}},
        // An empty delimiter is never found.
        {"abc", "", false, 1, {"abc"}},
        {"abc", "", true, 1, {"abc"}},
        {"", "", false, 0, {}},
    };
    for (const Case& c : cases) {
        Strings pieces;
        EXPECT_EQ(StringUtils::SplitString(c.s, c.delimiter, pieces, c.keep), c.count)
            << "'" << c.s << "' at '" << c.delimiter << "'";
        EXPECT_EQ(pieces, c.out) << "'" << c.s << "' at '" << c.delimiter << "'";
    }
}

TEST(StringUtils, SplitStringAppendsAndCountsOnlyItsOwnPieces) {
    Strings pieces = {"old"};
    // The vector ends with three entries but the count is 2, so a caller cannot take the result
    // for the vector's size.
    EXPECT_EQ(StringUtils::SplitString("1.2", ".", pieces, false), 2);
    EXPECT_EQ(pieces, (Strings{"old", "1", "2"}));
}

// A blank becomes %20 rather than "+", and a real "+" becomes %2B. Bytes from 0x80 on must be read
// as unsigned to give two hex digits, as in %FF. The row with a zero byte passes its length,
// because a plain literal would end there.
TEST(StringUtils, URLEncode) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a b&c", "a%20b%26c"},
        {"$", "%24"},
        {"~", "%7E"},
        {"{|}", "%7B%7C%7D"},
        {"AZaz09-._'()*", "AZaz09-._'()*"},
        {"\"<>%\\^[]`+$,@:;/!#?=&", "%22%3C%3E%25%5C%5E%5B%5D%60%2B%24%2C%40%3A%3B%2F%21%23%3F%3D%26"},
        {"\t\n", "%09%0A"},
        {std::string("\0x", 2), "%00x"},
        {"\x80\xE9\xFF", "%80%E9%FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtils::URLEncode(c.in), c.out) << c.in;
}

// Holds an open font for each test. SDL_ttf must be running before the font is opened and until it
// has been closed, which fixes the order in SetUp and TearDown.
class WordWrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        font = new Font(kSans, 16);
        ASSERT_NE(font->GetRawFont(), nullptr);
    }
    void TearDown() override {
        // gtest calls TearDown even when SetUp fails; if TTF_Init failed, font is still null and
        // deleting it does nothing.
        delete font;
        TTF_Quit();
    }
    int W(const std::string& s) { return font->TextDim(s).w; }
    Strings Wrap(const std::string& text, int width) {
        Strings lines;
        StringUtils::WordWrap(text, lines, width, font);
        return lines;
    }
    Font* font = nullptr;
};

TEST_F(WordWrapTest, BreaksWhereSummedWidthsReachTheWidth) {
    // A break comes once the running sum is equal to the width or above it. At 2 * ab + blank + 1
    // the second word still fits by one pixel, and the next blank, at least one pixel wide,
    // reaches the limit and is dropped. One pixel less and the second word itself reaches it,
    // after the blank was already taken into the line.
    const int ab = W("ab"), blank = W(" ");
    ASSERT_GT(ab, 0);
    ASSERT_GT(blank, 0);
    struct Case {
        std::string text;
        int width;
        Strings out;
    } cases[] = {
        // Everything fits.
        {"ab ab ab", 3 * ab + 2 * blank + 1, {"ab ab ab"}},
        // One pixel more than two words: the blank at the break is dropped.
        {"ab ab ab", 2 * ab + blank + 1, {"ab ab", "ab"}},
        // Exactly two words: the second word reaches the width and starts the next line,
        // and the blank before it stays at the end of the first.
        {"ab ab ab", 2 * ab + blank, {"ab ", "ab ", "ab"}},
        // A hyphen at a break is dropped like a blank.
        {"ab-ab", ab + 1, {"ab", "ab"}},
        // A first word that alone reaches the width leaves an empty first line.
        {"abab ab", W("abab"), {"", "abab", "ab"}},
        // A word wider than the width stays whole on a line of its own.
        {"ab abababab ab", 2 * ab + blank, {"ab ", "abababab", "ab"}},
        {"", 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.out) << c.text << " @" << c.width;
}

TEST_F(WordWrapTest, EveryLineOfAParagraphFits) {
    const std::string text =
        "The quick brown fox jumps over the lazy dog while the well-known cat watches "
        "from a sunny window sill, counting the minutes until dinner time arrives.";
    for (int width : {80, 150, 300}) {
        Strings lines = Wrap(text, width);
        // More than one line proves that the width really forced a break.
        ASSERT_GT(lines.size(), 1u);
        std::string joined;
        for (const std::string& line : lines) {
            // Strictly less, as reaching the width already breaks. This needs every word to be
            // narrower than 80 pixels, the smallest width, because a wider word is left whole.
            EXPECT_LT(W(line), width) << "'" << line << "' @" << width;
            joined += line;
        }
        // Only blanks and hyphens at the breaks are lost.
        std::string squeezed, original;
        // Blanks and hyphens are taken out of both texts, so any other character lost, doubled or
        // moved shows up as a difference.
        for (char ch : joined)
            if (ch != ' ' && ch != '-') squeezed += ch;
        for (char ch : text)
            if (ch != ' ' && ch != '-') original += ch;
        EXPECT_EQ(squeezed, original);
    }
}

TEST(StringUtilsWordWrap, FontWithoutFileWrapsNothing) {
    ASSERT_EQ(TTF_Init(), 0);
    Font missing("/nonexistent/font.ttf", 16);
    Strings lines;
    StringUtils::WordWrap("some words here", lines, 50, &missing);
    // Both calls share one vector, so the single check below covers the font that failed to load
    // as well as the null pointer.
    StringUtils::WordWrap("some words here", lines, 50, nullptr);
    EXPECT_TRUE(lines.empty());
    TTF_Quit();
}

}  // namespace
