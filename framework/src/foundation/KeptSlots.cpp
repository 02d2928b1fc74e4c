#include "foundation/KeptSlots.h"

#include "foundation/CallOut.h"

#include <algorithm>
#include <atomic>
#include <mutex>

// Every named member of every living holder, in one list that a death reads from end to
// end. Never destroyed: objects with a life mark may die during the program's exit, after
// every static of this file would have been.
struct KeptSlotsRegistry {
    std::mutex lock;
    std::vector<KeptSlots::Entry> entries;
    // Read without the lock: a death while no member is named (the stage without a shell,
    // a loading thread's work) looks no further.
    std::atomic<std::size_t> named{0};

    static KeptSlotsRegistry& Get() {
        static KeptSlotsRegistry* registry = new KeptSlotsRegistry;
        return *registry;
    }

    static std::size_t& Place(KeptSlots& holder, std::size_t which) {
        return which < KeptSlots::kInline ? holder._inline[which] : holder._more[which - KeptSlots::kInline];
    }

    // The last entry takes the place of the one leaving.
    void Remove(std::size_t at) {
        if (at + 1 != entries.size()) {
            entries[at] = entries.back();
            Place(*entries[at].holder, entries[at].which) = at;
        }
        entries.pop_back();
        named.store(entries.size(), std::memory_order_relaxed);
    }
};

KeptSlots::~KeptSlots() {
    if (_count == 0) return;
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    std::size_t places[kInline];
    std::vector<std::size_t> more;
    std::size_t* begin = places;
    std::size_t* end = places;
    if (_count > kInline) {
        more.assign(_inline, _inline + kInline);
        more.insert(more.end(), _more.begin(), _more.end());
        begin = more.data();
        end = more.data() + more.size();
    } else {
        end = std::copy(_inline, _inline + _count, places);
    }
    // From the last place back: an entry moved into a freed place is never one of this
    // holder's, whose later places are gone already.
    std::sort(begin, end, [](std::size_t a, std::size_t b) { return a > b; });
    for (std::size_t* at = begin; at != end; ++at) registry.Remove(*at);
}

void KeptSlots::Register(void* member, std::size_t span, Clear clear) {
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (std::size_t which = 0; which < _count; ++which)
        if (registry.entries[KeptSlotsRegistry::Place(*this, which)].member == member) return;
    if (_count >= kInline) _more.push_back(0);
    KeptSlotsRegistry::Place(*this, _count) = registry.entries.size();
    registry.entries.push_back(Entry{member, span, clear, this, _count});
    ++_count;
    registry.named.store(registry.entries.size(), std::memory_order_relaxed);
}

namespace {
// The walks under way on this thread, innermost first.
thread_local KeptSlots::WalkBase* t_walks = nullptr;

// Whether the member may point at the dying object: its mark lies within the pointed-to
// type's extent. Only then is the member's own typed comparison asked.
inline bool Near(const void* member, std::size_t span, const Lifeline* dying) {
    if (span == 0) return true;
    // The member's bytes as an address: every object pointer has the representation of a
    // void pointer here, and a copy of the bytes reads it without a typed access.
    const void* object = nullptr;
    std::memcpy(&object, member, sizeof object);
    const auto start = reinterpret_cast<std::uintptr_t>(object);
    const auto mark = reinterpret_cast<std::uintptr_t>(dying);
    return object != nullptr && mark >= start && mark - start < span;
}
}  // namespace

void KeptSlots::Enter(WalkBase& walk) {
    walk.outer = t_walks;
    t_walks = &walk;
}

void KeptSlots::Leave(WalkBase& walk) { t_walks = walk.outer; }

void KeptSlots::ClearHolding(const Lifeline* dying) {
    // The clearing functions are the library's own, typed for each list and member: they
    // write null and touch nothing else.
    for (WalkBase* walk = t_walks; walk != nullptr; walk = walk->outer)
        CallOutStep([&] { walk->clear(*walk, dying); },
                    {"a walk's clearing function deleted an object", "a clearing function only writes null"});
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    if (registry.named.load(std::memory_order_relaxed) == 0) return;
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (const Entry& e : registry.entries)
        if (Near(e.member, e.span, dying)) CallOutStep([&] { e.clear(e.member, dying); },
                        {"a kept member's clearing function deleted an object", "a clearing function only writes null"});
}
