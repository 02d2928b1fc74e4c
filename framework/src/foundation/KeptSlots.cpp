#include "foundation/KeptSlots.h"

#include <utility>

KeptSlots::~KeptSlots() {
    for (Entry& entry : _entries) entry.watch.KeepAtDeath(entry.slot, entry.value);
}

KeptSlots::Entry* KeptSlots::Find(const void* slot) {
    for (Entry& entry : _entries)
        if (entry.slot == slot) return &entry;
    return nullptr;
}

KeptSlots::Entry* KeptSlots::FindIn(const void* container, const void* value) {
    for (Entry& entry : _entries)
        if (entry.slot == container && entry.value == value && entry.watch.Alive()) return &entry;
    return nullptr;
}

void KeptSlots::Register(void* slot, const void* value, Lifeline::Watch watch, Lifeline::SlotClear clear) {
    watch.ClearAtDeath(slot, value, clear);
    _entries.push_back(Entry{slot, value, std::move(watch)});
}

void KeptSlots::Forget(Entry& entry) {
    entry.watch.KeepAtDeath(entry.slot, entry.value);
    _entries.erase(_entries.begin() + (&entry - _entries.data()));
}
