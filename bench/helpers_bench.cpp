// The runtime helpers against their plain counterparts: digit grouping against a bare
// snprintf, word wrapping against a naive greedy wrap straight on SDL_ttf, and the
// Mersenne Twister against std::mt19937.
#include "BenchSupport.h"

#include "foundation/StringUtils.h"
#include "foundation/TRandomMersenne.h"
#include "media/Font.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Pairs each helper with a plain equivalent fed the same input: the same numbers, text, font and
// width, or seed. Setup such as opening the font or seeding a generator stays outside the timed
// loops, while the strings and line lists a call produces are built anew in every iteration. The
// list below must keep eight entries, because the index is masked with 7: call 8 wraps round to
// entry 0.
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
        // Copied into a string because FormatNum's result is one too, so both rows pay for making
        // it.
        std::string s(buf);
        benchmark::DoNotOptimize(s);
    }
}

const char kSans[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// 200 characters of running text.
const std::string kText =
    "Match three gems to clear the board before the timer runs out. Special well-known "
    "pieces appear when you match four or more in a row; swap them to set off chain "
    "reactions and score big bonus points!!!";

Font& BenchFont() {
    // Runs once, on first use: SDL_ttf must be initialised before a font is opened. The font is
    // never deleted, so it stays valid for every row.
    static Font* font = [] {
        TTF_Init();
        return new Font(kSans, 16);
    }();
    return *font;
}

static void BM_WordWrap(benchmark::State& state) {
    Font& font = BenchFont();
    for (auto _ : state) {
        std::vector<std::string> lines;
        StringUtils::WordWrap(kText, lines, 300, &font);
        benchmark::DoNotOptimize(lines);
    }
}

// Words split at blanks, each measured with SDL_ttf and added while the line fits.
static void BM_NaiveGreedyWrap(benchmark::State& state) {
    TTF_Font* font = BenchFont().GetRawFont();
    int space = 0, h = 0;
    TTF_SizeUTF8(font, " ", &space, &h);
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::string line;
        int used = 0;
        size_t pos = 0;
        while (pos < kText.size()) {
            size_t end = kText.find(' ', pos);
            if (end == std::string::npos) end = kText.size();
            const std::string word = kText.substr(pos, end - pos);
            int w = 0;
            TTF_SizeUTF8(font, word.c_str(), &w, &h);
            // A line must stay under 300 pixels: with 250 used and a 4-pixel blank, a 45-pixel
            // word fits (299) and a 46-pixel one wraps (300). The first word of a line is taken
            // whatever its width.
            if (!line.empty() && used + space + w >= 300) {
                lines.push_back(line);
                line.clear();
                used = 0;
            }
            if (!line.empty()) {
                line += ' ';
                used += space;
            }
            line += word;
            used += w;
            // Steps over the blank; after the last word pos is one past the size, which ends the
            // loop.
            pos = end + 1;
        }
        if (!line.empty()) lines.push_back(line);
        benchmark::DoNotOptimize(lines);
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
    // Both bounds are inclusive, so this draws 1 to 6.
    std::uniform_int_distribution<uint32_t> dist(1, 6);
    for (auto _ : state) benchmark::DoNotOptimize(dist(rg));
}

}  // namespace

BENCHMARK(BM_FormatNum);
BENCHMARK(BM_FormatNum_snprintf);
BENCHMARK(BM_WordWrap);
BENCHMARK(BM_NaiveGreedyWrap);
BENCHMARK(BM_TRandomMersenne);
BENCHMARK(BM_StdMt19937);
BENCHMARK(BM_TRandomMersenne_IRandom);
BENCHMARK(BM_StdMt19937_Uniform);

// The names must match the registered functions, since times are looked up by name. With a goal of
// 1.2, 11 ns against 10 ns (1.1) is met and 13 ns (1.3) is missed.
TYVO_BENCH_MAIN({{"BM_FormatNum", "BM_FormatNum_snprintf", 0},
                 {"BM_WordWrap", "BM_NaiveGreedyWrap", 0},
                 {"BM_TRandomMersenne", "BM_StdMt19937", 1.2},
                 {"BM_TRandomMersenne_IRandom", "BM_StdMt19937_Uniform", 1.2}})
