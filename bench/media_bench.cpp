// Canvas against plain SDL in the same binary: Canvas::Blit of 64x64 and 256x256 sources of
// five kinds (opaque, colour key, colour key + RLE, surface alpha 128, per-pixel alpha) onto
// 800x600 canvases of 32 and 16 bits per pixel, against SDL_BlitSurface of the same surfaces
// (goal <= 1.05x); AddDirtyRect of 50 and 200 random small rectangles (time and final list
// length); loading a 2 MB scrambled PNG against SDL_image loading the plain file (goal <= 1.3x).
#include "BenchSupport.h"
#include "PngSupport.h"

#include "../framework/tests/media/ImageFixtures.h"
#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The order here fixes the kind number used in the row names, in MakeSource's tests and as the
// first index of Fixture::sources.
const char* const kKinds[] = {"opaque", "key", "keyRLE", "alpha128", "rgba"};
// A new size or depth also needs a slot in Fixture and in SizeIndex or DepthIndex, which send
// every value but the first to slot 1.
const int kSizes[] = {64, 256};
const int kDepths[] = {32, 16};

struct Fixture {
    // The first entry doubles as SetUp's "already done" mark.
    Canvas* targets[2] = {nullptr, nullptr};      // 32, 16 bpp
    Canvas* sources[5][2][2] = {};                // kind, size, target depth
};

Fixture& Fix() {
    static Fixture* f = new Fixture;
    return *f;
}

int DepthIndex(int bpp) { return bpp == 32 ? 0 : 1; }
int SizeIndex(int size) { return size == 64 ? 0 : 1; }

// Random colours with a keyed disc in the middle, roughly half the pixels; alpha varies
// for the per-pixel kind.
Canvas* MakeSource(int kind, int size, SDL_PixelFormat* fmt) {
    // The per-pixel kind ignores fmt, so both of its depth slots hold sources in the same format.
    Canvas* c = kind == 4 ? new Canvas(size, size, PerPixelFormat) : new Canvas(size, size, fmt);
    // The seed leaves out the format, so the 32 and 16 bit sources of one kind and size are drawn
    // from the same random sequence.
    std::mt19937 rng(size * 10 + kind);
    int r2 = (size / 2) * (size / 2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int dx = x - size / 2, dy = y - size / 2;
            // For size 64, r2 is 1024 and the limit 716, a radius of nearly 27 pixels; the disc
            // then covers about 2250 of 4096 pixels, or 55 percent.
            bool disc = dx * dx + dy * dy < r2 * 7 / 10;
            // Random channels stop at 249, so none reaches 255. Alpha runs from 40 to 239 inside
            // the disc and is 255 outside it.
            Color col(static_cast<uint8_t>(rng() % 250), static_cast<uint8_t>(rng() % 250),
                      static_cast<uint8_t>(rng() % 250), static_cast<uint8_t>(disc ? 40 + rng() % 200 : 255));
            if (disc && (kind == 1 || kind == 2)) col = Color::Magenta();
            c->SetPixel(x, y, col);
        }
    Color magenta = Color::Magenta();
    // The key is set only once all pixels are written; the flag is the only difference between
    // kinds 1 and 2.
    if (kind == 1) c->SetColorKey(magenta, false);
    if (kind == 2) c->SetColorKey(magenta, true);
    if (kind == 3) SDL_SetAlpha(c->GetSurface(), SDL_SRCALPHA, 128);
    return c;
}

