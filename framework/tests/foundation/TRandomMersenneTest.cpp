#include "foundation/TRandomMersenne.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

TEST(TRandomMersenne, MatchesTheReferenceGeneratorForOneSeed) {
    // std::mt19937 is specified as the reference MT19937 with its one-value seeding.
    for (uint32_t seed : {5489u, 0u, 1u, 19650218u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        TRandomMersenne rg;
        rg.RandomInit(seed);
        std::mt19937 ref(seed);
        // Past two regenerations of the 624-word state.
        for (int i = 0; i < 1500; ++i) ASSERT_EQ(rg.BRandom(), ref()) << "seed " << seed << " draw " << i;
    }
    TRandomMersenne rg;
    rg.RandomInit(5489);
    EXPECT_EQ(rg.BRandom(), 3499211612u);
}

TEST(TRandomMersenne, OnlyTheLow32BitsOfASeedCount) {
    TRandomMersenne a, b;
    a.RandomInit(5489ul);
    b.RandomInit((1ul << 40) | 5489ul);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.BRandom(), b.BRandom());
}

TEST(TRandomMersenne, SeedingByArrayGivesThePublishedOutputs) {
    unsigned long seeds[] = {0x123, 0x234, 0x345, 0x456};
    TRandomMersenne rg;
    rg.RandomInitByArray(seeds, 4);
    EXPECT_EQ(rg.BRandom(), 1067595299u);
    EXPECT_EQ(rg.BRandom(), 955945823u);
    EXPECT_EQ(rg.BRandom(), 477289528u);

    // Bits above 32 of each seed word take no part.
    unsigned long wide[] = {(1ul << 33) | 0x123, 0x234, (7ul << 50) | 0x345, 0x456};
    TRandomMersenne rw;
    rw.RandomInitByArray(wide, 4);
    EXPECT_EQ(rw.BRandom(), 1067595299u);

    // No seeds: the fixed seeding alone.
    TRandomMersenne none;
    none.RandomInitByArray(seeds, 0);
    std::mt19937 ref(19650218u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(none.BRandom(), ref());
}

TEST(TRandomMersenne, RandomIsTheOutputOver2To32) {
    TRandomMersenne rg, raw;
    rg.RandomInit(42);
    raw.RandomInit(42);
    for (int i = 0; i < 1000; ++i) {
        const double r = rg.Random();
        EXPECT_EQ(r, raw.BRandom() / 4294967296.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(TRandomMersenne, IRandomBounds) {
    TRandomMersenne rg;
    rg.RandomInit(1234);
    EXPECT_EQ(rg.IRandom(5, 5), 5u);
    EXPECT_EQ(rg.IRandom(6, 5), 0x80000000u);
    EXPECT_EQ(rg.IRandom(0xFFFFFFFFul, 0xFFFFFFFFul), 0xFFFFFFFFu);
    // The count of the full 32-bit range wraps to 0: the result is always the minimum.
    EXPECT_EQ(rg.IRandom(0, 0xFFFFFFFFul), 0u);

    struct Range {
        unsigned long lo, hi;
    } ranges[] = {{0, 1}, {10, 20}, {0, 2147483647ul}, {0xFFFFFF00ul, 0xFFFFFFFFul}};
    for (const Range& r : ranges) {
        for (int i = 0; i < 2000; ++i) {
            const uint32_t v = rg.IRandom(r.lo, r.hi);
            ASSERT_GE(v, r.lo);
            ASSERT_LE(v, r.hi);
        }
    }

    int ones = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ones += static_cast<int>(rg.IRandom(0, 1));
    // Five standard deviations around one half.
    EXPECT_NEAR(ones, draws / 2, 5 * 71);

    // Every value of a small range turns up.
    bool seen[11] = {};
    for (int i = 0; i < 2000; ++i) seen[rg.IRandom(10, 20) - 10] = true;
    for (bool s : seen) EXPECT_TRUE(s);
}

}  // namespace
