// A game's pictures through the image store against a game on SDL alone, in the same
// binary. Start-up writes a data folder shaped like a casual game's: some 3,000 PNG and
// GIF files from about 1 to 200 KB, most of them small, in several sizes; RGBA and RGB
// PNGs, paletted PNGs (opaque, with one transparent index, with translucent entries) and
// GIFs (opaque and with a transparent index). Every one is listed in "cfg/images.cfg" as a
// "perpixel" sheet. Rows:
//  - BM_StoreFirstLoad: the store over the index, then ImageResources::Get of every key, as
//    a game's first run does it: no scrambled copy exists yet, every one is written;
//  - BM_StoreReload: the same from the scrambled copies, as every later run;
//  - BM_SdlAlone: what a game on SDL alone does for each picture, IMG_Load followed by
//    SDL_DisplayFormatAlpha.
// Goals: first load <= 1.6 and reload <= 1.1 times SDL alone, in CPU and in elapsed time
// (writing the copies waits for the file system, which CPU time does not show).
#include "BenchSupport.h"
#include "GifSupport.h"
#include "PngSupport.h"

#include "media/ImageResource.h"
#include "media/ImageResources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const int kPictures = 3200;

using Picture = tyvo::bench::PictureFile;
using tyvo::bench::WriteFile;

std::vector<Picture> g_pictures;

// One picture's look: a vertical gradient, a few flat shapes over it, grain of a few low
// bits, and for pictures with alpha an elliptic outline with a soft edge, as a sprite's.
struct Look {
    int w, h;
    uint32_t top, bottom;
    struct Shape {
        int x, y, w, h;
        uint32_t colour;
        bool round;
    };
    std::vector<Shape> shapes;
    uint32_t grain;  // mask of the bits the grain may set

    Look(std::mt19937& rng, int w_, int h_, int grainStep) : w(w_), h(h_) {
        top = rng() & 0xFFFFFF;
        bottom = rng() & 0xFFFFFF;
        const int n = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) {
            Shape s;
            s.w = 1 + static_cast<int>(rng() % static_cast<unsigned>(w));
            s.h = 1 + static_cast<int>(rng() % static_cast<unsigned>(h));
            s.x = static_cast<int>(rng() % static_cast<unsigned>(w));
            s.y = static_cast<int>(rng() % static_cast<unsigned>(h));
            s.colour = rng() & 0xFFFFFF;
            s.round = (rng() & 1) != 0;
            shapes.push_back(s);
        }
        static const uint32_t grains[] = {0x000000, 0x010101, 0x030303, 0x070707, 0x0F0F0F, 0x3F3F3F};
        grain = grains[std::clamp(grainStep, 0, 5)];
    }

    uint32_t Rgb(int x, int y, std::mt19937& rng) const {
        uint32_t c = 0;
        for (int k = 0; k < 24; k += 8) {
            const int a = static_cast<int>((top >> k) & 0xFF), b = static_cast<int>((bottom >> k) & 0xFF);
            c |= static_cast<uint32_t>(a + (b - a) * y / std::max(1, h - 1)) << k;
        }
        for (const Shape& s : shapes) {
            const int dx = x - s.x, dy = y - s.y;
            if (dx < 0 || dy < 0 || dx >= s.w || dy >= s.h) continue;
            if (s.round) {
                const double u = (dx + 0.5) / s.w * 2 - 1, v = (dy + 0.5) / s.h * 2 - 1;
                if (u * u + v * v > 1) continue;
            }
            c = s.colour;
        }
        return grain == 0 ? c : c ^ (rng() & grain);
    }

    // 0 outside the outline, 255 well inside it, a ramp over the last few pixels.
    uint8_t Alpha(int x, int y) const {
        const double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
        const double d = (1 - std::sqrt(u * u + v * v)) * std::min(w, h) / 2;
        return static_cast<uint8_t>(std::clamp(d * 64, 0.0, 255.0));
    }
};

