// Freed memory scribbled over, in the build without a memory sanitizer. That build sees a
// use after free only when it crashes, and a freed object reads as it was until its block
// is taken again, which the next allocation of its size often does at once: a dialog's
// control that went on with its own fields after a call-out had freed it ran on quietly
// there, and only the sanitized build, a few times slower, could find the fault. Every
// block handed back by delete is filled with a pattern, so that a table or pointer read
// from it is far outside the address space and the first use crashes, and it is held back
// from the allocator for a while.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TYVO_FUZZ_SANITIZED_MEMORY 1
#endif
#endif

#ifndef TYVO_FUZZ_SANITIZED_MEMORY
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The blocks held back, oldest first out; a block past kLargest goes at once (it rarely
// comes back soon, and the held bytes stay small). Any thread may delete: a spin lock
// guards the ring, as a mutex here could itself allocate or free.
constexpr size_t kHeld = 4096;
constexpr size_t kLargest = 64 * 1024;
void* g_held[kHeld];
size_t g_next = 0;
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

void Scribbled(void* p) noexcept {
    if (p == nullptr) return;
    const size_t size = malloc_usable_size(p);
    std::memset(p, 0xDB, size);
    if (size > kLargest) {
        std::free(p);
        return;
    }
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
    void* oldest = g_held[g_next];
    g_held[g_next] = p;
    g_next = (g_next + 1) % kHeld;
    g_lock.clear(std::memory_order_release);
    std::free(oldest);
}

}  // namespace

// The plain operator new allocates with malloc: these are its partners. The aligned forms
// are left as they are.
void operator delete(void* p) noexcept { Scribbled(p); }
void operator delete[](void* p) noexcept { Scribbled(p); }
void operator delete(void* p, std::size_t) noexcept { Scribbled(p); }
void operator delete[](void* p, std::size_t) noexcept { Scribbled(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Scribbled(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Scribbled(p); }
#endif
