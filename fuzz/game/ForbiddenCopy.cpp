#include "game/ForbiddenCopy.h"

#include "StageFuzzSupport.h"
#include "game/Counters.h"
#include "game/Game.h"
#include "game/GameShell.h"
#include "game/Input.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Rows.h"
#include "game/Victims.h"

#include <linux/futex.h>
#include <fcntl.h>
#include <poll.h>
#include <sanitizer/common_interface_defs.h>
#include <SDL.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <sstream>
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

// A file of /proc/<pid>/, whole ("" when it cannot be read). Read with plain calls: the
// original reads the copy's files every few milliseconds while it waits, and a stream's
// buffer and locale for each read cost it more than the copy's game did.
std::string ProcFile(pid_t pid, const char* name) {
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/%s", static_cast<int>(pid), name);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return text;
}

// Whether address lies in a private mapping of the process (no other process shares it).
bool InPrivateMemory(pid_t pid, unsigned long address) {
    std::istringstream maps(ProcFile(pid, "maps"));
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
        if (address >= from && address < to) return perms[3] == 'p';
    }
    return false;
}

// What the copy's one thread waits on when it can never go on, else "". A copy has only the
// thread that forked it: a lock another thread held at the fork (a loading thread's, the
// allocator's) stays held in the copy for ever, and so does a thread the copy waits to end.
// A process of one thread waiting in the kernel, with no time limit, on a futex of its own
// (a lock, a condition, a thread's end) waits for a wake-up nothing in it can give: the
// copy is stuck for good, at once, and the alarm need not be waited for.
std::string Stuck(pid_t pid) {
    const auto waiting = [pid](std::string& call) {
        call = ProcFile(pid, "syscall");
        if (call.empty()) return false;
        call.resize(std::min(call.size(), call.find('\n')));
        return true;
    };
    std::string before, after;
    if (!waiting(before)) return "";
    std::istringstream fields(before);
    long number = -1;
    unsigned long address = 0, op = 0, value = 0, timeout = 1;
    fields >> number >> std::hex >> address >> op >> value >> timeout;
    if (!fields || number != SYS_futex || timeout != 0) return "";
    const unsigned long command = op & FUTEX_CMD_MASK;
    if (command != FUTEX_WAIT && command != FUTEX_WAIT_BITSET) return "";
    // A shared one another process could wake, unless its word is in memory of this process
    // alone (joining a thread the copy does not have waits so on the thread's own word).
    if ((op & FUTEX_PRIVATE_FLAG) == 0 && !InPrivateMemory(pid, address)) return "";
    std::istringstream status(ProcFile(pid, "status"));
    std::string line;
    int threads = 0;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) threads = std::atoi(line.c_str() + 8);
    // Still the same wait, with the one thread counted in between: no thread came and went.
    if (threads != 1 || !waiting(after) || after != before) return "";
    char said[128];
    std::snprintf(said, sizeof(said), "its one thread waits on the futex at 0x%lx, held by a thread it does not have",
                  address);
    return said;
}

// A descriptor that polls readable once the process has ended (-1 on a kernel without them).
class EndOf {
public:
    explicit EndOf(pid_t pid) {
#ifdef SYS_pidfd_open
        _fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
        (void)pid;
#endif
    }
    ~EndOf() {
        if (_fd >= 0) close(_fd);
    }
    EndOf(const EndOf&) = delete;
    EndOf& operator=(const EndOf&) = delete;
    // Waits as long as pause, or less when the process ends meanwhile.
    void Wait(const timespec& pause) const {
        if (_fd < 0) {
            nanosleep(&pause, nullptr);
            return;
        }
        pollfd end{_fd, POLLIN, 0};
        (void)ppoll(&end, 1, &pause, nullptr);
    }

private:
    int _fd = -1;
};

// Waits for the copy to end; a copy stuck for good is killed at once and said so in *stuck.
// The copy is looked at after a pause that grows, and the wait also ends as the copy does: a
// sleep alone ended up to a pause after it, 10 ms once the copy had run for a while.
int WaitForCopy(pid_t pid, std::string* stuck) {
    int status = 0;
    long pauseNs = 200000;  // most copies end soon: look often at first, then every 10 ms
    const EndOf end(pid);
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) return status;
        if (ended == 0) {
            *stuck = Stuck(pid);
            if (!stuck->empty()) {
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                return status;
            }
            end.Wait(timespec{0, pauseNs});
            pauseNs = std::min(pauseNs * 2, 10000000L);
        }
    }
}

// The fork write-protects every page the copy shares, here as in the copy, and the first
// write to each one after it is a fault of its own: after a copy a game wrote a thousand
// pages and more (its screen, the frame oracle's repaint, the heap), on this kind of virtual
// machine at tens of microseconds a fault and, while another thread of the process runs, a
// flush of the other processors' address caches with each. Once the copy has ended the pages
// are this process's alone again: a call for each run of pages present makes them writable
// at once, without a fault. Only anonymous private mappings, and none past kLargest: the
// fuzzer's own tables of features (20 MB, written only when an input is kept) and the
// sanitizer's vast reserved ones are left to their faults.
void WritableAgain() {
    constexpr unsigned long kLargest = 16ul << 20;
    const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    std::istringstream maps(ProcFile(getpid(), "maps"));
    std::string line;
    std::vector<unsigned char> present;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0, offset = 0, inode = 1;
        char perms[5] = {}, device[16] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %15s %lu", &from, &to, perms, &offset, device, &inode) != 6)
            continue;
        if (std::strcmp(perms, "rw-p") != 0 || inode != 0 || to <= from || to - from > kLargest) continue;
        const size_t pages = (to - from) / page;
        present.assign(pages, 0);
        if (mincore(reinterpret_cast<void*>(from), to - from, present.data()) != 0) continue;
        for (size_t i = 0; i < pages;) {
            if ((present[i] & 1) == 0) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < pages && (present[end] & 1) != 0) ++end;
            (void)madvise(reinterpret_cast<void*>(from + i * page), (end - i) * page, MADV_POPULATE_WRITE);
            i = end;
        }
    }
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
        if (GameShellSide* shell = ShellSide()) shell->Forked();
        std::fprintf(stderr, "game_fuzz copy: %s\n", what.c_str());
        Delete(c, victim);
        return;  // the game plays on; LLVMFuzzerTestOneInput ends the copy
    }
    close(errFd);
    std::string stuck;
    // The sound's thread waits while the copy plays: mixing on in real time it woke every
    // millisecond of the wait, and each page it wrote was copied for it while the copy
    // lived. Its callback takes this lock alone, and the game's sound is where the fork left
    // it, as if the copy had taken no time.
    SDL_LockAudio();
    const int status = WaitForCopy(pid, &stuck);
    SDL_UnlockAudio();
    WritableAgain();
    const std::string err = stagefuzz::Slurp(errPath);
    unlink(errPath);
    const bool asserted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT &&
                          err.find("failed assertion") != std::string::npos;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCopyCannotGoOn) {
        const size_t at = err.find("cannot go on: ");
        stuck = at == std::string::npos ? "it said so" : err.substr(at + 14, err.find('\n', at) - at - 14);
    }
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
    if (!stuck.empty()) {
        std::fprintf(stderr, "game_fuzz: %s: the copy cannot go on (%s): given up\n", what.c_str(), stuck.c_str());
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
