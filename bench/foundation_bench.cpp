// The cost of logging: a call filtered out by its level, a call while logging is switched
// off, and a written information line against fprintf + fflush of the same line.
#include "AllocationCounter.h"
#include "BenchSupport.h"

#include "foundation/Debug.h"
#include "foundation/Platform.h"

#include <SDL.h>

#include <cstdio>

namespace {

// Logs the same line `state` times at `code` and reports the allocations per call.
void LogCalls(benchmark::State& state, Debug& d, int code) {
    size_t before = AllocationCount();
    for (auto _ : state) d.DebugVar2(code, "value %d and %s", 42, "text");
    state.counters["allocs/call"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

}  // namespace

static void BM_LogDisabled(benchmark::State& state) {
    Debug d("Bench");
    LogCalls(state, d, DEBUG_DETAIL2);
}
BENCHMARK(BM_LogDisabled);

static void BM_LogSwitchedOff(benchmark::State& state) {
    Debug d("Bench");
    d.DebugOff(false);
    LogCalls(state, d, DEBUG_INFO);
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
