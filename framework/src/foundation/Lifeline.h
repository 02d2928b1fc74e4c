// A mark of an object's life that can be watched from outside it. The stage calls out to
// the game from the middle of its work (a click reaches a button listener, a cue reaches a
// script), and the game may delete the object doing that work, or the object that holds
// it, from inside the call: a screen ending its level deletes the cast, a dialog listener
// deletes the dialog. Code that calls out watches the objects it still means to use and,
// when a watch has expired on return, stops without touching them again.
//
// Main thread only, like the stage itself.
#pragma once

#include <memory>

class Lifeline {
public:
    // What a caller keeps across a call out: expired once the object is gone.
    class Watch {
    public:
        Watch() = default;
        bool Alive() const { return !_token.expired(); }
        bool Gone() const { return _token.expired(); }

    private:
        friend class Lifeline;
        explicit Watch(const std::shared_ptr<char>& token) : _token(token) {}
        std::weak_ptr<char> _token;
    };

    Lifeline() = default;
    // A copy is a new object with a life of its own.
    Lifeline(const Lifeline&) {}
    Lifeline& operator=(const Lifeline&) { return *this; }
    ~Lifeline() = default;

    Watch Watched() const;

private:
    // Made on the first watch: objects nobody watched never pay for one.
    mutable std::shared_ptr<char> _token;
};
