/*
 * Checks the arithmetic, comparison and conversion rules of four small value types: colours,
 * points, sizes and rectangles. Most tests walk a table of inputs and expected results, running
 * the operator that returns a new value and the one that changes its operand against the same row,
 * so the two forms cannot drift apart. The PrintTo overloads let GoogleTest show readable values
 * when a row fails. Rectangles also carry a repaint count that equality ignores, so it is checked
 * separately wherever it matters. The screen size behind OnScreen is static state, which makes the
 * order of steps in that test important.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "foundation/Rectangle.h"

// Readable failure output for the value types.
void PrintTo(const Color& c, std::ostream* os)
{
    *os << "Color(" << int(c.GetR()) << ", " << int(c.GetG()) << ", " << int(c.GetB()) << ", "
        << int(c.GetA()) << ")";
}
void PrintTo(const FrPoint& p, std::ostream* os)
{
    *os << "FrPoint(" << p.x << ", " << p.y << ")";
}
// The repaint count is printed although == ignores it, so two rectangles can print differently and
// still compare equal.
void PrintTo(const Rectangle& r, std::ostream* os)
{
    *os << "Rectangle(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << " #" << r.repaintCount << ")";
}

namespace {

TEST(ValueTypes, DefaultsAreZero)
{
    EXPECT_EQ(Color(), Color(0, 0, 0, 0));
    EXPECT_EQ(FrPoint(), FrPoint(0, 0));
    EXPECT_EQ(Dimension(), Dimension(0, 0));
    Rectangle r;
    EXPECT_EQ(r, Rectangle(0, 0, 0, 0));
    // Needs its own check, since the comparison above passes whatever the count is. A fresh
    // rectangle starts at 2.
    EXPECT_EQ(r.repaintCount, 2);
}

// --- Color ---------------------------------------------------------------

TEST(Color, TwoColourOperators)
{
    using Op = std::function<Color&(Color&, const Color&)>;
    using BinOp = std::function<Color(const Color&, const Color&)>;
    // One row drives both forms of an operator. The lambdas name their return types for the
    // compound form so that a reference comes back, not a copy.
    struct Case {
        const char* name;
        Op compound;
        BinOp binary;
        Color left, right, expected;
    };
    // Alpha is an ordinary channel for + and - (255 + 100 stops at 255, 10 - 20 stops at 0), but
    // the other operators keep the left operand's alpha. Modulation treats 255 as one: 255 * 128 /
    // 255 gives 128, and 128 * 128 / 255 gives 64 after truncation.
    const Case cases[] = {
        {"+ saturates every channel", [](Color& a, const Color& b) -> Color& { return a += b; },
         [](const Color& a, const Color& b) { return a + b; },
         Color(200, 100, 50, 255), Color(100, 100, 100, 100), Color(255, 200, 150, 255)},
        {"- saturates every channel", [](Color& a, const Color& b) -> Color& { return a -= b; },
         [](const Color& a, const Color& b) { return a - b; },
         Color(10, 10, 10, 10), Color(20, 5, 20, 20), Color(0, 5, 0, 0)},
        {"* modulates, alpha kept", [](Color& a, const Color& b) -> Color& { return a *= b; },
         [](const Color& a, const Color& b) { return a * b; },
         Color(255, 128, 0, 77), Color(128, 128, 128, 0), Color(128, 64, 0, 77)},
        {"|", [](Color& a, const Color& b) -> Color& { return a |= b; },
         [](const Color& a, const Color& b) { return a | b; },
         Color(0x0F, 0xF0, 0x11, 9), Color(0xF0, 0x0F, 0x22, 200), Color(0xFF, 0xFF, 0x33, 9)},
        {"&", [](Color& a, const Color& b) -> Color& { return a &= b; },
         [](const Color& a, const Color& b) { return a & b; },
         Color(0x0F, 0xFF, 0x33, 9), Color(0xFF, 0x0F, 0x11, 200), Color(0x0F, 0x0F, 0x11, 9)},
        {"^", [](Color& a, const Color& b) -> Color& { return a ^= b; },
         [](const Color& a, const Color& b) { return a ^ b; },
         Color(0xFF, 0x0F, 0x00, 9), Color(0x0F, 0x0F, 0xFF, 200), Color(0xF0, 0x00, 0xFF, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A working copy, because the compound form changes it and the row's own value is still
        // needed for comparison.
        Color left = c.left;
        EXPECT_EQ(c.binary(left, c.right), c.expected);
        EXPECT_EQ(left, c.left) << "the binary form must not change its left operand";
        Color& result = c.compound(left, c.right);
        // The compound form must return its left operand itself, not a copy, or chained
        // assignments would change a temporary.
        EXPECT_EQ(&result, &left);
        EXPECT_EQ(left, c.expected);
    }
}

TEST(Color, ScalingByNumber)
{
    const Color base(200, 100, 1, 50);
    struct Case {
        char op;
        int n;
        Color expected;
    };
    // A positive factor leaves alpha alone, while zero or a negative number clears all four
    // channels, alpha included; this also covers division by zero. Products keep their low 8 bits:
    // INT_MAX ends in 255, so 200 * 255 = 51000 leaves 56 and 100 * 255 = 25500 leaves 156.
    // Division truncates, so 200 / 3 is 66 and 1 / 3 is 0.
    const Case cases[] = {
        {'*', 1, Color(200, 100, 1, 50)},
        {'*', 2, Color(144, 200, 2, 50)},  // low 8 bits of 400, no saturation
        {'*', 0x1000001, Color(200, 100, 1, 50)},  // no overflow trouble on huge factors
        {'*', INT_MAX, Color(56, 156, 255, 50)},
        {'*', 0, Color(0, 0, 0, 0)},
        {'*', -3, Color(0, 0, 0, 0)},
        {'/', 3, Color(66, 33, 0, 50)},
        {'/', 0, Color(0, 0, 0, 0)},
        {'/', -1, Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.op) + " " + std::to_string(c.n));
        Color compound = base;
        if (c.op == '*') {
            EXPECT_EQ(base * c.n, c.expected);
            compound *= c.n;
        } else {
            EXPECT_EQ(base / c.n, c.expected);
            compound /= c.n;
        }
        EXPECT_EQ(compound, c.expected);
    }
}

TEST(Color, InvertEqualsAndChannels)
{
    // Each colour channel becomes 255 minus itself, as in 255 - 10 = 245, and alpha is left out.
    EXPECT_EQ(~Color(10, 20, 30, 40), Color(245, 235, 225, 40));

    // The two colours differ only in alpha, which separates Equals (red, green and blue only) from
    // == (all four channels).
    Color a(1, 2, 3, 4), b(1, 2, 3, 99);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.Equals(Color(1, 2, 4, 4)));

    // R() and B() hand out references to the channels, so they can be assigned to or added to in
    // place: blue goes from 3 to 13.
    a.R() = 11;
    a.SetG(12);
    a.B() += 10;
    a.SetA(14);
    EXPECT_EQ(a, Color(11, 12, 13, 14));
    EXPECT_EQ(a.GetA(), 14);
}

TEST(Color, SdlViewsCarryAlphaInFourthByte)
{
    Color c(1, 2, 3, 4);
    SDL_Color byValue = c;
    EXPECT_EQ(byValue.r, 1);
    EXPECT_EQ(byValue.g, 2);
    EXPECT_EQ(byValue.b, 3);
    EXPECT_EQ(byValue.unused, 4);

    // Unlike the copy taken above, this conversion points into the colour, so writes through it
    // change c and it is valid only as long as c is.
    SDL_Color* view = c;
    view->r = 9;
    view->unused = 8;
    EXPECT_EQ(c, Color(9, 2, 3, 8)) << "the pointer must reach the colour's own channels";
}

TEST(Color, NamedColours)
{
    struct Case {
        const char* name;
        Color got, expected;
    };
    // The name chooses which channels are lit and the argument sets their level, so Black(7)
    // equals White(7) and Red(7) equals DarkRed(7). The light variants take a base for all three
    // channels and an amount added to the lit ones: 0x40 + 0x81 = 0xC1. Alpha is 255 throughout.
    const Case cases[] = {
        {"Red", Color::Red(7), Color(7, 0, 0, 255)},
        {"DarkRed", Color::DarkRed(7), Color(7, 0, 0, 255)},
        {"Green", Color::Green(7), Color(0, 7, 0, 255)},
        {"DarkGreen", Color::DarkGreen(7), Color(0, 7, 0, 255)},
        {"Blue", Color::Blue(7), Color(0, 0, 7, 255)},
        {"DarkBlue", Color::DarkBlue(7), Color(0, 0, 7, 255)},
        {"White", Color::White(7), Color(7, 7, 7, 255)},
        {"Black", Color::Black(7), Color(7, 7, 7, 255)},
        {"DarkGray", Color::DarkGray(7), Color(7, 7, 7, 255)},
        {"LightGray", Color::LightGray(7), Color(7, 7, 7, 255)},
        {"Magenta", Color::Magenta(7), Color(7, 0, 7, 255)},
        {"DarkMagenta", Color::DarkMagenta(7), Color(7, 0, 7, 255)},
        {"Cyan", Color::Cyan(7), Color(0, 7, 7, 255)},
        {"DarkCyan", Color::DarkCyan(7), Color(0, 7, 7, 255)},
        {"Yellow", Color::Yellow(7), Color(7, 7, 0, 255)},
        {"DarkYellow", Color::DarkYellow(7), Color(7, 7, 0, 255)},
        {"LightRed", Color::LightRed(0x40, 0x81), Color(0xC1, 0x40, 0x40, 255)},
        {"LightGreen", Color::LightGreen(0x40, 0x81), Color(0x40, 0xC1, 0x40, 255)},
        {"LightBlue", Color::LightBlue(0x40, 0x81), Color(0x40, 0x40, 0xC1, 255)},
        {"LightMagenta", Color::LightMagenta(0x40, 0x81), Color(0xC1, 0x40, 0xC1, 255)},
        {"LightCyan", Color::LightCyan(0x40, 0x81), Color(0x40, 0xC1, 0xC1, 255)},
        {"LightYellow", Color::LightYellow(0x40, 0x81), Color(0xC1, 0xC1, 0x40, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// --- FrPoint and Dimension -----------------------------------------------

TEST(FrPoint, Arithmetic)
{
    FrPoint p(7, -7);
    EXPECT_EQ(p + FrPoint(1, 2), FrPoint(8, -5));
    EXPECT_EQ(p - FrPoint(1, 2), FrPoint(6, -9));
    EXPECT_EQ(p * 3, FrPoint(21, -21));
    EXPECT_EQ(3 * p, FrPoint(21, -21));
    EXPECT_EQ(p / 2, FrPoint(3, -3)) << "division truncates toward zero";
    EXPECT_EQ(-p, FrPoint(-7, 7));
    EXPECT_EQ(+p, p);
    EXPECT_EQ(p, FrPoint(7, -7)) << "binary forms leave the operand alone";

    // Move on a point shifts it, whereas Move on a Rectangle places the corner. The steps give (8,
    // -6), then (10, -4), then (10, -14).
    p.Move(1, 1);
    p.Add(FrPoint(2, 2));
    p.Subtract(FrPoint(0, 10));
    EXPECT_EQ(p, FrPoint(10, -14));
    // Doubling gives (20, -28), and dividing by -4 gives (-5, 7).
    p.Scale(2);
    p /= -4;
    EXPECT_EQ(p, FrPoint(-5, 7));
    EXPECT_NE(p, FrPoint(-5, 8));
}

// Signed overflow is undefined in C++, so the operators must wrap deliberately. One past INT32_MAX
// is INT32_MIN, the negative of INT32_MIN is itself, and INT32_MAX * 2 = 4294967294 wraps to -2.
// INT32_MIN / -1 needs the same care, as its true quotient does not fit.
TEST(FrPoint, ExtremesWrapWithoutOverflow)
{
    EXPECT_EQ(FrPoint(INT32_MAX, INT32_MIN) + FrPoint(1, -1), FrPoint(INT32_MIN, INT32_MAX));
    EXPECT_EQ(-FrPoint(INT32_MIN, 0), FrPoint(INT32_MIN, 0));
    EXPECT_EQ(FrPoint(INT32_MIN, 4) / -1, FrPoint(INT32_MIN, -4));
    EXPECT_EQ(FrPoint(INT32_MAX, 1) * 2, FrPoint(-2, 2));
}

TEST(Dimension, ShapeAndEmptiness)
{
    struct Case {
        Dimension d;
        int shape;
    };
    // Shape is 0 when either side is zero or negative, 1 when wider than tall, 2 when taller than
    // wide and 3 when square. Shape 0 and IsEmpty must agree.
    const Case cases[] = {
        {Dimension(5, 5), 3}, {Dimension(8, 3), 1}, {Dimension(3, 8), 2},
        {Dimension(0, 7), 0}, {Dimension(7, 0), 0}, {Dimension(-2, -5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d.w << "x" << c.d.h);
        EXPECT_EQ(c.d.Shape(), c.shape);
        EXPECT_EQ(c.d.IsEmpty(), c.shape == 0);
    }
    Dimension d;
    d.Set(4, 6);
    EXPECT_EQ(d, Dimension(4, 6));
    EXPECT_NE(d, Dimension(4, 7));
}

// --- Rectangle -----------------------------------------------------------

TEST(Rectangle, RepaintCountFollowsConstructionNotAssignment)
{
    Rectangle one(1, 2, 3, 4);
    // Moved off the default of 2, so that a copied count can be told from a fresh one.
    one.repaintCount = 1;

    EXPECT_EQ(Rectangle(one).repaintCount, 2);
    EXPECT_EQ(Rectangle(&one).repaintCount, 2);
    // Passes with counts of 2 and 1, which shows that equality looks at position and size only.
    EXPECT_EQ(Rectangle(&one), one);

    Rectangle target;
    target.repaintCount = 5;
    target = one;
    EXPECT_EQ(target, one);
    EXPECT_EQ(target.repaintCount, 5) << "assignment copies x, y, w, h only";
    target.Copy(Rectangle(9, 9, 9, 9));
    EXPECT_EQ(target.repaintCount, 5);
    target.SetEmpty();
    EXPECT_EQ(target, Rectangle(0, 0, 0, 0));
    // SetEmpty resets the count as construction does, unlike assignment and Copy, which left the 5
    // in place.
    EXPECT_EQ(target.repaintCount, 2);

    // The pointer's type selects the constructor taking a Rectangle, since there is another for
    // SDL_Rect pointers. Null gives an empty rectangle.
    const Rectangle* none = nullptr;
    EXPECT_EQ(Rectangle(none), Rectangle(0, 0, 0, 0));
}

TEST(Rectangle, UnionAndIntersection)
{
    struct Case {
        Rectangle a, b, unionAB, intersectionAB;
    };
    // The union runs from the smaller left and top to the larger right and bottom. In the third
    // row the right edges are 5 and 2 and the bottoms 4 and 17, so it spans -5 to 5 and -3 to 17,
    // giving 10 by 20. In the last row both right edges and the smaller left are -5, so the width
    // is 0.
    const Case cases[] = {
        // An empty operand still stretches the union.
        {Rectangle(0, 0, 0, 0), Rectangle(10, 10, 5, 5), Rectangle(0, 0, 15, 15), Rectangle(0, 0, 0, 0)},
        {Rectangle(0, 0, 10, 10), Rectangle(5, 5, 10, 10), Rectangle(0, 0, 15, 15), Rectangle(5, 5, 5, 5)},
        {Rectangle(-5, 0, 10, 4), Rectangle(0, -3, 2, 20), Rectangle(-5, -3, 10, 20), Rectangle(0, 0, 2, 4)},
        // Touching edges share no pixel.
        {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 5, 5), Rectangle(0, 0, 15, 10), Rectangle(0, 0, 0, 0)},
        // A union of no area collapses to (0, 0, 0, 0).
        {Rectangle(5, 5, -10, 3), Rectangle(-5, 1, 0, 0), Rectangle(0, 0, 0, 0), Rectangle(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " with " + testing::PrintToString(c.b));
        EXPECT_EQ(c.a + c.b, c.unionAB);
        EXPECT_EQ(c.b + c.a, c.unionAB);
        // Between two rectangles, minus means intersection. With a point it moves the rectangle,
        // and with a Dimension it shrinks it.
        EXPECT_EQ(c.a - c.b, c.intersectionAB);
        EXPECT_EQ(c.b - c.a, c.intersectionAB);
        Rectangle in = c.a;
        in.Union(c.b);
        EXPECT_EQ(in, c.unionAB);
        in = c.a;
        in.Intersect(c.b);
        EXPECT_EQ(in, c.intersectionAB);
    }
}

TEST(Rectangle, UnionKeepsLargerCountInPlaceKeepsOwn)
{
    Rectangle one(0, 0, 10, 10), two(5, 5, 10, 10), seven(0, 0, 1, 1), emptySeven;
    one.repaintCount = 1;
    seven.repaintCount = emptySeven.repaintCount = 7;
    // A new union takes the larger of the operands' counts, here 2 over 1, and 7 over 2 further
    // down.
    EXPECT_EQ((one + two).repaintCount, 2);
    EXPECT_EQ((two + one).repaintCount, 2);
    EXPECT_EQ((one - two).repaintCount, 2);
    EXPECT_EQ((seven + two).repaintCount, 7);
    EXPECT_EQ((emptySeven + emptySeven).repaintCount, 2) << "an empty union is a fresh rectangle";

    // The in-place forms below change `one` itself and keep its count of 1, where the binary form
    // gave 2.
    Rectangle& grown = one;
    grown += two;
    EXPECT_EQ(grown, Rectangle(0, 0, 15, 15));
    EXPECT_EQ(grown.repaintCount, 1);
    grown -= Rectangle(3, 3, 4, 4);
    EXPECT_EQ(grown, Rectangle(3, 3, 4, 4));
    EXPECT_EQ(grown.repaintCount, 1);
}

TEST(Rectangle, ContainsIsHalfOpenIn16Bits)
{
    const Rectangle r(0, 0, 10, 10);
    struct Case {
        int16_t x, y;
        bool inside;
    };
    // The left and top edges belong to the rectangle, the right and bottom edges do not: columns 0
    // to 9 are inside and 10 is outside.
    const Case cases[] = {
        {0, 0, true}, {9, 9, true}, {10, 9, false}, {9, 10, false}, {-1, 5, false}, {5, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(r.Contains(FrPoint(c.x, c.y)), c.inside) << c.x << ", " << c.y;
    }
    // Columns past 32767 wrap round to -32768: the offsets are 16-bit values.
    const Rectangle edge(32000, 0, 1000, 10);
    // The offset is -32768 - 32000 = -64768, which wraps to 768 in 16 bits and is below the width
    // of 1000. Column 31999 below has offset -1 and stays outside.
    EXPECT_TRUE(edge.Contains(int16_t(-32768), int16_t(5)));
    EXPECT_TRUE(edge.Contains(FrPoint(32768, 5)));
    EXPECT_FALSE(edge.Contains(int16_t(31999), int16_t(5)));
}

TEST(Rectangle, IntersectionTests)
{
    struct Case {
        Rectangle a, b;
        bool quick, exact;
    };
    // The quick test counts touching edges as a hit and ignores emptiness, so it may say yes where
    // the exact test says no. A gap of one column, as at 11, makes both say no.
    const Case cases[] = {
        {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 5, 5), true, false},  // touching
        {Rectangle(0, 0, 10, 10), Rectangle(0, 10, 5, 5), true, false},
        {Rectangle(0, 0, 10, 10), Rectangle(11, 0, 5, 5), false, false},
        {Rectangle(0, 0, 10, 10), Rectangle(9, 9, 5, 5), true, true},  // one shared pixel
        {Rectangle(0, 0, 100, 10), Rectangle(40, 2, 5, 5), true, true},  // inside
        {Rectangle(0, 0, 10, 10), Rectangle(5, -5, 20, 8), true, true},  // crossing
        {Rectangle(0, 0, 10, 10), Rectangle(-5, -5, 5, 5), true, false},  // corner to corner
        // An empty rectangle covers no pixel, even with its corner inside the other.
        {Rectangle(0, 0, 10, 10), Rectangle(3, 3, 0, 5), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " with " + testing::PrintToString(c.b));
        EXPECT_EQ(c.a.QuickIntersects(c.b), c.quick);
        EXPECT_EQ(c.b.QuickIntersects(c.a), c.quick);
        EXPECT_EQ(c.a.Intersects(c.b), c.exact);
        EXPECT_EQ(c.b.Intersects(c.a), c.exact);
    }
    // Insets shrink the sides: this rectangle's right, then the other's left.
    const Rectangle a(0, 0, 10, 10), b(9, 0, 5, 5);
    // The rectangles share only column 9. Taking one column off a's right side ends it at 8, and
    // in the next check b's left inset starts it at 10, so each inset alone parts them. The last
    // check's inset is in the following position and leaves column 9 shared.
    EXPECT_FALSE(a.Intersects(b, 0, 0, 1, 0));
    EXPECT_FALSE(a.Intersects(b, 0, 0, 0, 0, 1, 0, 0, 0));
    EXPECT_TRUE(a.Intersects(b, 0, 0, 0, 0, 0, 1, 0, 0));
}

TEST(Rectangle, OnScreen)
{
    // Must run before SetScreenWH: with no screen size set, even a rectangle at the origin counts
    // as off screen. The size is shared by all rectangles, so a call made earlier in the same
    // process would break this part.
    const Rectangle probes[] = {Rectangle(0, 0, 10, 10), Rectangle(-5, -5, 10, 10)};
    for (const Rectangle& r : probes)
        EXPECT_FALSE(r.OnScreen()) << testing::PrintToString(r) << " before the screen size is set";

    Rectangle::SetScreenWH(800, 600);
    struct Case {
        Rectangle r;
        bool on;
    };
    // One pixel on the 800 by 600 screen is enough. From x = -5, a width of 5 ends at column -1
    // and is off, while a width of 6 reaches column 0 and is on. An empty rectangle is off
    // wherever it lies.
    const Case cases[] = {
        {Rectangle(0, 0, 10, 10), true},    {Rectangle(799, 599, 1, 1), true},
        {Rectangle(800, 0, 5, 5), false},   {Rectangle(0, 600, 5, 5), false},
        {Rectangle(-5, 0, 5, 5), false},    {Rectangle(-5, 0, 6, 5), true},
        {Rectangle(0, -5, 5, 5), false},    {Rectangle(10, 10, 0, 5), false},
        {Rectangle(10, 10, 5, -1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.OnScreen(), c.on) << testing::PrintToString(c.r);
}

// The literal rule Wrap stands for: step by whole widths and heights.
FrPoint WrapBySteps(const Rectangle& r, FrPoint p)
{
    while (p.x < r.x) p.x += r.w;
    while (p.x >= r.x + r.w) p.x -= r.w;
    while (p.y < r.y) p.y += r.h;
    while (p.y >= r.y + r.h) p.y -= r.h;
    // Ends only for a positive width and height, since adding zero would never bring an outside
    // point in. Empty rectangles are therefore checked without this helper.
    return p;
}

TEST(Rectangle, WrapAndClip)
{
    const Rectangle r(0, 0, 10, 10);
    // Wrapping steps 25 down to 15 and then 5, and -3 up to 7. Clipping instead stops at the
    // nearest covered pixel, so 25 becomes 9, not 10.
    EXPECT_EQ(r.Wrap(FrPoint(25, -3)), FrPoint(5, 7));
    EXPECT_EQ(r.Clip(FrPoint(25, -3)), FrPoint(9, 0));
    EXPECT_EQ(Rectangle(-10, -20, 5, 5).Clip(FrPoint(-100, 100)), FrPoint(-10, -16));
    EXPECT_EQ(Rectangle(3, 4, 5, 6).Clip(FrPoint(5, 6)), FrPoint(5, 6));

    const Rectangle rects[] = {Rectangle(0, 0, 10, 10), Rectangle(-7, 3, 3, 1), Rectangle(5, -9, 1, 4)};
    for (const Rectangle& rect : rects)
        for (int px = -40; px <= 40; px += 3)
            for (int py = -40; py <= 40; py += 7)
                ASSERT_EQ(rect.Wrap(FrPoint(px, py)), WrapBySteps(rect, FrPoint(px, py)))
                    << testing::PrintToString(rect) << " at " << px << ", " << py;

    // Far-off points come back at once, not after billions of steps.
    EXPECT_EQ(Rectangle(3, -4, 1, 1).Wrap(FrPoint(INT32_MAX, INT32_MIN)), FrPoint(3, -4));
    // 2147483647 leaves 1 when divided by 7. -2147483648 leaves -3 when divided by 5, and one
    // height added makes that 2, because the result must lie inside the rectangle.
    EXPECT_EQ(Rectangle(0, 0, 7, 5).Wrap(FrPoint(INT32_MAX, INT32_MIN)), FrPoint(1, 2));

    // With no area there is nothing to wrap into, so the answer is (0, 0) and not the rectangle's
    // corner (4, 4).
    EXPECT_EQ(Rectangle(4, 4, 0, 5).Wrap(FrPoint(9, 9)), FrPoint(0, 0));
    EXPECT_EQ(Rectangle(4, 4, 5, -1).Wrap(FrPoint(9, 9)), FrPoint(0, 0));
}

TEST(Rectangle, PlacingAndMovingTruncatesTo16Bits)
{
    Rectangle r(10, 20, 30, 40);
    r.Move(int16_t(1), int16_t(2));
    EXPECT_EQ(r, Rectangle(1, 2, 30, 40)) << "Move places the corner";
    r.Move(FrPoint(5, 6));
    EXPECT_EQ(r, Rectangle(5, 6, 30, 40));
    // From (5, 6) the two offsets give (7, 4), adding 10 gives (17, 14) and taking 2 away gives
    // (15, 12). The size stays put throughout.
    r.Offset(1, -1);
    r.Offset(FrPoint(1, -1));
    r += FrPoint(10, 10);
    r -= FrPoint(2, 2);
    EXPECT_EQ(r, Rectangle(15, 12, 30, 40));
    EXPECT_EQ(FrPoint(r), FrPoint(15, 12));
    r.SetDim(7, 8);
    r.SetPoint(-1, -2);
    EXPECT_EQ(r, Rectangle(-1, -2, 7, 8));

    Rectangle edge(32767, -32768, 0, 0);
    edge.Offset(1, -1);
    EXPECT_EQ(edge, Rectangle(-32768, 32767, 0, 0));
    // Fields keep the low 16 bits as signed values: 70000 - 65536 = 4464, and 65535 becomes -1. A
    // size of 32768 or more can therefore turn negative and make the rectangle empty.
    EXPECT_EQ(Rectangle(70000, -70000, 65535, 32768), Rectangle(4464, -4464, -1, -32768));
}

TEST(Rectangle, ShiftedAndResizedCopies)
{
    Rectangle r(10, 20, 30, 40);
    // Differs from the fresh count of 2, so the loop below can tell that each result is newly
    // counted and not a copy of this value.
    r.repaintCount = 1;
    struct Case {
        const char* name;
        Rectangle got, expected;
    };
    // A point minus a rectangle gives the same as the rectangle minus the point: the corner moves
    // back to (9, 18), and is not negated.
    const Case cases[] = {
        {"r + p", r + FrPoint(1, 2), Rectangle(11, 22, 30, 40)},
        {"r - p", r - FrPoint(1, 2), Rectangle(9, 18, 30, 40)},
        {"p + r", FrPoint(1, 2) + r, Rectangle(11, 22, 30, 40)},
        {"p - r", FrPoint(1, 2) - r, Rectangle(9, 18, 30, 40)},
        {"r + d", r + Dimension(3, 4), Rectangle(10, 20, 33, 44)},
        {"r - d", r - Dimension(3, 4), Rectangle(10, 20, 27, 36)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
        EXPECT_EQ(c.got.repaintCount, 2) << c.name;
    }
}

TEST(Rectangle, SdlRectangles)
{
    SDL_Rect in = {-3, 4, 5, 6};
    Rectangle r(in);
    EXPECT_EQ(r, Rectangle(-3, 4, 5, 6));
    EXPECT_EQ(Rectangle(&in), r);
    EXPECT_EQ(Rectangle(static_cast<SDL_Rect*>(nullptr)), Rectangle(0, 0, 0, 0));

    SDL_Rect* out = r.SdlRect();
    EXPECT_EQ(out->x, -3);
    EXPECT_EQ(out->y, 4);
    EXPECT_EQ(out->w, 5);
    EXPECT_EQ(out->h, 6);

    // An empty rectangle must not reach SDL as one 65,000 pixels wide.
    r.SetDim(-2, -1);
    out = r.SdlRect();
    // SDL's width and height are unsigned 16-bit values, so an unclamped -2 would read as 65534.
    EXPECT_EQ(out->w, 0);
    EXPECT_EQ(out->h, 0);
}

}  // namespace
