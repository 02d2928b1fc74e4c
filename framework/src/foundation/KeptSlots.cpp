#include "foundation/KeptSlots.h"

#include <atomic>
#include <mutex>

// The living holders. Never destroyed: objects with a life mark may die during the
// program's exit, after every static of this file would have been.
struct KeptSlotsRegistry {
    std::mutex lock;
    KeptSlots* first = nullptr;
    // Read without the lock: a death while no holder lives (the stage without a shell,
    // a loading thread's work) looks no further.
    std::atomic<std::size_t> holders{0};

    static KeptSlotsRegistry& Get() {
        static KeptSlotsRegistry* registry = new KeptSlotsRegistry;
        return *registry;
    }

    void Link(KeptSlots* holder) {
        holder->_next = first;
        if (first != nullptr) first->_prev = holder;
        first = holder;
        holder->_listed = true;
        holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Unlink(KeptSlots* holder) {
        if (holder->_prev != nullptr) holder->_prev->_next = holder->_next;
        else first = holder->_next;
        if (holder->_next != nullptr) holder->_next->_prev = holder->_prev;
        holder->_prev = holder->_next = nullptr;
        holder->_listed = false;
        holders.fetch_sub(1, std::memory_order_relaxed);
    }
};

KeptSlots::~KeptSlots() {
    if (!_listed) return;
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.Unlink(this);
}

void KeptSlots::Register(void* member, std::size_t span, Clear clear) {
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (std::size_t i = 0; i < _inlineCount; ++i)
        if (_inline[i].member == member) return;
    for (const Entry& e : _more)
        if (e.member == member) return;
    if (_inlineCount < kInline)
        _inline[_inlineCount++] = Entry{member, span, clear};
    else
        _more.push_back(Entry{member, span, clear});
    if (!_listed) registry.Link(this);
}

namespace {
// Whether the member may point at the dying object: its mark lies within the pointed-to
// type's extent. Only then is the member's own typed comparison asked.
inline bool Near(const void* member, std::size_t span, const Lifeline* dying) {
    if (span == 0) return true;
    // The member's bytes as an address: every object pointer has the representation of a
    // void pointer here, and a copy of the bytes reads it without a typed access.
    const void* object = nullptr;
    std::memcpy(&object, member, sizeof object);
    if (object == nullptr) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(object);
    const auto mark = reinterpret_cast<std::uintptr_t>(dying);
    return mark >= start && mark - start < span;
}
}  // namespace

namespace {
// The walks under way on this thread, innermost first.
thread_local KeptSlots::WalkBase* t_walks = nullptr;
}  // namespace

void KeptSlots::Enter(WalkBase& walk) {
    walk.outer = t_walks;
    t_walks = &walk;
}

void KeptSlots::Leave(WalkBase& walk) { t_walks = walk.outer; }

void KeptSlots::ClearHolding(const Lifeline* dying) {
    for (WalkBase* walk = t_walks; walk != nullptr; walk = walk->outer) walk->clear(*walk, dying);
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    if (registry.holders.load(std::memory_order_relaxed) == 0) return;
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (KeptSlots* holder = registry.first; holder != nullptr; holder = holder->_next) {
        for (std::size_t i = 0; i < holder->_inlineCount; ++i) {
            const Entry& e = holder->_inline[i];
            if (Near(e.member, e.span, dying)) e.clear(e.member, dying);
        }
        for (const Entry& e : holder->_more)
            if (Near(e.member, e.span, dying)) e.clear(e.member, dying);
    }
}
