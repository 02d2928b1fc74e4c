#include "foundation/Debug.h"

#include "foundation/LogFile.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLeakTableSize = 100000;
constexpr int kBufferSize = 100000;
constexpr int kC2USize = 2000;

// The process-wide logging state. Built on first use (the first Debug object may be a
// static of another file, built before this file's statics) and never destroyed, so
// objects that die during exit still find it.
struct DebugState {
    // The live-object table, slot to name. It grows with the slots handed out (up to
    // kLeakTableSize) rather than starting whole: most processes use a few thousand slots,
    // and a hundred thousand empty names are built at every start and read through by a
    // leak checker at every exit.
    std::vector<std::string> leak;
    int nextLeakId = 0;
    std::atomic<bool> debugActive{true};
    std::atomic<bool> useDebugVar{false};
    std::atomic<bool> showFastFailure{false};
    std::atomic<bool> forceDebugOn{false};
    bool doneCrashCheck = false;
    // Written under the mutex; read without it by the logging fast path, hence atomic.
    std::atomic<LogFile*> logFile{nullptr};
    // The log's absolute path, as it was when the log was made (the working folder may
    // change later). Written under the mutex.
    std::string logPath;
    SDL_mutex* mutex = SDL_CreateMutex();
    std::vector<char> debugBuf = std::vector<char>(kBufferSize);
    std::string productName = "Unknown";
    std::string productVersion = "Unknown";
    std::string productNameShort = "Unknown";
    std::string productDistributor = "Tyvo";
    uint16_t c2u[kC2USize] = {};
};

DebugState& State() {
    static DebugState* state = new DebugState;
    return *state;
}

// SDL mutexes are recursive: LogNow holds the lock while the flag getter takes it again.
class Lock {
public:
    Lock() { SDL_mutexP(State().mutex); }
    ~Lock() { SDL_mutexV(State().mutex); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

const char kFrameworkVersion[] = "1.312";

// The lines a stopping process still owes its log reach the file before it ends: at a
// normal exit (lines written later go straight to the file), at a failed assertion and at a
// fatal signal. Fast failure needs nothing more: its error block flushes the log.
void WriteHeldAtExit() {
    if (LogFile* log = State().logFile.load()) log->HoldNothing();
}

// "%10d: " and the text and a line break, formatted by hand: async-signal-safe.
size_t StampedLine(char* out, size_t size, unsigned ticks, const char* text) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + ticks % 10);
        ticks /= 10;
    } while (ticks != 0 && n < 10);
    size_t at = 0;
    for (int pad = 10 - n; pad > 0 && at < size; --pad) out[at++] = ' ';
    while (n > 0 && at < size) out[at++] = digits[--n];
    for (const char* p = ": "; *p != '\0' && at < size; ++p) out[at++] = *p;
    for (const char* p = text; *p != '\0' && at + 1 < size; ++p) out[at++] = *p;
    if (at < size) out[at++] = '\n';
    return at;
}

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction earlierAction[NSIG];
std::atomic<bool> handlersInstalled{false};

const char* FatalSignalText(int sig) {
    switch (sig) {
        case SIGSEGV: return "Stopped by signal SIGSEGV";
        case SIGBUS: return "Stopped by signal SIGBUS";
        case SIGFPE: return "Stopped by signal SIGFPE";
        case SIGILL: return "Stopped by signal SIGILL";
        case SIGABRT: return "Stopped by signal SIGABRT";
        default: return "Stopped by signal SIGQUIT";
    }
}

// Writes the log's held lines and a last line naming the signal, then leaves the signal to
// whoever handled it before (SDL's parachute, a sanitizer, or the default action).
void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (LogFile* log = State().logFile.load()) {
        char line[64];
        log->WriteNow(line, StampedLine(line, sizeof(line), SDL_GetTicks(), FatalSignalText(sig)));
    }
    sigaction(sig, &earlierAction[sig], nullptr);
    errno = savedErrno;
    // A fault comes back by itself when the faulting instruction runs again; a signal that
    // was sent (kill, raise, abort) must be sent again. It stays blocked until this returns.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

void InstallFatalSignalHandlers() {
    if (handlersInstalled.exchange(true)) return;
    for (int sig : kFatalSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        // A signal the process chose to ignore stays ignored.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        earlierAction[sig] = current;
        struct sigaction ours {};
        ours.sa_sigaction = OnFatalSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(sig, &ours, nullptr);
    }
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> here(4096);
    if (getcwd(here.data(), here.size()) == nullptr) return path;
    return std::string(here.data()) + "/" + path;
}

}  // namespace

