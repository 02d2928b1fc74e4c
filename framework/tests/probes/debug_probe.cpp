// A separate process for tests of what the library does once per process: the first
// object rotates the crash logs and opens a new log. "close" also writes the report.
#include "foundation/Debug.h"

#include <cstring>

int main(int argc, char** argv) {
    Debug first("probe");
    first.DebugVar2(DEBUG_INFO, "probe ran");
    if (argc > 1 && std::strcmp(argv[1], "savecrashes") == 0) Debug::SaveCrashCheck(1);
    if (argc > 1 && std::strcmp(argv[1], "close") == 0) Debug::CloseDebugFile();
    return 0;
}
