/*
 * Does the channel arithmetic for four 8-bit colour values. The compound operators hold the real
 * work, and each binary form copies its left operand, applies the compound one and returns the
 * result, so a rule changed in the compound form changes both. Sums and differences clamp through
 * the two saturating helpers, while integer scaling goes through LowByteProduct and wraps. The
 * named colours are built by the constructor, and the light tints OR two of them together.
 */
#include "foundation/Color.h"

namespace {

uint8_t SaturatedAdd(uint8_t a, uint8_t b)
{
    // The sum is formed in int, where it reaches at most 510, so the clamp sees the true value:
    // 200 + 100 gives 300 and returns 255.
    int s = a + b;
    return static_cast<uint8_t>(s > 255 ? 255 : s);
}

uint8_t SaturatedSub(uint8_t a, uint8_t b)
{
    // The difference must be signed for the test below to work: 50 - 80 gives -30 and returns 0.
    int d = a - b;
    return static_cast<uint8_t>(d < 0 ? 0 : d);
}

// Unsigned arithmetic: the low 8 bits of the product survive any wrap, and a
// huge factor cannot overflow a signed int.
uint8_t LowByteProduct(uint8_t c, int n)
{
    // For example, 200 * 3 is 600, and its low byte is 88.
    return static_cast<uint8_t>((static_cast<unsigned>(c) * static_cast<unsigned>(n)) & 0xFFu);
}

} // namespace

Color::Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    _c.r = r;
    _c.g = g;
    _c.b = b;
    _c.unused = a;
}

Color::Color(const Color& other) : _c(other._c) {}

Color::~Color() {}

Color& Color::operator=(const Color& other)
{
    _c = other._c;
    return *this;
}

bool Color::operator==(const Color& o) const
{
    return Equals(o) && _c.unused == o._c.unused;
}

bool Color::operator!=(const Color& o) const
{
    return !(*this == o);
}

bool Color::Equals(const Color& o) const
{
    return _c.r == o._c.r && _c.g == o._c.g && _c.b == o._c.b;
}

Color& Color::operator+=(const Color& o)
{
    _c.r = SaturatedAdd(_c.r, o._c.r);
    _c.g = SaturatedAdd(_c.g, o._c.g);
    _c.b = SaturatedAdd(_c.b, o._c.b);
    // Alpha adds up too, so the sum of two opaque colours stays at 255.
    _c.unused = SaturatedAdd(_c.unused, o._c.unused);
    return *this;
}

Color Color::operator+(const Color& o) const
{
    Color c(*this);
    return c += o;
}

Color& Color::operator-=(const Color& o)
{
    _c.r = SaturatedSub(_c.r, o._c.r);
    _c.g = SaturatedSub(_c.g, o._c.g);
    _c.b = SaturatedSub(_c.b, o._c.b);
    _c.unused = SaturatedSub(_c.unused, o._c.unused);
    return *this;
}

Color Color::operator-(const Color& o) const
{
    Color c(*this);
    return c -= o;
}

Color& Color::operator*=(const Color& o)
{
    // The product is at most 65025 and fits an int. Division by 255 makes 255 the neutral factor
    // and rounds down: 128 * 128 / 255 gives 64.
    _c.r = static_cast<uint8_t>(_c.r * o._c.r / 255);
    _c.g = static_cast<uint8_t>(_c.g * o._c.g / 255);
    _c.b = static_cast<uint8_t>(_c.b * o._c.b / 255);
    return *this;
}

Color Color::operator*(const Color& o) const
{
    Color c(*this);
    return c *= o;
}

Color& Color::operator*=(int n)
{
    if (n <= 0) {
        *this = Color(0, 0, 0, 0);
        return *this;
    }
    _c.r = LowByteProduct(_c.r, n);
    _c.g = LowByteProduct(_c.g, n);
    _c.b = LowByteProduct(_c.b, n);
    return *this;
}

Color Color::operator*(int n) const
{
    Color c(*this);
    return c *= n;
}

