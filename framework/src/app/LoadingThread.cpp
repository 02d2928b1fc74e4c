#include "app/LoadingThread.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "media/ImageResources.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// The loading threads alive, made and deleted on whichever thread (a hook may make one).
std::mutex& RegistryLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::vector<LoadingThread*>& Registry() {
    static std::vector<LoadingThread*>* threads = new std::vector<LoadingThread*>;
    return *threads;
}
// Told whenever FinishAll lets go of a thread, so a deletion waiting for it goes on.
std::condition_variable& Released() {
    static std::condition_variable* released = new std::condition_variable;
    return *released;
}
std::uint64_t lastSerial = 0;  // guarded by RegistryLock()

// A game's loading hook, the last step of the thread's work, made on the loading thread:
// nothing of the main thread's can be watched there, so the step keeps nothing, and
// nothing of the thread is touched after it.
constexpr StepRule kLoadStep{"a loading hook deleted what it loads for",
                             "load only; end the game later, from the shell's own hooks"};

}  // namespace

LoadingThread::LoadingThread(Framework* app, int type, bool startNow, std::string firstSection,
                             std::string secondSection)
    : Thread(app), _type(type), _started(startNow) {
    SetName("LoadingThread");
    if (type == LOADING_THREAD_IMAGES) {
        _firstSection = std::move(firstSection);
        _secondSection = std::move(secondSection);
    }
    {
        const std::lock_guard<std::mutex> hold(RegistryLock());
        _serial = ++lastSerial;
        Registry().push_back(this);
    }
    Start();
}

LoadingThread::~LoadingThread() {
    _cancelled.store(true);
    {
        // Out of the registry first, so no FinishAll picks it up again; then wait for one
        // that holds it already (it may be waiting on this very body) to let go.
        std::unique_lock<std::mutex> hold(RegistryLock());
        std::vector<LoadingThread*>& all = Registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        Released().wait(hold, [this] { return _pins == 0; });
    }
    // Joined here, while the body may still use this object's members.
    WaitForThread();
}

int LoadingThread::OnExecute() {
    while (!_started.load() && !_cancelled.load()) SDL_Delay(20);
    int waiting = kWaiting;
    const bool load = !_cancelled.load() && _stage.compare_exchange_strong(waiting, kInHook);
    const int result = load ? Load() : 0;
    _stage.store(kEnded);
    SetReturnValue(result);
    Stop();
    return result;
}

bool LoadingThread::InLoadingHook() const { return _type != LOADING_THREAD_IMAGES && _stage.load() == kInHook; }

bool LoadingThread::CancelBeforeHook() {
    _cancelled.store(true);
    int waiting = kWaiting;
    return _stage.compare_exchange_strong(waiting, kEnded) || waiting == kEnded;
}

void LoadingThread::FinishAll() { FinishOfType(0); }

void LoadingThread::FinishImageLoads() { FinishOfType(LOADING_THREAD_IMAGES); }

void LoadingThread::FinishOfType(int type) {
    // A loading hook may make, wait on and delete threads of its own on its worker while
    // this waits, so no copy of the registry stays true. One thread at a time is taken
    // from the registry itself, in the order they were made (those made meanwhile come
    // later), and pinned: its deletion waits until it is let go again.
    std::uint64_t done = 0;
    for (;;) {
        LoadingThread* thread = nullptr;
        {
            const std::lock_guard<std::mutex> hold(RegistryLock());
            for (LoadingThread* candidate : Registry())
                if (candidate->_serial > done && (type == 0 || candidate->_type == type) &&
                    (thread == nullptr || candidate->_serial < thread->_serial))
                    thread = candidate;
            if (thread == nullptr) return;
            done = thread->_serial;
            ++thread->_pins;
        }
        // Nothing released later would be loaded for anyone: the run is ending.
        if (!thread->WasStarted()) thread->CancelBeforeHook();
        thread->WaitForThread();
        {
            const std::lock_guard<std::mutex> hold(RegistryLock());
            --thread->_pins;
        }
        Released().notify_all();
    }
}

bool LoadingThread::HookRunningFor(const Framework* app) {
    const std::lock_guard<std::mutex> hold(RegistryLock());
    for (LoadingThread* thread : Registry())
        if (thread->GetParent() == app && thread->InLoadingHook()) return true;
    return false;
}

int LoadingThread::Load() {
    Framework* app = dynamic_cast<Framework*>(GetParent());
    if (_type == LOADING_THREAD_MENU)
        return app != nullptr ? CallOutStep([app] { return app->LoadMenuResources(true); }, kLoadStep) : 0;
    if (_type == LOADING_THREAD_GAME)
        return app != nullptr ? CallOutStep([app] { return app->LoadGameResources(true); }, kLoadStep) : 0;
    if (_type == LOADING_THREAD_IMAGES) {
        ImageResources::Load(_firstSection);
        if (!_secondSection.empty()) ImageResources::Load(_secondSection);
        return 1;
    }
    if (_type >= LOADING_THREAD_OTHER)
        return app != nullptr
                   ? CallOutStep([app, type = _type] { return app->LoadOtherResources(type, true); }, kLoadStep)
                   : 0;
    return 0;
}

void LoadingThread::StartLoading() { _started.store(true); }

bool LoadingThread::WasStarted() { return _started.load(); }
