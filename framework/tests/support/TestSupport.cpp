#include "support/TestSupport.h"

#include "foundation/Debug.h"
#include "foundation/Platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TYVO_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TYVO_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef TYVO_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;

namespace tyvo::test {

TempDir::TempDir() {
    const char* root = std::getenv("TYVO_TEST_ROOT");
    std::string base = root ? root : fs::temp_directory_path().string();
    std::string pattern = base + "/tmp.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) std::abort();
    _path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(_path, ec);
}

std::string TempDir::File(const std::string& name) const { return _path + "/" + name; }

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string SupportFolder() { return GetApplicationSupportFolder(); }

std::string DebugLog() {
    Debug::DebugFlush();
    return ReadFile(SupportFolder() + "debug.txt");
}

size_t CountEntries(const std::string& folder) {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

namespace {

// Reads the child's standard output and error as they come until it closes both, then
// reaps it. With a deadline (ms > 0) a child still writing or running by then is killed,
// so a child that hangs fails its test instead of stalling the suite.
ChildResult Wait(pid_t pid, int outFd, int errFd, int deadlineMs) {
    ChildResult r;
    const auto start = std::chrono::steady_clock::now();
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        int wait = -1;
        if (deadlineMs > 0 && !r.timedOut) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (spent >= deadlineMs) {
                // Killed, the child closes its ends: what it wrote is still read below.
                kill(pid, SIGKILL);
                r.timedOut = true;
                continue;
            }
            wait = static_cast<int>(deadlineMs - spent);
        }
        const int ready = poll(fds, 2, wait);
        if (ready <= 0) continue;  // the deadline, or a signal
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof(buf));
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        r.exited = true;
        r.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.status = WTERMSIG(status);
    }
    return r;
}

// Forks a child whose standard output and error go into pipes, and runs `child` in it;
// `child` ends the process. Returns what the child wrote and how it ended.
ChildResult Spawn(const std::function<void()>& child, int deadlineMs = 0) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) std::abort();
    // Nothing buffered is handed to the child, which would write it a second time: the
    // streams, and the lines the debug log holds in its own buffer.
    std::fflush(nullptr);
    Debug::DebugFlush();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        child();
        _exit(0);  // `child` should not return; if it does, the child still ends here
    }
    close(out[1]);
    close(err[1]);
    return Wait(pid, out[0], err[0], deadlineMs);
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body, int deadlineMs) {
    return Spawn([&] {
        body();
        std::fflush(nullptr);
        // _exit skips the exit hook that writes the debug log's held lines: the parent
        // reads the body's lines in the log.
        Debug::DebugFlush();
#ifdef TYVO_TEST_LEAK_CHECK
        // _exit skips LeakSanitizer's check at exit: run it here, so that what a body
        // leaks is found like a leak of the test process itself (the report is in err).
        if (__lsan_do_recoverable_leak_check() != 0) _exit(kChildLeaked);
#endif
        _exit(0);
    }, deadlineMs);
}

ChildResult RunProgram(const std::string& path, const std::initializer_list<std::string>& args,
                       const std::initializer_list<std::string>& env) {
    return Spawn([&] {
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    });
}

void ExpectFault(const std::string& fault, const char* part) {
    if (part == nullptr)
        EXPECT_EQ(fault, "");
    else
        EXPECT_NE(fault.find(part), std::string::npos) << fault;
}

}  // namespace tyvo::test
