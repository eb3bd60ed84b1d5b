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
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"

#include <deque>
#include <initializer_list>
#include <ostream>
#include <set>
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

// Buildings: completed and under construction; units: completed and in production.
struct PlanCount
{
    BWAPI::UnitType type;
    int done = 0;
    int unfinished = 0;
};

// An own or enemy unit with its record: where it stands, how far outside our territory.
struct PlanRecord
{
    BWAPI::UnitType type;
    bool own = true;
    BWAPI::Position position = {100, 100};
    int borderDistance = 0;
    bool completed = true;
    bool lifted = false;
};

// A building count a plan is expected to want.
struct Want
{
    BWAPI::UnitType type;
    int wanted = 0;
};

// The game state a race's plan reads, set by hand: supply, building and unit counts, enemy records,
// the enemy's race and opening, our bases and the army tallies. One test, one process: nothing else
// needs undoing.
template <class RaceStrategy>
class PlanTest : public GameFixture
{
protected:
    using UnitType = BWAPI::UnitType;

    RaceStrategy strategy;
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

    PlanTest(BWAPI::Race ownRace, int frame)
    {
        self.race = ownRace;
        game.frame = frame;
        model.onStart();
    }

    ~PlanTest() override
    {
        information.myUnits.clear();
        information.enemyUnits.clear();
    }

    // Our main and its natural, and only the main held.
    void holdTheMain()
    {
        bases.mainBase = &main;
        bases.naturalBase = &natural;
        bases.controlledBases = {&main};
        bases.plannedBases = {&main};
    }

    // An army that nothing near us outweighs.
    void outweighEverything()
    {
        tactics.ownArmySupply = 200;
        tactics.ownArmyAndDefence = 200;
    }

    void setEnemyRace(BWAPI::Race race)
    {
        enemy.race = race;
        model.enemyRace = race == BWAPI::Races::Zerg ? 0 : race == BWAPI::Races::Terran ? 1 : 2;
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
    void setBuildings(const std::vector<TypeCount>& counts)
    {
        for (const TypeCount& count : counts)
            setBuilding(count.type, count.completed, count.all - count.completed);
    }

    // Ordered but not yet started.
    void setPlanned(UnitType type, int ordered) { buildings.buildingRequests[type].pending += ordered; }

    void setUnits(const std::vector<TypeCount>& counts)
    {
        for (const TypeCount& count : counts)
            training.unitCounts[count.type] = {count.completed, count.all, 0};
    }

    // Units completed so far in the game (the "made" counts add those in production).
    void setEverCompleted(UnitType type, int count) { training.completedCounts[type] = count; }

    // A building or a unit: what is done, and what is on its way (every done unit ever completed).
    void have(const PlanCount& count)
    {
        if (count.type.isBuilding())
        {
            setBuilding(count.type, count.done, count.unfinished);
        }
        else
        {
            auto& units = training.unitCounts[count.type];
            units.completed = count.done;
            units.all = count.done + count.unfinished;
            training.completedCounts[count.type] = count.done;
        }
    }

    void have(const std::vector<PlanCount>& counts)
    {
        for (const auto& count : counts)
            have(count);
    }

    UnitInfo& addRecord(const PlanRecord& record)
    {
        auto& unit = addUnit(record.own ? self : enemy, record.type, record.position);
        unit.completed = record.completed;
        unit.lifted = record.lifted;
        unit.hitPoints = record.type.maxHitPoints();
        auto& info = records.emplace_back();
        info.unit = &unit;
        info.player = record.own ? &self : &enemy;
        info.type = record.type;
        info.position = record.position;
        info.borderDistance = record.borderDistance;
        info.hitPoints = record.type.maxHitPoints();
        info.shields = record.type.maxShields();
        info.firstSeenFrame = 0;
        info.lastSeenFrame = game.frame;
        info.flying = record.type.isFlyer() || record.lifted;
        (record.own ? information.myUnits : information.enemyUnits).push_back(&info);
        if (!record.own)
            ++information.enemyUnitCounts[record.type];
        return info;
    }

    void setEnemies(const std::vector<std::pair<UnitType, int>>& counts)
    {
        for (const auto& [type, count] : counts)
            information.enemyUnitCounts[type] = count;
    }

    int wanted(UnitType type) { return buildings.buildingRequests[type].wanted; }
    int wantedPriority(UnitType type) { return buildings.buildingRequests[type].wantedPriority; }
    void expectWanted(const std::vector<Want>& wants)
    {
        for (const auto& want : wants)
            EXPECT_EQ(wanted(want.type), want.wanted) << want.type.getName();
    }
    bool upgradeRequested(BWAPI::UpgradeType type) const { return buildings.upgradeRequests.contains(type); }
    bool researchRequested(BWAPI::TechType type) const { return buildings.researchRequests.contains(type); }

    // The types the given producers train this frame.
    static std::set<UnitType> trainedBy(std::initializer_list<const UnitMix*> mixes)
    {
        std::set<UnitType> types;
        for (const UnitMix* mix : mixes)
        {
            for (const auto& [type, weight] : mix->weights)
            {
                if (weight > 0)
                    types.insert(type);
            }
        }
        return types;
    }

private:
    void setBuilding(UnitType type, int completed, int unfinished)
    {
        auto& request = buildings.buildingRequests[type];
        request.completed = completed;
        request.incomplete = unfinished;
        request.pending = unfinished;
    }
};

// One frame of an opening, as a line of a table: the enemy, our supply and what we have; then what
// the opening wants, what its producers train and the mode it runs next.
struct OpeningRow
{
    const char* name;
    const char* opening;
    int enemyRace;
    int enemyOpening;
    int supply;
    std::vector<PlanCount> buildings;
    std::vector<PlanCount> units;
    std::vector<Want> wanted;
    std::set<BWAPI::UnitType> trained; // the types the race's producers train this frame
    int mode;
    bool forgeExpansionDone = false;
};

inline void PrintTo(const OpeningRow& row, std::ostream* out)
{
    *out << row.name;
}

// Plays one frame of an opening row.
template <class RaceStrategy>
class OpeningTest : public PlanTest<RaceStrategy>
{
protected:
    using PlanTest<RaceStrategy>::PlanTest;

    void play(const OpeningRow& row)
    {
        this->model.enemyRace = row.enemyRace;
        this->model.enemyOpening = row.enemyOpening;
        this->setSupply(row.supply);
        this->have(row.buildings);
        this->have(row.units);
        this->strategy.opening = row.opening;
        this->strategy.update();
    }
};
