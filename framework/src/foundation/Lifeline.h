// A mark of an object's life that can be watched from outside it. The stage calls out to
// the game from the middle of its work (a click reaches a button listener, a cue reaches a
// script), and the game may delete the object doing that work, or the object that holds
// it, from inside the call: a screen ending its level deletes the cast, a dialog listener
// deletes the dialog. Code that calls out watches the objects it still means to use and,
// when a watch reports the object gone on return, stops without touching it again.
//
// The shared mark is made on the first watch. Its counts are atomic: a loading thread
// builds objects (and so watches them) while the main thread watches its own, and a
// watch taken or let go on either thread keeps the mark's count true. A watch says only
// whether the object still lives; it does not make touching an object of the main thread
// from another thread safe. A watch costs one atomic step each way, and checking one a
// plain read: the frame's walks over every sprite take none (see KeptSlots::Walk), and a
// sprite is watched only across a step that has work to do.
//
// A dying mark also clears the plain pointer members that point at its object, and the
// copies the walks under way hold of it, those of the thread it dies on (see KeptSlots):
// the members a game reads as ordinary pointers then read null, not a freed address.
#pragma once

#include <atomic>

class Lifeline {
    struct Mark {
        std::atomic<bool> alive{true};
        // The watches, and one more for the object while it lives: whoever lets go last
        // deletes the mark.
        std::atomic<unsigned> holders{1};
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
        bool Alive() const { return _mark != nullptr && _mark->alive.load(std::memory_order_acquire); }
        // Watched something that has been deleted since.
        bool Gone() const { return _mark != nullptr && !_mark->alive.load(std::memory_order_acquire); }
        bool Empty() const { return _mark == nullptr; }

    private:
        friend class Lifeline;
        explicit Watch(Mark* mark) : _mark(mark) { Hold(); }
        void Hold() {
            if (_mark != nullptr) _mark->holders.fetch_add(1, std::memory_order_relaxed);
        }
        void Release() {
            if (_mark != nullptr && _mark->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete _mark;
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
        Mark* mark = _mark.load(std::memory_order_acquire);
        if (mark == nullptr) mark = MakeMark();
        return Watch(mark);
    }

private:
    // The first watch makes the mark; of two made at once on two threads, one is kept.
    Mark* MakeMark() const;

    // Shared with the watches.
    mutable std::atomic<Mark*> _mark{nullptr};
};