void SetUp() {
    Fixture& f = Fix();
    // Every benchmark calls this on entry, and the library may enter one function many times, so
    // only the first call does the work.
    if (f.targets[0] != nullptr) return;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    Rectangle::SetScreenWH(800, 600);
    // This must come before the first canvas made with a null format.
    Canvas::SetDefaultPixelFormat(screen->format);
    f.targets[0] = new Canvas(800, 600, nullptr);
    f.targets[1] = Canvas::CreateRGBCompatible(0, 800, 600, nullptr);
    // The canvas from CreateRGBCompatible serves only as a shell. Its own surface is freed and
    // replaced by a 16 bit one with 5 red, 6 green and 5 blue bits and no alpha; nothing may use
    // the canvas between these two statements.
    SDL_FreeSurface(f.targets[1]->GetSurface());
    f.targets[1]->SetSurface(SDL_CreateRGBSurface(0, 800, 600, 16, 0xF800, 0x07E0, 0x001F, 0));
    // Sources take their target's pixel format, so apart from the per-pixel kind no blit has to
    // convert between depths.
    for (int k = 0; k < 5; ++k)
        for (int s = 0; s < 2; ++s)
            for (int d = 0; d < 2; ++d) f.sources[k][s][d] = MakeSource(k, kSizes[s], f.targets[d]->GetSurface()->format);
    // Run a keyed RLE source once so its encoding exists before timing.
    for (int s = 0; s < 2; ++s)
        for (int d = 0; d < 2; ++d) f.targets[d]->Blit(f.sources[2][s][d]->GetSurface(), 0, 0);
}

void BM_CanvasBlit(benchmark::State& state) {
    SetUp();
    int kind = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
    int depth = DepthIndex(static_cast<int>(state.range(2)));
    Canvas& target = *Fix().targets[depth];
    Canvas& src = *Fix().sources[kind][SizeIndex(size)][depth];
    Rectangle part(0, 0, size, size);
    int i = 0;
    for (auto _ : state) {
        // The position moves each time but stays wholly inside the canvas, so clipping never cuts
        // the work. With size 256 and i = 15, x is 555 % 544 = 11 and y is 795 % 344 = 107.
        Rectangle dst((i * 37) % (800 - size), (i * 53) % (600 - size), size, size);
        benchmark::DoNotOptimize(target.Blit(dst, src, part));
        ++i;
    }
}

void BM_SDLBlit(benchmark::State& state) {
    SetUp();
    int kind = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
    int depth = DepthIndex(static_cast<int>(state.range(2)));
    // These are the very surfaces BM_CanvasBlit uses, so the ratio shows what Canvas adds to the
    // SDL call.
    SDL_Surface* target = Fix().targets[depth]->GetSurface();
    SDL_Surface* src = Fix().sources[kind][SizeIndex(size)][depth]->GetSurface();
    int i = 0;
    for (auto _ : state) {
        // Both rectangles are rebuilt on each pass because SDL_BlitSurface writes the clipped
        // result back into dst. The positions follow the same formula as in BM_CanvasBlit.
        SDL_Rect part = {0, 0, static_cast<Uint16>(size), static_cast<Uint16>(size)};
        SDL_Rect dst = {static_cast<Sint16>((i * 37) % (800 - size)), static_cast<Sint16>((i * 53) % (600 - size)),
                        static_cast<Uint16>(size), static_cast<Uint16>(size)};
        benchmark::DoNotOptimize(SDL_BlitSurface(src, &part, target, &dst));
        ++i;
    }
}

// Builds the argument part of a row name, such as "/4/256/16", as the library writes it for
// Args({4, 256, 16}).
std::string Row(int k, int s, int d) {
    return "/" + std::to_string(k) + "/" + std::to_string(s) + "/" + std::to_string(d);
}

// Short runs, repeated in a random order across all rows; the ratio compares the fastest
// run of each side, so a busy machine disturbs both alike.
void Repeated(benchmark::internal::Benchmark* b) { b->MinTime(0.05)->Repetitions(7); }
// The name suffix Repeated gives.
const char* const kRepeated = "/min_time:0.050/repeats:7";

void RegisterBlits() {
    for (int k = 0; k < 5; ++k)
        for (int s : kSizes)
            for (int d : kDepths) {
                benchmark::RegisterBenchmark("BM_CanvasBlit", BM_CanvasBlit)->Args({k, s, d})->Apply(Repeated);
                benchmark::RegisterBenchmark("BM_SDLBlit", BM_SDLBlit)->Args({k, s, d})->Apply(Repeated);
            }
}

