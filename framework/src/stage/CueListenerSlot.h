// A kept pointer to a CueListener that empties itself when the listener is deleted.
// Screens keep their fade and transition listeners in slots, and sprites their cue, fade,
// scale, rotation and animation-script listeners: a game may delete a listener before its
// cue comes (it switches to another script in the middle of a transition, or drops the
// object that watched a sprite), and the cue then goes nowhere instead of to freed memory.
//
// A slot reads like the plain pointer it replaces (compare, call through it, assign a
// listener to it). Main thread only.
#pragma once

class CueListener;

class CueListenerSlot {
public:
    CueListenerSlot() = default;
    explicit CueListenerSlot(CueListener* listener) { Set(listener); }
    CueListenerSlot(const CueListenerSlot& other) { Set(other._listener); }
    CueListenerSlot& operator=(const CueListenerSlot& other) {
        Set(other._listener);
        return *this;
    }
    CueListenerSlot& operator=(CueListener* listener) {
        Set(listener);
        return *this;
    }
    ~CueListenerSlot() { Set(nullptr); }

    void Set(CueListener* listener);
    CueListener* Get() const { return _listener; }
    operator CueListener*() const { return _listener; }
    CueListener* operator->() const { return _listener; }

private:
    friend class CueListener;
    CueListener* _listener = nullptr;
};
