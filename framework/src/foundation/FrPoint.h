#pragma once

#include <cstdint>

// A point of two 32-bit signed coordinates. Arithmetic wraps at 32 bits
// rather than overflowing.
class FrPoint {
public:
    FrPoint(int32_t x = 0, int32_t y = 0);
    FrPoint(const FrPoint& other);
    virtual ~FrPoint();

    FrPoint& operator=(const FrPoint& other);
    void Copy(const FrPoint& other);
    void Set(int32_t x, int32_t y);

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

    bool operator==(const FrPoint& o) const;
    bool operator!=(const FrPoint& o) const;

    int32_t x;
    int32_t y;
};

FrPoint operator*(int n, const FrPoint& p);
