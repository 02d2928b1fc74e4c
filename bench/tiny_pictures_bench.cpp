// A casual game's many tiny sprites through the image store, each timed against a game on
// SDL alone loading the same file, in one interleaved loop.
//
// Start-up writes (once; later runs reuse it) a data folder shaped like a real game's
// small pictures: about 3,200 files, 94% RGBA PNG, 4% paletted PNG (half of them with a
// transparent index), 1% grey PNG, the rest GIF; the median picture is some 768 pixels
// and the 90th percentile some 4,800, the median file about 2.9 KB and the 90th
// percentile about 4.6 KB, with a few larger sheets. Every one is a "perpixel" entry of
// "cfg/images.cfg".
//
// A pass makes a store over the index, then for each picture in turn times
// ImageResources::Get of its key and, right beside it, IMG_Load + SDL_DisplayFormatAlpha
// of the same file (the two swap places from one picture to the next, so neither always
// finds the other's traces in the caches). Rows:
//  - BM_TinyFirstLoad: no scrambled copy exists, every one is written, as on a game's
//    first run;
//  - BM_TinyReload: the same from the scrambled copies, as on every later run.
// A row's time is the library's (the index read included); its counter vs_sdl is the
// library's time over SDL's in the same pass, and the closing lines give the median of
// the passes against the goals: reload <= 1.0, first load <= 1.3. The counter drain_ms is
// the time the store's destructor waited for copies still being written: it runs after
// the loading screen, so it is shown beside the rows and not in them.
#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "GifSupport.h"
#include "PngSupport.h"

#include "media/ImageResource.h"
#include "media/ImageResources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int kPictures = 3200;
const char* const kFolder = "tiny-pictures";

using Picture = tyvo::bench::PictureFile;
using tyvo::bench::WriteFile;

std::vector<Picture> g_pictures;

// A sprite's look: a flat body in a few colours inside a soft-edged outline, with a share
// `noise` of its pixels scattered at random (anti-aliasing, shading, dithering). The share
// is what decides how well the picture compresses.
struct Sprite {
    int w, h;
    uint32_t colours[4];
    double noise;

    uint32_t Rgb(int x, int y, std::mt19937& rng) const {
        std::uniform_real_distribution<double> coin(0, 1);
        if (coin(rng) < noise) return rng() & 0xFFFFFF;
        return colours[((x * 4 / std::max(1, w)) + (y * 2 / std::max(1, h))) & 3];
    }
    uint8_t Alpha(int x, int y) const {
        const double a = (x + 0.5) / w * 2 - 1, b = (y + 0.5) / h * 2 - 1;
        const double d = (1 - std::sqrt(a * a + b * b)) * std::min(w, h) / 2;
        return static_cast<uint8_t>(std::clamp(d * 96, 0.0, 255.0));
    }
};

enum Kind { kRgba, kPalette, kPaletteKey, kGrey, kGif };

std::string Encode(Kind kind, const Sprite& s, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string rows;
    if (kind == kGif) {
        std::vector<uint32_t> palette(64);
        for (uint32_t& c : palette) c = rng() & 0xFFFFFF;
        std::vector<uint8_t> indices;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                indices.push_back(s.Alpha(x, y) < 128 ? 0 : static_cast<uint8_t>(1 + s.Rgb(x, y, rng) % 63));
        return tyvo::bench::MakeGif(s.w, s.h, indices, palette, 0);
    }
    std::vector<uint32_t> palette;
    std::string alphas;
    if (kind == kPalette || kind == kPaletteKey) {
        palette.resize(32 + rng() % 200);
        for (uint32_t& c : palette) c = rng() & 0xFFFFFF;
        if (kind == kPaletteKey) alphas = std::string(1, '\0');
    }
    for (int y = 0; y < s.h; ++y) {
        rows.push_back('\0');
        for (int x = 0; x < s.w; ++x) {
            const uint32_t c = s.Rgb(x, y, rng);
            const uint8_t a = s.Alpha(x, y);
            switch (kind) {
            case kRgba:
                rows.push_back(static_cast<char>(c >> 16));
                rows.push_back(static_cast<char>(c >> 8));
                rows.push_back(static_cast<char>(c));
                rows.push_back(static_cast<char>(a));
                break;
            case kGrey: rows.push_back(static_cast<char>(c)); break;
            default: {
                const uint32_t n = static_cast<uint32_t>(palette.size());
                const uint32_t index = kind == kPaletteKey ? (a < 128 ? 0 : 1 + c % (n - 1)) : c % n;
                rows.push_back(static_cast<char>(index));
            }
            }
        }
    }
    const int type = kind == kRgba ? 6 : kind == kGrey ? 0 : 3;
    return tyvo::bench::DeflatedPngOf(s.w, s.h, type, rows, palette, alphas, 9);
}

