#pragma once

#include "core/GameFixture.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossStrategy.h"

#include <string>
#include <utility>
#include <vector>

// How many of one type: completed, and in all (completed and unfinished, or in production).
struct TypeCount
{
    BWAPI::UnitType type;
    int completed;
    int all;
};

// The game state a Protoss plan reads, set by hand: building and unit counts, enemy record counts,
// the recognised enemy opening and our bases. One test, one process: nothing needs undoing.
class ProtossPlanTest : public GameFixture
{
protected:
    using UnitType = BWAPI::UnitType;
    using Count = TypeCount;

    ProtossStrategy strategy;
    BuildingManager& buildings = BuildingManager::instance();
    TrainingManager& training = TrainingManager::instance();
    InformationManager& information = InformationManager::instance();
    TacticsManager& tactics = TacticsManager::instance();
    OpponentModel& model = OpponentModel::instance();
    BaseState& bases = BaseState::instance();
    Terrain::Base main{nullptr, BWAPI::TilePosition(4, 4), {}, {}};
    Terrain::Base natural{nullptr, BWAPI::TilePosition(14, 20), {}, {}};

    ProtossPlanTest()
    {
        game.frame = 5000;
        model.onStart();
        bases.mainBase = &main;
        bases.naturalBase = &natural;
        bases.controlledBases = {&main};
        bases.plannedBases = {&main};
        setEnemyRace(BWAPI::Races::Terran);
    }

    void setEnemyRace(BWAPI::Race race)
    {
        enemy.race = race;
        model.enemyRace = race == BWAPI::Races::Zerg ? 0 : race == BWAPI::Races::Terran ? 1 : 2;
    }

    void setEnemyOpening(const std::string& name)
    {
        for (int value = 1; value < 30; ++value)
        {
            if (model.enemyOpeningName(value) == name)
            {
                model.enemyOpening = value;
                return;
            }
        }
        ADD_FAILURE() << "no enemy opening " << name;
    }

    // Buildings: completed and existing (completed + unfinished); none planned beyond those.
    void setBuildings(const std::vector<Count>& counts)
    {
        for (const Count& count : counts)
        {
            auto& request = buildings.buildingRequests[count.type];
            request.completed = count.completed;
            request.incomplete = count.all - count.completed;
            request.pending = count.all - count.completed;
        }
    }

    // Ordered but not yet started.
    void setPlanned(UnitType type, int ordered) { buildings.buildingRequests[type].pending += ordered; }

    void setUnits(const std::vector<Count>& counts)
    {
        for (const Count& count : counts)
            training.unitCounts[count.type] = {count.completed, count.all, 0};
    }

    void setEnemies(const std::vector<std::pair<UnitType, int>>& counts)
    {
        for (const auto& [type, count] : counts)
            information.enemyUnitCounts[type] = count;
    }

    int wanted(UnitType type) { return buildings.buildingRequests[type].wanted; }
    int wantedPriority(UnitType type) { return buildings.buildingRequests[type].wantedPriority; }
    double gatewayWeight(UnitType type) const { return training.gatewayMix.getWeight(type); }
    double roboticsWeight(UnitType type) const { return training.roboticsMix.getWeight(type); }
    double stargateWeight(UnitType type) const { return training.stargateMix.getWeight(type); }
    bool upgradeRequested(BWAPI::UpgradeType type) const { return buildings.upgradeRequests.contains(type); }
    bool researchRequested(BWAPI::TechType type) const { return buildings.researchRequests.contains(type); }
};
