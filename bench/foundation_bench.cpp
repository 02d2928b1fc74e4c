// The cost of logging: a call filtered out by its level, a call while logging is switched
// off, and a written information line against fprintf + fflush of the same line.
#include "BenchSupport.h"

#include "foundation/Debug.h"
#include "foundation/Platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

size_t g_allocations = 0;

}  // namespace

// Out of line, so the compiler never pairs an inlined free() with a new it can see.
__attribute__((noinline)) void* operator new(size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

static void BM_LogDisabled(benchmark::State& state) {
    Debug d("Bench");
    size_t before = g_allocations;
    for (auto _ : state) d.DebugVar2(DEBUG_DETAIL2, "value %d and %s", 42, "text");
    state.counters["allocs/call"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LogDisabled);

static void BM_LogSwitchedOff(benchmark::State& state) {
    Debug d("Bench");
    d.DebugOff(false);
    size_t before = g_allocations;
    for (auto _ : state) d.DebugVar2(DEBUG_INFO, "value %d and %s", 42, "text");
    state.counters["allocs/call"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LogSwitchedOff);

static void BM_LogWritten(benchmark::State& state) {
    Debug d("Bench");
    for (auto _ : state) d.DebugVar2(DEBUG_INFO, "value %d and %s", 42, "text");
}
BENCHMARK(BM_LogWritten);

static void BM_FprintfFflushBaseline(benchmark::State& state) {
    std::string path = GetApplicationSupportFolder() + "baseline.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    for (auto _ : state) {
        std::fprintf(f, "%10d: %s: value %d and %s\n", static_cast<int>(SDL_GetTicks()), "(Bench:::1)", 42, "text");
        std::fflush(f);
    }
    std::fclose(f);
}
BENCHMARK(BM_FprintfFflushBaseline);

int main(int argc, char** argv) {
    SDL_Init(0);
    return tyvo::bench::RunAndPrint(argc, argv,
                                    {{"BM_LogWritten", "BM_FprintfFflushBaseline", 1.5},
                                     {"BM_LogDisabled", "BM_FprintfFflushBaseline", 0},
                                     {"BM_LogSwitchedOff", "BM_FprintfFflushBaseline", 0}});
}
