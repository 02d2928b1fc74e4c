// Writes the scrambled copies of pictures (path + "e", every byte of the plain file
// exclusive-or 0x01) away from the thread that loads them. A loading screen of a few
// thousand small pictures would otherwise wait on a file creation, a write and a rename
// per picture, which cost as much as decoding a small picture does.
//
// The image store owns one writer while it lives; any picture loaded meanwhile, through
// the store or not, hands its copy to it. Without a writer a copy is written at once.
// Each copy is written under a temporary name in the same folder and renamed onto its
// final name only once every byte is on disk, so a half-written copy is never read; a
// copy still queued when the game is killed is simply made again on the next run.
//
// Threads: Write may be called from any thread. The writer's own thread starts with the
// first queued copy, writes in batches, and sleeps without waking while nothing comes.
// A process forked while a writer lives keeps no writer thread: in the child, the writer
// stands aside (copies are written at once) and its destructor waits for nothing.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScrambledCopyWriter {
public:
    // Becomes the writer that pictures hand their copies to (the newest writer wins).
    ScrambledCopyWriter();
    // Stops taking copies, writes every copy still queued and ends its thread.
    ~ScrambledCopyWriter();

    // Writes the scrambled copy of path's plain bytes: queued when a writer lives, else
    // at once. Failures are logged as plain lines: a read-only data folder is normal.
    static void Write(const std::string& path, const Uint8* plain, size_t size);
    // Writes it at once, on the calling thread; false when it could not be written.
    static bool WriteNow(const std::string& path, const Uint8* plain, size_t size);

    // Returns once every copy queued so far is written (or has failed).
    void Drain();

    ScrambledCopyWriter(const ScrambledCopyWriter&) = delete;
    ScrambledCopyWriter& operator=(const ScrambledCopyWriter&) = delete;

private:
    struct Job {
        std::string path;
        std::unique_ptr<Uint8[]> plain;
        size_t size = 0;
    };

    // Queues a copy; false when this writer cannot take it (stopping, or a forked child's).
    bool Queue(const std::string& path, const Uint8* plain, size_t size);
    void Run();
    // In a child process made by fork(): the thread does not exist there.
    void StandAside();

    static void PrepareFork();
    static void ParentAfterFork();
    static void ChildAfterFork();

    std::mutex _mutex;
    std::condition_variable _wake;  // the thread: work came, or stop
    std::condition_variable _idle;  // Drain and fork: the queue ran dry, or the thread is up
    std::vector<Job> _queue;
    // The batch being written: a member, so that a process forked meanwhile still
    // reaches (and frees) it.
    std::vector<Job> _writing;
    size_t _queuedBytes = 0;
    bool _started = false;   // the thread has come through its start-up and runs Run
    bool _sleeping = false;  // the thread waits without a time limit
    bool _stop = false;
    bool _orphan = false;  // this writer's thread belongs to the parent process
    std::thread _thread;
};
