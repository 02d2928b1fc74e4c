// Plain pointer members named once by their holder: whichever of the object, the holder
// and the member changes first, and whoever stored the pointer, the member never holds a
// freed address, and the object never writes into a holder that is gone (ASan watches both).
#include "foundation/KeptSlots.h"
#include "foundation/Listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <random>
#include <ostream>
#include <vector>

namespace {

class Thing {
public:
    virtual ~Thing() = default;
    Lifeline::Watch Watched() const { return _life.Watched(); }
    const Lifeline& Life() const { return _life; }

private:
    Lifeline _life;
};

// The life mark sits in the second base: the member's address differs from the object's.
class Other {
public:
    virtual ~Other() = default;
    int padding = 0;
};
class Mixed : public Other, public Thing {};

class Hearing : public Listener {};

// Two marks in one object, as a sprite that is a listener too.
class ThingHearing : public Thing, public Hearing {};

// An object whose own part carries a mark that dies before it does.
class Outer : public Thing {
public:
    std::optional<Thing> inner{std::in_place};
};

struct Holder {
    Thing* one = nullptr;
    Thing* two = nullptr;
    Hearing* listener = nullptr;
    Outer* outer = nullptr;
    Thing* row3[3] = {};
    std::list<Thing*> things;
    std::vector<Thing*> row;
    Thing* loose = nullptr;  // not named: left alone
    KeptSlots kept{one, two, listener, outer, row3, things, row};  // last: lets go first
};

struct Row {
    const char* name;
    std::function<void(Holder&)> run;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class KeptSlotsTest : public ::testing::TestWithParam<Row> {};

TEST_P(KeptSlotsTest, MembersNeverKeepAFreedObject) {
    Holder holder;
    GetParam().run(holder);
}

const Row kRows[] = {
    {"ObjectDies",
     [](Holder& h) {
         h.one = new Thing;
         delete h.one;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"DeletedThroughAnotherPointer",
     [](Holder& h) {
         auto* t = new Thing;
         h.one = t;
         delete t;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"WatchedBeforeStored",
     [](Holder& h) {
         auto* t = new Thing;
         const Lifeline::Watch watch = t->Watched();
         h.one = t;
         delete t;
         EXPECT_EQ(h.one, nullptr);
         EXPECT_TRUE(watch.Gone());
     }},
    {"MarkInASecondBase",
     [](Holder& h) {
         auto* m = new Mixed;
         h.one = m;
         EXPECT_EQ(h.one, static_cast<Thing*>(m));
         EXPECT_NE(static_cast<void*>(h.one), static_cast<void*>(m));
         delete m;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"ListenerMark",
     [](Holder& h) {
         auto* l = new Hearing;
         h.listener = l;
         delete l;
         EXPECT_EQ(h.listener, nullptr);
     }},
    {"TwoMarksInOneObject",
     [](Holder& h) {
         auto* both = new ThingHearing;
         h.one = both;
         h.listener = both;
         delete both;
         EXPECT_EQ(h.one, nullptr);
         EXPECT_EQ(h.listener, nullptr);
     }},
    {"AMarkInsideTheObjectDiesFirst",
     [](Holder& h) {
         auto* o = new Outer;
         h.outer = o;
         h.one = &*o->inner;
         o->inner.reset();
         EXPECT_EQ(h.one, nullptr);
         EXPECT_EQ(h.outer, o);  // the object itself lives on
         delete o;
         EXPECT_EQ(h.outer, nullptr);
     }},
    {"PointedElsewhereFirst",
     [](Holder& h) {
         auto* first = new Thing;
         auto* second = new Thing;
         h.one = first;
         h.one = second;
         delete first;
         EXPECT_EQ(h.one, second);
         delete second;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"SameObjectInTwoMembers",
     [](Holder& h) {
         auto* t = new Thing;
         h.one = t;
         h.two = t;
         delete t;
         EXPECT_EQ(h.one, nullptr);
         EXPECT_EQ(h.two, nullptr);
     }},
    {"NewObjectAtTheFreedAddress",
     [](Holder& h) {
         h.one = new Thing;
         delete h.one;
         h.one = new Thing;
         delete h.one;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"SetToNullThenObjectDies",
     [](Holder& h) {
         auto* t = new Thing;
         h.one = t;
         h.one = nullptr;
         h.loose = t;  // not named: the object's death leaves it alone
         delete t;
         EXPECT_EQ(h.one, nullptr);
         EXPECT_NE(h.loose, nullptr);
         h.loose = nullptr;
     }},
    {"ArrayElements",
     [](Holder& h) {
         auto* a = new Thing;
         auto* b = new Thing;
         h.row3[0] = a;
         h.row3[2] = a;
         h.row3[1] = b;
         delete a;
         EXPECT_EQ(h.row3[0], nullptr);
         EXPECT_EQ(h.row3[1], b);
         EXPECT_EQ(h.row3[2], nullptr);
         delete b;
         EXPECT_EQ(h.row3[1], nullptr);
     }},
    {"ListElements",
     [](Holder& h) {
         auto* a = new Thing;
         auto* b = new Thing;
         h.things = {a, b, a};
         delete a;
         EXPECT_EQ(h.things, (std::list<Thing*>{nullptr, b, nullptr}));
         h.things.clear();  // the game empties the list: b's death finds nothing to clear
         delete b;
         EXPECT_TRUE(h.things.empty());
     }},
    {"VectorGrows",
     [](Holder& h) {
         auto* a = new Thing;
         h.row.push_back(a);
         for (int i = 0; i < 100; ++i) h.row.push_back(nullptr);  // moves the elements
         delete a;
         EXPECT_EQ(h.row[0], nullptr);
     }},
};

INSTANTIATE_TEST_SUITE_P(Orders, KeptSlotsTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The holder goes first: the objects it kept die later without writing into it.
TEST(KeptSlotsHolder, ObjectsOutliveTheirHolder) {
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    {
        auto holder = std::make_unique<Holder>();
        holder->one = a.get();
        holder->things = {a.get(), b.get()};
    }
    a.reset();
    b.reset();
}

// Holders of a base and of its derived class (each with its own registry), and members
// named after the holder was built.
TEST(KeptSlotsHolder, NamedLaterAndByEachClass) {
    struct Base {
        Thing* base = nullptr;
        KeptSlots keptBase{base};
    };
    struct Derived : Base {
        Thing* a = nullptr;
        Thing* b = nullptr;
        Thing* c = nullptr;
        KeptSlots kept;
        Derived() {
            kept.Add(a);
            kept.Add(b);
            kept.Add(c, a);  // past the ones a holder keeps in itself; a named twice
        }
    };
    Derived d;
    auto* t = new Thing;
    d.base = d.a = d.b = d.c = t;
    delete t;
    EXPECT_EQ(d.base, nullptr);
    EXPECT_EQ(d.a, nullptr);
    EXPECT_EQ(d.b, nullptr);
    EXPECT_EQ(d.c, nullptr);
}

// Holders come and go in any order, each with more members than it keeps places for in
// itself: every death still finds exactly the members of the holders alive.
TEST(KeptSlotsHolder, HoldersLeaveInAnyOrder) {
    struct Three {
        Thing* a = nullptr;
        Thing* b = nullptr;
        Thing* c = nullptr;
        KeptSlots kept{a, b, c};
    };
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<Three>> holders;
    for (int i = 0; i < 40; ++i) holders.push_back(std::make_unique<Three>());
    while (!holders.empty()) {
        holders.erase(holders.begin() + static_cast<long>(rng() % holders.size()));
        auto* t = new Thing;
        for (auto& h : holders) h->a = h->b = h->c = t;
        delete t;
        for (auto& h : holders) {
            EXPECT_EQ(h->a, nullptr);
            EXPECT_EQ(h->b, nullptr);
            EXPECT_EQ(h->c, nullptr);
        }
    }
}

}  // namespace
