// Watches taken and let go on several threads at once: a loading thread builds objects
// (and watches them) while the main thread watches its own. The counts stay true, the
// first watch of an object made on two threads at once makes one mark, and the mark goes
// with the last holder, whichever thread that is.
#include "foundation/Lifeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Thing {
    Lifeline::Watch Watched() const { return life.Watched(); }
    Lifeline life;
};

constexpr int kThreads = 4;

TEST(LifelineThreaded, WatchesOnSeveralThreadsKeepTheCountTrue) {
    auto thing = std::make_unique<Thing>();
    const Lifeline::Watch kept = thing->Watched();
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < 20000; ++i) {
                Lifeline::Watch w = thing->Watched();
                Lifeline::Watch copy = w;
                EXPECT_TRUE(copy.Alive());
            }
        });
    go = true;
    for (std::thread& t : threads) t.join();
    thing.reset();
    EXPECT_TRUE(kept.Gone());  // the mark outlived the object, held by this watch alone
}

TEST(LifelineThreaded, TheFirstWatchMadeOnTwoThreadsAtOnceMakesOneMark) {
    for (int round = 0; round < 200; ++round) {
        auto thing = std::make_unique<Thing>();
        std::atomic<int> ready{0};
        std::vector<Lifeline::Watch> watches(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                watches[t] = thing->Watched();
            });
        for (std::thread& t : threads) t.join();
        thing.reset();
        for (const Lifeline::Watch& w : watches) EXPECT_TRUE(w.Gone());
    }
}

TEST(LifelineThreaded, TheObjectMayGoWhileAnotherThreadStillHoldsItsWatches) {
    for (int round = 0; round < 200; ++round) {
        auto thing = std::make_unique<Thing>();
        Lifeline::Watch handed = thing->Watched();
        std::thread other([w = std::move(handed)]() mutable {
            for (int i = 0; i < 50; ++i) {
                const Lifeline::Watch copy = w;
                (void)copy.Alive();
            }
        });
        thing.reset();
        other.join();
    }
}

}  // namespace
