/*
 * Checks how a text member measures itself, draws, highlights and reports clicks. Most tests
 * create one in the fixture's cast, change it through its setters, call Redraw and then scan the
 * screen with Find for pixels of one kind of colour. Expected sizes come from TextW and TextH, so
 * they follow the font in use. The order matters: a shadow distance takes effect at the next
 * SetText, and pixels are read after a Redraw. The edges of a Box are the first and last matching
 * pixels, both inclusive, so x1 is compared with < against position plus width.
 */
#include "TextFixtures.h"
#include "support/TestSupport.h"

#include "app/Application.h"
#include "foundation/StringUtils.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberText.h"

using namespace stagetest;

namespace {

// White faces and red shadows can be told apart by Whitish and Reddish, so one screen scan can
// measure the two layers separately.
const Color kWhite(255, 255, 255, 255);
const Color kRed(255, 0, 0, 255);
const Color kGreen(0, 255, 0, 255);

// Counts the repaints the member asks for.
class CountingText : public CastMemberText {
public:
    using CastMemberText::CastMemberText;
    // Calls that the base class makes through the virtual method land here too, except those from
    // its constructor, which runs before this override is in place.
    void Repaint() override {
        ++repaints;
        CastMemberText::Repaint();
    }
    int repaints = 0;
};

class ClickRecorder : public ButtonListener {
public:
    // Stores id and button as a pair in order of arrival, so a test can check both the number of
    // reports and their content.
    void ButtonClicked(int id, int button) override { clicks.push_back({id, button}); }
    std::vector<std::pair<int, int>> clicks;
};

class CastMemberTextTest : public TextScreenTest {
protected:
    // Places the member at (100, 100) with priority 5, which the pixel tests rely on for their
    // search areas. With the default colours c and c2 are equal, so input is off; tests that need
    // clicks pass two different ones.
    CastMemberText* Make(const std::string& text, int width, const Color& c = kWhite, const Color& c2 = kWhite,
                         const Color& shadow = kRed) {
        return new CastMemberText(cast, text, font.get(), c, c2, shadow, width, 100, 100, 5);
    }
};

}  // namespace

TEST_F(CastMemberTextTest, SizeComesFromTheBoxTheTextAndTheShadowDistance) {
    CastMemberText* t = Make("Hello", 100);
    EXPECT_EQ(t->GetClassMemberType(), CMT_TEXT);
    // The box width plus the default shadow distance of 1: 100 + 1 = 101.
    EXPECT_EQ(t->GetW(), 101);
    EXPECT_EQ(t->GetH(), TextH("Hello") + 1);
    EXPECT_EQ(t->GetActualWidth(), TextW("Hello"));

    t->SetShadowDist(-2);  // stored only
    EXPECT_EQ(t->GetW(), 101);
    t->SetText("Hello");
    // The size grows by the absolute distance, so -2 gives 100 + 2 = 102, not 98.
    EXPECT_EQ(t->GetW(), 102);
    EXPECT_EQ(t->GetH(), TextH("Hello") + 2);

    // Width 0 is raised to 1, and the shadow distance adds 1, which makes 2.
    CastMemberText* narrow = Make("x", 0);  // a box of at least one pixel
    EXPECT_EQ(narrow->GetW(), 2);
}

TEST_F(CastMemberTextTest, JustificationOffsetsAndWhereTheGlyphsLand) {
    const std::string text = "Hello";
    const int T = TextW(text);
    CastMemberText* t = Make(text, 100);
    t->SetNoShadow(true);
    struct Case {
        // Code 2 centres in the full member width of 101; code 3 leaves the last pixel to the
        // shadow, hence 100 - T. Codes 0 and 7 behave like code 1. Code 1 has to stay first,
        // because its box is the reference for the others.
        int code, offset;
    } cases[] = {{1, 0}, {2, (101 - T) / 2}, {3, 100 - T}, {7, 0}, {0, 0}};
    Rectangle area(100, 100, 101, t->GetH());
    Box left;
    for (const Case& k : cases) {
        t->Justify(k.code, true);
        EXPECT_EQ(t->JustifyOffset(), k.offset) << k.code;
        Redraw();
        Box b = Find(area, Lit);
        ASSERT_FALSE(b.Empty()) << k.code;
        if (k.code == 1) left = b;
        // The rendering moves as a whole by the offset.
        EXPECT_EQ(b.x0 - left.x0, k.offset) << k.code;
        EXPECT_EQ(b.x1 - left.x1, k.offset) << k.code;
    }
}

