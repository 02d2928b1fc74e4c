/*
 * Tests sizes for emptiness and shape.
 */
#include "foundation/Dimension.h"

bool Dimension::IsEmpty() const
{
    return w < 1 || h < 1;
}

int Dimension::Shape() const
{
    // Without this, 0x0 would return 3.
    if (IsEmpty())
        return 0;
    if (w > h)
        return 1;
    if (w < h)
        return 2;
    return 3;
}