// A PNG padded to `target` bytes with a text chunk, as exported sprites carry their
// editor's notes; a picture that is already as large is left alone.
std::string Padded(std::string png, size_t target) {
    const size_t chunk = 12 + 8;  // length, type, CRC and the keyword "Comment\0"
    if (png.size() + chunk >= target) return png;
    std::string text = std::string("Comment", 8) + std::string(target - png.size() - chunk, 'x');
    std::string tail = png.substr(33);  // after the signature and IHDR
    png.resize(33);
    tyvo::test::PngChunk(png, "tEXt", text);
    return png + tail;
}

// One picture of the data set: its pixel count and file size drawn from log-normal laws
// with the data set's medians and 90th percentiles, the share of scattered pixels found
// by bisection so that the pixels themselves come near the file size.
std::string MakePicture(std::mt19937& rng, Kind kind, long& pixels) {
    std::lognormal_distribution<double> area(std::log(768.0), (std::log(4800.0) - std::log(768.0)) / 1.2816);
    std::lognormal_distribution<double> bytes(std::log(2900.0), (std::log(4600.0) - std::log(2900.0)) / 1.2816);
    const double n = std::clamp(area(rng), 40.0, 160000.0);
    const double aspect = std::exp(std::uniform_real_distribution<double>(-0.6, 0.6)(rng));
    Sprite s;
    s.w = std::max(2, static_cast<int>(std::lround(std::sqrt(n * aspect))));
    s.h = std::max(2, static_cast<int>(std::lround(n / s.w)));
    for (uint32_t& c : s.colours) c = rng() & 0xFFFFFF;
    pixels = static_cast<long>(s.w) * s.h;
    const size_t target = static_cast<size_t>(bytes(rng));
    const uint32_t seed = rng();
    double lo = 0, hi = 1;
    std::string best;
    for (int step = 0; step < 7; ++step) {
        s.noise = (lo + hi) / 2;
        std::string file = Encode(kind, s, seed);
        if (file.empty()) {
            std::fprintf(stderr, "no zlib to write PNG files with\n");
            std::exit(1);
        }
        if (file.size() > target) hi = s.noise;
        else lo = s.noise;
        if (best.empty() || file.size() <= target) best = file;
    }
    return kind == kGif ? best : Padded(best, target);
}

void RemoveScrambledCopies() { tyvo::bench::RemoveScrambledCopies(g_pictures); }

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * (v.size() - 1))];
}

