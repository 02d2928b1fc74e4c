#include "foundation/MultiType.h"

#include <cstdio>
#include <cstdlib>

MultiType& MultiType::operator=(double number) {
    // "%g" gives at most six significant digits plus sign, point and exponent.
    char buf[32];
    int n = std::snprintf(buf, sizeof(buf), "%g", number);
    _text.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return *this;
}

MultiType::operator double() const { return std::atof(_text.c_str()); }
