// A screen of moving sprites and the first load of a game's pictures, against plain SDL in
// the same binary:
//  - one frame of N keyed 64x64 sprites moving 1-2 px over an 800x600 background, through
//    the library's screen (AnimationManager::DoIt + Render, windowed, "windowsdelay" 0)
//    against the raw loop every SDL sprite demo runs (background over each old place, each
//    sprite at its new place, SDL_UpdateRects), with the same pictures and the same motion,
//    N = 1, 10, 100, 500; sheet kind 0: the sheet as a game loads it ("rle" in the image
//    index), kind 1: the same sheet with UseTransparency(key) on every sprite (goal <= 1.25,
//    <= 1.5 at N = 1);
//  - a still scene of 100 sprites against redrawing the whole screen (goal <= 0.02);
//  - heap allocations per steady frame (goal 0);
//  - the first load of 200 pictures (scrambled copies written) and their reload from the
//    scrambled copies, against IMG_Load of the plain files (goals <= 2.0 and <= 1.3), in CPU
//    and in elapsed time (a flush to disk is a wait that CPU time does not show).
#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "PngSupport.h"

#include "app/Framework.h"
#include "foundation/Color.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const int kW = 800, kH = 600, kSprite = 64, kCells = 4;
const int kPictures = 200;

struct Fixture {
    Framework* app = nullptr;
    SDL_Surface* video = nullptr;
    SDL_Surface* background = nullptr;        // the raw loop's background
    SDL_Surface* cells[kCells] = {};          // the raw loop's sprites, keyed with RLE
};

Fixture& Fix() {
    static Fixture* f = new Fixture;
    return *f;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A sheet of kCells sprites: magenta around a disc of noise (about 70% of each cell), as
// sprite pictures are; and a noisy background.
void WritePictures() {
    std::mt19937 rng(11);
    SDL_Surface* sheet = SDL_CreateRGBSurface(0, kSprite * kCells, kSprite, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const int r = kSprite / 2;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite * kCells; ++x) {
            const int dx = x % kSprite - r, dy = y - r;
            Uint32 p = dx * dx + dy * dy < r * r * 9 / 10 ? (rng() & 0xF0F0F0) | 0x080808 : 0xFF00FF;
            static_cast<Uint32*>(sheet->pixels)[y * sheet->pitch / 4 + x] = p;
        }
    SDL_SaveBMP(sheet, "stage_sprites.bmp");
    SDL_FreeSurface(sheet);
    SDL_Surface* bg = SDL_CreateRGBSurface(0, kW, kH, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            static_cast<Uint32*>(bg->pixels)[y * bg->pitch / 4 + x] = ((x / 3) << 16) | ((y / 3) << 8) | (rng() & 0x3F);
    SDL_SaveBMP(bg, "stage_background.bmp");
    SDL_FreeSurface(bg);
    mkdir("cfg", 0777);
    WriteFile("cfg/images.cfg",
              "[images]\nsprites=stage_sprites.bmp,4,1,rle\nbackground=stage_background.bmp,1,1,opaque\n");
    WriteFile(GetApplicationSupportFolder() + "game.cfg", "[game]\nwindowsdelay=0\n");
}

void SetUp() {
    Fixture& f = Fix();
    if (f.app != nullptr) return;
    SDL_Init(SDL_INIT_VIDEO);
    f.video = SDL_SetVideoMode(kW, kH, 32, SDL_SWSURFACE);
    Rectangle::SetScreenWH(kW, kH);
    WritePictures();
    f.app = new Framework;
    // As the application's start does once the video mode is set (the application object
    // clears the format when it is made).
    Canvas::SetDefaultPixelFormat(f.video->format);
    // The raw loop's pictures, converted to the screen's format as SDL demos do.
    SDL_Surface* bg = IMG_Load("stage_background.bmp");
    f.background = SDL_DisplayFormat(bg);
    SDL_FreeSurface(bg);
    SDL_Surface* sheet = IMG_Load("stage_sprites.bmp");
    for (int c = 0; c < kCells; ++c) {
        SDL_Surface* cell = SDL_CreateRGBSurface(0, kSprite, kSprite, 32, f.video->format->Rmask,
                                                 f.video->format->Gmask, f.video->format->Bmask, 0);
        SDL_Rect src = {static_cast<Sint16>(c * kSprite), 0, kSprite, kSprite};
        SDL_BlitSurface(sheet, &src, cell, nullptr);
        SDL_SetColorKey(cell, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(cell->format, 255, 0, 255));
        f.cells[c] = cell;
    }
    SDL_FreeSurface(sheet);
}

// The same motion on both sides: sprite i starts at a seeded place and moves 1 or 2 px a
// frame on each axis, bouncing off the edges.
struct Motion {
    std::vector<int> x, y, vx, vy;
    explicit Motion(int n) {
        std::mt19937 rng(static_cast<unsigned>(n));
        for (int i = 0; i < n; ++i) {
            x.push_back(static_cast<int>(rng() % (kW - kSprite)));
            y.push_back(static_cast<int>(rng() % (kH - kSprite)));
            vx.push_back((rng() & 1 ? 1 : -1) * static_cast<int>(1 + rng() % 2));
            vy.push_back((rng() & 1 ? 1 : -1) * static_cast<int>(1 + rng() % 2));
        }
    }
    void Step() {
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] += vx[i];
            y[i] += vy[i];
            if (x[i] < 0 || x[i] > kW - kSprite) {
                vx[i] = -vx[i];
                x[i] += 2 * vx[i];
            }
            if (y[i] < 0 || y[i] > kH - kSprite) {
                vy[i] = -vy[i];
                y[i] += 2 * vy[i];
            }
        }
    }
};

