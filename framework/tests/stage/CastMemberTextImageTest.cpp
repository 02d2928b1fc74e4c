// The text image: rendering into the sprite's one frame, justification of the whole block,
// letter spacing as a measurement allowance, word wrapping, and text scripts changing the
// text, colour and spacing. Sizes are measured with the same font, never fixed.
#include "TextFixtures.h"

#include "foundation/ConfigFile.h"
#include "media/Image.h"
#include "stage/CastMemberTextImage.h"
#include "support/TestSupport.h"

using namespace stagetest;
using tyvo::test::DebugLog;
using tyvo::test::WriteFile;

namespace {

class TextImage : public TextScreenTest {
protected:
    CastMemberTextImage* Make(const std::string& text, int x, int y, int width, int spacing = 0,
                              Color colour = Color(255, 0, 0, 255)) {
        return new CastMemberTextImage(cast, text, font.get(), colour, x, y, 5, width, spacing);
    }
    // The red pixels in the band of rows y .. y + h.
    Box RedIn(int y, int h) { return Find(Rectangle(0, y, 800, h), Reddish); }
};

// Reads the protected geometry the rebuild worked with.
class TextProbe : public CastMemberTextImage {
public:
    using CastMemberTextImage::CastMemberTextImage;
    int SheetW() { return _img != nullptr && _img->GetCanvas() != nullptr ? _img->GetCanvas()->GetW() : 0; }
    int SheetH() { return _img != nullptr && _img->GetCanvas() != nullptr ? _img->GetCanvas()->GetH() : 0; }
};

}  // namespace

TEST_F(TextImage, EmptyTextShowsABlankAndCentreIsTheDefault) {
    CastMemberTextImage* t = Make("", 0, 0, 0);
    EXPECT_EQ(t->GetText(), " ");
    EXPECT_EQ(t->GetClassMemberType(), CMT_TEXT_IMAGE);
    EXPECT_GT(t->GetW(), 0);
    t->SetText("", false);
    EXPECT_EQ(t->GetText(), " ");

    // Centred in a 300-wide member by default.
    CastMemberTextImage* c = Make("Hi", 100, 50, 300);
    Redraw();
    const Box b = RedIn(50, 40);
    ASSERT_FALSE(b.Empty());
    const int left = 100 + (300 - c->GetTextW()) / 2;
    EXPECT_NEAR(b.x0, left, 2);
    EXPECT_EQ(c->GetW(), 300);
    t->SetTextNumber(1234, false);
    EXPECT_EQ(t->GetText(), "1234");
}

TEST_F(TextImage, JustifyRebuildsOnlyWhenAskedAndChanged) {
    CastMemberTextImage* t = Make("Hi", 0, 100, 300);
    Image* before = t->GetImage();
    t->Justify(3, false);
    EXPECT_EQ(t->GetImage(), before) << "stored without a rebuild";
    t->Justify(3, true);
    EXPECT_EQ(t->GetImage(), before) << "3 was already stored";
    t->SetText("Hi", false);
    Redraw();
    const Box b = RedIn(100, 40);
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR(b.x1 + 1, 300, 3) << "right-justified";
    t->Justify(1, true);
    EXPECT_NE(t->GetImage(), before);
    Redraw();
    EXPECT_LE(RedIn(100, 40).x0, 3);
}

TEST_F(TextImage, AutoSizeShrinksToTheTextAndAShorterTextKeepsTheSheet) {
    TextProbe* t = new TextProbe(cast, "A rather long line", font.get(), Color(255, 0, 0, 255), 0, 0, 5, 0, 0);
    const int longW = t->GetW();
    EXPECT_EQ(longW, TextW("A rather long line"));
    // Without resetting the size the sheet keeps the earlier width, the text centred in it.
    t->SetText("Hi", false);
    EXPECT_EQ(t->SheetW(), longW);
    Redraw();
    EXPECT_NEAR(RedIn(0, 40).x0, (longW - TextW("Hi")) / 2, 2);
    // With a reset the member shrinks to the text, and the offset is 0.
    t->SetText("Hi", true);
    EXPECT_EQ(t->GetW(), TextW("Hi"));
    EXPECT_EQ(t->SheetW(), TextW("Hi"));

    // A fixed width stays the member's, even when the text's sheet is wider.
    TextProbe* fixed = new TextProbe(cast, "A rather long line", font.get(), Color(255, 0, 0, 255), 0, 200, 5, 40, 0);
    EXPECT_EQ(fixed->GetW(), 40);
    EXPECT_EQ(fixed->SheetW(), longW);
}

TEST_F(TextImage, SpacingWidensTheMeasurementNotTheGlyphs) {
    CastMemberTextImage* plain = Make("abc", 0, 0, 300);
    CastMemberTextImage* spaced = Make("abc", 0, 100, 300, 2);
    EXPECT_EQ(spaced->GetTextW(), TextW("abc") + 4);
    Redraw();
    const Box a = RedIn(0, 40), b = RedIn(100, 40);
    ASSERT_FALSE(a.Empty());
    EXPECT_EQ(a.x0 - b.x0, 2) << "centred, two pixels left of true centre";
    EXPECT_EQ(a.x1 - a.x0, b.x1 - b.x0) << "the glyphs keep their advances";

    plain->Justify(3, true);
    spaced->Justify(3, true);
    Redraw();
    EXPECT_EQ(RedIn(0, 40).x1 - RedIn(100, 40).x1, 4);

    // Wrap on, one line: the block is the rendering plus the allowance, extra to the right.
    TextProbe* one = new TextProbe(cast, "abc", font.get(), Color(255, 0, 0, 255), 0, 200, 5, 0, 2);
    one->SetWrap(true);
    one->SetText("abc", true);
    EXPECT_EQ(one->GetTextW(), one->SheetW());
    EXPECT_EQ(one->SheetW(), TextW("abc") + 4);
}