TEST_F(CastMemberTextTest, TextWiderThanTheBoxIsClippedToTheMember) {
    const std::string text = "WWWWWWWW";
    const int T = TextW(text);
    CastMemberText* t = Make(text, 30);
    ASSERT_GT(T, 31);
    for (int code : {2, 3}) {
        t->Justify(code, false);
        EXPECT_LT(t->JustifyOffset(), 0) << code;
        // With T = 100, say, code 2 gives (31 - 100) / 2 = -34, as the division rounds toward
        // zero, and code 3 gives 30 - 100 = -70.
        EXPECT_EQ(t->JustifyOffset(), code == 2 ? (31 - T) / 2 : 30 - T);
        Redraw();
        // The search starts well left of the member, so glyphs pushed out by the negative offset
        // would be found. The member is 31 wide and covers columns 100 to 130.
        Box b = Find(Rectangle(0, 80, 400, 80), Lit);
        ASSERT_FALSE(b.Empty());
        EXPECT_GE(b.x0, 100) << code;
        EXPECT_LE(b.x1, 130) << code;
    }
}

TEST_F(CastMemberTextTest, ShadowCopyFollowsTheShadowDistance) {
    // Face white, shadow red: the red copy's far edges lie d pixels beyond the face's
    // (the near edges are covered by the face).
    struct Case {
        // The extra shadow reaches one pixel further than the distance: 3 + 1 = 4.
        int dist;
        bool extra;
        int reach;  // how far the shadow's right and bottom edges pass the face's
    } cases[] = {{3, false, 3}, {3, true, 4}, {1, false, 1}};
    CastMemberText* t = Make("IT", 100);
    for (const Case& k : cases) {
        t->SetShadowDist(k.dist);
        t->SetExtraShadow(k.extra);
        // Setting the same text again is what renders with the new distance.
        t->SetText("IT");
        Redraw();
        Rectangle area(90, 90, 140, 60);
        Box face = Find(area, Whitish), shadow = Find(area, Reddish);
        ASSERT_FALSE(face.Empty());
        ASSERT_FALSE(shadow.Empty());
        EXPECT_EQ(shadow.x1 - face.x1, k.reach) << k.dist << k.extra;
        EXPECT_EQ(shadow.y1 - face.y1, k.reach) << k.dist << k.extra;
    }
    // Unlike the distance, this needs no SetText before the redraw to show.
    t->SetNoShadow(true);
    Redraw();
    EXPECT_TRUE(Find(Rectangle(90, 90, 140, 60), Reddish).Empty());
}

TEST_F(CastMemberTextTest, NegativeShadowGoesUpAndLeftInsideTheMember) {
    CastMemberText* t = Make("IT", 100);
    t->SetShadowDist(-2);
    t->SetText("IT");
    Redraw();
    Rectangle wide(60, 60, 200, 100);
    Box face = Find(wide, Whitish), shadow = Find(wide, Reddish), any = Find(wide, Lit);
    ASSERT_FALSE(shadow.Empty());
    // Here the near edges are compared, since a shadow up and to the left sticks out there and its
    // far edges lie under the face.
    EXPECT_EQ(face.x0 - shadow.x0, 2);
    EXPECT_EQ(face.y0 - shadow.y0, 2);
    // Nothing is drawn outside the member's rectangle.
    EXPECT_GE(any.x0, 100);
    EXPECT_GE(any.y0, 100);
    EXPECT_LT(any.x1, 100 + t->GetW());
    EXPECT_LT(any.y1, 100 + t->GetH());
}

TEST_F(CastMemberTextTest, HighlightShowsWhileThePointerIsOverTheText) {
    // Face red, highlight green. The two differ, so the member accepts input, and the colour found
    // tells which rendering is on screen.
    CountingText* t = new CountingText(cast, "Menu", font.get(), kRed, kGreen, kWhite, 100, 100, 100, 5);
    t->SetNoShadow(true);
    Rectangle area(100, 100, 101, t->GetH());
    auto shows = [&](bool (*colour)(const Color&)) {
        Redraw();
        return !Find(area, colour).Empty();
    };
    EXPECT_TRUE(shows(Reddish));

    // Reset so that repaints asked for by the setup are not counted.
    t->repaints = 0;
    t->OnMouseEnter(110, 110);
    t->OnMouseEnter(110, 110);
    EXPECT_EQ(t->repaints, 1);  // the second entry changed nothing
    EXPECT_TRUE(shows(Greenish));
    EXPECT_FALSE(shows(Reddish));

    t->SetText("Menu");  // a new rendering shows the face until the next pointer event
    EXPECT_TRUE(shows(Reddish));

    t->OnMouseDown(110, 110, 1);
    EXPECT_TRUE(shows(Greenish));
    t->OnMouseUp(110, 110, 1);
    EXPECT_TRUE(shows(Reddish));

    t->repaints = 0;
    t->OnMouseOver(110, 110, true);
    t->OnMouseOver(110, 110, true);
    EXPECT_EQ(t->repaints, 2);  // every report repaints
    EXPECT_TRUE(shows(Greenish));
    t->OnMouseOver(0, 0, false);
    EXPECT_TRUE(shows(Reddish));
    t->OnMouseExit(0, 0);

    Color blue(0, 0, 255, 255);
    t->SetColor2(blue);
    t->OnMouseEnter(110, 110);
    EXPECT_TRUE(shows(Bluish));
    // Face and highlight are both blue now, so this holds whichever of the two is shown.
    t->SetColorBoth(blue);
    EXPECT_TRUE(shows(Bluish));
}

