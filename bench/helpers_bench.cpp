// The runtime helpers against their plain counterparts: digit grouping against a bare
// snprintf, and the Mersenne Twister against std::mt19937.
#include "BenchSupport.h"

#include "foundation/StringUtils.h"
#include "foundation/TRandomMersenne.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

const int kNumbers[] = {0, 7, 999, 1005, -42, 123456, -7654321, 2147483647};

static void BM_FormatNum(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        std::string s = StringUtils::FormatNum(kNumbers[i++ & 7]);
        benchmark::DoNotOptimize(s);
    }
}

// The same number printed without grouping.
static void BM_FormatNum_snprintf(benchmark::State& state) {
    size_t i = 0;
    char buf[16];
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%d", kNumbers[i++ & 7]);
        std::string s(buf);
        benchmark::DoNotOptimize(s);
    }
}

static void BM_TRandomMersenne(benchmark::State& state) {
    TRandomMersenne rg;
    rg.RandomInit(5489);
    for (auto _ : state) benchmark::DoNotOptimize(rg.BRandom());
}

static void BM_StdMt19937(benchmark::State& state) {
    std::mt19937 rg(5489);
    for (auto _ : state) benchmark::DoNotOptimize(rg());
}

static void BM_TRandomMersenne_IRandom(benchmark::State& state) {
    TRandomMersenne rg;
    rg.RandomInit(5489);
    for (auto _ : state) benchmark::DoNotOptimize(rg.IRandom(1, 6));
}

static void BM_StdMt19937_Uniform(benchmark::State& state) {
    std::mt19937 rg(5489);
    std::uniform_int_distribution<uint32_t> dist(1, 6);
    for (auto _ : state) benchmark::DoNotOptimize(dist(rg));
}

}  // namespace

BENCHMARK(BM_FormatNum);
BENCHMARK(BM_FormatNum_snprintf);
BENCHMARK(BM_TRandomMersenne);
BENCHMARK(BM_StdMt19937);
BENCHMARK(BM_TRandomMersenne_IRandom);
BENCHMARK(BM_StdMt19937_Uniform);

TYVO_BENCH_MAIN({{"BM_FormatNum", "BM_FormatNum_snprintf", 0},
                 {"BM_TRandomMersenne", "BM_StdMt19937", 1.2},
                 {"BM_TRandomMersenne_IRandom", "BM_StdMt19937_Uniform", 1.2}})