Debug::Debug() { Init(std::string()); }

Debug::Debug(const std::string& name) { Init(name); }

Debug::Debug(const Debug& other) {
    Init(other._name);
    _pos = other._pos;
    _size = other._size;
    _shortName = other._shortName;
    _debugFlag = other._debugFlag;
    _logLevel = other._logLevel;
}

Debug& Debug::operator=(const Debug& other) {
    if (this != &other) {
        SetName(other._name);
        _pos = other._pos;
        _size = other._size;
        _shortName = other._shortName;
        _debugFlag = other._debugFlag;
        _logLevel = other._logLevel;
    }
    return *this;
}

void Debug::Init(const std::string& name) {
    DebugState& s = State();
    Lock lock;
    _verbose = s.useDebugVar;
    if (!s.doneCrashCheck) CheckAndSaveDebugFileIfPriorCrash();
    if (s.logFile == nullptr) {
        s.logFile = new LogFile(GetApplicationSupportFolder() + "debug.txt");
        s.logPath = AbsolutePath(s.logFile.load()->GetPath());
        static const bool exitHook = std::atexit(WriteHeldAtExit) == 0;
        (void)exitHook;
    }
    _name = name;
    _pos.clear();
    _size.clear();
    _id.clear();
    _shortName.clear();
    _sourceLine = 0;
    _forced = s.forceDebugOn.exchange(false) ? 1 : 0;
    int slot = s.nextLeakId < kLeakTableSize - 1 ? s.nextLeakId : 999;
    s.nextLeakId = slot + 1;
    _leakSlot = slot;
    if (slot >= static_cast<int>(s.leak.size())) s.leak.resize(slot + 1);
    s.leak[slot] = name.empty() ? "noname" : name;
    _id = std::to_string(slot);
    _logLevel = 0;
    _debugFlag = true;
}

Debug::~Debug() {
    Lock lock;
    State().leak[_leakSlot].clear();
}

std::string Debug::GetCopyright() {
    return "TyvoFramework game library - Copyright (c) Tyvo. All rights reserved.";
}

void Debug::SetName(const std::string& name) {
    _name = name;
    Lock lock;
    State().leak[_leakSlot] = name.empty() ? "noname" : name;
}

std::string Debug::GetFullName() const {
    if (!_shortName.empty()) return "(" + _shortName + ")";
    return "(" + _name + ":" + _pos + ":" + _size + ":" + _id + ")";
}

void Debug::SetLogLevel(int level) {
    Lock lock;
    _logLevel = level;
}

int Debug::GetLogLevel() const {
    Lock lock;
    return _logLevel;
}

void Debug::SetDebugFlag(bool on) {
    Lock lock;
    _debugFlag = on;
}

bool Debug::GetDebugFlag() const {
    Lock lock;
    return _debugFlag;
}

bool Debug::DebugOn(bool force) {
    Lock lock;
    _debugFlag = true;
    if (force) State().debugActive = true;
    return State().debugActive;
}

bool Debug::DebugOff(bool force) {
    Lock lock;
    _debugFlag = false;
    if (force) State().debugActive = false;
    return State().debugActive;
}

bool Debug::OkToLog() const {
    Lock lock;
    return State().debugActive && _debugFlag && State().logFile != nullptr;
}

bool Debug::ShowFastFailure(bool on) { return State().showFastFailure.exchange(on); }

void Debug::ForceDebugOn() { State().forceDebugOn = true; }

void Debug::UseDebugVar(bool on) { State().useDebugVar = on; }

void Debug::DebugVar2(int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    DebugVarList(code, format, args);
    va_end(args);
}

void Debug::DebugVarList(int code, const char* format, va_list args) {
    DebugState& s = State();
    if (!_forced) {
        // Filtered calls cost a few flag reads: nothing is formatted or allocated.
        if (code > 0 && code >= GetLogLevel()) return;
        if (!s.debugActive || !GetDebugFlag() || s.logFile == nullptr) return;
    }
    if (format == nullptr) format = "";
    Lock lock;
    if (s.logFile == nullptr) return;
    char* buf = s.debugBuf.data();
    int used = 0;
    if (code < 0 && _sourceLine != 0) {
        used = std::snprintf(buf, kBufferSize,
                             "\n\n----> Code: %d   File: %s   Line: %d\n\n***Error***      ", code,
                             _sourceFile.c_str(), _sourceLine);
        if (used < 0) used = 0;
        if (used >= kBufferSize) used = kBufferSize - 1;
        _sourceLine = 0;
    }
    // Over-long messages are cut to the buffer, never written past it.
    if (std::vsnprintf(buf + used, kBufferSize - used, format, args) < 0) buf[used] = '\0';
    WriteLine(code, buf);
}

