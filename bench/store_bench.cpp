// The image store against plain SDL in the same binary: loading an index of 200 small PNG
// sheets through the store (each key on first request, so without the 1 ms pause that
// Load makes after every sheet) against IMG_Load of the same files in a loop (goal
// <= 1.3x); the same index through ImageResources::Load, pause included, reported apart in
// wall-clock time; and ImageResources::Get of a loaded key against std::map::find of the
// same keys (goal <= 1.5x).
#include "BenchSupport.h"

#include "../framework/tests/media/ImageFixtures.h"
#include "foundation/ConfigFile.h"
#include "media/Canvas.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int kSheets = 200;
const int kSide = 48;

struct Fixture {
    std::vector<std::string> keys;
    std::vector<std::string> paths;
};

// 200 PNG files of 48x48 (2 x 2 cells of noise), their index "cfg/images.cfg", and the
// video mode whose format the sheets are converted to. The scrambled copies the store reads
// are made by a first load, before anything is timed.
Fixture& Fix() {
    static Fixture* f = [] {
        auto* fx = new Fixture;
        SDL_Init(SDL_INIT_VIDEO);
        SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        Canvas::SetDefaultPixelFormat(screen->format);
        mkdir("img", 0755);
        mkdir("cfg", 0755);
        std::mt19937 rng(7);
        std::string index = "[images]\n";
        for (int i = 0; i < kSheets; ++i) {
            std::vector<uint32_t> px(kSide * kSide);
            for (uint32_t& p : px) p = 0xFF000000u | (rng() & 0xFFFFFFu);
            std::string key = "sheet" + std::to_string(i);
            std::string path = "img/" + key + ".png";
            std::FILE* out = std::fopen(path.c_str(), "wb");
            std::string png = tyvo::test::MakePng(kSide, kSide, px, false);
            std::fwrite(png.data(), 1, png.size(), out);
            std::fclose(out);
            index += key + "=" + path + ",2,2\n";
            fx->keys.push_back(key);
            fx->paths.push_back(path);
        }
        std::FILE* out = std::fopen("cfg/images.cfg", "wb");
        std::fwrite(index.data(), 1, index.size(), out);
        std::fclose(out);
        ImageResources warm("cfg/images.cfg", "images", true);
        for (const std::string& key : fx->keys) ImageResources::Get(key);
        return fx;
    }();
    return *f;
}

void BM_StoreLoad200(benchmark::State& state) {
    Fixture& fx = Fix();
    for (auto _ : state) {
        state.PauseTiming();
        auto* store = new ImageResources("cfg/images.cfg", "images", true);
        state.ResumeTiming();
        for (const std::string& key : fx.keys) benchmark::DoNotOptimize(ImageResources::Get(key));
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.counters["per_sheet"] =
        benchmark::Counter(kSheets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StoreLoad200)->Unit(benchmark::kMillisecond);

void BM_IMGLoad200(benchmark::State& state) {
    Fixture& fx = Fix();
    std::vector<SDL_Surface*> loaded(fx.paths.size());
    for (auto _ : state) {
        for (size_t i = 0; i < fx.paths.size(); ++i) loaded[i] = IMG_Load(fx.paths[i].c_str());
        state.PauseTiming();
        for (SDL_Surface* s : loaded) SDL_FreeSurface(s);
        state.ResumeTiming();
    }
    state.counters["per_sheet"] =
        benchmark::Counter(kSheets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IMGLoad200)->Unit(benchmark::kMillisecond);

// Load(section) as the loading thread calls it: the same decoding plus the 1 ms pause
// after each sheet that gives the main thread time to run. Wall-clock time.
void BM_StoreLoadSectionWithPause(benchmark::State& state) {
    Fix();
    for (auto _ : state) {
        state.PauseTiming();
        auto* store = new ImageResources("cfg/images.cfg", "images", true);
        state.ResumeTiming();
        ImageResources::Load("images");
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.counters["per_sheet"] =
        benchmark::Counter(kSheets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StoreLoadSectionWithPause)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_StoreGet(benchmark::State& state) {
    Fixture& fx = Fix();
    ImageResources store("cfg/images.cfg", "images", true);
    for (const std::string& key : fx.keys) ImageResources::Get(key);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageResources::Get(fx.keys[i]));
        if (++i == fx.keys.size()) i = 0;
    }
}
BENCHMARK(BM_StoreGet);

void BM_MapFind(benchmark::State& state) {
    Fixture& fx = Fix();
    ImageResources store("cfg/images.cfg", "images", true);
    std::map<std::string, ImageResource*> map;
    for (const std::string& key : fx.keys) map[key] = ImageResources::Get(key);
    size_t i = 0;
    for (auto _ : state) {
        auto it = map.find(fx.keys[i]);
        benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
        if (++i == fx.keys.size()) i = 0;
    }
}
BENCHMARK(BM_MapFind);

}  // namespace

TYVO_BENCH_MAIN({{"BM_StoreLoad200", "BM_IMGLoad200", 1.3}, {"BM_StoreGet", "BM_MapFind", 1.5}})
