#include "foundation/Rectangle.h"

namespace {

// Non-negative remainder, whatever the sign of v.
int64_t Modulo(int64_t v, int64_t m)
{
    int64_t r = v % m;
    return r < 0 ? r + m : r;
}

int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }

// r becomes the rectangle from the left and top edges to the right and bottom ones
// (exclusive); when they enclose no pixel r is left as it is and false returned.
bool Between(int64_t left, int64_t top, int64_t right, int64_t bottom, Rectangle& r)
{
    if (right - left < 1 || bottom - top < 1)
        return false;
    r.Set(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top));
    return true;
}

// Whether the closed span [lo, hi] holds v.
bool SpanHolds(int64_t lo, int64_t hi, int64_t v)
{
    return v >= lo && v <= hi;
}

} // namespace

int Rectangle::screenW = 0;
int Rectangle::screenH = 0;

Rectangle::Rectangle(const Rectangle* o) : Rectangle()
{
    if (o)
        Copy(*o);
}

Rectangle::Rectangle(const SDL_Rect& r)
    : _sdlRect(), x(r.x), y(r.y), w(Trunc16(r.w)), h(Trunc16(r.h)), repaintCount(kFreshRepaintCount)
{
}

Rectangle::Rectangle(const SDL_Rect* r) : Rectangle()
{
    if (r)
        *this = Rectangle(*r);
}

Rectangle::~Rectangle() {}

void Rectangle::Copy(const Rectangle& o)
{
    *this = o;
}

void Rectangle::Move(int16_t x_, int16_t y_)
{
    x = x_;
    y = y_;
}

void Rectangle::Move(const FrPoint& p)
{
    SetPoint(p.x, p.y);
}

void Rectangle::Offset(int dx, int dy)
{
    x = Trunc16(static_cast<int64_t>(x) + dx);
    y = Trunc16(static_cast<int64_t>(y) + dy);
}

void Rectangle::Offset(const FrPoint& d)
{
    Offset(d.x, d.y);
}

Rectangle& Rectangle::operator+=(const FrPoint& d)
{
    Offset(d);
    return *this;
}

Rectangle& Rectangle::operator-=(const FrPoint& d)
{
    x = Trunc16(static_cast<int64_t>(x) - d.x);
    y = Trunc16(static_cast<int64_t>(y) - d.y);
    return *this;
}

SDL_Rect* Rectangle::SdlRect()
{
    _sdlRect.x = x;
    _sdlRect.y = y;
    _sdlRect.w = static_cast<Uint16>(w < 0 ? 0 : w);
    _sdlRect.h = static_cast<Uint16>(h < 0 ? 0 : h);
    return &_sdlRect;
}

Rectangle::operator FrPoint() const
{
    return FrPoint(x, y);
}

bool Rectangle::Contains(int16_t px, int16_t py) const
{
    // The offsets are taken as 16-bit values, as the coordinates themselves are.
    int16_t dx = Trunc16(static_cast<int64_t>(px) - x);
    int16_t dy = Trunc16(static_cast<int64_t>(py) - y);
    return dx >= 0 && dx < w && dy >= 0 && dy < h;
}

bool Rectangle::Contains(const FrPoint& p) const
{
    return Contains(Trunc16(p.x), Trunc16(p.y));
}

bool Rectangle::operator==(const Rectangle& o) const
{
    return x == o.x && y == o.y && w == o.w && h == o.h;
}

bool Rectangle::operator!=(const Rectangle& o) const
{
    return !(*this == o);
}

