#include "media/ScrambledCopyWriter.h"

#include "foundation/Debug.h"
#include "foundation/Mutex.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace {

// How long the thread stays awake after a batch: while a screen loads, the next copies
// come within a few milliseconds, and a thread that waits on a timer needs no wake-up
// call (a system call) from every load.
const auto kLinger = std::chrono::milliseconds(4);
// Queued bytes past which a load wakes the thread at once, so a burst of large pictures
// does not pile up in memory.
const size_t kWakeBytes = 4u * 1024 * 1024;

// The live writers, newest last; the newest takes the copies. Pictures are loaded on
// loading threads too.
struct Registry {
    Mutex lock;
    std::vector<ScrambledCopyWriter*> live TYVO_GUARDED_BY(lock);
};

Registry& Writers() {
    static auto* writers = new Registry;
    return *writers;
}

}  // namespace

ScrambledCopyWriter::ScrambledCopyWriter() {
    static std::once_flag forkHooks;
    std::call_once(forkHooks, [] { pthread_atfork(PrepareFork, ParentAfterFork, ChildAfterFork); });
    Registry& writers = Writers();
    const Mutex::Hold registry(writers.lock);
    writers.live.push_back(this);
}

ScrambledCopyWriter::~ScrambledCopyWriter() {
    // The registry stays locked until the thread is gone: a thread's ending gives its
    // share of the heap back under the heap's own locks, and a fork meanwhile (which
    // waits for this lock) would hand the child those locks held.
    Registry& writers = Writers();
    const Mutex::Hold registry(writers.lock);
    writers.live.erase(std::remove(writers.live.begin(), writers.live.end(), this), writers.live.end());
    bool orphan;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        orphan = _orphan;
    }
    if (orphan) return;
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

void ScrambledCopyWriter::Write(const std::string& path, const Uint8* plain, size_t size) {
    {
        Registry& writers = Writers();
        const Mutex::Hold registry(writers.lock);
        if (!writers.live.empty() && writers.live.back()->Queue(path, plain, size)) return;
    }
    WriteNow(path, plain, size);
}

bool ScrambledCopyWriter::Queue(const std::string& path, const Uint8* plain, size_t size) {
    Job job;
    job.plain.reset(new (std::nothrow) Uint8[size > 0 ? size : 1]);
    if (job.plain == nullptr) return false;
    if (size > 0) std::memcpy(job.plain.get(), plain, size);
    job.size = size;
    job.path = path;
    bool wake;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stop || _orphan) return false;
        if (!_thread.joinable()) {
            try {
                _thread = std::thread(&ScrambledCopyWriter::Run, this);
            } catch (const std::system_error&) {
                return false;  // no thread to be had: the caller writes the copy itself
            }
        }
        _queue.push_back(std::move(job));
        _queuedBytes += size;
        wake = _sleeping || _queuedBytes >= kWakeBytes;
    }
    if (wake) _wake.notify_one();
    return true;
}

void ScrambledCopyWriter::Run() {
    std::unique_lock<std::mutex> lock(_mutex);
    _started = true;
    _idle.notify_all();  // a fork may be waiting for the thread to be up
    bool lingered = false;
    for (;;) {
        if (!_queue.empty()) {
            _writing.swap(_queue);
            _queuedBytes = 0;
            lock.unlock();
            for (const Job& job : _writing) WriteNow(job.path, job.plain.get(), job.size);
            lock.lock();
            _writing.clear();
            lingered = false;
            continue;
        }
        _idle.notify_all();
        if (_stop) return;
        if (!lingered) {
            lingered = true;
            _wake.wait_for(lock, kLinger);
        } else {
            _sleeping = true;
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            _sleeping = false;
        }
    }
}

void ScrambledCopyWriter::Drain() {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_orphan || !_thread.joinable()) return;
    _wake.notify_one();
    _idle.wait(lock, [this] { return _queue.empty() && _writing.empty(); });
}

bool ScrambledCopyWriter::WriteNow(const std::string& path, const Uint8* plain, size_t size) {
    static std::atomic<unsigned> serial{0};
    const std::string target = path + "e";
    const std::string temp = target + "." + std::to_string(getpid()) + "." + std::to_string(serial++) + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A plain line, not an error: a read-only data folder is a normal install, and an
        // error would end the program while fast failure is armed. The log object is made
        // only here: it takes the log's lock, which a process forked meanwhile would
        // inherit held.
        Debug log;
        log.DebugVar2(DEBUG_INFO, "Can't open encrypted image file %s", path.c_str());
        return false;
    }
    bool ok = true;
    unsigned char buf[65536];
    for (size_t done = 0; ok && done < size;) {
        const size_t n = std::min(sizeof(buf), size - done);
        for (size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(plain[done + i] ^ 0x01);
        for (size_t put = 0; put < n;) {
            const ssize_t w = write(fd, buf + put, n - put);
            if (w > 0) {
                put += static_cast<size_t>(w);
            } else if (w < 0 && errno == EINTR) {
                continue;
            } else {
                ok = false;
                break;
            }
        }
        done += n;
    }
    // There is no flush to disk: a copy that a crash cut short is caught when it fails
    // to decode, and then made again from the plain file.
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        Debug log;
        log.DebugVar2(DEBUG_INFO, "Can't write encrypted image file %s", path.c_str());
    }
    return ok;
}

// fork() copies the writers' memory but not their thread. Around it every writer's lock
// is held, so the child finds each writer's queue whole and its lock free; and each writer
// thread is first let come through its start-up (the runtime's own allocations) and finish
// the batch it is writing, so that at the fork it waits on its lock or its condition and
// holds nothing else (such as the heap's locks) the child needs. A writer on its way out
// holds the registry until its thread is gone (see the destructor). The registry's lock is
// taken before the fork and given back after it, in each process.
void ScrambledCopyWriter::PrepareFork() TYVO_ACQUIRE(Writers().lock) {
    Writers().lock.lock();
    for (ScrambledCopyWriter* w : Writers().live) {
        std::unique_lock<std::mutex> lock(w->_mutex);
        if (!w->_orphan) {
            w->_idle.wait(lock, [w] { return w->_writing.empty() && (w->_started || !w->_thread.joinable()); });
        }
        lock.release();
    }
}

void ScrambledCopyWriter::ParentAfterFork() TYVO_RELEASE(Writers().lock) {
    for (ScrambledCopyWriter* w : Writers().live) w->_mutex.unlock();
    Writers().lock.unlock();
}

void ScrambledCopyWriter::ChildAfterFork() TYVO_RELEASE(Writers().lock) {
    for (ScrambledCopyWriter* w : Writers().live) {
        w->StandAside();
        w->_mutex.unlock();
    }
    Writers().lock.unlock();
}

void ScrambledCopyWriter::StandAside() {
    // The parent's thread writes what is queued; the child drops its copy of the queue.
    // The condition variables may still count the parent's thread as a waiter, and
    // destroying such a one waits for that waiter for ever: the child makes them afresh
    // over the old ones, which are simply left behind (they own no memory).
    new (&_wake) std::condition_variable();
    new (&_idle) std::condition_variable();
    _orphan = true;
    _sleeping = false;
    _queue.clear();
    _writing.clear();
    _queuedBytes = 0;
    if (_thread.joinable()) _thread.detach();
}
