// printf-style formatting into a std::string, for the oracles' reports.
#pragma once

#include <string>

namespace tyvo::test {

// The text printf would write for `format` and its arguments, cut at 511 characters (a
// report longer than that says enough in its start).
std::string FormatText(const char* format, ...);

}  // namespace tyvo::test