void SetUp() {
    if (!g_pictures.empty()) return;
    tyvo::bench::OpenPictureWindow();
    mkdir(kFolder, 0755);
    if (chdir(kFolder) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", kFolder);
        std::exit(1);
    }
    mkdir("cfg", 0755);
    mkdir("sprites", 0755);
    const char* const kStamp = "sprites/written-v1";
    g_pictures = tyvo::bench::ReadPictureList(kStamp, kPictures, true);
    if (g_pictures.empty()) {
        std::mt19937 rng(2025);
        std::string index = "[images]\r\n";
        for (int i = 0; i < kPictures; ++i) {
            // In thousandths: 940 RGBA, 20 paletted, 20 paletted with a transparent index,
            // 10 grey, 10 GIF.
            const unsigned r = rng() % 1000;
            const Kind kind = r < 940 ? kRgba : r < 960 ? kPalette : r < 980 ? kPaletteKey : r < 990 ? kGrey : kGif;
            Picture p;
            p.key = "sprite" + std::to_string(i);
            p.path = "sprites/" + p.key + (kind == kGif ? ".gif" : ".png");
            const std::string bytes = MakePicture(rng, kind, p.pixels);
            p.bytes = bytes.size();
            WriteFile(p.path, bytes);
            index += p.key + "=" + p.path + ",1,1,perpixel\r\n";
            g_pictures.push_back(p);
        }
        WriteFile("cfg/images.cfg", index);
        tyvo::bench::WritePictureList(kStamp, g_pictures, true);
    }
    std::vector<double> bytes, pixels;
    double total = 0;
    for (const Picture& p : g_pictures) {
        bytes.push_back(static_cast<double>(p.bytes));
        pixels.push_back(static_cast<double>(p.pixels));
        total += static_cast<double>(p.bytes);
    }
    std::printf("%d tiny pictures, %.1f MB: median file %.2f KB, 90th percentile %.2f KB; "
                "median picture %.0f pixels, 90th percentile %.0f\n",
                kPictures, total / 1e6, Percentile(bytes, 0.5) / 1e3, Percentile(bytes, 0.9) / 1e3,
                Percentile(pixels, 0.5), Percentile(pixels, 0.9));
    tyvo::bench::LoadEveryPictureOnce(g_pictures);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::map<std::string, std::vector<double>> g_ratios;

// One pass: a new store, every picture fetched from it one after another, each beside
// SDL's load of the same file. Everything both sides loaded stays loaded until the pass
// ends, as on a loading screen, and is freed outside the timing.
void Pass(benchmark::State& state, bool first) {
    SetUp();
    std::vector<SDL_Surface*> shown(g_pictures.size());
    double library = 0, sdl = 0, drain = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        if (first) RemoveScrambledCopies();
        else {
            // Every copy in place, whichever row ran before this one.
            ImageResources made("cfg/images.cfg", "images", true);
            for (const Picture& p : g_pictures) ImageResources::Get(p.key);
        }
        library = sdl = 0;
        const size_t allocationsBefore = AllocationCount();
        Clock::time_point t0 = Clock::now();
        auto* store = new ImageResources("cfg/images.cfg", "images", true);
        library += Seconds(t0, Clock::now());
        for (size_t i = 0; i < g_pictures.size(); ++i) {
            const Picture& p = g_pictures[i];
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (i % 2 == 0)) {
                    const Clock::time_point a = Clock::now();
                    ImageResource* sheet = ImageResources::Get(p.key);
                    const Clock::time_point b = Clock::now();
                    library += Seconds(a, b);
                    if (sheet == nullptr || !sheet->IsValid()) state.SkipWithError("a picture did not load");
                } else {
                    const Clock::time_point a = Clock::now();
                    SDL_Surface* loaded = IMG_Load(p.path.c_str());
                    shown[i] = loaded == nullptr ? nullptr : SDL_DisplayFormatAlpha(loaded);
                    SDL_FreeSurface(loaded);
                    const Clock::time_point b = Clock::now();
                    sdl += Seconds(a, b);
                    if (shown[i] == nullptr) state.SkipWithError("a picture did not load with SDL");
                }
            }
        }
        allocations = AllocationCount() - allocationsBefore;
        for (SDL_Surface*& s : shown) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
        const Clock::time_point d = Clock::now();
        delete store;
        drain = Seconds(d, Clock::now());
        state.SetIterationTime(library);
    }
    const double ratio = library / sdl;
    g_ratios[first ? "first load" : "reload"].push_back(ratio);
    state.counters["vs_sdl"] = ratio;
    state.counters["sdl_ms"] = sdl * 1e3;
    state.counters["drain_ms"] = drain * 1e3;
    // Allocations of the library's side and SDL's together, per picture.
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(g_pictures.size());
}

void BM_TinyFirstLoad(benchmark::State& state) { Pass(state, true); }
void BM_TinyReload(benchmark::State& state) { Pass(state, false); }

void Passes(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
}

}  // namespace

BENCHMARK(BM_TinyFirstLoad)->Apply(Passes);
BENCHMARK(BM_TinyReload)->Apply(Passes);

int main(int argc, char** argv) {
    tyvo::bench::InitializeInterleaved(argc, argv);
    SetUp();
    tyvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const std::pair<const char*, double> goals[] = {{"first load", 1.3}, {"reload", 1.0}};
    for (const auto& goal : goals) {
        auto it = g_ratios.find(goal.first);
        if (it == g_ratios.end()) continue;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        std::printf("ratio tiny pictures %s / IMG_Load + SDL_DisplayFormatAlpha = %.3f, median of %zu passes "
                    "(%.3f to %.3f) (goal <= %.2f: %s)\n",
                    goal.first, median, v.size(), v.front(), v.back(), goal.second,
                    median <= goal.second ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
