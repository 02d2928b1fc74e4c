#include "foundation/LogFile.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int OpenForAppending(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// write(2) of the whole range, across interruptions and partial writes; false when the
// file takes no more (the rest is dropped, as a log line that cannot be written is).
bool WriteAll(int fd, const char* data, size_t length) noexcept {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

LogFile::LogFile(std::string path) : File(std::move(path)), _held(new char[kHeldSize]) {
    OpenW();
    Close();
    OpenA();
    if (GetState() == kOpen) _fd = OpenForAppending(GetPath());
}

LogFile::~LogFile() {
    Close();
    if (_fd >= 0) close(_fd);
}

void LogFile::WriteTime() {
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%10d: ", static_cast<int>(SDL_GetTicks()));
    Write(std::string(stamp), -1);
}

void LogFile::OutLine(std::string text) {
    WriteTime();
    Write(std::move(text), -1);
    Write(std::string("\n"), -1);
}

void LogFile::ErrLine(int code, std::string text) {
    if (code == -2)
        Write(std::string("***CATCH-ERROR******CATCH-ERROR******CATCH-ERROR******CATCH-ERROR******CATCH-ERROR***\n"), -1);
    Write(std::string("***ERROR******\n"), -1);
    Write(std::string("***ERROR***"), -1);
    WriteTime();
    Write(std::move(text), -1);
    Write(std::string("\n"), -1);
    Write(std::string("***ERROR******\n"), -1);
    Flush();
}

int LogFile::Write(const char* data, int length) {
    if (_fd < 0 || data == nullptr || length <= 0) return 0;
    const size_t n = static_cast<size_t>(length);
    if (_used.load() + n > kHeldSize) WriteOut();
    if (n > kHeldSize) return WriteAll(_fd, data, n) ? 1 : 0;
    const size_t used = _used.load();
    std::memcpy(_held.get() + used, data, n);
    // Published only once copied: a stop meanwhile writes the lines before this one.
    _used.store(used + n);
    if (_holdNothing.load()) WriteOut();
    return 1;
}

void LogFile::WriteOut() noexcept {
    if (_fd < 0) return;
    const size_t used = _used.load();
    const size_t done = _done.load();
    if (done < used) WriteAll(_fd, _held.get() + done, used - done);
    // In this order, so that a stop in between never writes the same bytes twice.
    _done.store(used);
    _used.store(0);
    _done.store(0);
}

bool LogFile::Flush() {
    WriteOut();
    const bool reopened = File::Flush();
    // The file at the path now, should it have been moved or removed meanwhile.
    if (_fd >= 0 && reopened) {
        const int fresh = OpenForAppending(GetPath());
        if (fresh >= 0) {
            dup3(fresh, _fd, O_CLOEXEC);
            close(fresh);
        }
    }
    return reopened;
}

void LogFile::Close() {
    WriteOut();
    File::Close();
}

void LogFile::WriteHeld() noexcept {
    if (_fd < 0) return;
    const size_t used = _used.load();
    size_t done = _done.load();
    if (done >= used) return;
    // Claimed before writing: a second stop (a signal during an assertion's report) finds
    // nothing left to write.
    if (!_done.compare_exchange_strong(done, used)) return;
    WriteAll(_fd, _held.get() + done, used - done);
}

void LogFile::WriteNow(const char* data, size_t length) noexcept {
    WriteHeld();
    if (_fd >= 0 && data != nullptr) WriteAll(_fd, data, length);
}

void LogFile::HoldNothing() noexcept {
    _holdNothing.store(true);
    WriteHeld();
}
