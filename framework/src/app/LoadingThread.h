// Loads resources on a thread of its own while the main loop keeps painting the loading
// screen: the application's menu, game or other resources through its loading hooks, or
// one or two sections of the image index. The body waits until it is released (at once
// when made with startNow), does its work, keeps the result as the thread's return value
// and stops running; the owner polls IsRunning() and then reads GetReturnValue().
#pragma once

#include "foundation/Thread.h"

#include <atomic>
#include <cstdint>
#include <string>

class Framework;

// The kinds of work, given to the constructor. 100 and above are the game's own kinds,
// loaded by its LoadOtherResources; any other kind does nothing and gives 0.
enum LoadingThreadType {
    LOADING_THREAD_MENU = 1,    // LoadMenuResources(true): its result
    LOADING_THREAD_GAME = 2,    // LoadGameResources(true): its result
    LOADING_THREAD_IMAGES = 3,  // the first image-index section, then the second unless empty: 1
    LOADING_THREAD_OTHER = 100,
};

class LoadingThread : public Thread {
public:
    // Starts the thread at once; the sections are kept for the image kind only.
    LoadingThread(Framework* app, int type, bool startNow, std::string firstSection, std::string secondSection);
    // Waits for the body to end. A body never released is released without loading and
    // ends with 0, so deleting such a thread never hangs.
    ~LoadingThread() override;

    int OnExecute() override;
    // Releases the body.
    virtual void StartLoading();
    virtual bool WasStarted();

    // The body is inside a loading hook of the application or the shell (the image kind
    // runs none), where the game's own code may be running.
    bool InLoadingHook() const;
    // Keeps a body not yet in its hook from ever entering it (it then ends with 0). False
    // when it is in its hook already.
    bool CancelBeforeHook();
    // Every loading thread of the process ended and joined: a body not yet released is
    // cancelled, the others are waited for. Application::Execute calls it before the game
    // gets its objects back, so a game may delete its shell and application afterwards.
    // A loading hook may meanwhile make, wait on and delete loading threads of its own:
    // the ones it makes are finished too, and deleting one waits until this is done with it.
    static void FinishAll();
    // Finishes the threads loading pictures (library code only, no hook): they fill the
    // application's picture store, whatever their parent, and it goes with the application.
    static void FinishImageLoads();
    // Whether a loading thread made for app is inside a loading hook.
    static bool HookRunningFor(const Framework* app);

    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

private:
    int Load();
    // Finishes the registered threads of one kind (of every kind for 0), one at a time, in
    // the order made.
    static void FinishOfType(int type);

    int _type;
    std::string _firstSection;
    std::string _secondSection;
    // Written by the main thread, polled by the body.
    std::atomic<bool> _started;
    std::atomic<bool> _cancelled{false};
    // Waiting for the release, in the hook, or ended (loaded, or cancelled before the
    // hook); the body and a cancelling owner race for the first step with one exchange.
    enum Stage { kWaiting, kInHook, kEnded };
    std::atomic<int> _stage{kWaiting};
    // Guarded by the registry's lock: the order of making, and how many FinishAll walks
    // hold this thread now (its deletion waits for none).
    std::uint64_t _serial = 0;
    int _pins = 0;
};
