// The screen an oracle watches: one screen (primary or nested) while it lives, or the
// application's primary screen, whichever it is at each look.
#pragma once

#include "foundation/Lifeline.h"

class AnimationManager;
class Framework;

namespace tyvo::test {

class WatchedScreen {
public:
    // One screen while it lives.
    explicit WatchedScreen(AnimationManager* screen);
    // The application's primary screen.
    explicit WatchedScreen(Framework* app);

    // The screen now; null once a single screen was deleted or while the application has none.
    AnimationManager* Get() const;
    // The application, when one was given.
    Framework* App() const { return _app; }

private:
    Framework* _app = nullptr;
    AnimationManager* _screen = nullptr;
    Lifeline::Watch _screenAlive;
};

}  // namespace tyvo::test
