/*
 * Looks the screen up on every call, through the application or a lifeline-guarded pointer.
 */
#include "support/WatchedScreen.h"

#include "app/Framework.h"
#include "stage/AnimationManager.h"

namespace tyvo::test {

WatchedScreen::WatchedScreen(AnimationManager* screen) : _screen(screen) {
    // With a null screen, Get() answers null whatever the unset watch says.
    if (screen != nullptr) _screenAlive = screen->Watched();
}

WatchedScreen::WatchedScreen(Framework* app) : _app(app) {}

AnimationManager* WatchedScreen::Get() const {
    if (_app != nullptr) return _app->primaryManager;
    // The pointer may dangle, so the watch is asked first.
    return _screenAlive.Alive() ? _screen : nullptr;
}

}  // namespace tyvo::test
