/*
 * Tests which enemies Yamato Gun and Lockdown are spent on, and that a target already claimed is
 * not claimed again. The casting methods are called directly on hand-made units: caster() supplies
 * one with chosen energy, enemyAt() puts a target into the manager's enemy list. Each cast is
 * judged by its return value and by the manager's list of pending casts, which is also how one
 * caster learns of another's target.
 */
#include "combat/CombatFixture.h"

#include "support/CaseName.h"

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class EnergeticUnit : public fake::FakeUnit
{
public:
    int energy = 0;
    int getEnergy() const override { return energy; }
};

class CombatAbilitiesTest : public CombatFixture
{
protected:
    // A deque keeps references to its elements valid when more are added at the end, and tests
    // hold on to one caster while creating the next.
    std::deque<EnergeticUnit> casters;

    EnergeticUnit& caster(UnitType type, int energy)
    {
        auto& unit = casters.emplace_back();
        // The size already includes the new unit, so ids run from 501 upwards and stay distinct
        // within a test.
        unit.id = 500 + int(casters.size());
        unit.player = &self;
        unit.type = type;
        unit.position = Position(500, 500);
        unit.energy = energy;
        return unit;
    }

    fake::FakeUnit& enemyAt(UnitType type, int hitPoints, Position position = {600, 500})
    {
        auto& unit = place(enemy, type, position);
        // place() has already copied full hit points into the unit's record, so this lowers the
        // unit's own value and leaves the record at full health.
        unit.hitPoints = hitPoints;
        micro.enemyUnits.push_back(&unit);
        return unit;
    }
};

struct SpellTargetCase
{
    const char* name;
    UnitType type;
    int hitPoints;
    bool chosen;
};

class YamatoTargetTest : public CombatAbilitiesTest, public testing::WithParamInterface<SpellTargetCase>
{
};

// Enough hit points that the shot is not wasted: min(200, 3/4 of hit points and shields); a Zerg
// building only when the shot kills it.
const SpellTargetCase yamatoCases[] = {
    {"Siege Tank at three quarters", UnitTypes::Terran_Siege_Tank_Siege_Mode, 112, true},
    {"Siege Tank just below three quarters", UnitTypes::Terran_Siege_Tank_Tank_Mode, 111, false},
    {"Ultralisk at 200", UnitTypes::Zerg_Ultralisk, 200, true},
    {"Ultralisk below 200", UnitTypes::Zerg_Ultralisk, 199, false},
    {"Hatchery the shot kills", UnitTypes::Zerg_Hatchery, 259, true},
    {"Hatchery the shot does not kill", UnitTypes::Zerg_Hatchery, 260, false},
    {"Hatchery too weak to be worth it", UnitTypes::Zerg_Hatchery, 199, false},
    {"Marine is never worth it", UnitTypes::Terran_Marine, 40, false},
};

TEST_P(YamatoTargetTest, ChoosesOnlyWorthyTargets)
{
    const SpellTargetCase& c = GetParam();
    auto& battlecruiser = caster(UnitTypes::Terran_Battlecruiser, 150);
    auto& target = enemyAt(c.type, c.hitPoints);
    EXPECT_EQ(micro.castYamatoGun(&battlecruiser), c.chosen);
    if (c.chosen)
    {
        // Stops the test here if the list is empty, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(micro.pendingYamatoGuns.size(), 1u);
        EXPECT_EQ(micro.pendingYamatoGuns.front().target, &target);
        EXPECT_EQ(battlecruiser.commands.back().getTarget(), &target);
    }
}

INSTANTIATE_TEST_SUITE_P(Yamato, YamatoTargetTest, testing::ValuesIn(yamatoCases), support::CaseName());

TEST_F(CombatAbilitiesTest, SecondBattlecruiserLeavesThePendingTargetAlone)
{
    auto& near = enemyAt(UnitTypes::Terran_Goliath, 125, Position(600, 500));
    auto& far = enemyAt(UnitTypes::Terran_Goliath, 125, Position(700, 500));
    auto& first = caster(UnitTypes::Terran_Battlecruiser, 150);
    auto& second = caster(UnitTypes::Terran_Battlecruiser, 150);
    ASSERT_TRUE(micro.castYamatoGun(&first));
    ASSERT_TRUE(micro.castYamatoGun(&second));
    EXPECT_EQ(first.commands.back().getTarget(), &near);
    EXPECT_EQ(second.commands.back().getTarget(), &far);
    // Both Goliaths are now claimed, so a third Battlecruiser with enough energy still has nothing
    // to fire at.
    EXPECT_FALSE(micro.castYamatoGun(&caster(UnitTypes::Terran_Battlecruiser, 150)));
}

struct LockdownCase
{
    const char* name;
    int energy;
    UnitType type;
    bool chosen;
};

class LockdownTargetTest : public CombatAbilitiesTest, public testing::WithParamInterface<LockdownCase>
{
};

// Short of energy for a second cast, a Ghost keeps Lockdown for the costliest machines.
const LockdownCase lockdownCases[] = {
    {"low energy, Carrier", 100, UnitTypes::Protoss_Carrier, true},
    {"low energy, Shuttle", 100, UnitTypes::Protoss_Shuttle, true},
    {"low energy, Dragoon", 100, UnitTypes::Protoss_Dragoon, false},
    {"full energy, Dragoon", 150, UnitTypes::Protoss_Dragoon, true},
    {"full energy, Interceptor", 150, UnitTypes::Protoss_Interceptor, false},
    {"full energy, Photon Cannon", 150, UnitTypes::Protoss_Photon_Cannon, false},
    {"full energy, Zealot", 150, UnitTypes::Protoss_Zealot, false},
};

TEST_P(LockdownTargetTest, ChoosesMachinesByEnergy)
{
    const LockdownCase& c = GetParam();
    enemy.race = BWAPI::Races::Protoss;
    auto& ghost = caster(UnitTypes::Terran_Ghost, c.energy);
    enemyAt(c.type, c.type.maxHitPoints());
    EXPECT_EQ(micro.castLockdown(&ghost), c.chosen);
    EXPECT_EQ(micro.pendingLockdowns.size(), c.chosen ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Lockdown, LockdownTargetTest, testing::ValuesIn(lockdownCases), support::CaseName());
} // namespace
