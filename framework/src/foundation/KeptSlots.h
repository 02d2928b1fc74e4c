// The plain pointer members a class keeps to objects it does not solely own: the sprites,
// dialogs and casts of the shell, the application's cursor and script. A game reads and
// writes these members as the ordinary pointers they are (compares them, casts them,
// deletes what they point to), so the safety cannot live in their type. It lives here: a
// kept member is registered with its object's life mark, and when the object dies, by the
// library's hand or the game's, the mark sets the member to null. A member the game has
// since pointed elsewhere is left alone.
//
// The holder owns one KeptSlots, declared after the members it keeps so that it lets go
// of them before they are destroyed, and reads each kept member through Read (or ReadAll
// for a container of pointers). A read registers whatever the game put in the member
// since the last read; so a pointer the game stores itself is safe from the holder's first
// read of it on. An object that the game deletes between storing it and that read is the
// game's own dangling pointer, as with any pointer of its own.
//
// Main thread only, like the life marks: a loading thread may read a member's raw value but
// must not read it through here.
#pragma once

#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"

#include <algorithm>
#include <vector>

class KeptSlots {
    // Keeps an argument out of template deduction: the member's type decides.
    template <class T>
    struct Same {
        using type = T;
    };

public:
    KeptSlots() = default;
    KeptSlots(const KeptSlots&) = delete;
    KeptSlots& operator=(const KeptSlots&) = delete;
    // Lets go of every registration: the objects that die later leave the members alone.
    ~KeptSlots();

    // The member's object (null once it died), registered with that object's life mark.
    template <class T>
    T* Read(T*& slot) {
        T* object = slot;
        const void* value = object;
        Entry* entry = Find(&slot);
        if (entry != nullptr) {
            if (entry->value == value && entry->watch.Alive()) return object;
            Forget(*entry);
        }
        if (object != nullptr) Register(&slot, value, WatchOf(object), &ClearSlot<T*>);
        return object;
    }

    // Sets the member and registers it.
    template <class T>
    void Keep(T*& slot, typename Same<T>::type* object) {
        slot = object;
        Read(slot);
    }

    // A container of pointers (list, vector, array): every element is registered, and the
    // element of one that dies reads null. Registrations of elements no longer held are
    // let go of.
    template <class C>
    C& ReadAll(C& container) {
        void* where = &container;
        for (auto it = _entries.begin(); it != _entries.end();) {
            bool held = it->slot == where && it->watch.Alive() &&
                        std::any_of(std::begin(container), std::end(container),
                                    [&](const auto* p) { return static_cast<const void*>(p) == it->value; });
            if (it->slot == where && !held) {
                it->watch.KeepAtDeath(it->slot, it->value);
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
        for (auto* object : container) {
            const void* value = object;
            if (object != nullptr && FindIn(where, value) == nullptr)
                Register(where, value, WatchOf(object), &ClearIn<C>);
        }
        return container;
    }

private:
    struct Entry {
        const void* slot;
        const void* value;
        Lifeline::Watch watch;
    };

    template <class P>
    static void ClearSlot(void* slot, const void* value) {
        P& member = *static_cast<P*>(slot);
        if (static_cast<const void*>(member) == value) member = nullptr;
    }
    template <class C>
    static void ClearIn(void* slot, const void* value) {
        for (auto& member : *static_cast<C*>(slot))
            if (static_cast<const void*>(member) == value) member = nullptr;
    }

    // The registration of a single member (containers have one per element).
    Entry* Find(const void* slot);
    Entry* FindIn(const void* container, const void* value);
    void Register(void* slot, const void* value, Lifeline::Watch watch, Lifeline::SlotClear clear);
    void Forget(Entry& entry);

    std::vector<Entry> _entries;
};
