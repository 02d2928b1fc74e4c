// The plain pointer members a class keeps to objects it does not solely own: the sprites,
// dialogs and casts of the shell, the application's cursor and script, a sprite's
// listeners. A game reads and writes these members as the ordinary pointers they are
// (stores its own objects in them, compares them, casts them, deletes what they point
// to), so the safety cannot live in their type, nor in the code that reads them. It
// lives here: the holder names its kept members once, when it is built, and from then on
// the death of any object (its Lifeline) sets every named member still pointing at it to
// null, whoever stored the pointer and whoever deletes the object (on the member's
// thread: see Threads below). A member pointed elsewhere meanwhile is left alone.
//
// The holder owns one KeptSlots, declared after the members it names so that it lets go
// of them before they are destroyed, and names them in its constructor (where their
// types are complete):
//
//     Cast* _gameCast = nullptr;
//     std::list<CastMember*> _newsTexts;
//     KeptSlots _kept;                        // in the header, last
//     _kept.Add(_gameCast, _newsTexts);       // in the constructor, before either is set
//
// A member is a pointer, an array of pointers, or a container of pointers (list, vector);
// in a container, the element pointing at an object that dies reads null and keeps its
// place. The pointed-to type must carry a life mark (see LifeOf).
//
// Deaths are rare next to frames: a death looks at every named member of its thread's
// living holders, kept in one list for each thread (a read and a compare each, a call only
// where the member points at the dying object), and reading a member costs nothing.
//
// Threads. A member is the thread's that named it (the thread that built its holder): it
// is written there, unlocked, and only a death on that thread reads it and clears it. A
// loading thread dropping a sheet it just made looks at its own holders alone (usually
// none), never at a button's listener the main thread is setting meanwhile. So an object
// that a named member may point at is deleted on the member's thread: the rule the library
// keeps anyway, since the main thread's objects are not a loading thread's to touch.
// A holder built on one thread and used on another passes over when the first thread ends:
// - on a Thread (a loading hook filling members of its own), to the thread that started
//   it, as the body stops running: when the body stops itself (Stop() on the worker, or
//   its return) before IsRunning() turns false, so the owner that sees it stopped may
//   delete what the members point at; when the owner stops it, once the worker has ended
//   (wait for the thread before deleting what they point at); a starter ended meanwhile
//   passes them on to its own starter;
// - on a thread made otherwise (and the main thread at the program's exit), to every
//   thread, when the thread exits (join it first): any thread's death then clears them,
//   so delete what they point at on one thread at a time, as with a single thread.
// All of a holder's members are the thread's that named the first of them.
#pragma once

#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

// One thread's named members (see KeptSlots.cpp).
struct KeptSlotsBook;

class KeptSlots {
public:
    KeptSlots() = default;
    // Where the pointed-to types are complete in the holder's header.
    template <class... Members>
    explicit KeptSlots(Members&... members) {
        Add(members...);
    }
    KeptSlots(const KeptSlots&) = delete;
    KeptSlots& operator=(const KeptSlots&) = delete;
    // Lets go of every member: objects that die later leave them alone.
    ~KeptSlots();

    // Names members, in the holder's constructor where the header knows their types only
    // by name. A member named twice is named once.
    template <class... Members>
    void Add(Members&... members) {
        (AddOne(members), ...);
    }

    // Run by every Lifeline as it dies: each named member pointing at its object reads
    // null from here on, and so does each element of a walk's copy (see Walk).
    static void ClearHolding(const Lifeline* dying);

