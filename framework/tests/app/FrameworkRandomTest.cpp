#include "app/Framework.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>

using namespace tyvo::test;

TEST(FrameworkRandom, RandIntCoversClosedRangeInEitherOrder) {
    std::srand(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Framework::RandInt(5, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(Framework::RandInt(7, 7), 7);
    EXPECT_EQ(Framework::RandInt(-2, -2), -2);
    // The widest range must not overflow on the way.
    for (int i = 0; i < 200; ++i) Framework::RandInt(INT_MIN, INT_MAX);
}

TEST(FrameworkRandom, RandFloatReachesUpToAHairAboveHigh) {
    std::srand(2);
    float lowest = 10, highest = -10;
    for (int i = 0; i < 5000; ++i) {
        float v = Framework::RandFloat(2.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f + 0.000002f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 1.01f);
    EXPECT_GT(highest, 1.99f);
    EXPECT_FLOAT_EQ(Framework::RandFloat(3.0f, 3.0f), 3.0f);
}

TEST(FrameworkApp, RegisteredByConstructor) {
    EXPECT_EQ(Framework::GetApp(), nullptr);
    {
        Framework app;
        EXPECT_EQ(Framework::GetApp(), &app);
    }
    EXPECT_EQ(Framework::GetApp(), nullptr);
}

// The library's first object is built as the library loads: before any test code runs,
// the crash markers are rotated and a fresh log exists.
TEST(FrameworkApp, LogOpenedWhenLibraryLoads) {
    EXPECT_TRUE(PathExists(SupportFolder() + "debug.txt"));
    EXPECT_EQ(ReadFile(SupportFolder() + "crash.txt"), "1");
}
