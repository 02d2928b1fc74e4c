// The one way the library calls into game code. A game may delete almost anything from
// inside a hook or a listener: the sprite making the call, its cast, its screen, its
// dialog, the listener itself, the next sprite of a walk. Every call out therefore names
// what the caller still touches after the call, and the caller stops, touching nothing,
// when any of it is gone:
//
//     if (!CallOut([&] { listener->ButtonClicked(id, button); }, this, cast)) return;
//
// CallOutLast is for a call after which the caller touches nothing at all (it returns at
// once), CallOutEach for a walk over a list whose steps call out, and CallOutStep for a
// step of the library's own work where the game answers, paints or builds and deletes
// nothing (a row marked "—"). Searching for
// "CallOut" finds every call into game code; docs/callouts.md lists them with what the
// game may delete inside each.
//
// The same holds up the chain: a function that may reach a call-out, directly or through
// what it calls, either returns an answer its caller cannot drop ([[nodiscard]]; a public
// void command wraps a checked form the library calls itself), or is called last, or is
// itself called inside CallOut naming what its caller touches afterwards.
#pragma once

#include "foundation/Debug.h"
#include "foundation/KeptSlots.h"
#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace callout_detail {
template <class T>
Lifeline::Watch Keep(const T* object) {
    return WatchOf(object);
}
template <class T>
Lifeline::Watch Keep(const WatchedPtr<T>& object) {
    return WatchOf(object.get());
}
// The life mark a walk's owner ends with (the list's own mark, for a list without an
// object of its own).
inline const Lifeline* OwnerLife(const Lifeline* life) { return life; }
template <class Owner>
const Lifeline* OwnerLife(const Owner* owner) {
    return owner != nullptr ? &LifeOf(owner) : nullptr;
}
}  // namespace callout_detail

// Calls into the game with each kept object watched (a pointer or a WatchedPtr; null
// keeps nothing). True when every kept object outlived the call.
template <class Call, class First, class... Rest>
[[nodiscard]] bool CallOut(Call&& call, const First& first, const Rest&... rest) {
    const std::array<Lifeline::Watch, 1 + sizeof...(Rest)> kept{callout_detail::Keep(first),
                                                                callout_detail::Keep(rest)...};
    std::forward<Call>(call)();
    for (const Lifeline::Watch& watch : kept)
        if (watch.Gone()) return false;
    return true;
}

// A call into the game at the very end of the caller's work: nothing of the caller's is
// touched after it, so the game may delete anything.
template <class Call>
void CallOutLast(Call&& call) {
    std::forward<Call>(call)();
}

// What a step into game code keeps, said for the game: what its hook deleted when it
// deleted a kept object, and what the game does instead. One per hook, written the way
// the game's developer reads it:
//     {"StartMoving deleted the sprite it was told about", "remove it later with Cast::SafeDelete"}
struct StepRule {
    const char* deleted;
    const char* instead;
};

// A step's rule with the place of the call, taken where the step is written.
struct StepSite {
    StepSite(const char* deleted, const char* instead, const char* file = __builtin_FILE(),
             unsigned line = __builtin_LINE())
        : rule{deleted, instead}, file(file), line(line) {}
    StepSite(const StepRule& rule, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
        : rule(rule), file(file), line(line) {}
    // The game deleted a kept object inside the step: the assertion, here.
    [[noreturn]] void Broken() const {
        const std::string message = std::string(rule.deleted) + "; " + rule.instead;
        Debug::FailedAssertion(file, line, message.c_str());
    }

    StepRule rule;
    const char* file;
    unsigned line;
};

// What a game does instead of deleting the application inside a hook that may not: the
// second half of every such assertion.
constexpr const char* kQuitInsteadOfDeletingTheApplication =
    "end the game with Application::Quit, and delete the application once Application::Execute has returned";

// After a hook that may not delete an object the caller watches without keeping it (the
// application, watched once across an input's handling, a walk or a timer's step): the
// site's assertion when the hook deleted it all the same. A plain read.
inline void CheckKept(const Lifeline::Watch& watch, const StepSite& site) {
    if (watch.Gone()) site.Broken();
}

// A call into the game at a step of the library's own work: a question it asks, a paint or
// a build, or a hook whose row says the game deletes nothing there. The caller goes on
// with the game's answer, which this gives back. Each kept object is watched all the same:
// a game that deletes one stops at the assertion, named after the call site and the hook,
// saying what the game does instead, rather than the caller running on into freed memory.
template <class Call, class... Kept>
decltype(auto) CallOutStep(Call&& call, const StepSite& site, const Kept&... kept) {
    if constexpr (sizeof...(Kept) == 0) {
        (void)site;
        return std::forward<Call>(call)();
    } else {
        struct Held {
            const StepSite& site;
            std::array<Lifeline::Watch, sizeof...(Kept)> watches;
            ~Held() {
                for (const Lifeline::Watch& watch : watches)
                    if (watch.Gone()) site.Broken();
            }
        };
        const Held held{site, {callout_detail::Keep(kept)...}};
        return std::forward<Call>(call)();
    }
}

enum class WalkEnd { Finished, Stopped, OwnerGone };

// The walk over a copy the caller keeps in walk, filled in the order to visit: kept for
// its capacity, so a walk made every frame allocates nothing, and kept alive for the
// walk's length (KeptSlots::Walk), so that an element deleted meanwhile reads null in it
// and taking the copy costs nothing per element. Calls step(element) for each element
// still alive and still present(element) when its turn comes (a step may delete or take
// out any element); when the owner of the list is deleted the walk ends at once, touching
// neither the owner nor walk again. A step returns true to stop the walk there.
// The caller touches the owner afterwards only when the walk did not end with OwnerGone.
// walk is empty again after the walk; a walk nested in a step finds it empty, and
// fills and walks one of its own.
template <class Owner, class T, class Present, class Step,
          class = std::enable_if_t<std::is_invocable_r_v<bool, Present&, std::size_t, const T*>>>
WalkEnd CallOutEach(const Owner* owner, std::vector<T*>& walk, Present&& present, Step&& step) {
    std::vector<T*> mine;
    mine.swap(walk);
    WalkEnd end = WalkEnd::Finished;
    {
        const KeptSlots::Walk<T> kept(callout_detail::OwnerLife(owner), mine);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            T* element = mine[i];
            if (element == nullptr || !present(i, element)) continue;
            const bool stop = step(element);
            if (kept.OwnerGone()) return WalkEnd::OwnerGone;
            if (stop) {
                end = WalkEnd::Stopped;
                break;
            }
        }
    }
    mine.clear();
    walk.swap(mine);
    return end;
}

// The same walk over list as it is now, with the copy kept in walk.
template <class Owner, class T, class Step>
WalkEnd CallOutEach(const Owner* owner, const std::vector<T*>& list, std::vector<T*>& walk, Step&& step) {
    if (list.empty()) return WalkEnd::Finished;
    walk.assign(list.begin(), list.end());
    return CallOutEach(owner, walk, [&list](std::size_t i, const T* element) {
        // Where nothing moved the element is still at its place; else look for it.
        return (i < list.size() && list[i] == element) || std::find(list.begin(), list.end(), element) != list.end();
    }, std::forward<Step>(step));
}

// The same walk over list, with a copy of its own (for walks that are not made every frame).
template <class Owner, class T, class Step>
WalkEnd CallOutEach(const Owner* owner, const std::vector<T*>& list, Step&& step) {
    std::vector<T*> walk;
    return CallOutEach(owner, list, walk, std::forward<Step>(step));
}
