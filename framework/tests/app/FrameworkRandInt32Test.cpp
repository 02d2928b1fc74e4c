#include "app/Framework.h"
#include "foundation/TRandomMersenne.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// The session id is drawn from the generator the application seeds. Runs that start
// within the same millisecond of SDL's clock still get ids of their own.
TEST(FrameworkRandInt32, EachRunDrawsItsOwnSessionId) {
    std::set<std::string> ids;
    for (int run = 0; run < 3; ++run) {
        tyvo::test::ChildResult r = tyvo::test::RunInChild([] {
            Framework app;
            if (app.GetSessionId() < 0) std::abort();
            std::printf("%d", app.GetSessionId());
            std::fflush(stdout);
        });
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        ids.insert(r.out);
    }
    EXPECT_EQ(ids.size(), 3u);
}

}  // namespace
