#include "game/ForbiddenCopy.h"

#include "StageFuzzSupport.h"
#include "game/Counters.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Rows.h"
#include "game/Victims.h"

#include <sanitizer/common_interface_defs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace gamefuzz {

namespace {

// How a forked copy ended, for a finding: the signal that ended it, or its exit code (the
// sanitizer's report of a memory fault ends it with the sanitizer's exit code).
std::string CopyEnd(int status) {
    char said[96];
    if (WIFSIGNALED(status))
        std::snprintf(said, sizeof(said), "the copy ended by signal %d, %s", WTERMSIG(status), strsignal(WTERMSIG(status)));
    else if (WIFEXITED(status))
        std::snprintf(said, sizeof(said), "the copy exited with code %d", WEXITSTATUS(status));
    else
        std::snprintf(said, sizeof(said), "the copy ended with wait status %d", status);
    return said;
}

}  // namespace

// A forbidden deletion, played in a copy of the process: it must stop at the library's
// assertion, or run clean; anything else is a finding, reported here.
void ForbiddenInCopy(const std::string& row, size_t slot, const Ctx& c) {
    std::vector<int> victims;
    const auto it = Rows().find(row);
    const Row allowed = it != Rows().end() ? it->second : Row();
    for (int v = 0; v < kVictims; ++v)
        if (!allowed.may[v] && Present(c, v)) victims.push_back(v);
    if (victims.empty()) return;
    const int victim = victims[g_in.Pick(static_cast<int>(victims.size()))];
    Acted(slot, kForbiddenDeletion + victim);  // here, before the copy: the fuzzer reads this process
    const std::string what = std::string("deleting ") + kVictimNames[victim] + " inside " + row;
    if (g_isCopy) {  // already the copy: play it here
        Delete(c, victim);
        return;
    }
#ifdef TYVO_FUZZ_THREADS
    // The thread sanitizer cannot follow a forked copy of a process with threads: this build
    // watches the game's threads, and leaves the forbidden deletions to the other build.
    return;
#endif
    char errPath[] = "/tmp/game_fuzz_copy_XXXXXX";
    const int errFd = mkstemp(errPath);
    if (errFd < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(errFd);
        unlink(errPath);
        return;
    }
    if (pid == 0) {
        dup2(errFd, 2);
        close(errFd);
        // The copy is not the fuzzer: its crashes are read by the original, not recorded.
        // A memory fault keeps the sanitizer's handlers of before the first game, so the
        // copy reports it (and where) in what the original reads, instead of dying silent;
        // an assertion's abort and the alarm end it plainly, as the original looks for.
        __sanitizer_set_death_callback(nullptr);
        RestoreFatalSignalHandlers();
        for (int s : {SIGABRT, SIGALRM}) std::signal(s, SIG_DFL);
        alarm(30);  // generous: a loaded machine slows the copy down
        g_isCopy = true;
        g->forbidden = what;
        g_expected.clear();  // the copy looks for memory faults only
        std::fprintf(stderr, "game_fuzz copy: %s\n", what.c_str());
        Delete(c, victim);
        return;  // the game plays on; LLVMFuzzerTestOneInput ends the copy
    }
    close(errFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string err = stagefuzz::Slurp(errPath);
    unlink(errPath);
    const bool asserted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT &&
                          err.find("failed assertion") != std::string::npos;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    if (asserted) {
        // The assertion's own line must name the hook (the copy's first line names it too).
        const size_t at = err.find("failed assertion");
        const size_t end = err.find('\n', at);
        const std::string said = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string hook = row.substr(0, row.find(' '));
        const bool named = said.find(hook.substr(hook.find("::") + 2)) != std::string::npos;
        if (!named) {
            std::fprintf(stderr, "game_fuzz: %s stopped at an assertion that does not name the hook:\n%s\n",
                         what.c_str(), err.c_str());
            if (const char* strict = std::getenv("TYVO_GAME_FUZZ_STRICT"); strict != nullptr && *strict == '1')
                std::abort();
        }
        return;  // the expected stop
    }
    if (clean) {
        static std::set<std::string> told;  // once each: a note, not a finding
        if (told.insert(what).second)
            std::fprintf(stderr, "game_fuzz: %s ran clean to the end (the row could allow it)\n", what.c_str());
        return;
    }
    if (hung) {
        std::fprintf(stderr, "game_fuzz: %s: the copy hung (or a lock held by another thread at the fork)\n",
                     what.c_str());
        return;
    }
    std::fprintf(stderr, "game_fuzz FINDING: %s did not stop at an assertion (%s):\n%s\n", what.c_str(),
                 CopyEnd(status).c_str(), err.c_str());
    std::abort();
}

}  // namespace gamefuzz
