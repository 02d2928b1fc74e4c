#include "foundation/Lifeline.h"

#include "foundation/KeptSlots.h"

Lifeline::~Lifeline() {
    // Any object may be in a kept member, stored there by the library or by the game,
    // watched or not.
    KeptSlots::ClearHolding(this);
    Mark* mark = _mark.load(std::memory_order_acquire);
    if (mark == nullptr) return;
    mark->alive.store(false, std::memory_order_release);
    if (mark->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mark;
}

Lifeline::Mark* Lifeline::MakeMark() const {
    Mark* made = new Mark;
    Mark* expected = nullptr;
    if (_mark.compare_exchange_strong(expected, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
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
        Release();
        _mark = other._mark;
        other._mark = nullptr;
    }
    return *this;
}