TEST_F(TextImage, WrappedLinesShareOneOffset) {
    const std::string word = "aaaaaaa";
    const int wrap = TextW(word) + 10;
    ASSERT_GT(TextW(word) + TextW(" " + word), wrap);
    TextProbe* t = new TextProbe(cast, word, font.get(), Color(255, 0, 0, 255), 50, 100, 5, wrap, 0);
    t->SetWrap(true);
    t->SetAutoSize(true);
    t->SetDimensions(wrap + 100, 10);
    t->Justify(3, true);  // rebuilds with the member 100 pixels wider than the block
    t->SetText(word + " " + word + " " + word, false);
    EXPECT_EQ(t->GetTextW(), wrap);
    EXPECT_EQ(t->SheetH(), 3 * TextH(word));
    EXPECT_EQ(t->SheetW(), wrap + 100);
    Redraw();
    const int lineH = TextH(word);
    std::vector<Box> bands;
    for (int i = 0; i < 3; ++i) bands.push_back(RedIn(100 + i * lineH, lineH));
    for (const Box& b : bands) {
        ASSERT_FALSE(b.Empty());
        EXPECT_EQ(b.x0, bands[0].x0);
        EXPECT_GE(b.x0, 50 + 100);
        EXPECT_LT(b.x1, 50 + 100 + wrap);
    }
}

TEST_F(TextImage, PathologicalWrapsStayInsideTheSheet) {
    struct Case {
        const char* text;
        int width, spacing;
    } cases[] = {
        {"hello world", 0, 0},         // every word alone is too wide
        {"supercalifragilistic x", 20, 0},
        {"a  b   c", 5, 0},            // words made only of their space
        {"negative spacing here", 0, -40},
        {"ab cd", 100, 1000000000},    // an allowance beyond any sheet
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        TextProbe* t = new TextProbe(cast, "x", font.get(), Color(255, 0, 0, 255), 0, 0, 5, c.width, c.spacing);
        t->SetWrap(true);
        t->SetText(c.text, true);
        EXPECT_GT(t->SheetW(), 0) << c.text;
        EXPECT_LE(t->SheetW(), 4096) << c.text;
        EXPECT_GT(t->SheetH(), 0) << c.text;
        Redraw();
        t->SetWrap(false);
        t->SetText(c.text, false);
        Redraw();
        delete t;
    }
    // The first word keeps its first letter when it is too wide on its own.
    TextProbe* first = new TextProbe(cast, "x", font.get(), Color(255, 0, 0, 255), 0, 0, 5, 0, 0);
    first->SetWrap(true);
    first->SetText("hello", true);
    EXPECT_EQ(first->GetTextW(), TextW("hello"));

    // An endless text is cut to the largest sheet.
    std::string many;
    for (int i = 0; i < 400; ++i) many += "word ";
    TextProbe* tall = new TextProbe(cast, "x", font.get(), Color(255, 0, 0, 255), 0, 0, 5, 10, 0);
    tall->SetWrap(true);
    tall->SetText(many, true);
    EXPECT_EQ(tall->SheetH(), 4096);
}

TEST_F(TextImage, TextScriptChangesTextColourAndSpacing) {
    WriteFile("text.cfg", std::string("[Init]\nText=Hello\nFont=") + kFontFile +
                              "\nFontSize=24\nFontCol=255,0,0\nTextWidth=300\nJustify=2\nMove=0,100\nName=Label\n"
                              "[State0]\nChangeNextState=100\n"
                              "[State1]\nText=World\nFontCol=0,255,0\nChangeNextState=100\n"
                              "[State2]\nFontCol=0,255,0\nSpacing=-999\nChangeNextState=100\n"
                              "[State3]\nSpacing=3\n");
    CastMemberTextImage* t = new CastMemberTextImage("text.cfg", nullptr, nullptr, nullptr);
    t->SetCast(cast);
    t->StartAnimation(0, false);
    EXPECT_EQ(t->GetText(), "Hello");
    EXPECT_EQ(t->GetName(), "Label");
    EXPECT_EQ(t->GetW(), 300);
    Redraw(10);
    Box red = RedIn(100, 40);
    ASSERT_FALSE(red.Empty());
    EXPECT_NEAR(red.x0, (300 - t->GetTextW()) / 2, 2);

    Redraw(120);
    EXPECT_EQ(t->GetText(), "World");
    EXPECT_TRUE(RedIn(100, 40).Empty());
    EXPECT_FALSE(Find(Rectangle(0, 100, 800, 40), Greenish).Empty());

    // The same colour (however its alpha differs) and no Spacing rebuild nothing.
    Color faint(0, 255, 0, 90);
    t->SetColor(faint, false);
    Image* before = t->GetImage();
    Redraw(230);
    EXPECT_EQ(t->GetImage(), before);
    EXPECT_EQ(t->GetColor().GetA(), 90);
    const int w = t->GetTextW();
    Redraw(340);
    EXPECT_EQ(t->GetTextW(), w + 4 * 3);
    EXPECT_NE(t->GetImage(), before);
}

TEST_F(TextImage, TextScriptWithoutFontIsRefused) {
    WriteFile("nofont.cfg", "[Init]\nText=Hello\n[State0]\nText=Again\n");
    CastMemberTextImage* t = new CastMemberTextImage("nofont.cfg", nullptr, nullptr, nullptr);
    t->SetCast(cast);
    t->StartAnimation(0, false);
    Redraw(50);
    EXPECT_FALSE(t->IsVisible());
    EXPECT_NE(t->GetText(), "Again");
    EXPECT_NE(DebugLog().find("without Font"), std::string::npos);
}
