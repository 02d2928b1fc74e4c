#include "game/Process.h"

#include "game/Game.h"

#include <sanitizer/common_interface_defs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace gamefuzz {

std::thread::id g_mainThread;
bool g_isCopy = false;
bool OnMain() { return std::this_thread::get_id() == g_mainThread; }

void CopyCannotGoOn(const char* why) {
    std::fprintf(stderr, "game_fuzz copy: cannot go on: %s\n", why);
    std::fflush(stderr);
    _exit(kCopyCannotGoOn);
}

// TYVO_GAME_FUZZ_KNOWN names faults already reported, as a comma list, so that a long run
// looks past them: "own-loader" (a loading hook that makes and deletes its own thread while
// the quit waits), "no-frames" (a frame sequence cleared from a loop's cue),
// "menu-removeall" (the shell's menu cast emptied by the game), "nested-app" (a nested
// screen's sprite outliving the application), "own-cast" (the game deleting the cast its
// screen owns), "startmoving" (a piece deleted as it starts gliding home), "no-background"
// (a screen with no background picture leaving what it showed: the board's casts get a
// background picture), "more-controls" (controls added to, or cleared from, a dialog whose animation
// controls are under way), "nested-script" (the nested screen's script ending its
// screen). The oracles'
// rules too: "pixels", "darkness", "progress" (the frame oracle's), "command-<Name>"
// (the command oracle's, by command: "command-ScaleTo", "command-ChangeState", ...),
// "sound-volumes", "sound-pauses", "sound-end-cues", "sound-owners" (the sound oracle's) and
// "pause-timers", "pause-members", "pause-script", "pause-leftovers" (the time oracle's).
bool Known(const std::string& fault) {
    static const std::string known = std::getenv("TYVO_GAME_FUZZ_KNOWN") ? std::getenv("TYVO_GAME_FUZZ_KNOWN") : "";
    return ("," + known + ",").find("," + fault + ",") != std::string::npos;
}

// An oracle's report: a finding, as a crash is.
[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "game_fuzz FINDING (frame %d): %s\n", g != nullptr ? g->frames : -1, what.c_str());
    std::fflush(stderr);
    // A fork-mode run drops its workers' output: the line is also kept where the run says.
    if (const char* kept = std::getenv("TYVO_GAME_FUZZ_FINDINGS"); kept != nullptr && *kept != '\0') {
        if (FILE* f = std::fopen(kept, "a")) {
            std::fprintf(f, "pid %d, frame %d: %s\n", static_cast<int>(getpid()), g != nullptr ? g->frames : -1,
                         what.c_str());
            std::fclose(f);
        }
    }
    std::abort();
}

#ifdef TYVO_FUZZ_THREADS
// A thread sanitizer report becomes a finding on the main thread, after the frame it came
// in. The runtime's own halt (halt_on_error=1) runs libFuzzer's death callback on the
// reporting thread, inside the runtime with its locks held: the callback's allocations can
// wait for ever on a lock another thread holds there, and the process hung after its report
// with no crash file, deaf to SIGTERM (the runtime holds signals back from a thread stopped
// inside it). Run with halt_on_error=0, the runtime reports and goes on; this hook, which
// the runtime calls with the report's summary line, notes it.
int g_sanitizerReports = 0;

// Inside the runtime: no allocation, no instrumented access, no intercepted call.
extern "C" __attribute__((no_sanitize("thread"))) void __sanitizer_report_error_summary(const char* summary) {
    size_t n = 0;
    while (summary[n] != '\0') ++n;
    (void)syscall(SYS_write, 2, summary, n);
    (void)syscall(SYS_write, 2, "\n", 1);
    __atomic_store_n(&g_sanitizerReports, 1, __ATOMIC_RELEASE);
}

void CheckSanitizerReports() {
    if (__atomic_load_n(&g_sanitizerReports, __ATOMIC_ACQUIRE) != 0)
        Finding("thread sanitizer: the report above (its input is kept as a crash)");
}
#else
void CheckSanitizerReports() {}
#endif

// The fatal signals' handlers as the process had them before its first game. The library
// puts its own before them when its log opens (it writes a last line, then hands the signal
// on to the handler it found), and that happens in the warm-up games, before libFuzzer sets
// up its handlers: libFuzzer leaves a signal that already has a handler alone, so an abort
// (an oracle's finding, a forked copy's report) ended the process without libFuzzer's
// report and with no crash file keeping the input. Put back after the warm-up, the signals
// are libFuzzer's again, in plain and in fork mode alike.
namespace {
const int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
struct sigaction g_fatalActions[std::size(kFatalSignals)];
}  // namespace

void KeepFatalSignalHandlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], nullptr, &g_fatalActions[i]);
}
void RestoreFatalSignalHandlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_fatalActions[i], nullptr);
}

}  // namespace gamefuzz