// The picture kinds and how many of each a game holds, in parts of 100.
enum Kind { kRgba, kRgb, kPalette, kPaletteKey, kPaletteAlpha, kGif, kGifKey, kKinds };
const int kShare[kKinds] = {45, 10, 10, 8, 4, 15, 8};

std::string PngOf(Kind kind, const Look& look, std::mt19937& rng) {
    std::string rows;
    if (kind == kRgba || kind == kRgb) {
        for (int y = 0; y < look.h; ++y) {
            rows.push_back('\0');
            for (int x = 0; x < look.w; ++x) {
                const uint32_t c = look.Rgb(x, y, rng);
                rows.push_back(static_cast<char>(c >> 16));
                rows.push_back(static_cast<char>(c >> 8));
                rows.push_back(static_cast<char>(c));
                if (kind == kRgba) rows.push_back(static_cast<char>(look.Alpha(x, y)));
            }
        }
        return tyvo::bench::DeflatedPngOf(look.w, look.h, kind == kRgba ? 6 : 2, rows);
    }
    // A palette of a few dozen to 256 colours; a pixel takes the entry nearest its colour's
    // position in it, so neighbours share entries as in a quantised picture.
    const int entries = 32 + static_cast<int>(rng() % 225);
    std::vector<uint32_t> palette(static_cast<size_t>(entries));
    for (uint32_t& c : palette) c = rng() & 0xFFFFFF;
    std::string alphas;
    if (kind == kPaletteKey) alphas = std::string(1, '\0');
    if (kind == kPaletteAlpha)
        for (int i = 0; i < 8; ++i) alphas.push_back(static_cast<char>(i * 32));
    for (int y = 0; y < look.h; ++y) {
        rows.push_back('\0');
        for (int x = 0; x < look.w; ++x) {
            int index = static_cast<int>(look.Rgb(x, y, rng) % static_cast<uint32_t>(entries));
            if (!alphas.empty() && look.Alpha(x, y) < 128) index = kind == kPaletteKey ? 0 : (x + y) % 8;
            rows.push_back(static_cast<char>(index));
        }
    }
    return tyvo::bench::DeflatedPngOf(look.w, look.h, 3, rows, palette, alphas);
}

std::string GifOf(Kind kind, const Look& look, std::mt19937& rng) {
    const int entries = 16 << (rng() % 5);  // 16 to 256
    std::vector<uint32_t> palette(static_cast<size_t>(entries));
    for (uint32_t& c : palette) c = rng() & 0xFFFFFF;
    std::vector<uint8_t> indices;
    indices.reserve(static_cast<size_t>(look.w * look.h));
    for (int y = 0; y < look.h; ++y)
        for (int x = 0; x < look.w; ++x) {
            uint8_t index = static_cast<uint8_t>(look.Rgb(x, y, rng) % static_cast<uint32_t>(entries));
            if (kind == kGifKey && look.Alpha(x, y) < 128) index = 0;
            indices.push_back(index);
        }
    return tyvo::bench::MakeGif(look.w, look.h, indices, palette, kind == kGifKey ? 0 : -1);
}

// Most pictures are small (buttons, icons, letters, sprite cells), fewer are sheets and
// panels, a few are large.
void PickSize(std::mt19937& rng, int& w, int& h) {
    const unsigned r = rng() % 100;
    int lo, hi;
    if (r < 60) lo = 12, hi = 72;
    else if (r < 90) lo = 72, hi = 220;
    else lo = 220, hi = 420;
    w = lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo));
    h = lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo));
    if (rng() % 4 == 0) w = std::min(800, w * 3);  // strips of cells
}

