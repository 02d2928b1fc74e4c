// A mark of an object's life that can be watched from outside it. The stage calls out to
// the game from the middle of its work (a click reaches a button listener, a cue reaches a
// script), and the game may delete the object doing that work, or the object that holds
// it, from inside the call: a screen ending its level deletes the cast, a dialog listener
// deletes the dialog. Code that calls out watches the objects it still means to use and,
// when a watch reports the object gone on return, stops without touching it again.
//
// Every sprite is watched across its animation in every frame, so a watch is two plain
// counter steps (no atomics: like the stage, it is used on the main thread only) and the
// shared mark is made once, on the first watch.
#pragma once

class Lifeline {
    struct Mark {
        bool alive = true;
        unsigned watches = 0;
    };

public:
    // What a caller keeps across a call out.
    // An empty watch (default-made) watches nothing and reports nothing alive.
    class Watch {
    public:
        Watch() = default;
        Watch(const Watch& other) : _mark(other._mark) { Hold(); }
        Watch(Watch&& other) noexcept : _mark(other._mark) { other._mark = nullptr; }
        Watch& operator=(const Watch& other);
        Watch& operator=(Watch&& other) noexcept;
        ~Watch() { Release(); }
        bool Alive() const { return _mark != nullptr && _mark->alive; }
        // Watched something that has been deleted since.
        bool Gone() const { return _mark != nullptr && !_mark->alive; }
        bool Empty() const { return _mark == nullptr; }

    private:
        friend class Lifeline;
        explicit Watch(Mark* mark) : _mark(mark) { Hold(); }
        void Hold() {
            if (_mark != nullptr) ++_mark->watches;
        }
        void Release() {
            if (_mark != nullptr && --_mark->watches == 0 && !_mark->alive) delete _mark;
            _mark = nullptr;
        }
        Mark* _mark = nullptr;
    };

    Lifeline() = default;
    // A copy is a new object with a life of its own.
    Lifeline(const Lifeline&) {}
    Lifeline& operator=(const Lifeline&) { return *this; }
    ~Lifeline();

    Watch Watched() const {
        if (_mark == nullptr) _mark = new Mark;
        return Watch(_mark);
    }

private:
    // Shared with the watches; whoever lets go last deletes it.
    mutable Mark* _mark = nullptr;
};
