// The base of every listener interface. A listener is game code that the library holds
// a pointer to without owning it: a button's listener, a dialog's, a timer's. The game
// may delete a listener while it is still set (a screen that goes takes its listeners
// with it), so the base carries a mark of the listener's life, and every holder keeps
// its listener in a WatchedPtr: a listener deleted while set is simply not called again.
#pragma once

#include "foundation/Lifeline.h"

class Listener {
public:
    Listener() = default;
    // A copy is another listener, set nowhere yet.
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
    virtual ~Listener() = default;

    // Named apart from the Watched() of screens, casts and sprites, since a game object is
    // often one of those and a listener at once.
    Lifeline::Watch ListenerWatched() const { return _listenerLife.Watched(); }
    const Lifeline& ListenerLife() const { return _listenerLife; }

private:
    Lifeline _listenerLife;
};
