#pragma once

#include "core/GameFixture.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"
#include "strategy/zerg/ZergStrategy.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

// How many of one type: completed, and in all (completed and unfinished, or in production).
struct ZergCount
{
    BWAPI::UnitType type;
    int completed;
    int all;
};

// The game state a Zerg plan reads, set by hand: building and unit counts, enemy records, the
// recognised enemy opening, our bases and the army tallies. One test, one process.
class ZergPlanTest : public GameFixture
{
protected:
    using UnitType = BWAPI::UnitType;
    using Count = ZergCount;

    ZergStrategy strategy;
    BuildingManager& buildings = BuildingManager::instance();
    TrainingManager& training = TrainingManager::instance();
    InformationManager& information = InformationManager::instance();
    TacticsManager& tactics = TacticsManager::instance();
    SpendingManager& spending = SpendingManager::instance();
    WorkerManager& workers = WorkerManager::instance();
    OpponentModel& model = OpponentModel::instance();
    BaseState& bases = BaseState::instance();
    Terrain::Base main{nullptr, BWAPI::TilePosition(4, 4), {}, {}};
    Terrain::Base natural{nullptr, BWAPI::TilePosition(14, 20), {}, {}};
    std::deque<UnitInfo> records;

    ZergPlanTest()
    {
        self.race = BWAPI::Races::Zerg;
        game.frame = 5000;
        model.onStart();
        bases.mainBase = &main;
        bases.naturalBase = &natural;
        bases.controlledBases = {&main};
        bases.plannedBases = {&main};
        setEnemyRace(BWAPI::Races::Terran);
    }

    ~ZergPlanTest() override
    {
        information.myUnits.clear();
        information.enemyUnits.clear();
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

    void setSupply(int whole) { self.supplyUsedCount = 2 * whole; }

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

    // Units completed so far in the game (the "made" counts add those in production).
    void setEverCompleted(UnitType type, int count) { training.completedCounts[type] = count; }

    UnitInfo& addRecord(bool own, UnitType type, BWAPI::Position position = {100, 100}, bool completed = true)
    {
        auto& unit = addUnit(own ? self : enemy, type, position);
        unit.completed = completed;
        unit.hitPoints = type.maxHitPoints();
        auto& info = records.emplace_back();
        info.unit = &unit;
        info.player = own ? &self : &enemy;
        info.type = type;
        info.position = position;
        info.hitPoints = type.maxHitPoints();
        info.shields = type.maxShields();
        info.firstSeenFrame = 0;
        info.lastSeenFrame = game.frame;
        info.flying = type.isFlyer();
        (own ? information.myUnits : information.enemyUnits).push_back(&info);
        if (!own)
            ++information.enemyUnitCounts[type];
        return info;
    }

    void setEnemies(const std::vector<std::pair<UnitType, int>>& counts)
    {
        for (const auto& [type, count] : counts)
            information.enemyUnitCounts[type] = count;
    }

    int wanted(UnitType type) { return buildings.buildingRequests[type].wanted; }
    int wantedPriority(UnitType type) { return buildings.buildingRequests[type].wantedPriority; }
    double larvaWeight(UnitType type) const { return training.larvaMix.getWeight(type); }
    bool upgradeRequested(BWAPI::UpgradeType type) const { return buildings.upgradeRequests.contains(type); }
    bool researchRequested(BWAPI::TechType type) const { return buildings.researchRequests.contains(type); }
};
