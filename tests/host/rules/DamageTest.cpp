/*
 * Checks the strike arithmetic on bare Vitals, without a game world. applyStrike changes the
 * target in place and returns the hit points taken, leaving out what the shields absorbed. Hit
 * points and shields are scaled by host::kFixedPoint, which is what lets half and quarter points
 * count.
 */
#include "host/rules/Damage.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace BWAPI;
using host::Defence;
using host::Strike;
using host::Vitals;

struct KillCase
{
    const char* name;
    // Damage, hits per attack and type: the Zealot's {8, 2} takes 16 from a Zergling, so 35 goes
    // to 19, 3, then dead on the third attack.
    Strike strike;
    int hitPoints;
    int shields;
    Defence defence;
    int attacksToKill;
};

const KillCase kKills[] = {
    {"Marine on Zergling", {6, 1, DamageTypes::Normal}, 35, 0, {UnitSizeTypes::Small, 0, 0}, 6},
    {"Marine on Zergling with armour", {6, 1, DamageTypes::Normal}, 35, 0, {UnitSizeTypes::Small, 1, 0}, 7},
    {"Zealot on Zergling", {8, 2, DamageTypes::Normal}, 35, 0, {UnitSizeTypes::Small, 0, 0}, 3},
    {"sieged Tank on Dragoon", {70, 1, DamageTypes::Explosive}, 100, 80, {UnitSizeTypes::Large, 1, 0}, 3},
    // Shields take the full 20; hit points only a quarter of 19.
    {"Vulture on Dragoon", {20, 1, DamageTypes::Concussive}, 100, 80, {UnitSizeTypes::Large, 1, 0}, 26},
    // Armour above the damage still lets half a point through.
    {"Marine on armoured Ultralisk", {6, 1, DamageTypes::Normal}, 400, 0, {UnitSizeTypes::Large, 6, 0}, 800},
    {"Hydralisk on Zergling", {10, 1, DamageTypes::Explosive}, 35, 0, {UnitSizeTypes::Small, 0, 0}, 7},
};

class AttacksToKill : public testing::TestWithParam<KillCase> {};

TEST_P(AttacksToKill, MatchesTheGame)
{
    const auto& c = GetParam();
    Vitals target{c.hitPoints * host::kFixedPoint, c.shields * host::kFixedPoint};
    int attacks = 0;
    // The cap ends the loop if a strike ever takes nothing; the slowest case needs 800.
    while (target.hitPoints > 0 && attacks < 10000) {
        host::applyStrike(target, c.strike, c.defence);
        ++attacks;
    }
    EXPECT_EQ(attacks, c.attacksToKill) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Damage, AttacksToKill, testing::ValuesIn(kKills), support::CaseName());

TEST(Damage, ShieldArmourReducesOnlyWhatShieldsTake)
{
    Vitals target{100 * host::kFixedPoint, 5 * host::kFixedPoint};
    const int taken = host::applyStrike(target, {10, 1, DamageTypes::Normal}, {UnitSizeTypes::Large, 1, 2});
    // 10 - 2 shield armour = 8: 5 to the shields, 3 on, less 1 armour = 2 hit points.
    EXPECT_EQ(target.shields, 0);
    EXPECT_EQ(taken, 2 * host::kFixedPoint);
    EXPECT_EQ(target.hitPoints, 98 * host::kFixedPoint);
}

TEST(Damage, SplashFallsOffByPercent)
{
    Vitals target{100 * host::kFixedPoint, 0};
    // The fourth Strike value is the percentage that lands: 25% of 40 is 10, leaving 90.
    host::applyStrike(target, {40, 1, DamageTypes::Normal, 25}, {UnitSizeTypes::Small, 0, 0});
    EXPECT_EQ(target.hitPoints, 90 * host::kFixedPoint);
}

}
