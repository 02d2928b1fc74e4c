// Text-box layout under the menu configuration's multi-line split mode: character by
// character for scripts without blanks, closing characters never opening a line, whole
// UTF-8 characters only; and the word layout left as it is with the mode off.
#include "dialogs/DialogFixtures.h"

#include "media/TextSurface.h"
#include "shell/AppScript.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dialogtest;

namespace {

// A text box of its own (no dialog) whose rendered lines the test can compare.
class TextBoxProbe : public DialogItem {
public:
    explicit TextBoxProbe(int width) : DialogItem(nullptr, DIALOGITEM_TEXTBOX, 0, 0, 1, 0, width, false, 0, 0) {}
    // The rendered lines match `lines` exactly, pixel for pixel.
    ::testing::AssertionResult LinesAre(const std::vector<std::string>& lines) {
        if (_lineSurfaces.size() != lines.size())
            return ::testing::AssertionFailure() << _lineSurfaces.size() << " lines, not " << lines.size();
        for (size_t i = 0; i < lines.size(); ++i)
            if (!SameRendering(_lineSurfaces[i]->GetSurface(), lines[i]))
                return ::testing::AssertionFailure() << "line " << i << " is not '" << lines[i] << "'";
        return ::testing::AssertionSuccess();
    }
    size_t ShadowLineCount() const { return _shadowLineSurfaces.size(); }

private:
    bool SameRendering(SDL_Surface* got, const std::string& text) {
        TextSurface want(text, _font, _textColor, 255, 0);
        SDL_Surface* w = want.GetSurface();
        if (got == nullptr || w == nullptr || got->w != w->w || got->h != w->h) return false;
        for (int y = 0; y < w->h; ++y)
            if (std::memcmp(static_cast<Uint8*>(got->pixels) + y * got->pitch,
                            static_cast<Uint8*>(w->pixels) + y * w->pitch, w->w * 4) != 0)
                return false;
        return true;
    }
};

// Sets the multi-line statics for one scope and puts the previous values back.
class MultilineSetting {
public:
    MultilineSetting(int split, const std::string& end)
        : _split(AppScript::_multilineSplit), _end(AppScript::_multilineEnd) {
        AppScript::_multilineSplit = split;
        AppScript::_multilineEnd = end;
    }
    ~MultilineSetting() {
        AppScript::_multilineSplit = _split;
        AppScript::_multilineEnd = _end;
    }

private:
    int _split;
    std::string _end;
};

}  // namespace

TEST_F(DialogTest, TextBoxSplitLayout) {
    const Color white(255, 255, 255, 255);
    // The layout sums the widths of single pieces; digits all have one width in this font.
    auto sum = [&](const std::string& chars, size_t byteStep = 1) {
        int w = 0;
        for (size_t i = 0; i < chars.size(); i += byteStep) w += font->TextDim(chars.substr(i, byteStep)).w;
        return w;
    };
    const int words = font->TextDim("one two").w + 2;
    const int three = sum("123");
    const int twoAccents = sum("\xC3\xA9\xC3\xA9", 2);  // "éé"
    struct Case {
        const char* what;
        int split;
        std::string end;
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"words", 0, "", "one two three", words, {"one two", "three"}},
        {"words ignore the end marker", 0, "t", "one two three", words, {"one two", "three"}},
        {"words, paragraphs", 0, "", "@one@", words, {" ", "one", " "}},
        {"split 1 leaves the last character out", 1, "", "12345678", three, {"123", "456", "7"}},
        {"split 2 leaves two out", 2, "", "12345678", three, {"123", "456"}},
        {"split at least the count lays nothing out", 3, "", "123", three, {}},
        {"a bad negative split leaves nothing out", -1, "", "12345", three, {"123", "45"}},
        {"closing characters stay on their line", 1, ".,", "123.,45678", three, {"123.,", "456", "7"}},
        {"a closing character inside a line is a plain one", 1, "2", "1234567", three, {"123", "456"}},
        {"two-byte characters stay whole", 1, "", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", twoAccents,
         {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        {"a three-byte closing character", 1, "\xE2\x82\xAC", "12\xE2\x82\xAC" "345", sum("12"),
         {"12\xE2\x82\xAC", "34"}},
        {"a character wider than the box stands alone", 1, "", "1234", 3, {"1", "2", "3"}},
        {"empty text", 1, "", "", three, {}},
        {"empty text, words", 0, "", "", three, {}},
        // An empty paragraph is " ", one piece, and split 1 leaves that piece out.
        {"paragraphs", 1, "", "@123@45@", three, {"12", "4"}},
        {"paragraphs, split 0", 0, "", "@12@", three, {" ", "12", " "}},
    };
    for (const Case& t : cases) {
        MultilineSetting setting(t.split, t.end);
        TextBoxProbe box(t.width);
        box.SetTextProperties(t.text, font.get(), white, 0);
        EXPECT_TRUE(box.LinesAre(t.lines)) << t.what;
    }
    EXPECT_EQ(AppScript::GetMultilineSplit(), 0);
    EXPECT_EQ(AppScript::GetMultilineEnd(), "");
}

// The shadow lines follow the same layout, one for every line.
TEST_F(DialogTest, TextBoxSplitShadowLines) {
    MultilineSetting setting(1, "");
    TextBoxProbe box(font->TextDim("1").w * 2);
    box.SetTextProperties("12345", font.get(), Color(255, 255, 255, 255), 1);
    EXPECT_TRUE(box.LinesAre({"12", "34"}));
    EXPECT_EQ(box.ShadowLineCount(), 2u);
}