// A handful of GIFs decoded against the indices they were written from, before anything
// is timed: a wrong writer would make the GIF rows measure error paths.
void CheckGifWriter() {
    std::mt19937 rng(5);
    for (int n = 0; n < 20; ++n) {
        const int w = 1 + static_cast<int>(rng() % 300), h = 1 + static_cast<int>(rng() % 200);
        const int entries = 2 << (rng() % 8);
        std::vector<uint32_t> palette(static_cast<size_t>(entries));
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint32_t>(i * 0x010203u) & 0xFFFFFF;
        std::vector<uint8_t> indices(static_cast<size_t>(w * h));
        for (uint8_t& i : indices) i = static_cast<uint8_t>(rng() % (n % 2 ? 3u : static_cast<unsigned>(entries)));
        std::string gif = tyvo::bench::MakeGif(w, h, indices, palette);
        SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(gif.data(), static_cast<int>(gif.size())), 1);
        bool same = s != nullptr && s->w == w && s->h == h && s->format->BitsPerPixel == 8;
        for (int y = 0; same && y < h; ++y)
            for (int x = 0; same && x < w; ++x)
                same = static_cast<Uint8*>(s->pixels)[y * s->pitch + x] == indices[static_cast<size_t>(y * w + x)];
        SDL_FreeSurface(s);
        if (!same) {
            std::fprintf(stderr, "the GIF writer's picture %d (%dx%d) does not decode to its indices\n", n, w, h);
            std::exit(1);
        }
    }
}

void RemoveScrambledCopies() { tyvo::bench::RemoveScrambledCopies(g_pictures); }

void SetUp() {
    if (!g_pictures.empty()) return;
    tyvo::bench::OpenPictureWindow();
    CheckGifWriter();
    mkdir("cfg", 0755);
    mkdir("pictures", 0755);
    const char* folders[] = {"pictures/menu", "pictures/game", "pictures/fx", "pictures/font", "pictures/dialogs"};
    for (const char* f : folders) mkdir(f, 0755);
    const char* const kStamp = "pictures/written-v1";
    g_pictures = tyvo::bench::ReadPictureList(kStamp, kPictures, false);
    const bool reuse = !g_pictures.empty();
    std::mt19937 rng(1234);
    std::string index = "[images]\r\n";
    for (int i = 0; !reuse && i < kPictures; ++i) {
        unsigned r = rng() % 100;
        int kind = 0;
        while (r >= static_cast<unsigned>(kShare[kind])) r -= static_cast<unsigned>(kShare[kind++]);
        int w, h;
        PickSize(rng, w, h);
        const bool gif = kind == kGif || kind == kGifKey;
        // Files from about 1 to 200 KB: a picture that comes out smaller gets more grain,
        // a larger one is made smaller.
        int grain = static_cast<int>(rng() % 5);
        std::string bytes;
        for (int attempt = 0; attempt < 8; ++attempt) {
            Look look(rng, w, h, grain);
            bytes = gif ? GifOf(static_cast<Kind>(kind), look, rng) : PngOf(static_cast<Kind>(kind), look, rng);
            if (bytes.empty()) {
                std::fprintf(stderr, "no zlib to write PNG files with\n");
                std::exit(1);
            }
            if (bytes.size() < 1000 && grain < 5) ++grain;
            else if (bytes.size() < 1000) w += 16, h += 16;
            else if (bytes.size() > 200000) w = w * 3 / 4, h = h * 3 / 4, grain = std::max(0, grain - 1);
            else break;
        }
        Picture p;
        p.key = "pic" + std::to_string(i);
        p.path = std::string(folders[i % 5]) + "/" + p.key + (gif ? ".gif" : ".png");
        p.bytes = bytes.size();
        WriteFile(p.path, bytes);
        // Strips are cut into cells, as a game's animation sheets are.
        const int columns = w > 2 * h ? w / h : 1;
        index += p.key + "=" + p.path + "," + std::to_string(columns) + ",1,perpixel\r\n";
        g_pictures.push_back(p);
    }
    if (!reuse) {
        WriteFile("cfg/images.cfg", index);
        tyvo::bench::WritePictureList(kStamp, g_pictures, false);
    }

    std::vector<size_t> sizes;
    size_t total = 0;
    for (const Picture& p : g_pictures) {
        sizes.push_back(p.bytes);
        total += p.bytes;
    }
    std::sort(sizes.begin(), sizes.end());
    std::printf("%d pictures, %.1f MB: smallest %.1f KB, median %.1f KB, 90th percentile %.1f KB, largest %.1f KB\n",
                kPictures, total / 1e6, sizes.front() / 1e3, sizes[sizes.size() / 2] / 1e3,
                sizes[sizes.size() * 9 / 10] / 1e3, sizes.back() / 1e3);
    tyvo::bench::LoadEveryPictureOnce(g_pictures);
}

