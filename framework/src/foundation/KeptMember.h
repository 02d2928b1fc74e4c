// A pointer to a sprite, dialog, cast or script that its holder keeps without being its
// only owner: a cast deletes the dialogs and sprites it holds, and a game may delete any of
// them (or the cast, or the screen) from a hook of its own. It reads as null once the
// object is gone, so the holder skips it instead of reaching into freed memory.
//
// Game code reads these members as plain pointers (compares them, hands them on, deletes
// them), so unlike a bare WatchedPtr it also converts to one: the pointer it gives is the
// live object or null, never a dangling address.
#pragma once

#include "foundation/WatchedPtr.h"

template <class T>
class KeptMember : public WatchedPtr<T> {
public:
    KeptMember() = default;
    KeptMember(T* object) : WatchedPtr<T>(object) {}  // NOLINT: a pointer is meant to convert
    KeptMember& operator=(T* object) {
        WatchedPtr<T>::operator=(object);
        return *this;
    }
    operator T*() const { return this->get(); }  // NOLINT: read as a plain pointer by games
};