void Debug::WriteLine(int code, const char* message) {
    DebugState& s = State();
    std::string text = GetFullName();
    text += ": ";
    text += message;
    if (code < 0) {
        LogFile* log = s.logFile.load();
        log->ErrLine(code, text);
        // Whoever watches the terminal (fast failure in particular) learns where to look.
        if (log->GetState() == File::kOpen)
            std::fprintf(stderr, "%s: error logged in %s\n", GetProcessName().c_str(), s.logPath.c_str());
        else
            std::fprintf(stderr, "%s: error not logged, %s cannot be written\n", GetProcessName().c_str(),
                         s.logPath.c_str());
        std::fflush(stderr);
        if (s.showFastFailure) {
            std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", "framework/src/Debug", 402u,
                         "\"Captain - We have a Problem in DEBUG.TXT For You\" == \"Check It Out.\"");
            std::fflush(stderr);
            _exit(EXIT_FAILURE);
        }
    } else {
        s.logFile.load()->OutLine(text);
    }
}

void Debug::FailedAssertion(const char* file, unsigned line, const char* expression) {
    // The build may hand over an absolute or a build-relative path: the report names the
    // source from the project's "framework/" folder on, wherever the project was built.
    const char* shown = file != nullptr ? file : "";
    for (const char* p = std::strstr(shown, "framework/"); p != nullptr; p = std::strstr(p + 1, "framework/"))
        if (p == file || p[-1] == '/') shown = p;
    char report[1024];
    std::snprintf(report, sizeof(report), "%s:%u: failed assertion `%s'", shown, line,
                  expression != nullptr ? expression : "");
    std::fprintf(stderr, "%s\n", report);
    std::fflush(stderr);
    // The lines logged before the stop, and the report itself, reach the log. Without the
    // lock: the assertion may fail on a thread that waits for it, or in the logging itself.
    if (LogFile* log = State().logFile.load()) {
        char stamped[1100];
        log->WriteNow(stamped, StampedLine(stamped, sizeof(stamped), SDL_GetTicks(), report));
    }
    std::abort();
}

int Debug::DebugSet(const char* file, int line) {
    _sourceFile = file ? file : "";
    _sourceLine = line;
    return line;
}

void Debug::LogNow(const std::string& text) {
    DebugState& s = State();
    Lock lock;
    if (!s.debugActive || !GetDebugFlag() || s.logFile == nullptr) return;
    s.logFile.load()->OutLine(GetFullName() + ": " + text);
}

void Debug::DebugOut(const std::string& text) { LogNow(text); }

void Debug::DebugOut(const std::string& label, const std::string& text) { LogNow(label + " " + text); }

void Debug::DebugOut(const std::string& label, int n) { LogNow(label + " " + std::to_string(n)); }

void Debug::DebugRaw(const std::string& text) {
    DebugState& s = State();
    Lock lock;
    if (s.logFile) s.logFile.load()->OutLine(text);
}

void Debug::DebugRect(int code, const std::string& label, const Rectangle& rect) {
    if (!_verbose) return;
    // The label is data, never a format.
    DebugVar2(code, "%s - %d, %d, %d, %d", label.c_str(), rect.x, rect.y, rect.w, rect.h);
}

void Debug::DebugVerbose(int code, const char* format, ...) {
    if (!_verbose) return;
    va_list args;
    va_start(args, format);
    DebugVar2(code, format, args);
    va_end(args);
}

void Debug::DebugInit() {
    // Installed here, after the application has started SDL: SDL puts its parachute only on
    // signals nobody handles yet, and ours hands the signal on to it.
    InstallFatalSignalHandlers();
    DebugRaw("--------------------------------------------------");
    DebugRaw(GetCopyright());
    DebugRaw("Framework version: " + GetFrameworkVersion());
    DebugRaw(GetProductName() + " Version: " + GetProductVersion() + " (" + GetProductDistributor() + ")");
    DebugRaw("-------------------------------------------------");
}

void Debug::DebugCatch(const std::string& text) {
    Debug reporter;
    reporter.DebugVar2(DEBUG_CATCH, "%s", text.c_str());
}

