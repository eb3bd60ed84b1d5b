/*
 * Puts a Zerg plan on frame 5000 with its main held and Terran as the enemy, and adds shorthands
 * for unit records and Larva weights.
 */
#pragma once

#include "strategy/PlanFixture.h"
#include "strategy/zerg/ZergStrategy.h"

using ZergCount = TypeCount;

// A Zerg plan holding its main, against Terran until the test says otherwise.
class ZergPlanTest : public PlanTest<ZergStrategy>
{
protected:
    ZergPlanTest() : PlanTest(BWAPI::Races::Zerg, 5000)
    {
        holdTheMain();
        setEnemyRace(BWAPI::Races::Terran);
    }

    using PlanTest::addRecord;
    // Forwards to the record-taking overload, which this one would hide without the
    // using-declaration above.
    UnitInfo& addRecord(bool own, UnitType type, BWAPI::Position position = {100, 100}, bool completed = true)
    {
        return addRecord({.type = type, .own = own, .position = position, .completed = completed});
    }

    double larvaWeight(UnitType type) const { return training.larvaMix.getWeight(type); }
};
