#include "app/LoadingThread.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "media/ImageResources.h"

#include <SDL.h>

namespace {

// A game's loading hook, the last step of the thread's work: nothing may be watched off the
// main thread, so its answer goes through a local.
template <class Hook>
int LoadLast(Hook&& hook) {
    int loaded = 0;
    CallOutLast([&] { loaded = hook(); });
    return loaded;
}

}  // namespace

LoadingThread::LoadingThread(Framework* app, int type, bool startNow, std::string firstSection,
                             std::string secondSection)
    : Thread(app), _type(type), _started(startNow) {
    SetName("LoadingThread");
    if (type == LOADING_THREAD_IMAGES) {
        _firstSection = std::move(firstSection);
        _secondSection = std::move(secondSection);
    }
    Start();
}

LoadingThread::~LoadingThread() {
    _cancelled.store(true);
    // Joined here, while the body may still use this object's members.
    WaitForThread();
}

int LoadingThread::OnExecute() {
    while (!_started.load() && !_cancelled.load()) SDL_Delay(20);
    const int result = _cancelled.load() ? 0 : Load();
    SetReturnValue(result);
    Stop();
    return result;
}

int LoadingThread::Load() {
    Framework* app = dynamic_cast<Framework*>(GetParent());
    if (_type == LOADING_THREAD_MENU) return app != nullptr ? LoadLast([app] { return app->LoadMenuResources(true); }) : 0;
    if (_type == LOADING_THREAD_GAME) return app != nullptr ? LoadLast([app] { return app->LoadGameResources(true); }) : 0;
    if (_type == LOADING_THREAD_IMAGES) {
        ImageResources::Load(_firstSection);
        if (!_secondSection.empty()) ImageResources::Load(_secondSection);
        return 1;
    }
    if (_type >= LOADING_THREAD_OTHER) return app != nullptr ? LoadLast([app, type = _type] { return app->LoadOtherResources(type, true); }) : 0;
    return 0;
}

void LoadingThread::StartLoading() { _started.store(true); }

bool LoadingThread::WasStarted() { return _started.load(); }
