#pragma once

#include "combat/CombatFixture.h"

#include <deque>

// A unit with the weapon, burrow and command state the per-kind routines read.
struct MicroUnit : fake::FakeUnit
{
    bool burrowed = false;
    bool idle = false;
    int groundCooldown = 0;
    int airCooldown = 0;
    int irradiateTimer = 0;
    BWAPI::UnitCommand lastCommand;
    int lastCommandFrame = 0;

    bool isBurrowed() const override { return burrowed; }
    bool isIdle() const override { return idle; }
    int getGroundWeaponCooldown() const override { return groundCooldown; }
    int getAirWeaponCooldown() const override { return airCooldown; }
    int getIrradiateTimer() const override { return irradiateTimer; }
    BWAPI::UnitCommand getLastCommand() const override { return lastCommand; }
    int getLastCommandFrame() const override { return lastCommandFrame; }
    bool isDetected() const override { return true; }
};

// Units of both sides on the open test map, recorded as the information manager would, and the
// micro manager left holding none of them.
class MicroUnitFixture : public CombatFixture
{
protected:
    std::deque<MicroUnit> microUnits;

    ~MicroUnitFixture() override
    {
        micro.unitRecords.clear();
        micro.attackableEnemyUnits.clear();
        micro.enemyUnits.clear();
        micro.lurkers.clear();
        micro.siegeTanks.clear();
        micro.mutalisks.clear();
        micro.siegeApproaches.clear();
        micro.targetChoices.clear();
        micro.mutaliskStrikes.clear();
        micro.intruders.clear();
        micro.mutaliskDefence = false;
    }

    MicroUnit& unit(fake::FakePlayer& owner, BWAPI::UnitType type, BWAPI::Position position)
    {
        MicroUnit& unit = microUnits.emplace_back();
        unit.id = 500 + static_cast<int>(microUnits.size());
        unit.player = &owner;
        unit.type = type;
        unit.position = position;
        unit.hitPoints = type.maxHitPoints();
        owner.units.insert(&unit);
        game.allUnits.insert(&unit);
        UnitInfo& info = information.allUnits[&unit];
        info.unit = &unit;
        info.player = &owner;
        info.type = type;
        info.position = position;
        info.flying = type.isFlyer();
        info.hitPoints = unit.hitPoints;
        info.lastSeenFrame = game.frame;
        if (&owner == &self)
            information.myUnits.push_back(&info);
        else
        {
            information.enemyUnits.push_back(&info);
            micro.enemyUnits.push_back(&unit);
            micro.attackableEnemyUnits.push_back(&unit);
        }
        return unit;
    }

    // An own unit on its routine's list, with a record holding the strategy's positions.
    MicroUnit& listed(std::vector<BWAPI::Unit>& list, BWAPI::UnitType type, BWAPI::Position position,
                      BWAPI::Position attack = BWAPI::Positions::None,
                      BWAPI::Position defence = BWAPI::Positions::None)
    {
        MicroUnit& own = unit(self, type, position);
        list.push_back(&own);
        MicroUnitRecord& record = micro.unitRecords[&own];
        record.unit = &own;
        record.attackPosition = attack;
        record.defencePosition = defence;
        return own;
    }
};

// The one command the unit got this frame; a default command when it got none.
inline BWAPI::UnitCommand onlyCommand(const fake::FakeUnit& unit)
{
    EXPECT_LE(unit.commands.size(), 1u);
    return unit.commands.empty() ? BWAPI::UnitCommand() : unit.commands.back();
}
