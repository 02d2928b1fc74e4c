#include "foundation/Lifeline.h"

#include <algorithm>
#include <utility>

Lifeline::~Lifeline() {
    if (_mark == nullptr) return;
    _mark->alive = false;
    // Taken out first: a slot is cleared once, and the list is gone before anything else
    // could look at it.
    std::vector<Slot> slots = std::move(_mark->slots);
    _mark->slots = {};
    for (const Slot& s : slots) s.clear(s.slot, s.value);
    if (_mark->watches == 0) delete _mark;
}

void Lifeline::Watch::ClearAtDeath(void* slot, const void* value, SlotClear clear) const {
    if (Alive()) _mark->slots.push_back(Slot{slot, value, clear});
}

void Lifeline::Watch::KeepAtDeath(const void* slot, const void* value) const {
    if (!Alive()) return;
    auto& slots = _mark->slots;
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [&](const Slot& s) { return s.slot == slot && s.value == value; }),
                slots.end());
}

Lifeline::Watch& Lifeline::Watch::operator=(const Watch& other) {
    if (other._mark != _mark) {
        Mark* mark = other._mark;
        if (mark != nullptr) ++mark->watches;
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