void BM_AddDirtyRect(benchmark::State& state) {
    SetUp();
    int n = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::vector<Rectangle> rects;
    // Sides run from 4 to 43 and corners up to 779, 579, so some rectangles reach past the right
    // or bottom edge.
    for (int i = 0; i < n; ++i)
        rects.emplace_back(static_cast<int>(rng() % 780), static_cast<int>(rng() % 580), 4 + static_cast<int>(rng() % 40),
                           4 + static_cast<int>(rng() % 40));
    Canvas& target = *Fix().targets[0];
    size_t length = 0;
    for (auto _ : state) {
        for (const Rectangle& r : rects) target.AddDirtyRect(r.x, r.y, r.w, r.h);
        // The length has to be read before the list is cleared. Clearing is part of the timed work
        // and lets the next pass start from an empty list.
        length = target.GetDirtyRects()->size();
        target.ClearDirtyRects();
    }
    state.counters["list_length"] = static_cast<double>(length);
}
BENCHMARK(BM_AddDirtyRect)->Arg(50)->Arg(200);

// A 1024 x 1024 RGBA picture of noisy gradients, deflated: about 2 MB, like a large game
// sheet.
std::string BigPng() {
    const int w = 1024, h = 1024;
    std::mt19937 rng(3);
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    // Red follows x and green follows y, each rising by one every 4 pixels to 255; blue is 6 bits
    // of noise, which keeps deflate from shrinking the picture to almost nothing.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y * w + x)] = 0xFF000000u | ((x / 4) << 16) | ((y / 4) << 8) | (rng() & 0x3F);
    return tyvo::bench::DeflatedPng(w, h, px);
}

const std::string& BigPngPath() {
    // The lambda runs once, on the first call, which both load benchmarks make before their timed
    // loop.
    static std::string path = [] {
        std::string p = "media_bench_big.png";
        std::string png = BigPng();
        std::printf("big PNG: %zu bytes\n", png.size());
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        // The scrambled bytes go to the same name with an "e" added, "media_bench_big.pnge"; both
        // benchmarks pass the plain name.
        f = std::fopen((p + "e").c_str(), "wb");
        std::string scrambled = tyvo::test::Scramble(png);
        std::fwrite(scrambled.data(), 1, scrambled.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_LoadScrambledPng(benchmark::State& state) {
    SetUp();
    const std::string& path = BigPngPath();
    for (auto _ : state) {
        SDL_Surface* s = Canvas::LoadImgToSurface(path);
        if (s == nullptr) state.SkipWithError("load failed");
        // Freeing is timed on both sides. After a failed load s is null, which SDL_FreeSurface
        // accepts.
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_LoadScrambledPng)->Unit(benchmark::kMillisecond)->Apply(Repeated);

void BM_IMGLoadPlainPng(benchmark::State& state) {
    SetUp();
    const std::string& path = BigPngPath();
    for (auto _ : state) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (s == nullptr) state.SkipWithError("load failed");
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_IMGLoadPlainPng)->Unit(benchmark::kMillisecond)->Apply(Repeated);

// Pairs each measured row with its reference and goal: 20 blit pairs and one load pair. Names must
// equal the registered ones to the letter, so these loops, Row and kRepeated must change together
// with RegisterBlits and Repeated.
std::vector<tyvo::bench::Ratio> Ratios() {
    std::vector<tyvo::bench::Ratio> r;
    for (int k = 0; k < 5; ++k)
        for (int s : kSizes)
            for (int d : kDepths)
                r.push_back({"BM_CanvasBlit" + Row(k, s, d) + kRepeated, "BM_SDLBlit" + Row(k, s, d) + kRepeated, 1.05});
    r.push_back({std::string("BM_LoadScrambledPng") + kRepeated, std::string("BM_IMGLoadPlainPng") + kRepeated, 1.3});
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("blit kinds: 0 %s, 1 %s, 2 %s, 3 %s, 4 %s; rows read kind/size/bpp\n", kKinds[0], kKinds[1], kKinds[2],
                kKinds[3], kKinds[4]);
    // The blit rows are registered at run time, so this must come before RunAndPrint.
    RegisterBlits();
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // The flag goes right after the program name, ahead of the flags given by the user. The array
    // is static and writable because argv holds plain char pointers.
    args.insert(args.begin() + 1, interleave);
    int n = static_cast<int>(args.size());
    return tyvo::bench::RunAndPrint(n, args.data(), Ratios());
}
