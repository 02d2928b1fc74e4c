// Shared by the benchmark executables: each compares the library against a plain-SDL or
// plain-library baseline in the same binary and prints the ratio of their times.
//
// Usage in a bench file:
//   BENCHMARK(BM_Library); BENCHMARK(BM_Baseline);
//   TYVO_BENCH_MAIN({{"BM_Library", "BM_Baseline", 1.5}, ...})
// Each ratio line reads: "ratio BM_Library / BM_Baseline = 1.12 (goal <= 1.50: met)";
// a goal of 0 prints the ratio without a goal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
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

}  // namespace tyvo::bench

#define TYVO_BENCH_MAIN(...)                                                 \
    int main(int argc, char** argv) {                                        \
        return tyvo::bench::RunAndPrint(argc, argv, __VA_ARGS__);            \
    }
