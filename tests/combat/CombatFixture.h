#pragma once

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "map/GridFixture.h"

#include <string>
#include <vector>

// A drawn open map of 64 x 64 tiles with unit records placed by hand, and the combat managers left
// empty for the next test.
class CombatFixture : public GridFixture
{
protected:
    MicroManager& micro = MicroManager::instance();
    TacticsManager& tactics = TacticsManager::instance();

    CombatFixture() { drawTerrain(std::vector<std::string>(64, std::string(64, '.'))); }

    ~CombatFixture() override
    {
        tactics.clusters.clear();
        tactics.clusterOfUnit.clear();
        information.myUnits.clear();
    }

    // A unit at full health; own units also join the own records.
    fake::FakeUnit& place(fake::FakePlayer& owner, BWAPI::UnitType type, BWAPI::Position position)
    {
        auto& unit = addUnit(owner, type, position);
        unit.hitPoints = type.maxHitPoints();
        UnitInfo& info = information.allUnits[&unit];
        info.hitPoints = unit.hitPoints;
        info.shields = type.maxShields();
        info.lastSeenFrame = game.frame;
        if (&owner == &self)
            information.myUnits.push_back(&info);
        return unit;
    }

    UnitInfo& recordOf(fake::FakeUnit& unit) { return information.allUnits.at(&unit); }

    std::vector<const UnitInfo*> records(std::initializer_list<fake::FakeUnit*> units)
    {
        std::vector<const UnitInfo*> result;
        for (auto* unit : units)
            result.push_back(&recordOf(*unit));
        return result;
    }
};
