#include "foundation/Thread.h"

#include "foundation/CallOut.h"
#include "foundation/KeptSlots.h"

namespace {

// The thread object whose body runs on this thread, if any.
thread_local Thread* t_running = nullptr;

// The steps a thread object hears of: its owner deletes it, never its own hooks.
constexpr StepRule kOwnerDeletes(const char* deleted) {
    return {deleted, "let the owner delete the thread once it has stopped"};
}

}  // namespace

Thread::Thread()
    : _thread(nullptr), _threadID(0), _paused(false), _running(false), _returnValue(0) {
}

Thread::Thread(MessageHandler* parent)
    : MessageHandler(parent), _thread(nullptr), _threadID(0), _paused(false), _running(false),
      _returnValue(0) {
}

Thread::~Thread() {
    if (_running.load()) {
        _running.store(false);
        Thread::OnStop();
    }
    WaitForThread();
}

void Thread::OnStart() {
}

void Thread::OnStop() {
}

void Thread::OnPause() {
}

void Thread::OnResume() {
}

SDL_Thread* Thread::GetThread() {
    const std::lock_guard<std::mutex> hold(_handleLock);
    return _thread;
}

uint32_t Thread::GetThreadID() {
    return _threadID.load();
}

void Thread::WaitForThread() {
    // Called once running is false, so the body has ended or is about to.
    const std::lock_guard<std::mutex> hold(_handleLock);
    if (_thread != nullptr) {
        SDL_WaitThread(_thread, nullptr);
        _thread = nullptr;
        _threadID.store(0);
    }
}

void Thread::Start() {
    if (_running.load())
        return;
    // A body that has ended still has to be collected, or every restart would leave
    // an unjoined thread behind.
    WaitForThread();
    _running.store(true);
    _returnValue.store(0);
    // A subclass's start step, made before the worker exists.
    CallOutStep([&] { OnStart(); }, kOwnerDeletes("Thread::OnStart deleted its thread object"), this);
    // Taken here, on the starting thread, before the worker can name anything.
    _heir = KeptSlots::ThisThreadsBook();
    const std::lock_guard<std::mutex> hold(_handleLock);
    _thread = SDL_CreateThread(&Thread::ThreadRoutine, this);
    _threadID.store(_thread != nullptr ? SDL_GetThreadID(_thread) : 0);
}

void Thread::Stop() {
    // The body stops: the holders it built are its starter's before running reads false,
    // so an owner that sees it stopped may delete what their members point at.
    if (t_running == this) KeptSlots::PassOn();
    _running.store(false);
    CallOutStep([&] { OnStop(); }, kOwnerDeletes("Thread::OnStop deleted its thread object"), this);
}

void Thread::Pause() {
    _paused.store(true);
    CallOutStep([&] { OnPause(); }, kOwnerDeletes("Thread::OnPause deleted its thread object"), this);
}

void Thread::Resume() {
    _paused.store(false);
    CallOutStep([&] { OnResume(); }, kOwnerDeletes("Thread::OnResume deleted its thread object"), this);
}

bool Thread::IsPaused() {
    return _paused.load();
}

bool Thread::IsRunning() {
    return _running.load();
}

void Thread::Kill() {
    {
        const std::lock_guard<std::mutex> hold(_handleLock);
        if (_thread != nullptr) {
            SDL_KillThread(_thread);
            _thread = nullptr;
            _threadID.store(0);
            _returnValue.store(-1);
        }
    }
    Stop();
}

int Thread::GetReturnValue() {
    return _returnValue.load();
}

void Thread::SetReturnValue(int value) {
    _returnValue.store(value);
}

int Thread::OnExecute() {
    _returnValue.store(0);
    return 0;
}

int Thread::ThreadRoutine(void* self) {
    Thread* thread = static_cast<Thread*>(self);
    KeptSlots::SetHeir(thread->_heir);
    t_running = thread;
    // The body is the game's; it runs on the worker while the owner keeps the object.
    const int result = CallOutStep([&] { return thread->OnExecute(); },
                                   {"Thread::OnExecute deleted its own thread object",
                                    "return from OnExecute and let the owner delete the thread"},
                                   thread);
    // A body that ends by itself stops its object here, on the worker. The flag is read
    // directly: while the owner destroys the object its virtual table is changing.
    if (thread->_running.load())
        thread->Stop();
    return result;
}