    struct WalkBase;
    // Nulls the walk's elements pointing at the dying object; typed for each walk.
    using WalkClear = void (*)(WalkBase& walk, const Lifeline* dying);
    struct WalkBase {
        WalkBase* outer = nullptr;
        WalkClear clear = nullptr;
        const Lifeline* owner = nullptr;
        bool ownerGone = false;
    };
    // A walk's own copy of a list, kept for the walk's length: an element whose object
    // dies meanwhile reads null in it, and the death of the list's owner is noted. Taking
    // the copy costs nothing per element, so a walk made every frame over every sprite
    // stays as cheap as a plain loop. Walks nest (a step may walk another list), and each
    // is kept on the thread it runs on, where its elements are deleted.
    template <class T>
    class Walk : private WalkBase {
    public:
        Walk(const Lifeline* ownerLife, std::vector<T*>& copy) : _copy(copy) {
            owner = ownerLife;
            clear = &ClearWalk;
            Enter(*this);
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() { Leave(*this); }
        bool OwnerGone() const { return ownerGone; }

    private:
        static void ClearWalk(WalkBase& walk, const Lifeline* dying) {
            Walk& self = static_cast<Walk&>(walk);
            if (dying == self.owner) self.ownerGone = true;
            for (T*& element : self._copy)
                if (Holds(static_cast<const T*>(element), dying)) element = nullptr;
        }
        std::vector<T*>& _copy;
    };

private:
    // Null where the member's object is the one dying. The member's own type finds the
    // object's life mark (through a base that may sit anywhere in the object).
    using Clear = void (*)(void* member, const Lifeline* dying);
    struct Entry {
        void* member;
        // The size of the pointed-to type: a life mark lies within [object, object + span).
        // 0 for a container, whose elements are looked at one by one.
        std::size_t span;
        Clear clear;
        KeptSlots* holder;
        std::size_t which;  // the holder's how-manyth member
    };

    // The object is being destroyed: its dynamic type is already that of the base whose
    // destructor runs, and only the pointer's adjustment to its mark's base is taken.
    template <class T>
#if defined(__clang__) || defined(__GNUC__)
    __attribute__((no_sanitize("vptr")))
#endif
    static bool Holds(const T* object, const Lifeline* dying) {
        return object != nullptr && &LifeOf(object) == dying;
    }
    template <class T>
    static void ClearMember(void* member, const Lifeline* dying) {
        T*& p = *static_cast<T**>(member);
        if (Holds(static_cast<const T*>(p), dying)) p = nullptr;
    }
    template <class C>
    static void ClearIn(void* container, const Lifeline* dying) {
        for (auto& element : *static_cast<C*>(container))
            if (Holds(static_cast<const std::remove_pointer_t<std::remove_reference_t<decltype(element)>>*>(element),
                      dying))
                element = nullptr;
    }

    template <class T>
    void AddOne(T*& member) {
        Register(&member, sizeof(T), &ClearMember<T>);
    }
    template <class T, std::size_t N>
    void AddOne(T* (&members)[N]) {
        for (T*& member : members) AddOne(member);
    }
    template <class C>
    void AddOne(C& container) {
        Register(&container, 0, &ClearIn<C>);
    }
    void Register(void* member, std::size_t span, Clear clear);
    static void Enter(WalkBase& walk);
    static void Leave(WalkBase& walk);

    // The thread machinery's part (see Thread): the calling thread's book, made if it has
    // none yet (taken by Thread::Start as the heir of the thread it starts); the heir of the
    // calling thread; and the calling thread's holders passed to that heir as its body stops.
    friend class Thread;
    static std::shared_ptr<KeptSlotsBook> ThisThreadsBook();
    static void SetHeir(std::shared_ptr<KeptSlotsBook> heir);
    static void PassOn();

    friend struct KeptSlotsRegistry;
    friend struct KeptSlotsBook;
    // Where this holder's members stand in its thread's list of named members (kept up to
    // date as other holders leave it). Most holders name one or two members:
    // those places stay in the holder itself.
    static constexpr std::size_t kInline = 2;
    std::size_t _inline[kInline] = {};
    std::vector<std::size_t> _more;
    std::size_t _count = 0;
    // The book (the thread's list) that holds them.
    KeptSlotsBook* _book = nullptr;
};
