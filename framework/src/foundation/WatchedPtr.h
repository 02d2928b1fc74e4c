// A pointer to an object the holder does not own, fused with a watch of the object's
// life: once the object is deleted the pointer reads as null. It replaces a raw pointer
// kept beside a separate watch, so that a kept pointer cannot be used without its check.
//
// T is anything with a Lifeline: a class with a Watched() (screens, casts, sprites, the
// application) or a Listener.
#pragma once

#include "foundation/Lifeline.h"
#include "foundation/Listener.h"

#include <type_traits>
#include <utility>

namespace watched_detail {
template <class T, class = void>
struct HasWatched : std::false_type {};
template <class T>
struct HasWatched<T, std::void_t<decltype(std::declval<const T&>().Watched())>> : std::true_type {};
}  // namespace watched_detail

// The life mark of object (not null), the one WatchOf watches: its Life(), or its
// Listener base's.
template <class T>
const Lifeline& LifeOf(const T* object) {
    if constexpr (watched_detail::HasWatched<T>::value) {
        return object->Life();
    } else {
        static_assert(std::is_base_of_v<Listener, T>, "LifeOf needs a Life() or a Listener base");
        return static_cast<const Listener*>(object)->ListenerLife();
    }
}

// A watch of object, whatever kind of life mark it carries; an empty watch for null.
template <class T>
Lifeline::Watch WatchOf(const T* object) {
    if (object == nullptr) return Lifeline::Watch();
    if constexpr (watched_detail::HasWatched<T>::value) {
        return object->Watched();
    } else {
        static_assert(std::is_base_of_v<Listener, T>, "WatchOf needs a Watched() or a Listener base");
        return static_cast<const Listener*>(object)->ListenerWatched();
    }
}

template <class T>
class WatchedPtr {
public:
    WatchedPtr() = default;
    WatchedPtr(T* object) : _object(object), _watch(WatchOf(object)) {}  // NOLINT: a pointer is meant to convert
    WatchedPtr& operator=(T* object) {
        if (object != _object || !_watch.Alive()) {
            _object = object;
            _watch = WatchOf(object);
        }
        return *this;
    }

    // The object, or null once it is gone (or when none was set).
    T* get() const { return _watch.Alive() ? _object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return _watch.Alive(); }
    // An object was set and has been deleted since.
    bool Gone() const { return _watch.Gone(); }
    void reset() {
        _object = nullptr;
        _watch = Lifeline::Watch();
    }
    // Whether this holds object (alive); a deleted object's address matches nothing.
    bool Is(const T* object) const { return object != nullptr && object == get(); }

private:
    T* _object = nullptr;
    Lifeline::Watch _watch;
};
