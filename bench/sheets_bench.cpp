// Sprite sheets and pixel effects against plain SDL in the same binary:
//  - Image::SetFrame on 64x64 cells, copy on demand (opaque sheet: a blit; alpha sheet: a raw
//    copy) and with pre-split shared cells, against SDL_BlitSurface of the cell (goal <= 1.2x);
//  - 255 Image::SetAlpha steps on a 128x128 cell of an alpha sheet, in both modes: time and
//    allocations per step (objects made with new; a frame canvas is one), no goal, copy on
//    demand is the reference;
//  - pre-splitting a 16x8 sheet of 64x64 cells: time against the same sheet left whole, and
//    the memory its cells take;
//  - Canvas::SuperZoomSurface against rotozoomSurface called directly (goal <= 1.05x).
#include "AllocationCounter.h"
#include "BenchSupport.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResource.h"

#include <SDL.h>
#include <SDL_rotozoom.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>

namespace {

const int kCell = 64;
const int kColumns = 8, kRows = 4;

// The game setting "usenewsetframe" while the object lives (an application whose game.cfg
// says so).
class SplitSetting {
public:
    explicit SplitSetting(int value) {
        std::string path = GetApplicationSupportFolder() + "game.cfg";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fprintf(f, "[game]\nusenewsetframe=%d\n", value);
        std::fclose(f);
        _app = std::make_unique<Framework>();
    }

private:
    std::unique_ptr<Framework> _app;
};

void Noise(Canvas& c) {
    std::mt19937 rng(5);
    for (int y = 0; y < c.GetH(); ++y)
        for (int x = 0; x < c.GetW(); ++x) {
            Color p(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                    static_cast<uint8_t>(rng() | 1));
            c.SetPixel(x, y, p);
        }
}

// A sheet filled with noise, cut with the setting as given.
ImageResource* NoisySheet(int columns, int rows, int cell, SDL_PixelFormat* fmt, int split) {
    SplitSetting setting(split);
    auto* sheet = new ImageResource(columns, rows, cell, cell, fmt, true);
    Noise(*sheet);
    sheet->InitResource(columns, rows);  // cut again, now with the pixels in place
    return sheet;
}

struct Fixture {
    ImageResource* opaque = nullptr;       // copy on demand
    ImageResource* alpha = nullptr;        // copy on demand, per-pixel alpha
    ImageResource* split = nullptr;        // pre-split
    ImageResource* fadeAlpha = nullptr;       // 128x128 cells, copy on demand
    ImageResource* fadeAlphaSplit = nullptr;  // 128x128 cells, pre-split
    Canvas* zoomSource = nullptr;
};

Fixture& Fix() {
    static Fixture* f = new Fixture;
    return *f;
}

void SetUp() {
    Fixture& f = Fix();
    if (f.opaque != nullptr) return;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    Rectangle::SetScreenWH(800, 600);
    Canvas::SetDefaultPixelFormat(screen->format);
    f.opaque = NoisySheet(kColumns, kRows, kCell, nullptr, 0);
    f.alpha = NoisySheet(kColumns, kRows, kCell, PerPixelFormat, 0);
    f.split = NoisySheet(kColumns, kRows, kCell, nullptr, 1);
    f.fadeAlpha = NoisySheet(2, 1, 128, PerPixelFormat, 0);
    f.fadeAlphaSplit = NoisySheet(2, 1, 128, PerPixelFormat, 1);
    f.zoomSource = new Canvas(128, 128, nullptr);
    Noise(*f.zoomSource);
}

// 0: copy on demand, opaque; 1: copy on demand, alpha sheet; 2: pre-split shared cells.
void BM_ImageSetFrame(benchmark::State& state) {
    SetUp();
    const int mode = static_cast<int>(state.range(0));
    ImageResource* sheet = mode == 0 ? Fix().opaque : mode == 1 ? Fix().alpha : Fix().split;
    std::unique_ptr<SplitSetting> setting(mode == 2 ? new SplitSetting(1) : nullptr);
    Image img(sheet, 0, 0, false, false);
    setting.reset();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(img.SetFrame(i % kColumns, (i / kColumns) % kRows));
        ++i;
    }
}

// SDL_BlitSurface of the cell into a frame surface of the cell's size: opaque (0), or an
// alpha cell copied as it is, alpha channel included (1).
void BM_SDLBlitCell(benchmark::State& state) {
    SetUp();
    const int mode = static_cast<int>(state.range(0));
    SDL_Surface* sheet = (mode == 0 ? Fix().opaque : Fix().alpha)->GetSurface();
    SDL_Surface* frame = SDL_CreateRGBSurface(0, kCell, kCell, 32, sheet->format->Rmask, sheet->format->Gmask,
                                              sheet->format->Bmask, sheet->format->Amask);
    if (mode == 1) SDL_SetAlpha(sheet, 0, 255);
    int i = 0;
    for (auto _ : state) {
        const int c = i % kColumns, r = (i / kColumns) % kRows;
        SDL_Rect src = {static_cast<Sint16>(c * kCell), static_cast<Sint16>(r * kCell), kCell, kCell};
        SDL_Rect dst = {0, 0, kCell, kCell};
        benchmark::DoNotOptimize(SDL_BlitSurface(sheet, &src, frame, &dst));
        ++i;
    }
    if (mode == 1) SDL_SetAlpha(sheet, SDL_SRCALPHA, 255);
    SDL_FreeSurface(frame);
}

