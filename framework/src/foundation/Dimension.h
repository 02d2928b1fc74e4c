#pragma once

#include <cstdint>

// A size: width and height, 32-bit signed.
class Dimension {
public:
    Dimension(int32_t w = 0, int32_t h = 0);
    Dimension(const Dimension& other);
    virtual ~Dimension();

    Dimension& operator=(const Dimension& other);
    void Copy(const Dimension& other);
    void Set(int32_t w, int32_t h);

    bool IsEmpty() const;
    bool operator==(const Dimension& o) const;
    bool operator!=(const Dimension& o) const;

    // 0 empty, 1 wide (w > h), 2 tall (w < h), 3 square.
    int Shape() const;

    int32_t w;
    int32_t h;
};
