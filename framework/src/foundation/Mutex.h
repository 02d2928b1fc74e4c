// A mutex whose holding clang can follow: the data a lock guards is marked
// TYVO_GUARDED_BY(lock), and `scripts/dev callouts` reads the library with clang's
// thread-safety analysis, naming every read or write of that data made without the lock
// held (a dropped lock). A lock is held for a scope with Mutex::Hold; a function that returns
// with a lock taken, or gives back one its caller took (fork handlers), says so with
// TYVO_ACQUIRE or TYVO_RELEASE. The marks are clang's attributes; other compilers read none.
#pragma once

#include <mutex>

#if defined(__clang__)
#define TYVO_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define TYVO_THREAD_ATTRIBUTE(x)
#endif

#define TYVO_CAPABILITY(name) TYVO_THREAD_ATTRIBUTE(capability(name))
#define TYVO_SCOPED_CAPABILITY TYVO_THREAD_ATTRIBUTE(scoped_lockable)
#define TYVO_GUARDED_BY(lock) TYVO_THREAD_ATTRIBUTE(guarded_by(lock))
#define TYVO_ACQUIRE(...) TYVO_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define TYVO_RELEASE(...) TYVO_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

class TYVO_CAPABILITY("mutex") Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() TYVO_ACQUIRE() { _mutex.lock(); }
    void unlock() TYVO_RELEASE() { _mutex.unlock(); }

    // Holds the lock for its scope (std::lock_guard, which clang's analysis does not follow).
    class TYVO_SCOPED_CAPABILITY Hold {
    public:
        explicit Hold(Mutex& mutex) TYVO_ACQUIRE(mutex) : _held(mutex) { _held.lock(); }
        ~Hold() TYVO_RELEASE() { _held.unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Mutex& _held;
    };

private:
    std::mutex _mutex;
};
