#pragma once

#include "strategy/PlanFixture.h"
#include "strategy/protoss/ProtossStrategy.h"

// A Protoss plan holding its main, against Terran until the test says otherwise.
class ProtossPlanTest : public PlanTest<ProtossStrategy>
{
protected:
    ProtossPlanTest() : PlanTest(BWAPI::Races::Protoss, 5000)
    {
        holdTheMain();
        setEnemyRace(BWAPI::Races::Terran);
    }

    double gatewayWeight(UnitType type) const { return training.gatewayMix.getWeight(type); }
    double roboticsWeight(UnitType type) const { return training.roboticsMix.getWeight(type); }
    double stargateWeight(UnitType type) const { return training.stargateMix.getWeight(type); }
};
