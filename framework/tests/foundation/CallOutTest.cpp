#include "foundation/CallOut.h"
#include "foundation/Listener.h"
#include "foundation/WatchedPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Thing {
    Lifeline::Watch Watched() const { return life.Watched(); }
    const Lifeline& Life() const { return life; }
    Lifeline life;
};

struct Owner {
    Lifeline::Watch Watched() const { return life.Watched(); }
    const Lifeline& Life() const { return life; }
    std::vector<Thing*> things;
    Lifeline life;
};

struct SomeListener : Listener {
    virtual void Heard() {}
};

// A game object that is a sprite-like thing and a listener of two kinds at once.
struct OtherListener : Listener {};
struct GameObject : Thing, SomeListener, OtherListener {};

TEST(CallOut, ReportsWhetherEveryKeptObjectOutlivedTheCall) {
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    bool called = false;
    EXPECT_TRUE(CallOut([&] { called = true; }, a.get(), b.get(), static_cast<Thing*>(nullptr)));
    EXPECT_TRUE(called);
    EXPECT_FALSE(CallOut([&] { b.reset(); }, a.get(), b.get()));
    WatchedPtr<Thing> kept(a.get());
    EXPECT_FALSE(CallOut([&] { a.reset(); }, kept));
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(kept.Gone());
}

// A step hands the game's answer back; a game that deletes a kept object in a step stops
// at the library's assertion, not later in freed memory. The assertion names the place of
// the step, what the hook deleted and what the game does instead.
TEST(CallOut, StepGivesTheAnswerAndStopsAtAKeptObjectDeleted) {
    const StepRule rule{"Hook deleted the thing it was told about", "remove it later with SafeDelete"};
    auto a = std::make_unique<Thing>();
    EXPECT_EQ(CallOutStep([] { return 7; }, rule, a.get()), 7);
    EXPECT_EQ(CallOutStep([] { return 8; }, rule), 8);
    int painted = 0;
    CallOutStep([&] { ++painted; }, {"Paint deleted its sprite", "paint only"}, a.get(), static_cast<Thing*>(nullptr));
    EXPECT_EQ(painted, 1);
    EXPECT_DEATH(CallOutStep([&] { a.reset(); }, rule, a.get()),
                 "CallOutTest.cpp:[0-9]+: failed assertion `Hook deleted the thing it was told about; remove it "
                 "later with SafeDelete'");
    auto b = std::make_unique<Thing>();
    WatchedPtr<Thing> kept(b.get());
    EXPECT_DEATH(CallOutStep([&] { b.reset(); }, {"Step deleted the second thing", "keep it"}, a.get(), kept),
                 "Step deleted the second thing; keep it");
}

TEST(CallOut, WatchedPtrForgetsADeletedListener) {
    auto object = std::make_unique<GameObject>();
    WatchedPtr<SomeListener> some(object.get());
    WatchedPtr<OtherListener> other(object.get());
    WatchedPtr<Thing> thing(object.get());
    EXPECT_EQ(some.get(), static_cast<SomeListener*>(object.get()));
    EXPECT_TRUE(thing.Is(object.get()));
    object.reset();
    EXPECT_EQ(some.get(), nullptr);
    EXPECT_EQ(other.get(), nullptr);
    EXPECT_EQ(thing.get(), nullptr);
    EXPECT_FALSE(WatchedPtr<Thing>().Gone());
}

// Every step deletes something else: the walk meets each survivor once, in order. An
// element deleted while its list still holds it (a list the game keeps carelessly, or one
// a nested walk is going over) is passed over all the same.
TEST(CallOut, EachSurvivesTheDeletionOfAnyElementOrTheOwner) {
    struct Case {
        const char* what;
        int victim;  // index deleted by the step at index 1; -1 the owner
        bool leftInList;
        bool nested;  // deleted from inside a walk of the same list, nested in the step
        std::vector<int> visited;
        WalkEnd end;
    };
    const Case cases[] = {
        {"the current element", 1, false, false, {0, 1, 2, 3}, WalkEnd::Finished},
        {"the next element", 2, false, false, {0, 1, 3}, WalkEnd::Finished},
        {"the next element, left in the list", 2, true, false, {0, 1, 3}, WalkEnd::Finished},
        {"the last element from a nested walk", 3, true, true, {0, 1, 2}, WalkEnd::Finished},
        {"an earlier element", 0, false, false, {0, 1, 2, 3}, WalkEnd::Finished},
        {"the owner", -1, false, false, {0, 1}, WalkEnd::OwnerGone},
        {"the owner from a nested walk", -1, false, true, {0, 1}, WalkEnd::OwnerGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<Owner>();
        std::vector<std::unique_ptr<Thing>> things;
        for (int i = 0; i < 4; ++i) {
            things.push_back(std::make_unique<Thing>());
            owner->things.push_back(things.back().get());
        }
        auto erase = [&](int i) {
            auto& list = owner->things;
            if (!c.leftInList) list.erase(std::find(list.begin(), list.end(), things[i].get()));
            things[i].reset();
        };
        auto strike = [&] {
            if (c.victim < 0) owner.reset();
            else erase(c.victim);
        };
        std::vector<int> visited;
        const WalkEnd end = CallOutEach(owner.get(), owner->things, [&](Thing* t) {
            int i = 0;
            while (things[i].get() != t) ++i;
            visited.push_back(i);
            if (i != 1) return false;
            if (!c.nested) {
                strike();
                return false;
            }
            Owner* same = owner.get();
            const WalkEnd inner = CallOutEach(same, same->things, [&](Thing*) {
                strike();
                return true;
            });
            EXPECT_EQ(inner, c.victim < 0 ? WalkEnd::OwnerGone : WalkEnd::Stopped);
            return false;
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(end, c.end);
    }
}

}  // namespace