TEST_F(CastMemberTextTest, InputIsSwitchedOnOnlyWhenTheTwoColoursDiffer) {
    struct Case {
        Color c2;
        // The constructor compares all four channels: a difference of 1 in red, blue or alpha
        // alone is enough to switch input on.
        bool input;
    } cases[] = {{Color(255, 0, 0, 255), false}, {Color(254, 0, 0, 255), true}, {Color(255, 0, 0, 254), true},
                 {Color(255, 0, 1, 255), true}};
    for (const Case& k : cases) {
        CastMemberText* t = Make("a", 50, kRed, k.c2);
        EXPECT_EQ(t->AllowInput(), k.input);
        EXPECT_EQ(t->AllowClicks(), k.input);
    }
    CastMemberText* t = Make("a", 50, kRed, kRed);
    Color c(1, 2, 3, 255);
    t->SetColorBoth(c);
    EXPECT_FALSE(t->AllowInput());
    // The setters do not compare. SetColorBoth left input off, while SetColor2 switches it on
    // although both colours are now equal.
    t->SetColor2(c);
    EXPECT_TRUE(t->AllowInput());
    EXPECT_TRUE(t->AllowClicks());
}

TEST_F(CastMemberTextTest, NumbersPlainAndFormatted) {
    CastMemberText* t = Make("", 200);
    // The smallest int is written as -2147483647 - 1 because 2147483648 itself does not fit an
    // int. It has no positive counterpart, which makes it the edge case for formatting.
    struct Case {
        int n;
        bool formatted;
        std::string text;
    } cases[] = {{-1234, false, "-1234"},
                 {1234567, false, "1234567"},
                 {1234567, true, StringUtils::FormatNum(1234567)},
                 {-2147483647 - 1, true, StringUtils::FormatNum(-2147483647 - 1)},
                 {0, true, "0"}};
    for (const Case& k : cases) {
        t->SetTextNumber(k.n, k.formatted);
        EXPECT_EQ(t->GetText(), k.text);
        EXPECT_EQ(t->GetActualWidth(), TextW(k.text)) << k.text;
    }
    EXPECT_EQ(StringUtils::FormatNum(1234567), "1,234,567");
    // The separators are drawn: the formatted text is wider on screen than the plain one.
    t->SetNoShadow(true);
    t->SetTextNumber(1234567, false);
    Redraw();
    Box plain = Find(Rectangle(100, 100, 201, 40), Lit);
    t->SetTextNumber(1234567, true);
    Redraw();
    Box formatted = Find(Rectangle(100, 100, 201, 40), Lit);
    // Both texts start at the same place and end in the same glyph, so any blank column after the
    // 7 cancels out and the difference is the width of the two commas.
    EXPECT_EQ(formatted.x1 - plain.x1, TextW("1,234,567") - TextW("1234567"));
}

TEST_F(CastMemberTextTest, ClicksGoToTheListenerAndAreNeverClaimed) {
    CastMemberText* t = Make("ok", 50, kRed, kGreen);
    t->SetID(42);
    EXPECT_FALSE(t->Clicked(nullptr, 1));  // without listener: nothing
    ClickRecorder rec;
    t->SetButtonListener(&rec);
    // The return value stays false even though the listener was told, so callers cannot use it to
    // see whether a click was reported.
    EXPECT_FALSE(t->Clicked(nullptr, 3));
    ASSERT_EQ(rec.clicks.size(), 1u);
    EXPECT_EQ(rec.clicks[0], std::make_pair(42, 3));
}

TEST_F(CastMemberTextTest, AlphaFadesEveryRendering) {
    CastMemberText* t = Make("HHHH", 120);
    t->SetNoShadow(true);
    Redraw();
    Box full = Find(Rectangle(100, 100, 121, 40), [](const Color& c) { return c.GetR() > 250; });
    EXPECT_FALSE(full.Empty());
    t->SetAlpha(128);
    Redraw();
    int brightest = 0;
    // Find serves as a plain walk over the pixels here: the callback records the highest red value
    // and matches nothing, and the returned box is ignored.
    Find(Rectangle(100, 100, 121, 40), [&](const Color& c) {
        brightest = std::max<int>(brightest, c.GetR());
        return false;
    });
    // White at alpha 128 over black gives 255 * 128 / 255 = 128; the margin of 3 allows for
    // rounding in the blend.
    EXPECT_NEAR(brightest, 128, 3);
}

