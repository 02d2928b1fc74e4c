/*
 * Carries the news of an object's death to the watches that outlive it. Object and watches share
 * one counted mark: the destructor turns it dead, runs the clearing functions registered through
 * watches, then drops the object's own hold.
 */
#include "foundation/Lifeline.h"

#include "foundation/CallOut.h"

#include <algorithm>
#include <utility>

Lifeline::~Lifeline() {
    Mark* mark = _mark.load(std::memory_order_acquire);
    if (mark == nullptr) return;
    // Dead before any slot is cleared, so a clearing function that asks a watch hears the truth
    // and ClearAtDeath adds nothing more.
    mark->alive.store(false, std::memory_order_release);
    // Taken out first: a slot is cleared once, and the list is gone before anything else
    // could look at it.
    std::vector<Slot> slots = std::move(mark->slots);
    mark->slots = {};
    // A clearing function is handed in by whoever registered the slot.
    for (const Slot& s : slots)
        CallOutStep([&] { s.clear(s.slot, s.value); },
                    {"a clearing function deleted what the dying object's watchers keep",
                     "a clearing function only clears its pointer"});
    // With two watches left the count goes from 3 to 2, and the last watch to let go deletes the
    // mark.
    if (mark->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mark;
}

Lifeline::Mark* Lifeline::MakeMark() const {
    Mark* made = new Mark;
    Mark* expected = nullptr;
    if (_mark.compare_exchange_strong(expected, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
    // Another thread's mark won; the failed exchange has put it in expected.
    delete made;
    return expected;
}

Lifeline::Watch& Lifeline::Watch::operator=(const Watch& other) {
    if (other._mark != _mark) {
        Mark* mark = other._mark;
        if (mark != nullptr) mark->holders.fetch_add(1, std::memory_order_relaxed);
        Release();
        _mark = mark;
    }
    return *this;
}

Lifeline::Watch& Lifeline::Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        // Without the self check above, this would empty the very watch being moved.
        Release();
        _mark = other._mark;
        other._mark = nullptr;
    }
    return *this;
}

void Lifeline::Watch::ClearAtDeath(void* slot, const void* value, SlotClear clear) const {
    if (Alive()) _mark->slots.push_back(Slot{slot, value, clear});
}

void Lifeline::Watch::KeepAtDeath(const void* slot, const void* value) const {
    if (!Alive()) return;
    auto& slots = _mark->slots;
    // Both slot and value must match, so an entry for the same slot with another value stays;
    // duplicates go together.
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [&](const Slot& s) { return s.slot == slot && s.value == value; }),
                slots.end());
}
