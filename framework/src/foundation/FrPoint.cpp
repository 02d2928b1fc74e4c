/*
 * Builds the point arithmetic in layers: the wrapping helpers work on one coordinate, the in-place
 * operators apply them to x and y, and the named methods and two-operand operators forward to
 * those. A change to an in-place operator therefore reaches its other forms too.
 */
#include "foundation/FrPoint.h"

namespace {

// Two's-complement wrap through unsigned arithmetic, so that an overflow
// gives a defined (if meaningless) point instead of undefined behaviour.
int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// A negative n converts modulo 2^32 and the low 32 bits still come out right: 3 * -2 gives
// 4294967290, which reads back as -6.
int32_t WrapMul(int32_t a, int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(n));
}

int32_t WrapDiv(int32_t a, int n)
{
    // INT32_MIN / -1 is the one quotient that does not fit.
    if (n == -1)
        return WrapSub(0, a);
    return a / n;
}

} // namespace

void FrPoint::Move(int32_t dx, int32_t dy)
{
    x = WrapAdd(x, dx);
    y = WrapAdd(y, dy);
}

FrPoint& FrPoint::operator+=(const FrPoint& o)
{
    // Both coordinates are passed by value, so adding a point to itself doubles each one.
    Move(o.x, o.y);
    return *this;
}

void FrPoint::Add(const FrPoint& o)
{
    *this += o;
}

FrPoint& FrPoint::operator-=(const FrPoint& o)
{
    x = WrapSub(x, o.x);
    y = WrapSub(y, o.y);
    return *this;
}

void FrPoint::Subtract(const FrPoint& o)
{
    *this -= o;
}

FrPoint& FrPoint::operator*=(int n)
{
    x = WrapMul(x, n);
    y = WrapMul(y, n);
    return *this;
}

void FrPoint::Scale(int n)
{
    *this *= n;
}

FrPoint& FrPoint::operator/=(int n)
{
    x = WrapDiv(x, n);
    y = WrapDiv(y, n);
    return *this;
}

FrPoint FrPoint::operator+() const
{
    return *this;
}

FrPoint FrPoint::operator-() const
{
    // INT32_MIN has no positive counterpart and comes back unchanged.
    return FrPoint(WrapSub(0, x), WrapSub(0, y));
}

FrPoint FrPoint::operator+(const FrPoint& o) const
{
    FrPoint p(*this);
    return p += o;
}

FrPoint FrPoint::operator-(const FrPoint& o) const
{
    FrPoint p(*this);
    return p -= o;
}

FrPoint FrPoint::operator*(int n) const
{
    FrPoint p(*this);
    return p *= n;
}

FrPoint FrPoint::operator/(int n) const
{
    FrPoint p(*this);
    return p /= n;
}

// A free function, since the left operand is an int.
FrPoint operator*(int n, const FrPoint& p)
{
    return p * n;
}
