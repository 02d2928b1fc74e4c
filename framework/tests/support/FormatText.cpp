/*
 * Formats printf-style arguments in a fixed stack buffer and returns a string copy.
 */
#include "support/FormatText.h"

#include <cstdarg>
#include <cstdio>

namespace tyvo::test {

std::string FormatText(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Text cut to fit still ends in a null, which the conversion to std::string below needs.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

}  // namespace tyvo::test