// A windowed primary screen with the background and n sprites of the sheet.
struct Screen {
    std::unique_ptr<AnimationManager> mgr;
    std::vector<CastMemberImage*> sprites;
    Screen(int n, int kind, Motion& motion) {
        mgr = std::make_unique<AnimationManager>(Fix().app, Fix().video, false, true);
        Cast* cast = mgr->GetCast();
        cast->SetBackground("background");
        Color key = Color::Magenta();
        for (int i = 0; i < n; ++i) {
            auto* s = new CastMemberImage(cast, motion.x[size_t(i)], motion.y[size_t(i)], 10 + i % 7, "sprites",
                                          i % kCells, 0);
            if (kind == 1) s->UseTransparency(key);
            sprites.push_back(s);
        }
        // Past the first frames, the full repaint they start with, and the growth of the
        // lists a screen keeps to the length its frames need.
        for (int i = 0; i < 200; ++i) Frame(motion);
    }
    void Frame(Motion& motion, bool move = true) {
        if (move) {
            motion.Step();
            for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->Move(motion.x[i], motion.y[i], false);
        }
        mgr->DoIt();
        mgr->Render();
    }
};

std::map<std::string, double> g_allocations;  // heap allocations per frame, by benchmark

// One timed frame (a function of its own, so a profiler can be told to watch only these).
__attribute__((noinline)) void TimedFrame(Screen& screen, Motion& motion, bool move) { screen.Frame(motion, move); }

void BM_ScreenFrame(benchmark::State& state) {
    SetUp();
    const int n = static_cast<int>(state.range(0)), kind = static_cast<int>(state.range(1));
    Motion motion(n);
    Screen screen(n, kind, motion);
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = AllocationCount();
        TimedFrame(screen, motion, true);
        allocations += AllocationCount() - before;
    }
    const double perFrame = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    g_allocations["frame " + std::to_string(n) + "/" + std::to_string(kind)] = perFrame;
}

void BM_RawFrame(benchmark::State& state) {
    SetUp();
    const int n = static_cast<int>(state.range(0));
    Fixture& f = Fix();
    Motion motion(n);
    std::vector<SDL_Rect> rects(static_cast<size_t>(2 * n));
    SDL_BlitSurface(f.background, nullptr, f.video, nullptr);
    SDL_UpdateRect(f.video, 0, 0, 0, 0);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            SDL_Rect& r = rects[static_cast<size_t>(i)];
            r = {static_cast<Sint16>(motion.x[size_t(i)]), static_cast<Sint16>(motion.y[size_t(i)]), kSprite, kSprite};
            SDL_Rect dst = r;
            SDL_BlitSurface(f.background, &r, f.video, &dst);
        }
        motion.Step();
        for (int i = 0; i < n; ++i) {
            SDL_Rect& r = rects[static_cast<size_t>(n + i)];
            r = {static_cast<Sint16>(motion.x[size_t(i)]), static_cast<Sint16>(motion.y[size_t(i)]), kSprite, kSprite};
            SDL_Rect dst = r;
            SDL_BlitSurface(f.cells[i % kCells], nullptr, f.video, &dst);
        }
        SDL_UpdateRects(f.video, 2 * n, rects.data());
    }
}

// Nothing moves: the library's frame against painting everything again.
void BM_StillFrame(benchmark::State& state) {
    SetUp();
    Motion motion(100);
    Screen screen(100, 0, motion);
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = AllocationCount();
        TimedFrame(screen, motion, false);
        allocations += AllocationCount() - before;
    }
    const double perFrame = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    g_allocations["still"] = perFrame;
}

void BM_FullRedraw(benchmark::State& state) {
    SetUp();
    Fixture& f = Fix();
    Motion motion(100);
    for (auto _ : state) {
        SDL_BlitSurface(f.background, nullptr, f.video, nullptr);
        for (int i = 0; i < 100; ++i) {
            SDL_Rect dst = {static_cast<Sint16>(motion.x[size_t(i)]), static_cast<Sint16>(motion.y[size_t(i)]), 0, 0};
            SDL_BlitSurface(f.cells[i % kCells], nullptr, f.video, &dst);
        }
        SDL_UpdateRect(f.video, 0, 0, 0, 0);
    }
}