// Arg 0: every picture; 1: only the files under 4 KB, about half of them, where what a
// load costs beside decoding (files, objects, the index) weighs most.
const size_t kSmall = 4096;
std::vector<const Picture*> Chosen(const benchmark::State& state) {
    std::vector<const Picture*> chosen;
    for (const Picture& p : g_pictures)
        if (state.range(0) == 0 || p.bytes < kSmall) chosen.push_back(&p);
    return chosen;
}

// Everything the store loaded stays loaded until the row's pass ends, as in a game; both
// sides free their pictures outside the timing.
void LoadThroughStore(benchmark::State& state, bool first) {
    SetUp();
    const std::vector<const Picture*> chosen = Chosen(state);
    RemoveScrambledCopies();
    {
        ImageResources warm("cfg/images.cfg", "images", true);
        for (const Picture& p : g_pictures) ImageResources::Get(p.key);
    }
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            RemoveScrambledCopies();
            state.ResumeTiming();
        }
        auto* store = new ImageResources("cfg/images.cfg", "images", true);
        for (const Picture* p : chosen) {
            ImageResource* sheet = ImageResources::Get(p->key);
            if (sheet == nullptr || !sheet->IsValid()) state.SkipWithError("a picture did not load");
        }
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.counters["per_picture"] = benchmark::Counter(static_cast<double>(chosen.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_StoreFirstLoad(benchmark::State& state) { LoadThroughStore(state, true); }
void BM_StoreReload(benchmark::State& state) { LoadThroughStore(state, false); }

void BM_SdlAlone(benchmark::State& state) {
    SetUp();
    const std::vector<const Picture*> chosen = Chosen(state);
    std::vector<SDL_Surface*> shown(chosen.size());
    for (auto _ : state) {
        for (size_t i = 0; i < chosen.size(); ++i) {
            SDL_Surface* loaded = IMG_Load(chosen[i]->path.c_str());
            shown[i] = loaded == nullptr ? nullptr : SDL_DisplayFormatAlpha(loaded);
            SDL_FreeSurface(loaded);
            if (shown[i] == nullptr) state.SkipWithError("a picture did not load");
        }
        state.PauseTiming();
        for (SDL_Surface*& s : shown) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
        state.ResumeTiming();
    }
    state.counters["per_picture"] = benchmark::Counter(static_cast<double>(chosen.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void Repeated(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
}
std::string Row(const char* name, int arg) { return std::string(name) + "/" + std::to_string(arg) + "/iterations:2/repeats:5"; }

}  // namespace

BENCHMARK(BM_StoreFirstLoad)->Apply(Repeated);
BENCHMARK(BM_StoreReload)->Apply(Repeated);
BENCHMARK(BM_SdlAlone)->Apply(Repeated);

int main(int argc, char** argv) {
    tyvo::bench::InitializeInterleaved(argc, argv);
    SetUp();
    tyvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("load rows read /0 every picture, /1 the pictures under 4 KB\n");
    std::vector<tyvo::bench::Ratio> ratios;
    for (bool wall : {false, true})
        for (int arg : {0, 1}) {
            // The goals stand for the whole data set; the small pictures' ratios say what is
            // left beside decoding.
            ratios.push_back({Row("BM_StoreFirstLoad", arg), Row("BM_SdlAlone", arg), arg == 0 ? 1.6 : 0, wall});
            ratios.push_back({Row("BM_StoreReload", arg), Row("BM_SdlAlone", arg), arg == 0 ? 1.1 : 0, wall});
        }
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}
