// Helpers shared by the test executables: temporary folders, byte-exact files, and
// running a piece of a test in a forked child (for process-wide state and fast failure).
//
// Every test process already starts in a fresh temporary HOME, XDG_DATA_HOME and working
// folder (see run-isolated), and ctest runs each TEST in a process of its own, so the
// library's process-wide state starts clean in every test. RunInChild isolates further
// within one test.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tyvo::test {

// A fresh folder below the test's temporary root, removed with its content on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return _path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

private:
    std::string _path;
};

// Writes the bytes exactly as given (no line-end translation); creates parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
// The file's whole content; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);

// The per-user folder the library writes into during this test (with a trailing "/").
std::string SupportFolder();
// The debug log as it stands now (flushed first).
std::string DebugLog();
// How many entries a folder holds (files and folders, not recursive).
size_t CountEntries(const std::string& folder);

// Expects an oracle's answer: "" where `part` is null, else a fault whose text holds `part`.
void ExpectFault(const std::string& fault, const char* part);

struct ChildResult {
    bool exited = false;  // ended through exit()/_exit() (else killed by a signal)
    int status = -1;      // exit status when exited, else the signal number
    std::string err;      // what the child wrote to stderr
    std::string out;      // what the child wrote to stdout
    bool timedOut = false;  // killed (SIGKILL) for running past its deadline
};

// The exit status of a RunInChild child whose body returned but left memory leaked
// (address-sanitizer builds only; LeakSanitizer's report is in err).
constexpr int kChildLeaked = 98;

// Runs body in a forked child; the child exits with 0 when body returns normally. With a
// deadline (ms > 0), a child still running then is killed and reported as timed out.
ChildResult RunInChild(const std::function<void()>& body, int deadlineMs = 0);

// Runs a program with arguments (no shell), optionally with extra "NAME=value"
// environment entries, and waits for it.
ChildResult RunProgram(const std::string& path, const std::initializer_list<std::string>& args,
                       const std::initializer_list<std::string>& env = {});

}  // namespace tyvo::test
