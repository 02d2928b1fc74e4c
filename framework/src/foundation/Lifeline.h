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
//
// A mark also clears the plain pointers registered with it when its object dies (see
// KeptSlots): the members a game reads as ordinary pointers then read null, not a freed
// address.
#pragma once

#include <vector>

class Lifeline {
public:
    // Sets the pointer at slot to null if it still holds value. Typed by whoever
    // registers the slot, so that the comparison is made with the slot's own pointer type.
    using SlotClear = void (*)(void* slot, const void* value);

private:
    struct Slot {
        void* slot;
        const void* value;
        SlotClear clear;
    };
    struct Mark {
        bool alive = true;
        unsigned watches = 0;
        std::vector<Slot> slots;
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
        // While the object lives: at its death, clear(slot, value) runs. Nothing for a
        // watch of nothing or of a dead object.
        void ClearAtDeath(void* slot, const void* value, SlotClear clear) const;
        // Takes back a registration made with ClearAtDeath.
        void KeepAtDeath(const void* slot, const void* value) const;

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
