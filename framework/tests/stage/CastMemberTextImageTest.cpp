// The text image: rendering into the sprite's one frame, justification of the whole block,
// letter spacing as a measurement allowance, word wrapping, and text scripts changing the
// text, colour and spacing. Sizes are measured with the same font, never fixed.
#include "TextFixtures.h"

#include "foundation/ConfigFile.h"
#include "media/Image.h"
#include "stage/CastMemberTextImage.h"
#include "support/TestSupport.h"

#include <set>
#include <string>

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
    // Counted here rather than told by the image's address: a freed image's address is
    // often handed straight back to the next one.
    int builds = 0;
    void CreateImage() override {
        ++builds;
        CastMemberTextImage::CreateImage();
    }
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
    TextProbe* t = new TextProbe(cast, "Hi", font.get(), Color(255, 0, 0, 255), 0, 100, 5, 300, 0);
    const int built = t->builds;
    t->Justify(3, false);
    EXPECT_EQ(t->builds, built) << "stored without a rebuild";
    t->Justify(3, true);
    EXPECT_EQ(t->builds, built) << "3 was already stored";
    t->SetText("Hi", false);
    const int afterText = t->builds;
    EXPECT_GT(afterText, built) << "a new text is rendered";
    Redraw();
    const Box b = RedIn(100, 40);
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR(b.x1 + 1, 300, 3) << "right-justified";
    t->Justify(1, true);
    EXPECT_EQ(t->builds, afterText + 1);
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

namespace {

// Text scripts written by the test: "[Init]" and the given lines, any further sections
// after them.
class TextScript : public TextImage {
protected:
    CastMemberTextImage* Start(const std::string& text, int init = 0) {
        const std::string name = "text" + std::to_string(files++) + ".cfg";
        WriteFile(name, text);
        auto* t = new CastMemberTextImage(name, nullptr, nullptr, nullptr);
        t->SetCast(cast);
        t->StartAnimation(init, false);
        return t;
    }
    static std::string FontKeys(int size) {
        return std::string("Font=") + kFontFile + "\nFontSize=" + std::to_string(size) + "\n";
    }
    int files = 0;
};

}  // namespace

// A registered font named in the set-up (or, for a numbered set-up, in [Init] when the
// variant names none it knows) renders the text; Font keys are used only when no
// registered font is found. The registry keeps its fonts.
TEST_F(TextScript, RegisteredFontRendersTheText) {
    Font* big = new Font(kFontFile, 40);
    Font* small = new Font(kFontFile, 12);
    ConfigFile::RegisterFont(big, "Big");
    ConfigFile::RegisterFont(small, "Small");
    const std::string sized12 = FontKeys(12), sized30 = FontKeys(30);
    Font thirty(kFontFile, 30);
    struct Case {
        std::string script;
        int init;
        Font* used;  // null: refused
    } cases[] = {
        {"[Init]\nText=Hi\nRegisteredFont=Big\n", 0, big},
        {"[Init]\nText=Hi\nRegisteredFont=Big\n" + sized30, 0, big},
        {"[Init]\nText=Hi\nRegisteredFont=Nobody\n" + sized30, 0, &thirty},
        {"[Init]\nText=Hi\nRegisteredFont=Big\n[Init2]\nJustify=1\n", 2, big},
        {"[Init]\nText=Hi\nRegisteredFont=Big\n[Init2]\nRegisteredFont=Small\n", 2, small},
        {"[Init]\nText=Hi\nRegisteredFont=Big\n[Init2]\nRegisteredFont=Nobody\n", 2, big},
        {"[Init]\nText=Hi\n" + sized30 + "[Init2]\nRegisteredFont=Small\n", 2, small},
        {"[Init]\nText=Hi\nRegisteredFont=Nobody\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CastMemberTextImage* t = Start(c.script + "FontCol=255,0,0\nMove=0,100\n", c.init);
        if (c.used == nullptr) {
            EXPECT_FALSE(t->IsVisible());
            EXPECT_NE(DebugLog().find("without Font or RegisteredFont"), std::string::npos);
        } else {
            EXPECT_EQ(t->GetH(), c.used->TextDim("Hi").h);
            EXPECT_EQ(t->GetTextW(), c.used->TextDim("Hi").w);
            Redraw();
            const Box b = Find(Rectangle(0, 100, 800, 100), [](const Color& p) { return p.GetR() > 100; });
            ASSERT_FALSE(b.Empty());
            EXPECT_LE(b.y1 - b.y0 + 1, c.used->TextDim("Hi").h);
            EXPECT_GT(b.y1 - b.y0 + 1, c.used->TextDim("Hi").h / 2);
        }
        delete t;
    }
    // A sprite that made its own font lets it go when a registered one takes over, and the
    // registered one stays with the registry (the sanitizer checks both).
    CastMemberTextImage* t = Start("[Init]\nText=Hi\n" + sized12 + "[Init1]\nRegisteredFont=Big\n");
    t->StartAnimation(1, false);
    EXPECT_EQ(t->GetH(), big->TextDim("Hi").h);
    delete t;
    EXPECT_EQ(ConfigFile::GetRegisteredFont("Big"), big);
    ConfigFile::DestroyRegisteredFonts();
}

// Set-up keys every script reads, in a text script: Pauseable lets the script run through a
// pause, UseSmoothing decides how the scaled text is drawn. Unsmoothed scaling only repeats
// pixels of the text, so it shows no colour that the unscaled text lacks.
TEST_F(TextScript, PauseableAndUseSmoothing) {
    const std::string text = "[Init]\nText=Hi\n" + FontKeys(24) + "FontCol=255,0,0\nMove=0,100\n";
    struct Pause {
        const char* keys;
        bool runs;
    } pauses[] = {{"", false}, {"Pauseable=0\n", true}, {"Pauseable=3\n", false}};
    uint32_t now = 0;
    for (const Pause& c : pauses) {
        SCOPED_TRACE(c.keys);
        CastMemberTextImage* t = Start(text + c.keys + "[State0]\nMoveTo=100,100\nMoveToTime=50\n");
        mgr->PauseMode(true, false);
        for (int i = 0; i < 10; ++i) Frame(now += 10);
        EXPECT_EQ(t->GetX(), c.runs ? 100 : 0);
        mgr->PauseMode(false, false);
        delete t;
    }

    auto colours = [&] {
        std::set<uint32_t> seen;
        for (int y = 100; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const Color p = Pixel(x, y);
                seen.insert(static_cast<uint32_t>(p.GetR()) << 16 | p.GetG() << 8 | p.GetB());
            }
        return seen;
    };
    CastMemberTextImage* plain = Start(text);
    Redraw(now += 10);
    const std::set<uint32_t> unscaled = colours();
    ASSERT_GT(unscaled.size(), 3u) << "the text is drawn anti-aliased";
    delete plain;
    struct Smooth {
        const char* keys;
        bool smooth;
    } smooths[] = {{"Scale=4\nUseSmoothing=0\n", false}, {"Scale=4\n", true}, {"Scale=4\nUseSmoothing=1\n", true}};
    for (const Smooth& c : smooths) {
        SCOPED_TRACE(c.keys);
        CastMemberTextImage* t = Start(text + c.keys);
        Redraw(now += 10);
        int added = 0;
        for (uint32_t colour : colours()) added += unscaled.count(colour) == 0;
        if (c.smooth)
            EXPECT_GT(added, 0);
        else
            EXPECT_EQ(added, 0);
        delete t;
    }
}
