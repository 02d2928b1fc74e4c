// The configuration store against the plainest reader of the same file: std::getline into a
// std::map<std::string, std::string>. A 10,000-entry file is loaded plain and scrambled, and
// every key is looked up.
#include "BenchSupport.h"

#include "foundation/ConfigFile.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times loading one generated file of 10,000 entries and reading every value back, each against a
// hand-written parser and map. Data() writes the files and key lists on its first call, so every
// row calls it before its timed loop. Load rows build a fresh store or map per iteration; lookup
// rows load once and time just the reads.
constexpr int kSections = 100;
constexpr int kKeysPerSection = 100;
const char kPlain[] = "bench.cfg";
const char kScrambled[] = "scrambled.cfg";

struct Fixture {
    std::vector<std::pair<std::string, std::string>> keys;  // section, key
    // Same order as keys, joined in advance so that the map row is not timed building strings.
    std::vector<std::string> tableKeys;                     // "section/key"
    Fixture() {
        // Logging off: the comparison is about the store, not the log.
        Debug quiet;
        quiet.DebugOff(true);
        std::string text;
        for (int s = 0; s < kSections; ++s) {
            std::string section = "section" + std::to_string(s);
            text += "[" + section + "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                std::string key = "key_" + std::to_string(s) + "_" + std::to_string(k);
                text += key + "=value number " + std::to_string(k) + " of " + section + "\r\n";
                keys.emplace_back(section, key);
                tableKeys.push_back(section + "/" + key);
            }
        }
        for (const char* name : {kPlain, kScrambled}) {
            FILE* f = std::fopen(name, "wb");
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        ConfigFile maker(kScrambled);  // makes the scrambled copy
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BaselineLoad(std::map<std::string, std::string>& table) {
    std::ifstream in(kPlain, std::ios::binary);
    std::string line, section;
    while (std::getline(in, line)) {
        // Lines end in \r\n and getline removes just the \n; a \r left here would end up in the
        // values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // In "[section7]" the bracket is at index 9, so 8 characters from index 1 give
            // "section7".
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The first '=' splits the line, so a value may contain more of them; a repeated key keeps
        // its last value.
        table[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
}

}  // namespace

static void BM_ConfigLoadPlain(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        ConfigFile cfg(kPlain, false, true);
        benchmark::DoNotOptimize(cfg.NumErrors());
    }
}
// Times are reported in each row's own unit and the ratio divides them as they are, so a row and
// its baseline must share one Unit.
BENCHMARK(BM_ConfigLoadPlain)->Unit(benchmark::kMillisecond);

static void BM_ConfigLoadScrambled(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        ConfigFile cfg(kScrambled, false, false, true);
        benchmark::DoNotOptimize(cfg.NumErrors());
    }
}
BENCHMARK(BM_ConfigLoadScrambled)->Unit(benchmark::kMillisecond);

static void BM_GetlineMapLoad(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        std::map<std::string, std::string> table;
        BaselineLoad(table);
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_GetlineMapLoad)->Unit(benchmark::kMillisecond);

static void BM_ConfigLookupAll(benchmark::State& state) {
    Fixture& data = Data();
    ConfigFile cfg(kPlain, false, true);
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& k : data.keys) total += cfg.Value(k.first, k.second, "").Text().size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ConfigLookupAll)->Unit(benchmark::kMicrosecond);

static void BM_MapFindAll(benchmark::State& state) {
    Fixture& data = Data();
    std::map<std::string, std::string> table;
    BaselineLoad(table);
    for (auto _ : state) {
        size_t total = 0;
        // Needs every key to be in the map, which holds because the fixture adds each key to the
        // file text and to this list in the same step.
        for (const std::string& key : data.tableKeys) total += table.find(key)->second.size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MapFindAll)->Unit(benchmark::kMicrosecond);

TYVO_BENCH_MAIN({{"BM_ConfigLoadPlain", "BM_GetlineMapLoad", 2.0},
                 {"BM_ConfigLoadScrambled", "BM_GetlineMapLoad", 2.5},
                 {"BM_ConfigLookupAll", "BM_MapFindAll", 2.0}})
