// Plain pointer members kept through a registry: whichever of the object, the holder and
// the member changes first, the member never holds a freed address the holder registered,
// and the object never writes into a holder that is gone (ASan watches both).
#include "foundation/KeptSlots.h"
#include "foundation/Listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <vector>

namespace {

class Thing {
public:
    virtual ~Thing() = default;
    Lifeline::Watch Watched() const { return _life.Watched(); }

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

struct Holder {
    Thing* one = nullptr;
    Thing* two = nullptr;
    Hearing* listener = nullptr;
    std::list<Thing*> things;
    std::vector<Thing*> row;
    KeptSlots kept;  // last: lets go first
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
    {"ObjectDiesAfterARead",
     [](Holder& h) {
         h.one = new Thing;
         EXPECT_EQ(h.kept.Read(h.one), h.one);
         delete h.one;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"KeptByTheLibrary",
     [](Holder& h) {
         auto* t = new Thing;
         h.kept.Keep(h.one, t);
         delete t;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"MarkInASecondBase",
     [](Holder& h) {
         auto* m = new Mixed;
         h.kept.Keep(h.one, m);
         EXPECT_EQ(h.one, static_cast<Thing*>(m));
         delete m;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"ListenerMark",
     [](Holder& h) {
         auto* l = new Hearing;
         h.kept.Keep(h.listener, l);
         delete l;
         EXPECT_EQ(h.listener, nullptr);
     }},
    {"PointedElsewhereFirst",
     [](Holder& h) {
         auto* first = new Thing;
         auto* second = new Thing;
         h.kept.Keep(h.one, first);
         h.one = second;  // the game's own assignment
         delete first;
         EXPECT_EQ(h.one, second);
         EXPECT_EQ(h.kept.Read(h.one), second);
         delete second;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"SameObjectInTwoMembers",
     [](Holder& h) {
         auto* t = new Thing;
         h.kept.Keep(h.one, t);
         h.kept.Keep(h.two, t);
         delete t;
         EXPECT_EQ(h.one, nullptr);
         EXPECT_EQ(h.two, nullptr);
     }},
    {"NewObjectAtTheFreedAddress",
     [](Holder& h) {
         h.kept.Keep(h.one, new Thing);
         delete h.one;
         // Whatever address the next one gets, it is registered afresh on the next read.
         h.one = new Thing;
         EXPECT_EQ(h.kept.Read(h.one), h.one);
         delete h.one;
         EXPECT_EQ(h.one, nullptr);
     }},
    {"SetToNullThenObjectDies",
     [](Holder& h) {
         auto* t = new Thing;
         h.kept.Keep(h.one, t);
         h.kept.Keep(h.one, nullptr);
         h.two = t;  // unregistered: the object's death leaves it alone
         delete t;
         EXPECT_EQ(h.one, nullptr);
         h.two = nullptr;
     }},
    {"ListElements",
     [](Holder& h) {
         auto* a = new Thing;
         auto* b = new Thing;
         h.things = {a, b, a};
         h.kept.ReadAll(h.things);
         delete a;
         EXPECT_EQ(h.things, (std::list<Thing*>{nullptr, b, nullptr}));
         h.things.clear();  // the game empties the list: b's death finds nothing to clear
         h.kept.ReadAll(h.things);
         delete b;
         EXPECT_TRUE(h.things.empty());
     }},
    {"VectorGrowsAfterARead",
     [](Holder& h) {
         auto* a = new Thing;
         h.row.push_back(a);
         h.kept.ReadAll(h.row);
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
        holder->kept.Keep(holder->one, a.get());
        holder->things = {a.get(), b.get()};
        holder->kept.ReadAll(holder->things);
    }
    a.reset();
    b.reset();
}

}  // namespace
