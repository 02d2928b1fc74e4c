/*
 * Declares a mutable point whose in-place operators return the point itself for chaining, while
 * the two-operand ones leave their operands alone and return a new point. Add, Subtract, Scale and
 * Copy do an operator's work but return nothing.
 */
#pragma once

#include <cstdint>

// A point of two 32-bit signed coordinates. Arithmetic wraps at 32 bits
// rather than overflowing.
class FrPoint {
public:
    // Not explicit, so a lone integer converts to a point with y 0: p + 5 adds (5, 0).
    FrPoint(int32_t x_ = 0, int32_t y_ = 0) : x(x_), y(y_) {}
    FrPoint(const FrPoint& other) = default;
    FrPoint& operator=(const FrPoint& other) = default;
    virtual ~FrPoint() = default;
    void Copy(const FrPoint& other) { *this = other; }
    void Set(int32_t x_, int32_t y_) { x = x_; y = y_; }

    void Move(int32_t dx, int32_t dy);
    FrPoint& operator+=(const FrPoint& o);
    void Add(const FrPoint& o);
    FrPoint& operator-=(const FrPoint& o);
    void Subtract(const FrPoint& o);
    FrPoint& operator*=(int n);
    void Scale(int n);
    // Truncates toward zero; n must not be 0.
    FrPoint& operator/=(int n);

    FrPoint operator+() const;
    FrPoint operator-() const;
    FrPoint operator+(const FrPoint& o) const;
    FrPoint operator-(const FrPoint& o) const;
    FrPoint operator*(int n) const;
    FrPoint operator/(int n) const;

    bool operator==(const FrPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const FrPoint& o) const { return !(*this == o); }

    int32_t x;
    int32_t y;
};

FrPoint operator*(int n, const FrPoint& p);
