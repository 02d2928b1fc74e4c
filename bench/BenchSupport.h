// Shared by the benchmark executables: each compares the library against a plain-SDL or
// plain-library baseline in the same binary and prints the ratio of their times.
//
// Usage in a bench file:
//   BENCHMARK(BM_Library); BENCHMARK(BM_Baseline);
//   TYVO_BENCH_MAIN({{"BM_Library", "BM_Baseline", 1.5}, ...})
// Each ratio line reads: "ratio BM_Library / BM_Baseline = 1.12 (goal <= 1.50: met)";
// a goal of 0 prints the ratio without a goal.
//
// The picture benchmarks also share here how they write, list and warm their data folder.
#pragma once

#include "media/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tyvo::bench {

struct Ratio {
    std::string name;
    std::string baseline;
    double goal;
    // Compare elapsed (wall) time instead of CPU time: for work that waits, such as disk
    // writes, which CPU time does not see.
    bool wall = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                // With repetitions the fastest run stands for the benchmark: it is the one
                // the rest of the machine disturbed least.
                auto it = _times.find(r.benchmark_name());
                double t = r.GetAdjustedCPUTime();
                if (it == _times.end() || t < it->second) _times[r.benchmark_name()] = t;
                auto wt = _wallTimes.find(r.benchmark_name());
                double w = r.GetAdjustedRealTime();
                if (wt == _wallTimes.end() || w < wt->second) _wallTimes[r.benchmark_name()] = w;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints every ratio; returns the number whose goal was missed.
    int PrintRatios(const std::vector<Ratio>& ratios) const {
        int missed = 0;
        std::printf("\n");
        for (const Ratio& q : ratios) {
            const std::map<std::string, double>& times = q.wall ? _wallTimes : _times;
            auto a = times.find(q.name), b = times.find(q.baseline);
            if (a == times.end() && b == times.end()) continue;  // both filtered out
            if (a == times.end() || b == times.end() || b->second <= 0) {
                std::printf("ratio %s / %s = n/a (not run)\n", q.name.c_str(), q.baseline.c_str());
                continue;
            }
            double ratio = a->second / b->second;
            if (q.goal > 0) {
                bool met = ratio <= q.goal;
                missed += met ? 0 : 1;
                std::printf("ratio %s / %s = %.3f%s (goal <= %.2f: %s)\n", q.name.c_str(), q.baseline.c_str(), ratio,
                            q.wall ? " wall" : "", q.goal, met ? "met" : "MISSED");
            } else {
                std::printf("ratio %s / %s = %.3f\n", q.name.c_str(), q.baseline.c_str(), ratio);
            }
        }
        return missed;
    }

private:
    std::map<std::string, double> _times;      // CPU
    std::map<std::string, double> _wallTimes;
};

inline int RunAndPrint(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}

// The benchmark library set up with the rows run in a shuffled order, so that what one row
// leaves in the caches and the file system falls on every row alike. The command line
// comes after, so it may still turn the shuffle off.
inline void InitializeInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
}

// ---- A data folder of pictures ------------------------------------------------------------

// A file of the data folder. One that cannot be written ends the run: every row after it
// would time a missing file.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// The game's 800x600 window (on the dummy video driver unless another is set), whose
// format the library converts pictures to.
inline void OpenPictureWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    if (screen == nullptr) {
        std::fprintf(stderr, "no video mode: %s\n", SDL_GetError());
        std::exit(1);
    }
    Canvas::SetDefaultPixelFormat(screen->format);
}

// A picture of the data folder: its key in "cfg/images.cfg", its file, the file's size
// and, where the benchmark keeps it, its pixel count.
struct PictureFile {
    std::string key;
    std::string path;
    size_t bytes = 0;
    long pixels = 0;
};

// The list of the pictures a former run wrote, one line a picture (key, path, bytes, and
// the pixel count withPixels): a folder that holds them all is used as it is, since
// writing it takes longer than a run of the rows. Empty when the list is missing or holds
// another number of pictures than count.
inline std::vector<PictureFile> ReadPictureList(const std::string& path, size_t count, bool withPixels) {
    std::vector<PictureFile> pictures;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return pictures;
    char key[64], file[256];
    unsigned long bytes;
    long pixels = 0;
    while (withPixels ? std::fscanf(f, "%63s %255s %lu %ld", key, file, &bytes, &pixels) == 4
                      : std::fscanf(f, "%63s %255s %lu", key, file, &bytes) == 3)
        pictures.push_back({key, file, bytes, pixels});
    std::fclose(f);
    if (pictures.size() != count) pictures.clear();
    return pictures;
}

inline void WritePictureList(const std::string& path, const std::vector<PictureFile>& pictures, bool withPixels) {
    std::string list;
    for (const PictureFile& p : pictures) {
        list += p.key + " " + p.path + " " + std::to_string(p.bytes);
        if (withPixels) list += " " + std::to_string(p.pixels);
        list += "\n";
    }
    WriteFile(path, list);
}

// The store's scrambled copies of the pictures and of the index gone, as before a game's
// first run.
inline void RemoveScrambledCopies(const std::vector<PictureFile>& pictures) {
    for (const PictureFile& p : pictures) unlink((p.path + "e").c_str());
    unlink("cfg/images.cfge");
}

// One untimed load of every picture with SDL: each file is in the page cache for every
// row. A picture that does not decode ends the run.
inline void LoadEveryPictureOnce(const std::vector<PictureFile>& pictures) {
    for (const PictureFile& p : pictures) {
        SDL_Surface* s = IMG_Load(p.path.c_str());
        if (s == nullptr) {
            std::fprintf(stderr, "%s does not decode: %s\n", p.path.c_str(), IMG_GetError());
            std::exit(1);
        }
        SDL_FreeSurface(s);
    }
}

}  // namespace tyvo::bench

#define TYVO_BENCH_MAIN(...)                                                 \
    int main(int argc, char** argv) {                                        \
        return tyvo::bench::RunAndPrint(argc, argv, __VA_ARGS__);            \
    }
