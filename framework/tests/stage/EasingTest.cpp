/*
 * Checks the easing function against worked values, then its end-of-time rule, the knees past
 * which the multiplier acts, and the lookup tables. Ease takes the table and knee that CastMember
 * itself pairs with a code, so a wrong pairing fails as well as a wrong sum. The last test reads
 * the tables directly and recomputes entries from logarithms.
 */
#include "stage/CastMember.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Ease(double t, int code, double mult = 1.0) {
    TimeTransform tt = static_cast<TimeTransform>(code);
    return CastMember::GetTimeTransformValue(t, tt, CastMember::TableFor(tt), mult, CastMember::KneeFor(tt));
}

}  // namespace

TEST(Easing, WorkedValues) {
    struct Case {
        double t;
        int code;
        double mult, expected;
    } cases[] = {
        {0.25, 0, 1, 0.25},      {0.5, 1, 1, 0.150515},   {0.5, 2, 1, 0.849485},
        {0.8, 8, 1, 0.698970},   {0.4025, 3, 1, 0.349319}, {0.9, 7, 2, 1.100370},
        {0.83, 7, 1, 1.093760},  {0.83, 7, 2, 1.093760},   // before the knee the multiplier does nothing
        {0.0, 3, 1, 0.004387},   {0.0, 7, 1, 0.1},         // p never drops below 1
        {-0.5, 0, 1, -0.5},      {-0.5, 7, 1, 0.1},
        {0.37, 9, 1, 0.37},      // an unknown code is linear
        {0.99, 2, 1, 0.997818},  // log curves clamp to 0..1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ease(c.t, c.code, c.mult), c.expected, 1e-6) << "t=" << c.t << " code=" << c.code;
    EXPECT_DOUBLE_EQ(CastMember::GetTimeTransformValue(0.3, TT_CUSTOM_TABLE, nullptr, 2.0, 50), 0.3);
}

TEST(Easing, EndOfTimeIsTheTimeItselfForEveryCode) {
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 1000})
        for (double t : {1.0, 1.5}) EXPECT_DOUBLE_EQ(Ease(t, code, 2.0), t) << code;
}

TEST(Easing, KneesDecideWhereTheMultiplierActs) {
    // startEndSlow, knee 100: only from p = 99 on.
    EXPECT_NEAR(Ease(0.97, 3, 0.0), CastMember::startEndSlow[97], 1e-9);
    EXPECT_NEAR(Ease(0.995, 3, 0.0), 1.0, 1e-9);
    // The two rattle curves share their table; knees 90 and 83 differ for p + 1 in [83, 90).
    for (double t : {0.3, 0.81, 0.95}) EXPECT_DOUBLE_EQ(Ease(t, 4), Ease(t, 5));
    EXPECT_NE(Ease(0.85, 4, 2.0), Ease(0.85, 5, 2.0));
    EXPECT_DOUBLE_EQ(Ease(0.95, 4, 2.0), Ease(0.95, 5, 2.0));
}

// The tables regenerated from their formulas: catches a mistyped entry among the 505.
TEST(Easing, TablesFollowTheirFormulas) {
    auto L = [](double k) { return (2 - std::log10(100 - k)) / 2; };
    auto G = [](double k) { return std::log10(k) / 2; };
    auto near = [](double a, double b) { return std::fabs(a - b) <= 5.1e-7; };
    for (int i = 0; i <= 39; ++i) EXPECT_TRUE(near(CastMember::startEndSlow[i], L(2 * i))) << i;
    // A straight ramp joins the two log curves: from L(78) = 0.328789 at entry 39 to G(24) =
    // 0.690106 at entry 61 is 22 steps of 0.0164235. Each step subtracts two rounded entries,
    // hence the wider tolerance.
    for (int i = 40; i <= 60; ++i) {
        double step = CastMember::startEndSlow[i] - CastMember::startEndSlow[i - 1];
        EXPECT_NEAR(step, 0.0164235, 1.2e-6) << i;
    }
    for (int i = 61; i <= 97; ++i) EXPECT_TRUE(near(CastMember::startEndSlow[i], G(2 * i - 98))) << i;
    for (int i = 0; i <= 82; ++i) EXPECT_TRUE(near(CastMember::slowStartRattleEnd1[i], L(1.2 * i))) << i;
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(CastMember::slowStartRattleEnd1[i], CastMember::slowStartRattleEnd2[i]);
    for (int i = 0; i <= 49; ++i) EXPECT_TRUE(near(CastMember::slowStartRattleEnd3[i], L(2 * i))) << i;
    // Starts at 2 because entry 1 is 0.1, not G(1.25) = 0.048455, and G(0) has no finite value.
    for (int i = 2; i <= 8; ++i) EXPECT_TRUE(near(CastMember::overshoot[i], G(1.25 * i))) << i;
    for (int i = 9; i <= 82; ++i) EXPECT_TRUE(near(CastMember::overshoot[i], G(2 * i - 6))) << i;
    // The curve turns here: entry 82 is G(158) = 1.099329, entry 83 drops to G(154) = 1.093760,
    // and entry 100 lands on G(100) = 1.
    for (int i = 83; i <= 93; ++i) EXPECT_TRUE(near(CastMember::overshoot[i], G(486 - 4 * i))) << i;
    for (int i = 94; i <= 100; ++i) EXPECT_TRUE(near(CastMember::overshoot[i], G(300 - 2 * i))) << i;
    double* tables[] = {CastMember::startEndSlow, CastMember::slowStartRattleEnd1, CastMember::slowStartRattleEnd3,
                        CastMember::overshoot};
    for (double* t : tables) {
        EXPECT_EQ(t[0], 0.0);
        EXPECT_EQ(t[100], 1.0);
    }
    EXPECT_EQ(CastMember::slowStartRattleEnd1[83], 1.1);
    EXPECT_EQ(CastMember::slowStartRattleEnd3[50], 1.0);
    EXPECT_EQ(CastMember::slowStartRattleEnd3[99], 1.01);
}
