// The debug log's file: timestamped lines and flushed error blocks.
//
// Lines wait in a buffer of the log's own until it fills, a flush, the close or the end of
// the process. The buffer is plain memory with a descriptor held open beside it, so that a
// stop the process cannot recover from (a failed assertion, a fatal signal) can still write
// what waits there with write(2) alone: no lock, no allocation, no stdio.
#pragma once

#include "foundation/File.h"

#include <atomic>
#include <cstddef>
#include <memory>

class LogFile : public File {
public:
    // Truncates (or creates) the file and leaves it open for appending.
    explicit LogFile(std::string path);
    ~LogFile() override;
    // The tick count as "%10d: ".
    void WriteTime();
    void OutLine(std::string text);
    // An error block (code -2 adds the catch banner), then a flush so it survives a crash.
    void ErrLine(int code, std::string text);

    // Appends to the buffer; what no longer fits first goes to the file.
    int Write(const char* data, int length) override;
    using File::Write;
    // Everything held reaches the file, which is then closed and reopened for appending.
    bool Flush() override;
    void Close() override;

    // Writes out what the buffer holds. Async-signal-safe: for the last moments of a
    // process that is being stopped, from any thread, without the logging lock.
    void WriteHeld() noexcept;
    // WriteHeld, then the given bytes straight to the file. Async-signal-safe.
    void WriteNow(const char* data, size_t length) noexcept;
    // From now on every line goes to the file as it is written: for the process's exit,
    // after which nothing would write the buffer out any more.
    void HoldNothing() noexcept;

    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    static constexpr size_t kHeldSize = 64 * 1024;
    // Writes [_done, _used) of the buffer to the descriptor.
    void WriteOut() noexcept;

    std::unique_ptr<char[]> _held;
    // Bytes in the buffer, and how many of them have reached the file. Written under the
    // logging lock; read by WriteHeld from anywhere.
    std::atomic<size_t> _used{0};
    std::atomic<size_t> _done{0};
    std::atomic<bool> _holdNothing{false};
    // Open for appending from construction to destruction, under the same number: a flush
    // puts the reopened file under it in one step, so a stop never meets it closed.
    int _fd = -1;
};
