#pragma once

#include "core/GameFixture.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"
#include "strategy/terran/TerranStrategy.h"
#include "strategy/terran/TerranTypes.h"

#include <deque>
#include <set>
#include <vector>

// Buildings: completed and under construction; units: completed and in production.
struct TerranCount
{
    BWAPI::UnitType type;
    int done = 0;
    int unfinished = 0;
};

// An own or enemy unit with its record: where it stands, how far outside our territory.
struct TerranRecord
{
    BWAPI::UnitType type;
    bool own = true;
    BWAPI::Position position = {100, 100};
    int borderDistance = 0;
    bool completed = true;
    bool lifted = false;
};

// The game state a Terran plan reads, set by hand: supply, building and unit counts, the enemy's
// race and opening, our bases and a few unit records. An army nothing near us outweighs. One test,
// one process: nothing needs undoing.
class TerranPlanTest : public GameFixture
{
protected:
    using UnitType = BWAPI::UnitType;

    TerranStrategy strategy;
    BuildingManager& buildings = BuildingManager::instance();
    TrainingManager& training = TrainingManager::instance();
    InformationManager& information = InformationManager::instance();
    TacticsManager& tactics = TacticsManager::instance();
    OpponentModel& model = OpponentModel::instance();
    BaseState& bases = BaseState::instance();
    Terrain::Base main{nullptr, BWAPI::TilePosition(4, 4), {}, {}};
    Terrain::Base natural{nullptr, BWAPI::TilePosition(14, 20), {}, {}};
    std::deque<UnitInfo> records;

    TerranPlanTest()
    {
        self.race = BWAPI::Races::Terran;
        game.frame = 3000;
        model.onStart();
        bases.mainBase = &main;
        bases.naturalBase = &natural;
        bases.controlledBases = {&main};
        bases.plannedBases = {&main};
        bases.nextExpansions = {&natural};
        tactics.ownArmySupply = 200;
        tactics.ownArmyAndDefence = 200;
    }

    ~TerranPlanTest() override
    {
        information.myUnits.clear();
        information.enemyUnits.clear();
    }

    void setEnemy(int race, int opening = EnemyOpening::None)
    {
        model.enemyRace = race;
        model.enemyOpening = opening;
        enemy.race = race == EnemyRace::Zerg      ? BWAPI::Races::Zerg
                     : race == EnemyRace::Terran  ? BWAPI::Races::Terran
                     : race == EnemyRace::Protoss ? BWAPI::Races::Protoss
                                                  : BWAPI::Races::Unknown;
    }

    void setSupply(int supply) { self.supplyUsedCount = supply * 2; }

    void have(const TerranCount& count)
    {
        if (count.type.isBuilding())
        {
            auto& request = buildings.buildingRequests[count.type];
            request.completed = count.done;
            request.incomplete = count.unfinished;
            request.pending = count.unfinished;
        }
        else
        {
            auto& units = training.unitCounts[count.type];
            units.completed = count.done;
            units.all = count.done + count.unfinished;
            training.completedCounts[count.type] = count.done;
        }
    }

    void have(const std::vector<TerranCount>& counts)
    {
        for (const auto& count : counts)
            have(count);
    }

    fake::FakeUnit& addRecord(const TerranRecord& record)
    {
        auto& unit = addUnit(record.own ? self : enemy, record.type, record.position);
        unit.completed = record.completed;
        unit.lifted = record.lifted;
        auto& info = records.emplace_back();
        info.unit = &unit;
        info.player = record.own ? &self : &enemy;
        info.type = record.type;
        info.position = record.position;
        info.borderDistance = record.borderDistance;
        info.flying = record.lifted;
        info.hitPoints = record.type.maxHitPoints();
        info.firstSeenFrame = 0;
        (record.own ? information.myUnits : information.enemyUnits).push_back(&info);
        if (!record.own)
            ++information.enemyUnitCounts[record.type];
        return unit;
    }

    // Own SCVs the worker manager knows, idle.
    void addWorkers(int count)
    {
        for (int i = 0; i < count; ++i)
            WorkerManager::instance().addWorker(&addUnit(self, TerranTypes::SCV, BWAPI::Position(200 + 20 * i, 200)));
    }

    template <class Test>
    int workersWhere(Test test) const
    {
        int count = 0;
        for (const auto& [unit, record] : WorkerManager::instance().workers)
        {
            if (test(record))
                ++count;
        }
        return count;
    }

    int wanted(UnitType type) { return buildings.buildingRequests[type].wanted; }
    int wantedPriority(UnitType type) { return buildings.buildingRequests[type].wantedPriority; }

    // The types any Terran producer trains this frame.
    std::set<UnitType> trained() const
    {
        std::set<UnitType> types;
        for (const UnitMix* mix : {&training.barracksMix, &training.factoryMix, &training.starportMix})
        {
            for (const auto& [type, weight] : mix->weights)
            {
                if (weight > 0)
                    types.insert(type);
            }
        }
        return types;
    }
};