void Debug::DebugFlush() {
    Lock lock;
    if (State().logFile) State().logFile.load()->Flush();
}

void Debug::CloseDebugFile() {
    DebugState& s = State();
    {
        Debug reporter;
        int count = 0;
        int end = s.nextLeakId - 1;
        for (int slot = 4; slot < end; ++slot) {
            std::string name;
            {
                Lock lock;
                if (slot < static_cast<int>(s.leak.size())) name = s.leak[slot];
            }
            if (name.empty()) continue;
            ++count;
            reporter.DebugVar2(DEBUG_INFO, "Object Not Cleaned UP: %d-%s, ", slot, name.c_str());
        }
        if (count > 0)
            reporter.DebugVar2(DEBUG_INFO, "You Left %d objects not cleaned up - out of %d objects used", count,
                               s.nextLeakId - 3);
        else
            reporter.DebugVar2(DEBUG_INFO, "Total objects used - %d", s.nextLeakId - 3);
        {
            Lock lock;
            delete s.logFile.exchange(nullptr);
        }
        File::Delete((GetApplicationSupportFolder() + "YesSaveCrash.txt").c_str());
    }
}

namespace {

std::string ReadProductString(std::string DebugState::*field) {
    Lock lock;
    return State().*field;
}

void StoreProductString(std::string DebugState::*field, const std::string& value) {
    Lock lock;
    State().*field = value;
}

}  // namespace

std::string Debug::GetProductName() { return ReadProductString(&DebugState::productName); }
std::string Debug::GetProductVersion() { return ReadProductString(&DebugState::productVersion); }
std::string Debug::GetProductNameShort() { return ReadProductString(&DebugState::productNameShort); }
std::string Debug::GetProductDistributor() { return ReadProductString(&DebugState::productDistributor); }
void Debug::SetProductName(const std::string& v) { StoreProductString(&DebugState::productName, v); }
void Debug::SetProductVersion(const std::string& v) { StoreProductString(&DebugState::productVersion, v); }
void Debug::SetProductNameShort(const std::string& v) { StoreProductString(&DebugState::productNameShort, v); }
void Debug::SetProductDistributor(const std::string& v) { StoreProductString(&DebugState::productDistributor, v); }
std::string Debug::GetFrameworkVersion() { return kFrameworkVersion; }

void Debug::CheckAndSaveDebugFileIfPriorCrash() {
    DebugState& s = State();
    Lock lock;
    s.doneCrashCheck = true;
    std::string support = GetApplicationSupportFolder();
    if (FileExists(support + "crash.txt")) {
        std::string target;
        if (FileExists(support + "YesSaveCrash.txt")) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char name[64];
            std::snprintf(name, sizeof(name), "crash_%02d_%02d_%02d_%02d%02d.txt", local.tm_mon + 1, local.tm_mday,
                          local.tm_year + 1900, local.tm_hour, local.tm_min);
            target = name;
        } else {
            target = "LastCrash.txt";
        }
        std::rename((support + "debug.txt").c_str(), (support + target).c_str());
    }
    WriteSemaphoreFile(support + "crash.txt");
}

void Debug::SaveCrashCheck(int on) {
    std::string marker = GetApplicationSupportFolder() + "YesSaveCrash.txt";
    bool exists = FileExists(marker);
    if (on != 0 && !exists)
        WriteSemaphoreFile(marker);
    else if (on == 0 && exists)
        File::Delete(marker.c_str());
}

bool Debug::FileExists(const std::string& path) { return File::Exists(path); }

void Debug::WriteSemaphoreFile(const std::string& path) {
    File f(path);
    if (f.OpenW()) f.Write("1", 1);
}

uint16_t* Debug::C2U(const char* text) {
    if (text == nullptr) return nullptr;
    uint16_t* out = State().c2u;
    int i = 0;
    for (; text[i] != '\0' && i < kC2USize - 1; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
    return out;
}

const char* Debug::C2W(const char* text) {
    if (text == nullptr) return nullptr;
    _work2 = text;
    return _work2.c_str();
}

const char* Debug::W2C(const char* text) {
    if (text == nullptr) return nullptr;
    _work = text;
    return _work.c_str();
}

std::string Debug::GetLeakName(int slot) {
    if (slot < 0 || slot >= kLeakTableSize) return std::string();
    Lock lock;
    const std::vector<std::string>& leak = State().leak;
    return slot < static_cast<int>(leak.size()) ? leak[slot] : std::string();
}
