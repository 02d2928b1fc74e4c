#include "foundation/KeptSlots.h"

#include "foundation/CallOut.h"

#include <algorithm>
#include <atomic>
#include <mutex>

// One thread's named members, in one list that a death on that thread reads from end to
// end. A member is written unlocked by the thread that named it, so no other thread's
// death may read it: each thread keeps a book of its own.
struct KeptSlotsBook {
    // Guarded by the registry's lock.
    std::vector<KeptSlots::Entry> entries;
    // Read without the lock by the book's own deaths: a death while its thread named
    // nothing (a loading thread's work, the stage without a shell) looks no further. A
    // holder passed to this thread was passed before its object could reach this thread's
    // deaths (the body stopped running, the thread was joined), so the count is seen.
    std::atomic<std::size_t> named{0};
    // The thread has ended: holders passed to it go on to its successor (its heir, or
    // every thread's book when it had none). Guarded by the lock.
    bool ended = false;
    std::shared_ptr<KeptSlotsBook> successor;
};

// Every thread's book. Never destroyed: objects with a life mark may die during the
// program's exit, after every static of this file would have been.
struct KeptSlotsRegistry {
    std::mutex lock;
    // Every thread's deaths read this book too: it holds the holders of threads that ended
    // with no heir (a thread made without Thread, the main thread at the program's exit).
    std::shared_ptr<KeptSlotsBook> everyoneOwned = std::make_shared<KeptSlotsBook>();
    KeptSlotsBook* const everyone = everyoneOwned.get();

    static KeptSlotsRegistry& Get() {
        static KeptSlotsRegistry* registry = new KeptSlotsRegistry;
        return *registry;
    }

    static std::size_t& Place(KeptSlots& holder, std::size_t which) {
        return which < KeptSlots::kInline ? holder._inline[which] : holder._more[which - KeptSlots::kInline];
    }

    // The book that takes holders handed to book: the first of its line still running.
    KeptSlotsBook* Live(KeptSlotsBook* book) {
        while (book != nullptr && book->ended) book = book->successor.get();
        return book != nullptr ? book : everyone;
    }

    // The last entry takes the place of the one leaving.
    static void Remove(KeptSlotsBook& book, std::size_t at) {
        std::vector<KeptSlots::Entry>& entries = book.entries;
        if (at + 1 != entries.size()) {
            entries[at] = entries.back();
            Place(*entries[at].holder, entries[at].which) = at;
        }
        entries.pop_back();
        book.named.store(entries.size(), std::memory_order_relaxed);
    }

    // Every holder of from, whole, to the end of to.
    static void Move(KeptSlotsBook& from, KeptSlotsBook& to) {
        for (const KeptSlots::Entry& e : from.entries) {
            Place(*e.holder, e.which) = to.entries.size();
            e.holder->_book = &to;
            to.entries.push_back(e);
        }
        from.entries.clear();
        from.named.store(0, std::memory_order_relaxed);
        to.named.store(to.entries.size(), std::memory_order_relaxed);
    }
};

namespace {
// The calling thread's book, read by its deaths; null until it names a member (or starts
// a Thread), and again once the thread has ended.
thread_local KeptSlotsBook* t_book = nullptr;
// The thread's end has passed its holders on: what it names from here on is everyone's.
thread_local bool t_ended = false;

// What a thread owns of its book, and who takes its holders when it ends.
struct ThreadBooks {
    std::shared_ptr<KeptSlotsBook> book;
    std::shared_ptr<KeptSlotsBook> heir;
    ~ThreadBooks();
};

ThreadBooks& Books() {
    thread_local ThreadBooks books;
    return books;
}

// The thread's holders to its heir (every thread's book, for none). At the thread's end
// (last) its book closes: holders passed to it later go on down its line.
void HandOver(ThreadBooks& books, bool last) {
    // (a thread that never named a member, as most loading threads, has nothing to pass)
    KeptSlotsBook* book = books.book.get();
    if (book == nullptr) return;
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    KeptSlotsBook* to = registry.Live(books.heir.get());
    if (to != book) KeptSlotsRegistry::Move(*book, *to);
    if (last) {
        book->ended = true;
        book->successor = books.heir;
    }
}

ThreadBooks::~ThreadBooks() {
    HandOver(*this, true);
    t_book = nullptr;
    t_ended = true;
}
}  // namespace

std::shared_ptr<KeptSlotsBook> KeptSlots::ThisThreadsBook() {
    if (t_ended) return KeptSlotsRegistry::Get().everyoneOwned;
    ThreadBooks& books = Books();
    if (books.book == nullptr) {
        books.book = std::make_shared<KeptSlotsBook>();
        t_book = books.book.get();
    }
    return books.book;
}

void KeptSlots::SetHeir(std::shared_ptr<KeptSlotsBook> heir) {
    if (!t_ended) Books().heir = std::move(heir);
}

void KeptSlots::PassOn() {
    if (!t_ended) HandOver(Books(), false);
}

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
    for (std::size_t* at = begin; at != end; ++at) KeptSlotsRegistry::Remove(*_book, *at);
}

void KeptSlots::Register(void* member, std::size_t span, Clear clear) {
    // The naming thread's book, made outside the lock (the first member names it).
    std::shared_ptr<KeptSlotsBook> mine;
    if (_count == 0) mine = ThisThreadsBook();
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (_count == 0) _book = mine.get();
    std::vector<Entry>& entries = _book->entries;
    for (std::size_t which = 0; which < _count; ++which)
        if (entries[KeptSlotsRegistry::Place(*this, which)].member == member) return;
    if (_count >= kInline) _more.push_back(0);
    KeptSlotsRegistry::Place(*this, _count) = entries.size();
    entries.push_back(Entry{member, span, clear, this, _count});
    ++_count;
    _book->named.store(entries.size(), std::memory_order_relaxed);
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
    // Only this thread's members, and those every thread shares: another thread's are
    // written meanwhile, unlocked, and its objects die on it.
    KeptSlotsRegistry& registry = KeptSlotsRegistry::Get();
    KeptSlotsBook* const mine = t_book;
    const bool own = mine != nullptr && mine->named.load(std::memory_order_relaxed) != 0;
    const bool shared = registry.everyone->named.load(std::memory_order_relaxed) != 0;
    if (!own && !shared) return;
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (KeptSlotsBook* book : {own ? mine : nullptr, shared ? registry.everyone : nullptr}) {
        if (book == nullptr) continue;
        for (const Entry& e : book->entries)
            if (Near(e.member, e.span, dying))
                CallOutStep([&] { e.clear(e.member, dying); }, {"a kept member's clearing function deleted an object",
                                                                "a clearing function only writes null"});
    }
}
