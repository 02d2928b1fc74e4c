#include "foundation/Thread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Waits up to two seconds for a condition.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        SDL_Delay(1);
    }
    return condition();
}

// A body that returns at once.
class QuickThread : public Thread {
public:
    ~QuickThread() override {
        Stop();
        WaitForThread();
    }
    int OnExecute() override {
        ++runs;
        SetReturnValue(runs.load() * 10);
        return 7;
    }
    void OnStart() override { ++starts; }
    void OnStop() override { ++stops; }

    std::atomic<int> runs{0}, starts{0}, stops{0};
};

// A body that polls its flags until stopped.
class PollingThread : public Thread {
public:
    ~PollingThread() override {
        Stop();
        WaitForThread();
    }
    int OnExecute() override {
        while (IsRunning()) {
            if (IsPaused())
                sawPause = true;
            else
                ++ticks;
            SDL_Delay(1);
        }
        SetReturnValue(42);
        return 0;
    }
    void OnPause() override { ++pauses; }
    void OnResume() override { ++resumes; }

    std::atomic<int> ticks{0}, pauses{0}, resumes{0};
    std::atomic<bool> sawPause{false};
};

// The process's address-space size in kB: a thread never waited for keeps its stack.
long VirtualSizeKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmSize:", 7) == 0) kb = std::atol(line + 7);
    std::fclose(f);
    return kb;
}

class ThreadThreaded : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(0), 0); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(ThreadThreaded, IdleObject) {
    Thread t;
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(t.IsPaused());
    EXPECT_EQ(t.GetThread(), nullptr);
    EXPECT_EQ(t.GetThreadID(), 0u);
    EXPECT_EQ(t.GetReturnValue(), 0);
    // Killing an idle object only stops it.
    t.Kill();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetReturnValue(), 0);
}

TEST_F(ThreadThreaded, BodyThatReturnsAtOnceStopsItsObjectAndCanRunAgain) {
    QuickThread t;
    t.Start();
    EXPECT_NE(t.GetThread(), nullptr);
    EXPECT_NE(t.GetThreadID(), 0u);
    ASSERT_TRUE(WaitFor([&] { return t.stops == 1; }));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.runs, 1);
    EXPECT_EQ(t.starts, 1);
    // The body's own result is not the return value; the field is what it wrote.
    EXPECT_EQ(t.GetReturnValue(), 10);

    // A restart collects the finished thread first: otherwise each round would leave
    // a thread and its stack (8 MB of address space) behind.
    const long before = VirtualSizeKb();
    const int rounds = 30;
    for (int round = 2; round <= rounds; ++round) {
        t.Start();
        ASSERT_TRUE(WaitFor([&] { return t.stops == round; }));
        EXPECT_FALSE(t.IsRunning());
        EXPECT_EQ(t.runs, round);
        EXPECT_EQ(t.GetReturnValue(), round * 10);
    }
    EXPECT_LT(VirtualSizeKb() - before, 10 * 8192L);
}

TEST_F(ThreadThreaded, PollingBodyFollowsPauseAndStop) {
    PollingThread t;
    t.Start();
    ASSERT_TRUE(t.IsRunning());
    SDL_Thread* first = t.GetThread();
    // Start on a running object changes nothing.
    t.Start();
    EXPECT_EQ(t.GetThread(), first);
    EXPECT_EQ(t.GetReturnValue(), 0);

    ASSERT_TRUE(WaitFor([&] { return t.ticks > 0; }));
    t.Pause();
    EXPECT_TRUE(t.IsPaused());
    EXPECT_EQ(t.pauses, 1);
    ASSERT_TRUE(WaitFor([&] { return t.sawPause.load(); }));
    t.Resume();
    EXPECT_FALSE(t.IsPaused());
    EXPECT_EQ(t.resumes, 1);

    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return t.GetReturnValue() == 42; }));

    // Restart: the old body has ended or is ending; it is collected before the new one.
    t.Start();
    EXPECT_TRUE(t.IsRunning());
    EXPECT_EQ(t.GetReturnValue(), 0);
    const int before = t.ticks;
    ASSERT_TRUE(WaitFor([&] { return t.ticks > before; }));
}

TEST_F(ThreadThreaded, StopThenImmediateRestartWaitsForTheOldBody) {
    PollingThread t;
    for (int i = 0; i < 20; ++i) {
        t.Start();
        t.Stop();
    }
    t.Start();
    EXPECT_TRUE(t.IsRunning());
    const int before = t.ticks;
    ASSERT_TRUE(WaitFor([&] { return t.ticks > before; }));
}

TEST_F(ThreadThreaded, KillEndsTheWorkerAtOnce) {
    class Spinner : public Thread {
    public:
        int OnExecute() override {
            // No logging here: a killed body must hold no lock.
            for (;;) {
                ++spins;
                SDL_Delay(1);
            }
            return 0;
        }
        std::atomic<int> spins{0};
    } t;
    t.Start();
    ASSERT_TRUE(WaitFor([&] { return t.spins > 0; }));
    t.Kill();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetThread(), nullptr);
    EXPECT_EQ(t.GetThreadID(), 0u);
    EXPECT_EQ(t.GetReturnValue(), -1);
    const int after = t.spins;
    SDL_Delay(20);
    EXPECT_EQ(t.spins, after);
}

std::atomic<bool> g_waiterStarted{false};
std::atomic<bool> g_waiterEnded{false};
std::atomic<bool> g_ownerDeleting{false};

TEST_F(ThreadThreaded, DestructorOfARunningObjectWaitsForTheBody) {
    class Waiter : public Thread {
    public:
        // The body is held until the owner is inside the destructor: a body that ended
        // by itself before the owner let go would stop the object on the worker while
        // the owner tears it down, a race this test is not about.
        ~Waiter() override { g_ownerDeleting = true; }
        int OnExecute() override {
            // Touches nothing of the object: the owner is already destroying it.
            g_waiterStarted = true;
            while (!g_ownerDeleting) SDL_Delay(1);
            SDL_Delay(100);
            g_waiterEnded = true;
            return 0;
        }
    };
    Waiter* w = new Waiter;
    w->Start();
    // Until the body runs, its object must stay whole (the routine calls OnExecute).
    ASSERT_TRUE(WaitFor([] { return g_waiterStarted.load(); }));
    delete w;
    EXPECT_TRUE(g_waiterEnded);
}

// Several threads wait on one worker at once (an owner deleting a loading thread while the
// end of the run waits for it): each returns once the body has ended, and the worker is
// joined once (a second join of one handle frees it twice).
TEST_F(ThreadThreaded, ConcurrentWaitsJoinTheWorkerOnce) {
    class Held : public Thread {
    public:
        ~Held() override {
            Stop();
            WaitForThread();
        }
        int OnExecute() override {
            while (IsRunning()) SDL_Delay(1);
            return 0;
        }
        void Wait() { WaitForThread(); }
    };
    for (const int waiters : {2, 4}) {
        Held t;
        t.Start();
        std::atomic<int> returned{0};
        std::vector<std::thread> all;
        for (int i = 0; i < waiters; ++i)
            all.emplace_back([&] {
                t.Wait();
                ++returned;
            });
        SDL_Delay(20);
        EXPECT_EQ(returned.load(), 0) << waiters << " waiters returned before the body ended";
        t.Stop();
        for (std::thread& waiter : all) waiter.join();
        EXPECT_EQ(returned.load(), waiters);
        EXPECT_EQ(t.GetThread(), nullptr);
        EXPECT_EQ(t.GetThreadID(), 0u);
    }
}

}  // namespace
