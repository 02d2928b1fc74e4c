/*
 * Checks the game clock against SDL's tick count, in normal running, while stopped and in slow
 * motion. Exact readings depend on scheduling, so real-time tests take ticks before and after a
 * call and require the result to lie between them. Slow motion is a setting shared by the clocks,
 * and there readings are exact: each one advances the count by one.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include "foundation/GameTime.h"
#include "support/TestSupport.h"

namespace {

// SDL's tick count is only meaningful once SDL is initialised.
class GameTimeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(GameTimeTest, NewClockReadsTheTickCount)
{
    GameTime clock;
    EXPECT_FALSE(clock.Stopped());
    SDL_Delay(20);
    clock.Start();  // already running: no effect
    Uint32 before = SDL_GetTicks();
    uint32_t reading = clock.Time();
    Uint32 after = SDL_GetTicks();
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, after);
    EXPECT_GE(reading, 20u);
}

TEST_F(GameTimeTest, StoppedSpanIsNotCounted)
{
    GameTime clock;
    SDL_Delay(10);
    clock.Stop();
    ASSERT_TRUE(clock.Stopped());
    uint32_t atStop = clock.Time();

    SDL_Delay(60);
    clock.Stop();  // already stopped: no effect
    EXPECT_EQ(clock.Time(), atStop);

    Uint32 beforeStart = SDL_GetTicks();
    clock.Start();
    Uint32 afterStart = SDL_GetTicks();
    SDL_Delay(15);
    Uint32 beforeRead = SDL_GetTicks();
    uint32_t resumed = clock.Time();
    Uint32 afterRead = SDL_GetTicks();

    EXPECT_FALSE(clock.Stopped());
    // The reading advanced only by the time since Start, however long it stood.
    EXPECT_GE(resumed - atStop, beforeRead - afterStart);
    // If Start ran between ticks 100 and 101 and the read between 116 and 117, the advance must be
    // 15 to 17. Counting the 60 ms stop would break this limit.
    EXPECT_LE(resumed - atStop, afterRead - beforeStart);
}

TEST_F(GameTimeTest, SlowMotionStepsEveryClockByOne)
{
    GameTime first(2), second(2);
    Uint32 start = SDL_GetTicks();
    uint32_t previous = first.Time();
    for (int i = 1; i < 10; ++i) {
        // Both clocks share one simulated tick count.
        uint32_t now = (i % 2 ? second : first).Time();
        EXPECT_EQ(now, previous + 1) << "reading " << i;
        previous = now;
    }
    // One reading before the loop and nine inside it make ten, so at least 110 ms must pass.
    EXPECT_GE(SDL_GetTicks() - start, 10u * 11u) << "each reading at setting 2 sleeps 11 ms";

    GameTime::SetTestSlow(0);
    Uint32 before = SDL_GetTicks();
    uint32_t real = first.Time();
    EXPECT_GE(real, before) << "back on the real tick count";
    EXPECT_LE(real, SDL_GetTicks());
}

TEST_F(GameTimeTest, SlowMotionSeededFromTheTickCount)
{
    GameTime clock;
    SDL_Delay(5);
    Uint32 before = SDL_GetTicks();
    GameTime::SetTestSlow(1);
    uint32_t first = clock.Time();
    // The simulated count starts from the real ticks when the setting is made, and the first
    // reading already adds one.
    EXPECT_GE(first, before + 1);
    EXPECT_EQ(clock.Time(), first + 1);
}

TEST_F(GameTimeTest, NegativeSlowMotionDoesNotHang)
{
    // A negative setting would otherwise reach SDL_Delay as an unsigned count
    // of weeks.
    tyvo::test::ChildResult child = tyvo::test::RunInChild([] {
        // Runs in a child process, so a hang ends in SIGALRM after five seconds and shows as a
        // signal instead of stalling the whole run. A wrong step exits with 3.
        alarm(5);
        GameTime clock(-1);
        uint32_t first = clock.Time();
        for (int i = 1; i < 5; ++i)
            if (clock.Time() != first + i)
                _exit(3);
    });
    EXPECT_TRUE(child.exited) << "killed by signal " << child.status;
    EXPECT_EQ(child.status, 0);
}

}  // namespace
