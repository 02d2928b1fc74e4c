// Kept members on several threads at once: a loading thread makes and drops objects of
// its own (sheets it reads and throws away) while the main thread writes the members of
// its holders as the plain pointers they are. A death reads only the members of its own
// thread, so neither thread ever reads what the other writes unlocked (ThreadSanitizer
// watches that), and every member still reads null once its object goes. A holder built
// on a thread passes, when that thread ends, to the thread that goes on using it.
#include "foundation/KeptSlots.h"
#include "foundation/Thread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kept_threads {

class Mark {
public:
    virtual ~Mark() = default;
    Lifeline::Watch Watched() const { return _life.Watched(); }
    const Lifeline& Life() const { return _life; }

private:
    Lifeline _life;
};

struct Keeper {
    Mark* one = nullptr;
    Mark* row[2] = {};
    KeptSlots kept{one, row};  // last: lets go first
};

constexpr int kRounds = 20000;

// Both loops start together, so that they overlap for most of their length.
struct StartLine {
    std::atomic<int> ready{0};
    void Wait() {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
    }
};

// The finding itself: a loading thread dropping the objects it made while the main
// thread points a button's listener at one object and then another.
TEST(KeptSlotsThreaded, ADeathOnAnotherThreadReadsNoMemberThisThreadWrites) {
    Keeper keeper;
    Mark first, second;
    StartLine start;
    std::thread loading([&] {
        start.Wait();
        for (int i = 0; i < kRounds; ++i) delete new Mark;
    });
    start.Wait();
    for (int i = 0; i < kRounds; ++i) {
        keeper.one = (i & 1) != 0 ? &first : &second;
        keeper.row[i & 1] = keeper.one;
    }
    loading.join();
    // The other thread's deaths left every write of this one as it was.
    EXPECT_EQ(keeper.one, &first);
    EXPECT_EQ(keeper.row[0], &second);
    // The main thread's own deaths still clear its members.
    auto* mine = new Mark;
    keeper.one = keeper.row[1] = mine;
    delete mine;
    EXPECT_EQ(keeper.one, nullptr);
    EXPECT_EQ(keeper.row[1], nullptr);
}

// The other way round, with a holder on each side: each thread writes its own holder's
// members and drops its own objects, and each death clears exactly its thread's members.
TEST(KeptSlotsThreaded, EachThreadsDeathsClearThatThreadsMembers) {
    Keeper mainKeeper;
    Mark mainKept;
    StartLine start;
    std::atomic<int> loadingMisses{0};
    std::thread loading([&] {
        Keeper keeper;
        Mark kept;
        start.Wait();
        for (int i = 0; i < kRounds; ++i) {
            keeper.one = &kept;
            auto* dropped = new Mark;
            keeper.row[i & 1] = dropped;
            delete dropped;
            if (keeper.row[i & 1] != nullptr || keeper.one != &kept) loadingMisses.fetch_add(1);
        }
    });
    start.Wait();
    int mainMisses = 0;
    for (int i = 0; i < kRounds; ++i) {
        mainKeeper.one = &mainKept;
        auto* dropped = new Mark;
        mainKeeper.row[i & 1] = dropped;
        delete dropped;
        if (mainKeeper.row[i & 1] != nullptr || mainKeeper.one != &mainKept) ++mainMisses;
    }
    loading.join();
    EXPECT_EQ(mainMisses, 0);
    EXPECT_EQ(loadingMisses.load(), 0);
}

// A body that builds a holder (as a loading hook filling its own members would) and ends
// in one of the ways a thread's body ends. One that stops itself then waits, still on its
// thread, until let go: its holder has passed on all the same.
class BuildingThread : public Thread {
public:
    explicit BuildingThread(bool stopsItself) : _stopsItself(stopsItself) {}
    ~BuildingThread() override {
        go = true;
        letGo = true;
        Stop();
        WaitForThread();
    }
    int OnExecute() override {
        while (!go.load()) SDL_Delay(1);
        built = std::make_unique<Keeper>();
        made = new Mark;
        built->one = made;
        built->row[0] = made;
        if (_stopsItself) {
            Stop();  // as a loading thread does, last
            while (!letGo.load()) SDL_Delay(1);
        }
        return 0;
    }
    void Join() { WaitForThread(); }