Color& Color::operator/=(int n)
{
    // This also keeps a zero divisor away from the divisions below.
    if (n <= 0) {
        *this = Color(0, 0, 0, 0);
        return *this;
    }
    // Fractions are dropped, so 255 / 2 gives 127. A divisor above 255 turns the three colours to
    // 0 but leaves alpha, unlike the branch above.
    _c.r = static_cast<uint8_t>(_c.r / n);
    _c.g = static_cast<uint8_t>(_c.g / n);
    _c.b = static_cast<uint8_t>(_c.b / n);
    return *this;
}

Color Color::operator/(int n) const
{
    Color c(*this);
    return c /= n;
}

Color& Color::operator|=(const Color& o)
{
    _c.r |= o._c.r;
    _c.g |= o._c.g;
    _c.b |= o._c.b;
    return *this;
}

Color Color::operator|(const Color& o) const
{
    Color c(*this);
    return c |= o;
}

Color& Color::operator&=(const Color& o)
{
    _c.r &= o._c.r;
    _c.g &= o._c.g;
    _c.b &= o._c.b;
    return *this;
}

Color Color::operator&(const Color& o) const
{
    Color c(*this);
    return c &= o;
}

Color& Color::operator^=(const Color& o)
{
    _c.r ^= o._c.r;
    _c.g ^= o._c.g;
    _c.b ^= o._c.b;
    return *this;
}

Color Color::operator^(const Color& o) const
{
    Color c(*this);
    return c ^= o;
}

Color Color::operator~() const
{
    // XOR with 255 turns v into 255 - v, so 200 becomes 55. The mask's own alpha has no effect,
    // since operator^ keeps the left one's.
    return *this ^ Color(255, 255, 255, 0);
}

Color Color::Red(uint8_t v) { return Color(v, 0, 0, 255); }
// Same body as Red: only the default intensity in the header differs, so DarkRed(255) equals
// Red(). The other dark variants work alike.
Color Color::DarkRed(uint8_t v) { return Color(v, 0, 0, 255); }
Color Color::Green(uint8_t v) { return Color(0, v, 0, 255); }
Color Color::DarkGreen(uint8_t v) { return Color(0, v, 0, 255); }
Color Color::Blue(uint8_t v) { return Color(0, 0, v, 255); }
Color Color::DarkBlue(uint8_t v) { return Color(0, 0, v, 255); }
Color Color::White(uint8_t v) { return Color(v, v, v, 255); }
Color Color::Black(uint8_t v) { return Color(v, v, v, 255); }
Color Color::DarkGray(uint8_t v) { return Color(v, v, v, 255); }
Color Color::LightGray(uint8_t v) { return Color(v, v, v, 255); }
Color Color::Magenta(uint8_t v) { return Color(v, 0, v, 255); }
Color Color::DarkMagenta(uint8_t v) { return Color(v, 0, v, 255); }
Color Color::Cyan(uint8_t v) { return Color(0, v, v, 255); }
Color Color::DarkCyan(uint8_t v) { return Color(0, v, v, 255); }
Color Color::Yellow(uint8_t v) { return Color(v, v, 0, 255); }
Color Color::DarkYellow(uint8_t v) { return Color(v, v, 0, 255); }
// With the defaults, 128 | 255 gives (255, 128, 128). OR is neither a sum nor a maximum: w = 128
// with v = 192 gives red 192.
Color Color::LightRed(uint8_t w, uint8_t v) { return White(w) | Red(v); }
Color Color::LightGreen(uint8_t w, uint8_t v) { return White(w) | Green(v); }
Color Color::LightBlue(uint8_t w, uint8_t v) { return White(w) | Blue(v); }
Color Color::LightMagenta(uint8_t w, uint8_t v) { return White(w) | Magenta(v); }
Color Color::LightCyan(uint8_t w, uint8_t v) { return White(w) | Cyan(v); }
Color Color::LightYellow(uint8_t w, uint8_t v) { return White(w) | Yellow(v); }
