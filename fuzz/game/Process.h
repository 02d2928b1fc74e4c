// The process the games play in: its main thread, whether it is a forked copy, the faults
// already known, a finding, and the fatal signals' handlers.
#pragma once

#include <string>
#include <thread>

// The build under the thread sanitizer (scripts/dev fuzz runs it beside the ASan + UBSan one).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TYVO_FUZZ_THREADS 1
#endif
#endif

#ifndef TYVO_SOURCE_DIR
#define TYVO_SOURCE_DIR "."
#endif

namespace gamefuzz {

extern std::thread::id g_mainThread;
// This process is a forked copy playing a forbidden deletion: it has none of its original's
// threads, and ends with the game it was forked in.
extern bool g_isCopy;
bool OnMain();
// A copy that waits for what only a thread of its original could give ends at once: it says
// why on its error output and exits with this code, which its original reports.
constexpr int kCopyCannotGoOn = 86;
[[noreturn]] void CopyCannotGoOn(const char* why);

bool Known(const std::string& fault);
[[noreturn]] void Finding(const std::string& what);
void CheckSanitizerReports();

void KeepFatalSignalHandlers();
void RestoreFatalSignalHandlers();

}  // namespace gamefuzz
