/*
 * Drives a Script with hand-picked clock values and checks which states it enters, and at what
 * time. Each test feeds DoScript a time, requests changes through ChangeState or SameState, then
 * compares the list that Recording builds up in DoState. A request's delay counts from the time
 * last given to DoScript, so the order of these calls decides when a state is due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/Script.h"

namespace {

// Records every state entered; optionally chains to the next state from DoState.
class Recording : public Script {
public:
    Recording() : Script(nullptr) {}
    void DoState(int state) override {
        entered.push_back(state);
        // Requests the next state from inside the state being entered, so the script moves on with
        // no call from the test.
        if (chain) ChangeState();
    }
    bool KeyDown(SDLKey key, SDLMod mod, unsigned short c, bool a) override {
        keys += "down" + std::to_string(key) + ";";
        // Passing the key on to the base lets an attached sub script receive it; the log line
        // above records only this script's own share.
        return Script::KeyDown(key, mod, c, a);
    }
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short c, bool a) override {
        keys += "up" + std::to_string(key) + ";";
        return Script::KeyUp(key, mod, c, a);
    }
    std::vector<int> entered;
    std::string keys;
    bool chain = false;
};

}  // namespace

TEST(Script, NewScriptEntersStateZeroAtTheFirstTimeOfOneOrMore) {
    Recording s;
    s.DoScript(0);
    EXPECT_TRUE(s.entered.empty());
    s.DoScript(1);
    EXPECT_EQ(s.entered, std::vector<int>{0});
    // -1 means that no change is pending.
    EXPECT_EQ(s.GetNextState(), -1);
    s.DoScript(500);
    EXPECT_EQ(s.entered.size(), 1u);
}

TEST(Script, DelayedChangeFiresOnceItsDelayHasRunOut) {
    Recording s;
    s.DoScript(1);
    s.DoScript(1000);
    s.ChangeState(5, 100);
    // GetState names the requested state at once, though DoState(5) runs only at 1000 + 100 =
    // 1100.
    EXPECT_EQ(s.GetState(), 5);
    EXPECT_EQ(s.GetNextState(), 5);
    s.DoScript(1099);
    EXPECT_EQ(s.entered, std::vector<int>{0});
    s.DoScript(1100);
    EXPECT_EQ(s.entered, (std::vector<int>{0, 5}));
    EXPECT_EQ(s.GetNextState(), -1);
    EXPECT_EQ(s.GetPrevState(), 0);

    // The shorter forms: the next state, a given state, the same state.
    s.ChangeState();
    s.DoScript(1101);
    s.ChangeState(9);
    s.DoScript(1102);
    s.SameState();
    s.DoScript(1103);
    s.SameState(10);
    // Requested at 1103 with delay 10, the repeat is due at 1113, so 1112 must add nothing.
    s.DoScript(1112);
    s.DoScript(1113);
    EXPECT_EQ(s.entered, (std::vector<int>{0, 5, 6, 9, 9, 9}));
    s.SetState(7);
    // A state of -1 stands for the one after the current state, here 7 + 1 = 8.
    s.ChangeState(-1, 1);
    EXPECT_EQ(s.GetNextState(), 8);
}

TEST(Script, LaterRequestReplacesAnEarlierOneAndKeepsWhereTheChangeStarted) {
    Recording s;
    s.DoScript(1);
    s.ChangeState(3, 50);
    // Due at 1 + 10 = 11, in place of 51. The previous state stays 0, not 3, because 3 was never
    // entered.
    s.ChangeState(4, 10);
    s.DoScript(11);
    EXPECT_EQ(s.entered, (std::vector<int>{0, 4}));
    EXPECT_EQ(s.GetPrevState(), 0);
}

TEST(Script, LockDropsRequestsUntilAChangeFires) {
    Recording s;
    s.DoScript(1);
    s.ChangeState(2, 5);
    s.ChangeStateLock(true);
    // Dropped by the lock: the state stays 2 and its due time stays 1 + 5 = 6.
    s.ChangeState(3, 1);
    EXPECT_EQ(s.GetState(), 2);
    s.DoScript(6);
    EXPECT_EQ(s.entered, (std::vector<int>{0, 2}));
    s.ChangeState(3, 1);  // the firing cleared the lock
    s.DoScript(7);
    EXPECT_EQ(s.entered, (std::vector<int>{0, 2, 3}));
}

TEST(Script, ZeroDelayNamesTheStateButNeverEntersIt) {
    Recording s;
    s.DoScript(1);
    s.ChangeState(4, 0);
    EXPECT_EQ(s.GetState(), 4);
    // Runs at 2, 1002, 2002, 3002 and 4002, to show that the change is not merely late.
    for (unsigned t = 2; t < 5000; t += 1000) s.DoScript(t);
    EXPECT_EQ(s.entered, std::vector<int>{0});
}

TEST(Script, ChainAdvancesOneStatePerFrame) {
    Recording s;
    s.chain = true;
    for (unsigned t = 1; t <= 4; ++t) s.DoScript(t);
    EXPECT_EQ(s.entered, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Script, PauseAndUnsignedWrapPostponeOrFireAsTheClockSays) {
    Recording s;
    s.DoScript(1);
    s.DoScript(2000);
    s.ChangeState(1, 1000);
    // Moves the pending due time from 2000 + 1000 = 3000 to 3500.
    s.AdjustPauseTime(500);
    s.DoScript(3499);
    EXPECT_EQ(s.entered.size(), 1u);
    s.DoScript(3500);
    EXPECT_EQ(s.entered.back(), 1);
    // Idle: a pause moves nothing.
    s.AdjustPauseTime(500);
    s.DoScript(10000);
    EXPECT_EQ(s.entered.size(), 2u);

    // Requested just before the clock wraps: fires after the wrap.
    s.DoScript(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 32 wraps to 0x10 in 32 bits; at 0x0F only 31 ticks have passed.
    s.ChangeState(2, 32);
    s.DoScript(0x0Fu);
    EXPECT_EQ(s.entered.size(), 2u);
    s.DoScript(0x10u);
    EXPECT_EQ(s.entered.back(), 2);
}

TEST(Script, SubScriptRunsFirstAndSeesKeysAndPauses) {
    Recording main, sub;
    main.SetSubScript(&sub);
    main.DoScript(1);
    EXPECT_EQ(sub.entered, std::vector<int>{0});
    sub.ChangeState(5, 100);
    // The pause reaches the sub script through main, moving its due time from 101 to 151.
    main.AdjustPauseTime(50);
    main.DoScript(101);
    EXPECT_EQ(sub.entered.size(), 1u);
    main.DoScript(151);
    EXPECT_EQ(sub.entered.back(), 5);

    EXPECT_FALSE(main.KeyDown(SDLK_a, KMOD_NONE, 'a', true));
    EXPECT_FALSE(main.KeyUp(SDLK_a, KMOD_NONE, 'a', true));
    EXPECT_EQ(sub.keys, "down97;up97;");
    // Once detached, the sub script gets no more keys, so its log keeps only the first pair.
    main.SetSubScript(nullptr);
    EXPECT_FALSE(main.KeyDown(SDLK_b, KMOD_NONE, 'b', true));
    EXPECT_EQ(sub.keys, "down97;up97;");
    EXPECT_FALSE(main.LoadMenuResources(true));
}