bool Rectangle::Intersects(const Rectangle& o, int left, int top, int right, int bottom,
                           int otherLeft, int otherTop, int otherRight, int otherBottom) const
{
    // Closed spans of columns and rows after the insets.
    int64_t ax1 = static_cast<int64_t>(x) + left, ax2 = static_cast<int64_t>(x) + w - 1 - right;
    int64_t ay1 = static_cast<int64_t>(y) + top, ay2 = static_cast<int64_t>(y) + h - 1 - bottom;
    int64_t bx1 = static_cast<int64_t>(o.x) + otherLeft, bx2 = static_cast<int64_t>(o.x) + o.w - 1 - otherRight;
    int64_t by1 = static_cast<int64_t>(o.y) + otherTop, by2 = static_cast<int64_t>(o.y) + o.h - 1 - otherBottom;

    // An empty span shares nothing, even where its corner lies inside the other.
    if (ax2 < ax1 || ay2 < ay1 || bx2 < bx1 || by2 < by1)
        return false;

    // The narrower span overlaps the wider one exactly when one of its two
    // ends lies inside it.
    bool columns = (ax2 - ax1 <= bx2 - bx1)
        ? SpanHolds(bx1, bx2, ax1) || SpanHolds(bx1, bx2, ax2)
        : SpanHolds(ax1, ax2, bx1) || SpanHolds(ax1, ax2, bx2);
    bool rows = (ay2 - ay1 <= by2 - by1)
        ? SpanHolds(by1, by2, ay1) || SpanHolds(by1, by2, ay2)
        : SpanHolds(ay1, ay2, by1) || SpanHolds(ay1, ay2, by2);
    return columns && rows;
}

void Rectangle::SetScreenWH(int w_, int h_)
{
    screenW = w_;
    screenH = h_;
}

FrPoint Rectangle::Clip(FrPoint p) const
{
    int64_t px = Max(p.x, x);
    int64_t py = Max(p.y, y);
    if (px >= static_cast<int64_t>(x) + w)
        px = static_cast<int64_t>(x) + w - 1;
    if (py >= static_cast<int64_t>(y) + h)
        py = static_cast<int64_t>(y) + h - 1;
    return FrPoint(static_cast<int32_t>(px), static_cast<int32_t>(py));
}

FrPoint Rectangle::Wrap(FrPoint p) const
{
    if (IsEmpty())
        return FrPoint(0, 0);
    // One step of the remainder stands for any number of whole-width steps,
    // so a far-off point costs no more than a near one.
    int64_t px = x + Modulo(static_cast<int64_t>(p.x) - x, w);
    int64_t py = y + Modulo(static_cast<int64_t>(p.y) - y, h);
    return FrPoint(static_cast<int32_t>(px), static_cast<int32_t>(py));
}

Rectangle Rectangle::operator+(const Rectangle& o) const
{
    Rectangle r;
    if (Between(Min(x, o.x), Min(y, o.y), Max(static_cast<int64_t>(x) + w, static_cast<int64_t>(o.x) + o.w),
                Max(static_cast<int64_t>(y) + h, static_cast<int64_t>(o.y) + o.h), r))
        r.repaintCount = repaintCount > o.repaintCount ? repaintCount : o.repaintCount;
    return r;
}

Rectangle& Rectangle::operator+=(const Rectangle& o)
{
    *this = *this + o;
    return *this;
}

void Rectangle::Union(const Rectangle& o)
{
    *this += o;
}

Rectangle Rectangle::operator-(const Rectangle& o) const
{
    Rectangle r;
    Between(Max(x, o.x), Max(y, o.y), Min(static_cast<int64_t>(x) + w, static_cast<int64_t>(o.x) + o.w),
            Min(static_cast<int64_t>(y) + h, static_cast<int64_t>(o.y) + o.h), r);
    return r;
}

Rectangle& Rectangle::operator-=(const Rectangle& o)
{
    *this = *this - o;
    return *this;
}

void Rectangle::Intersect(const Rectangle& o)
{
    *this -= o;
}

Rectangle Rectangle::operator+(const FrPoint& d) const
{
    Rectangle r(*this);
    r += d;
    return r;
}

Rectangle Rectangle::operator-(const FrPoint& d) const
{
    Rectangle r(*this);
    r -= d;
    return r;
}

Rectangle Rectangle::operator+(const Dimension& d) const
{
    Rectangle r(*this);
    r.w = Trunc16(static_cast<int64_t>(w) + d.w);
    r.h = Trunc16(static_cast<int64_t>(h) + d.h);
    return r;
}

Rectangle Rectangle::operator-(const Dimension& d) const
{
    Rectangle r(*this);
    r.w = Trunc16(static_cast<int64_t>(w) - d.w);
    r.h = Trunc16(static_cast<int64_t>(h) - d.h);
    return r;
}

Rectangle operator+(const FrPoint& p, const Rectangle& r)
{
    return r + p;
}

Rectangle operator-(const FrPoint& p, const Rectangle& r)
{
    return r - p;
}