// A fade of 255 steps on an image of a 128x128 alpha cell: 0 copy on demand, 1 shared cells.
void BM_ImageFade255(benchmark::State& state) {
    SetUp();
    const bool shared = state.range(0) != 0;
    std::unique_ptr<SplitSetting> setting(shared ? new SplitSetting(1) : nullptr);
    Image img(shared ? Fix().fadeAlphaSplit : Fix().fadeAlpha, 1, 0, false, false);
    setting.reset();
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = AllocationCount();
        for (int a = 254; a >= 0; --a) img.SetAlpha(a);
        img.SetAlpha(255);
        allocations += AllocationCount() - before;
    }
    state.counters["allocs/step"] =
        static_cast<double>(allocations) / (256.0 * static_cast<double>(state.iterations()));
}

// A 16x8 sheet of 64x64 cells: made and pre-split (1), or made and left whole (0).
void BM_BlankSheet16x8(benchmark::State& state) {
    SetUp();
    const int split = static_cast<int>(state.range(0));
    SplitSetting setting(1);
    double cellBytes = 0;
    for (auto _ : state) {
        ImageResource sheet(16, 8, kCell, kCell, nullptr, split != 0);
        if (split != 0) {
            cellBytes = 0;
            for (int c = 0; c < 16; ++c)
                for (int r = 0; r < 8; ++r) {
                    int cc = c, rr = r;
                    SDL_Surface* s = sheet.GetThisFrame(cc, rr)->GetSurface();
                    cellBytes += static_cast<double>(s->pitch) * s->h + sizeof(Canvas) + sizeof(SDL_Surface);
                }
        }
        benchmark::DoNotOptimize(sheet.GetSurface());
    }
    state.counters["cell_MB"] = cellBytes / (1024.0 * 1024.0);
}

// SuperZoomSurface and rotozoomSurface of the same 128x128 canvas: 30 degrees, zoom 1.5,
// with (1) or without (0) smoothing.
void BM_SuperZoomSurface(benchmark::State& state) {
    SetUp();
    const bool smooth = state.range(0) != 0;
    for (auto _ : state) {
        SDL_Surface* s = Fix().zoomSource->SuperZoomSurface(30.0f, 1.5f, 1.5f, smooth);
        SDL_FreeSurface(s);
    }
}

void BM_RotozoomSurface(benchmark::State& state) {
    SetUp();
    const int smooth = state.range(0) != 0 ? SMOOTHING_ON : SMOOTHING_OFF;
    for (auto _ : state) {
        SDL_Surface* s = rotozoomSurface(Fix().zoomSource->GetSurface(), 30.0, 1.5, smooth);
        SDL_FreeSurface(s);
    }
}

void Repeated(benchmark::internal::Benchmark* b) { b->MinTime(0.05)->Repetitions(7); }
const char* const kRepeated = "/min_time:0.050/repeats:7";

std::string Name(const char* base, int arg) { return std::string(base) + "/" + std::to_string(arg) + kRepeated; }

}  // namespace

BENCHMARK(BM_ImageSetFrame)->Arg(0)->Arg(1)->Arg(2)->Apply(Repeated);
BENCHMARK(BM_SDLBlitCell)->Arg(0)->Arg(1)->Apply(Repeated);
BENCHMARK(BM_ImageFade255)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_BlankSheet16x8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_SuperZoomSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_RotozoomSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

int main(int argc, char** argv) {
    std::printf("SetFrame modes: 0 copy on demand (opaque), 1 copy on demand (alpha), 2 pre-split shared cells;\n"
                "fade modes: 0 copy on demand, 1 shared cells; sheet: 0 whole, 1 pre-split\n");
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    const int n = static_cast<int>(args.size());
    return tyvo::bench::RunAndPrint(n, args.data(),
                                    {{Name("BM_ImageSetFrame", 0), Name("BM_SDLBlitCell", 0), 1.2},
                                     {Name("BM_ImageSetFrame", 1), Name("BM_SDLBlitCell", 1), 1.2},
                                     {Name("BM_ImageSetFrame", 2), Name("BM_SDLBlitCell", 0), 1.2},
                                     {Name("BM_ImageFade255", 1), Name("BM_ImageFade255", 0), 0},
                                     {Name("BM_BlankSheet16x8", 1), Name("BM_BlankSheet16x8", 0), 0},
                                     {Name("BM_SuperZoomSurface", 0), Name("BM_RotozoomSurface", 0), 1.05},
                                     {Name("BM_SuperZoomSurface", 1), Name("BM_RotozoomSurface", 1), 1.05}});
}