TEST_F(CastMemberTextTest, DropShadowIsDrawnUnclippedBesideTheText) {
    // An application-wide switch, set before the member gets its drop shadow. SetNoShadow concerns
    // the ordinary shadow and leaves this one visible.
    Application::AllowDropShadows(true);
    CastMemberText* t = Make("WWWW", 20);
    t->SetNoShadow(true);
    t->SetDropShadow(4, 4, Color(0, 0, 255, 255), 255);
    Redraw();
    Box shadow = Find(Rectangle(90, 90, 200, 60), Bluish);
    ASSERT_FALSE(shadow.Empty());
    // The shadow image is not limited to the member, the face is.
    EXPECT_GT(shadow.x1, 100 + t->GetW());
    Box face = Find(Rectangle(90, 90, 200, 60), Whitish);
    EXPECT_LT(face.x1, 100 + t->GetW());
    // A new rendering builds the shadow image anew.
    t->SetText("W");
    Redraw();
    // An image left over from "WWWW" would reach past this edge, which is the width of a single W
    // plus the offset of 4.
    EXPECT_LE(Find(Rectangle(90, 90, 200, 60), Bluish).x1, 100 + TextW("W") + 4);
}

// A text behind another member, repainted for a small dirty rectangle, draws only inside
// that rectangle: the member in front is repainted only there and would otherwise end up
// under the rest of the text. The drop shadow keeps to the rectangle too.
TEST_F(CastMemberTextTest, RepaintForADirtyRectangleStaysInsideIt) {
    Application::AllowDropShadows(true);
    CastMemberText* t = Make("WWWW", 200);
    t->SetDropShadow(4, 4, Color(0, 0, 255, 255), 255);
    new Probe(cast, 90, 90, 260, 80, 1, Color(0, 255, 0, 255), "front");  // lower priority: in front
    Redraw();
    ASSERT_TRUE(Find(Rectangle(90, 90, 260, 80), Whitish).Empty()) << "hidden behind the front member";
    // The whole-screen rectangle is repainted for a few frames; then only the small one.
    for (uint32_t t = 1; t <= 3; ++t) Frame(t);
    const Rectangle dirty(104, 104, 6, 6);
    cast->AddDirtyRect(dirty.x, dirty.y, dirty.w, dirty.h);
    Frame(4);
    const Box face = Find(Rectangle(90, 90, 260, 80), Whitish);
    // An empty result is accepted because the front member may cover the repainted pixels again.
    // Otherwise the face has to lie in columns and rows 104 to 109.
    EXPECT_TRUE(face.Empty() || (face.x0 >= dirty.x && face.x1 < dirty.x + dirty.w && face.y0 >= dirty.y &&
                                 face.y1 < dirty.y + dirty.h))
        << face.x0 << "," << face.y0 << " .. " << face.x1 << "," << face.y1;
    EXPECT_TRUE(Find(Rectangle(90, 90, 260, 80), Bluish).Empty()) << "no drop shadow outside the rectangle";
}

TEST_F(CastMemberTextTest, EmptyAndHostileTextsAreSafe) {
    CastMemberText* t = Make("", 100);
    EXPECT_EQ(t->GetActualWidth(), 0);
    t->SetAlpha(10);
    Redraw();
    EXPECT_TRUE(Find(Rectangle(90, 90, 140, 60), Lit).Empty());

    std::string control;
    // Starts at 1 to leave out the zero byte; 0x7f and 0xff are added below. GetText has to return
    // all these bytes unchanged, whatever is drawn for them.
    for (int c = 1; c < 32; ++c) control += static_cast<char>(c);
    control += "\x7f\xff";
    t->SetText(control);
    Redraw();
    EXPECT_EQ(t->GetText(), control);

    t->SetText(std::string(1500, 'i'));  // far wider than the box: clipped
    Redraw();
    Box b = Find(Rectangle(0, 90, 800, 60), Lit);
    EXPECT_LE(b.x1, 100 + t->GetW());

    // Wider than any surface may be: not rendered, noted, and no error (which would end a
    // run under fast failure).
    std::string lines;
    // A narrow text of 1500 lines, next to the single line of 5000 characters, so both directions
    // of excess are tried.
    for (int i = 0; i < 1500; ++i) lines += "W\n";
    for (const std::string& s : {std::string(5000, 'W'), lines}) {
        t->SetText(s);
        // A text that could not be rendered reports width 0, the same as an empty one, while the
        // member stays usable for the next SetText and Redraw.
        EXPECT_EQ(t->GetActualWidth(), 0);
        Redraw();
    }
    EXPECT_EQ(tyvo::test::DebugLog().find("ERROR"), std::string::npos);
    EXPECT_NE(tyvo::test::DebugLog().find("pixels wide; not shown."), std::string::npos);
}
