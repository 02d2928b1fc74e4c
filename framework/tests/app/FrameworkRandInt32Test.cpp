#include "app/Framework.h"
#include "foundation/TRandomMersenne.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

TEST(FrameworkRandInt32, ClosedRangeInEitherOrderWithoutAnApplication) {
    ASSERT_EQ(Framework::GetApp(), nullptr);
    std::set<unsigned int> seen;
    for (int i = 0; i < 2000; ++i) {
        const unsigned int v = Framework::RandInt32(10, 1);
        ASSERT_GE(v, 1u);
        ASSERT_LE(v, 10u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(Framework::RandInt32(5, 5), 5u);
    EXPECT_GE(Framework::RandInt32(0xFFFFFFFFu, 0xFFFFFFFEu), 0xFFFFFFFEu);
    for (int i = 0; i < 200; ++i) EXPECT_LE(Framework::RandInt32(0, 2147483647u), 2147483647u);
}

TEST(FrameworkRandInt32, ApplicationSeedsTheGeneratorFromTheTickCount) {
    ASSERT_EQ(SDL_Init(0), 0);
    const uint32_t before = SDL_GetTicks();
    Framework app;
    const uint32_t after = SDL_GetTicks();
    const unsigned int first = Framework::RandInt32(0, 2147483647u);
    const unsigned int second = Framework::RandInt32(0, 2147483647u);

    bool matched = false;
    for (uint32_t seed = before; seed <= after && !matched; ++seed) {
        TRandomMersenne ref;
        ref.RandomInit(seed);
        matched = ref.IRandom(0, 2147483647u) == first && ref.IRandom(0, 2147483647u) == second;
    }
    EXPECT_TRUE(matched) << "no tick between " << before << " and " << after << " gives " << first;
    SDL_Quit();
}

}  // namespace