// Deaths: every sprite of a screen of n deleted one by one, while each of them names its
// listener members (as a shell, a dialog or a game's sprites do). A death clears the kept
// members pointing at it, looking at every one named: its cost grows with the sprites
// alive, and this says how much. Reported per death.
void BM_SpriteDeaths(benchmark::State& state) {
    SetUp();
    const int n = static_cast<int>(state.range(0));
    Motion motion(n);
    AnimationManager mgr(Fix().app, Fix().video, false, true);
    Cast* cast = mgr.GetCast();
    std::vector<CastMemberImage*> sprites;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            sprites.push_back(new CastMemberImage(cast, motion.x[size_t(i)], motion.y[size_t(i)], 10, "sprites",
                                                  i % kCells, 0));
        state.ResumeTiming();
        for (CastMemberImage* s : sprites) delete s;
        sprites.clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- Loading ------------------------------------------------------------------------

std::string PicturePath(int i) { return "stage_picture_" + std::to_string(i) + ".png"; }

// 200 different 128x128 pictures, deflated, as a game's data folder holds them.
void WritePictureFiles() {
    static bool written = false;
    if (written) return;
    written = true;
    std::mt19937 rng(21);
    const int side = 128;
    std::vector<uint32_t> px(static_cast<size_t>(side * side));
    for (int i = 0; i < kPictures; ++i) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                px[static_cast<size_t>(y * side + x)] =
                    0xFF000000u | (static_cast<uint32_t>((x + i) & 0xFF) << 16) | ((y & 0xFF) << 8) | (rng() & 0x1F);
        WriteFile(PicturePath(i), tyvo::bench::DeflatedPng(side, side, px));
    }
}

void RemoveScrambledCopies() {
    for (int i = 0; i < kPictures; ++i) unlink((PicturePath(i) + "e").c_str());
}

// Arg 0: the first load, every scrambled copy written on the way; 1: the reload from them.
void BM_LoadPictures(benchmark::State& state) {
    SetUp();
    WritePictureFiles();
    const bool first = state.range(0) == 0;
    RemoveScrambledCopies();
    for (int i = 0; i < kPictures; ++i) SDL_FreeSurface(Canvas::LoadImgToSurface(PicturePath(i)));
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            RemoveScrambledCopies();
            state.ResumeTiming();
        }
        for (int i = 0; i < kPictures; ++i) {
            SDL_Surface* s = Canvas::LoadImgToSurface(PicturePath(i));
            if (s == nullptr) state.SkipWithError("load failed");
            SDL_FreeSurface(s);
        }
    }
}

void BM_IMGLoadPictures(benchmark::State& state) {
    SetUp();
    WritePictureFiles();
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            SDL_Surface* s = IMG_Load(PicturePath(i).c_str());
            if (s == nullptr) state.SkipWithError("load failed");
            SDL_FreeSurface(s);
        }
    }
}

void Repeated(benchmark::internal::Benchmark* b) { b->MinTime(0.1)->Repetitions(5); }
const char* const kRepeated = "/min_time:0.100/repeats:5";

const int kCounts[] = {1, 10, 100, 500};

std::string Row(const char* base, const std::vector<int>& args) {
    std::string s = base;
    for (int a : args) s += "/" + std::to_string(a);
    return s + kRepeated;
}

}  // namespace

BENCHMARK(BM_ScreenFrame)
    ->ArgsProduct({{1, 10, 100, 500}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Apply(Repeated);
BENCHMARK(BM_RawFrame)->Arg(1)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_SpriteDeaths)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(Repeated);
BENCHMARK(BM_IMGLoadPictures)->Unit(benchmark::kMillisecond)->Apply(Repeated);

int main(int argc, char** argv) {
    std::printf("frame rows read N/sheet kind (0 sheet with \"rle\", 1 UseTransparency on every sprite); "
                "load rows: 0 first load, 1 reload\n");
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    tyvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<tyvo::bench::Ratio> ratios;
    for (int kind = 0; kind < 2; ++kind)
        for (int count : kCounts)
            ratios.push_back({Row("BM_ScreenFrame", {count, kind}), Row("BM_RawFrame", {count}), count == 1 ? 1.5 : 1.25});
    ratios.push_back({Row("BM_StillFrame", {}), Row("BM_FullRedraw", {}), 0.02});
    // Loads wait for the disk as well: elapsed time, and CPU time.
    for (bool wall : {false, true}) {
        ratios.push_back({Row("BM_LoadPictures", {0}), Row("BM_IMGLoadPictures", {}), 2.0, wall});
        ratios.push_back({Row("BM_LoadPictures", {1}), Row("BM_IMGLoadPictures", {}), 1.3, wall});
    }
    reporter.PrintRatios(ratios);
    double worst = 0;
    for (const auto& [name, perFrame] : g_allocations) worst = std::max(worst, perFrame);
    if (!g_allocations.empty())
        std::printf("heap allocations per steady frame, most of any frame row = %.3g (goal 0: %s)\n", worst,
                    worst == 0 ? "met" : "MISSED");
    benchmark::Shutdown();
    return 0;
}
