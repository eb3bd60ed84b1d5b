#pragma once

#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "economy/WorkerOrder.h"
#include "host/World.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A worker order that only names a building it is about to place, and what it still owes for it.
class PlannedBuildOrder : public WorkerOrder
{
public:
    PlannedBuildOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::UnitType type, BWAPI::TilePosition tile)
        : WorkerOrder(owner, worker), type(type), tile(tile)
    {
    }

    BWAPI::UnitType type;
    BWAPI::TilePosition tile;

    void apply() override {}
    bool isDone() override { return false; }
    BWAPI::UnitType buildingType() override { return type; }
    BWAPI::TilePosition buildingTile() override { return tile; }
    std::pair<int, int> reservedCost() override { return {type.mineralPrice(), type.gasPrice()}; }
};

// An empty 64 x 64 board with the bot and a Zerg enemy and no starting units; the test places
// what it needs and sets the budget by hand.
class EconomyTest : public testing::Test
{
protected:
    explicit EconomyTest(BWAPI::Race race = BWAPI::Races::Protoss)
        : game(support::TestGame::smallMap(), {race, BWAPI::Races::Zerg, false})
    {
    }

    support::TestGame game;
    host::World& world = game.world();
    InformationManager& information = InformationManager::instance();
    SpendingManager& spending = SpendingManager::instance();
    TrainingManager& training = TrainingManager::instance();
    BuildingManager& buildings = BuildingManager::instance();
    WorkerManager& workers = WorkerManager::instance();

    BWAPI::Unit add(BWAPI::UnitType type, BWAPI::Position position, bool completed = true)
    {
        return game.addUnit(game.self(), type, position, completed);
    }
    BWAPI::Unit addEnemy(BWAPI::UnitType type, BWAPI::Position position)
    {
        return game.addUnit(game.enemy(), type, position);
    }
    host::UnitState& state(BWAPI::Unit unit) { return world.unit(unit->getID()); }
    host::PlayerState& me() { return world.player(game.self()); }

    // The unit records of the update stage.
    void recordUnits() { information.update(); }

    // The player holds enough for the host to accept every command the budget allows.
    void setBudget(int minerals, int gas)
    {
        me().minerals = std::max(minerals, 0);
        me().gas = std::max(gas, 0);
        spending.spendableMinerals = minerals;
        spending.spendableGas = gas;
        spending.mineralsBlocked = false;
        spending.gasBlocked = false;
    }

    void setSupply(BWAPI::Race race, int used, int total)
    {
        const int index = race == BWAPI::Races::Zerg ? 0 : race == BWAPI::Races::Terran ? 1 : 2;
        me().supplyUsed[index] = used;
        me().supplyTotal[index] = total;
    }

    // A worker whose order is about to place a building at the tile.
    BWAPI::Unit addPlannedBuild(BWAPI::UnitType type, BWAPI::TilePosition tile)
    {
        const BWAPI::Unit worker = add(BWAPI::Broodwar->self()->getRace().getWorker(), {600, 600});
        auto& record = workers.workers[worker];
        record.worker = worker;
        record.order = std::make_unique<PlannedBuildOrder>(&record, worker, type, tile);
        return worker;
    }

    BWAPI::UnitCommandType lastCommandType(BWAPI::Unit unit) const { return game.lastCommand(unit).type; }
    bool wasCommanded(BWAPI::Unit unit) const { return lastCommandType(unit) != BWAPI::UnitCommandTypes::None; }
};
