#pragma once

#include <cstdint>

// A size: width and height, 32-bit signed.
class Dimension {
public:
    Dimension(int32_t w_ = 0, int32_t h_ = 0) : w(w_), h(h_) {}
    Dimension(const Dimension& other) = default;
    Dimension& operator=(const Dimension& other) = default;
    virtual ~Dimension() = default;
    void Copy(const Dimension& other) { *this = other; }
    void Set(int32_t w_, int32_t h_) { w = w_; h = h_; }

    bool IsEmpty() const;
    bool operator==(const Dimension& o) const { return w == o.w && h == o.h; }
    bool operator!=(const Dimension& o) const { return !(*this == o); }

    // 0 empty, 1 wide (w > h), 2 tall (w < h), 3 square.
    int Shape() const;

    int32_t w;
    int32_t h;
};
