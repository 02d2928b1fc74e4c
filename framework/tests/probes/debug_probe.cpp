// A separate process for tests of what the library does once per process: the first
// object rotates the crash logs and opens a new log. "close" also writes the report.
// "stop KIND" logs three information lines and then stops the process the KIND's way:
// "assert" (a failed TYVO_ASSERT; "armed-assert" the same after the banner), "fastfail" (an error while fast failure is armed),
// "raise N" (signal N raised), "thread N" (signal N raised on a second thread) or "fault"
// (a real invalid memory access); the last three after the banner, which arms the log's
// signal handlers.
#include "foundation/Debug.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    Debug first("probe");
    first.DebugVar2(DEBUG_INFO, "probe ran");
    if (argc > 1 && std::strcmp(argv[1], "savecrashes") == 0) Debug::SaveCrashCheck(1);
    if (argc > 1 && std::strcmp(argv[1], "close") == 0) Debug::CloseDebugFile();
    if (argc > 2 && std::strcmp(argv[1], "stop") == 0) {
        const std::string kind = argv[2];
        const int sig = argc > 3 ? std::atoi(argv[3]) : 0;
        if (kind != "assert" && kind != "fastfail") first.DebugInit();
        for (int i = 1; i <= 3; ++i) first.DebugVar2(DEBUG_INFO, "before the stop %d", i);
        if (kind == "assert" || kind == "armed-assert") TYVO_ASSERT(argc == 1);
        if (kind == "fastfail") {
            Debug::ShowFastFailure(true);
            first.DebugVar2(DEBUG_ERROR, "the error that stops it");
        }
        if (kind == "raise") raise(sig);
        if (kind == "thread") std::thread([sig] { raise(sig); }).join();
        if (kind == "fault") *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(argc) * 8) = 1;
        return 3;  // not reached
    }
    return 0;
}
