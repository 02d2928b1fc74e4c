#pragma once

#include <string>

// The menu screen's configuration. For now only the library-wide thousands separator
// that formatted numbers use: "," until a menu configuration sets its own.
class ConfigFileMenu {
public:
    // A copy of the current separator.
    static std::string GetNumSeparator();
    // Replaces the separator; the menu configuration's constructor calls it with its
    // "numseparator" value.
    static void SetNumSeparator(const std::string& separator);
};
