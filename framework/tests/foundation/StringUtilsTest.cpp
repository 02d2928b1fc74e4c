#include "foundation/StringUtils.h"

#include "shell/ConfigFileMenu.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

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
        ConfigFileMenu::SetNumSeparator(c.separator);
        EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), c.separator);
        EXPECT_EQ(StringUtils::FormatNum(c.n), c.out) << "'" << c.separator << "' " << c.n;
    }
}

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
    EXPECT_EQ(StringUtils::SplitString("1.2", ".", pieces, false), 2);
    EXPECT_EQ(pieces, (Strings{"old", "1", "2"}));
}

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

}  // namespace