    std::atomic<bool> go{true};
    std::atomic<bool> letGo{false};
    std::unique_ptr<Keeper> built;
    Mark* made = nullptr;

private:
    bool _stopsItself;
};

bool WaitUntilStopped(Thread& thread) {
    for (int i = 0; i < 5000 && thread.IsRunning(); ++i) SDL_Delay(1);
    return !thread.IsRunning();
}

// Once the body has stopped running (before the thread is joined), the holder it built is
// the thread's that started it: a death there clears its members, while another thread's
// deaths still leave them alone.
void ExpectPassedToThisThread(BuildingThread& thread) {
    Keeper& built = *thread.built;
    // Written here from now on, while another thread drops objects of its own.
    Mark mine;
    StartLine start;
    std::thread loading([&] {
        start.Wait();
        for (int i = 0; i < kRounds / 4; ++i) delete new Mark;
    });
    start.Wait();
    for (int i = 0; i < kRounds / 4; ++i) built.row[1] = (i & 1) != 0 ? &mine : nullptr;
    loading.join();
    EXPECT_EQ(built.one, thread.made);
    delete thread.made;
    EXPECT_EQ(built.one, nullptr);
    EXPECT_EQ(built.row[0], nullptr);
    EXPECT_EQ(built.row[1], &mine);
    thread.built.reset();  // the holder goes on the thread it passed to
}

struct Ending {
    const char* name;
    bool stopsItself;
};
void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.name; }

class KeptSlotsThreadedHandOver : public ::testing::TestWithParam<Ending> {};

TEST_P(KeptSlotsThreadedHandOver, AHolderBuiltOnAThreadPassesToTheThreadThatStartedIt) {
    BuildingThread thread(GetParam().stopsItself);
    thread.Start();
    ASSERT_TRUE(WaitUntilStopped(thread));
    ExpectPassedToThisThread(thread);
}

INSTANTIATE_TEST_SUITE_P(Endings, KeptSlotsThreadedHandOver,
                         ::testing::Values(Ending{"BodyReturns", false}, Ending{"BodyStopsItself", true}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// A thread started by a loading hook whose own thread has ended before it: its holders
// go on to the thread that started the hook's.
class StartingThread : public Thread {
public:
    ~StartingThread() override {
        Stop();
        WaitForThread();
    }
    int OnExecute() override {
        inner = std::make_unique<BuildingThread>(true);
        inner->go = false;
        inner->Start();
        return 0;
    }
    void Join() { WaitForThread(); }

    std::unique_ptr<BuildingThread> inner;
};

TEST(KeptSlotsThreaded, AHolderPassesOnPastAStarterThatHasEnded) {
    StartingThread outer;
    outer.Start();
    ASSERT_TRUE(WaitUntilStopped(outer));
    outer.Join();
    BuildingThread& inner = *outer.inner;
    inner.go = true;
    ASSERT_TRUE(WaitUntilStopped(inner));
    ExpectPassedToThisThread(inner);
}

// A thread made without Thread has no known heir: once it has ended, its holders are
// every thread's, as a holder on a single thread would be.
TEST(KeptSlotsThreaded, AHolderOfAThreadMadeElsewhereIsEveryThreadsOnceItEnds) {
    std::unique_ptr<Keeper> built;
    Mark* made = nullptr;
    std::thread other([&] {
        built = std::make_unique<Keeper>();
        made = new Mark;
        built->one = made;
    });
    other.join();
    delete made;
    EXPECT_EQ(built->one, nullptr);
    built.reset();
}

}  // namespace kept_threads
