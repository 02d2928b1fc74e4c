#pragma once

#include "foundation/MessageHandler.h"

#include <SDL_thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

struct KeptSlotsBook;

// Runs a subclass's OnExecute on an SDL thread of its own. The body is expected to
// poll IsRunning() and IsPaused() and to return once running turns false; the flags
// and the return value are shared between the owner and the body, hence atomics.
//
// Holders of kept members that the body builds (see KeptSlots) pass to the thread that
// started it: when the body stops itself (Stop() on the worker, or the body's return),
// before IsRunning() turns false, so that once the owner sees it false its own deletions
// clear their members; when the owner calls Stop(), only once the worker has ended, so the
// owner waits for the thread before it deletes what those members point at.
class Thread : public MessageHandler {
public:
    Thread();
    explicit Thread(MessageHandler* parent);
    // Waits for the body to return. A subclass whose body uses its own members must
    // stop and wait in its own destructor, before those members are gone.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void OnStart();
    virtual void OnStop();
    virtual void OnPause();
    virtual void OnResume();
    virtual SDL_Thread* GetThread();
    virtual uint32_t GetThreadID();
    virtual void Start();
    virtual void Stop();
    virtual void Pause();
    virtual void Resume();
    virtual bool IsPaused();
    virtual bool IsRunning();
    // Ends the worker at once, without letting the body clean up. Unsafe: a body
    // killed while it logs leaves the log's lock held, and any later log line then
    // blocks for ever. Prefer Stop() and a body that polls IsRunning().
    virtual void Kill();
    virtual int GetReturnValue();
    virtual int OnExecute();

protected:
    // The body's way to report a result to its owner.
    void SetReturnValue(int value);
    // Waits for the worker to end and forgets it. A subclass whose body uses the
    // subclass's own members calls Stop() and then this in its destructor. Any thread
    // may wait, and two may wait at once (the owner deleting the object while the end of
    // the run waits for every loading thread): the second finds the handle gone once the
    // first has joined it, so the worker is joined exactly once.
    void WaitForThread();

private:
    static int ThreadRoutine(void* self);

    // Guards the handle: held across the join, so a second waiter sees the first's end.
    std::mutex _handleLock;
    SDL_Thread* _thread;
    std::atomic<uint32_t> _threadID;
    std::atomic<bool> _paused;
    std::atomic<bool> _running;
    std::atomic<int> _returnValue;
    // The starting thread's book of kept members, which takes the body's holders.
    std::shared_ptr<KeptSlotsBook> _heir;
};

