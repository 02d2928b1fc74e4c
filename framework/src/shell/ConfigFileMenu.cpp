#include "shell/ConfigFileMenu.h"

#include <mutex>

namespace {

// The menu configuration may be read on the loading thread while the main thread
// formats numbers: a copy of a string being reassigned would read freed memory.
struct NumSeparator {
    std::mutex mutex;
    std::string value = ",";
};

NumSeparator& numSeparator() {
    static NumSeparator* separator = new NumSeparator;
    return *separator;
}

}  // namespace

std::string ConfigFileMenu::GetNumSeparator() {
    NumSeparator& s = numSeparator();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.value;
}

void ConfigFileMenu::SetNumSeparator(const std::string& separator) {
    NumSeparator& s = numSeparator();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.value = separator;
}
