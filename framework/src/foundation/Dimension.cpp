#include "foundation/Dimension.h"

Dimension::Dimension(int32_t w_, int32_t h_) : w(w_), h(h_) {}

Dimension::Dimension(const Dimension& other) : w(other.w), h(other.h) {}

Dimension::~Dimension() {}

Dimension& Dimension::operator=(const Dimension& other)
{
    w = other.w;
    h = other.h;
    return *this;
}

void Dimension::Copy(const Dimension& other)
{
    *this = other;
}

void Dimension::Set(int32_t w_, int32_t h_)
{
    w = w_;
    h = h_;
}

bool Dimension::IsEmpty() const
{
    return w < 1 || h < 1;
}

bool Dimension::operator==(const Dimension& o) const
{
    return w == o.w && h == o.h;
}

bool Dimension::operator!=(const Dimension& o) const
{
    return !(*this == o);
}

int Dimension::Shape() const
{
    if (IsEmpty())
        return 0;
    if (w > h)
        return 1;
    if (w < h)
        return 2;
    return 3;
}
