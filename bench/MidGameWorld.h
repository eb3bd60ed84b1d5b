#pragma once

// A mid game on Duel Ridge for the race strategies' benchmarks: three own bases, 200 own units
// (the town halls, the buildings of the race's army and technology, workers and army) and 200
// enemy records (or as many as asked) at the far end of the map. `updateStage` runs what the frame's update stage gives
// the strategy to read.
#include "GridBenchWorld.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"

#include <BWAPI.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

// What one side fields: its race, its buildings (placed in the main) and the types its other
// units cycle through.
struct MidGameSide
{
    BWAPI::Race race;
    std::vector<BWAPI::UnitType> buildings;
    std::vector<BWAPI::UnitType> units;
};

class MidGameWorld
{
public:
    static constexpr int kBases = 3;
    static constexpr int kOwnUnits = 200;
    static constexpr int kEnemies = 200;

    MidGameWorld(const MidGameSide& own, const MidGameSide& enemy, int enemies = kEnemies)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"))
    {
        world.addPlayer({"Quorvex", own.race, BWAPI::PlayerTypes::Player});
        world.addPlayer({"Enemy", enemy.race, BWAPI::PlayerTypes::Computer});
        world.startGame(0, false);
        view = std::make_unique<host::PlayerView>(world, 0);
        BWAPI::BroodwarPtr = view.get();
        GridBenchWorld::revealAll(world);
        GridBenchWorld::analyseMap();
        BuildingPlacementManager::instance().onStart();
        OpponentModel::instance().onStart();
        placeUnits(own, enemy, enemies);
        GridBenchWorld::revealAll(world);
        updateStage();
    }

    ~MidGameWorld() { GridBenchWorld::forgetGame(); }

    static void updateStage()
    {
        auto& information = InformationManager::instance();
        information.update();
        WalkabilityGrid::instance().update();
        ConnectivityGrid::instance().update();
        BaseState::instance().update();
        UnitGrid::instance().update();
        TrainingManager::instance().countUnits();
        auto& buildings = BuildingManager::instance();
        buildings.countBuildings();
        buildings.countDefences();
        buildings.upgradeRequests.clear();
        buildings.researchRequests.clear();
        information.recountEnemies();
        information.updateUpgradeLevels();
        auto& tactics = TacticsManager::instance();
        tactics.updateOwnSupply();
        tactics.updateEnemySupply();
        tactics.updateActiveDefences();
        tactics.updateClusters();
        OpponentModel::instance().update();
        // The frame's flags back to their defaults, as the frame driver leaves them for the strategy.
        buildings.autoSupply = true;
        auto& workers = WorkerManager::instance();
        workers.gasWorkerLimit = -1;
        workers.gasFirst = false;
        auto& training = TrainingManager::instance();
        training.workersLate = false;
        training.workerTraining = true;
        training.autoOverlords = true;
    }

    host::World world;
    std::unique_ptr<host::PlayerView> view;

private:
    // Our three bases nearest to our start, the enemy's army and buildings at the far end.
    void placeUnits(const MidGameSide& own, const MidGameSide& enemy, int enemies)
    {
        using namespace BWAPI;
        const auto& bases = BaseState::instance();
        std::vector<const Terrain::Base*> ours(bases.allBases.begin(), bases.allBases.end());
        const Position home = bases.mainBase->Center();
        std::sort(ours.begin(), ours.end(), [&](auto a, auto b) {
            return a->Center().getApproxDistance(home) < b->Center().getApproxDistance(home);
        });
        ours.resize(std::min<std::size_t>(ours.size(), kBases));
        std::mt19937 random(7);
        std::uniform_int_distribution<int> spread(-96, 96);
        const UnitType townHall = own.race.getResourceDepot();
        int count = 0;
        for (const Terrain::Base* base : ours)
        {
            world.createUnit(0, townHall, buildingCenter(townHall, base->Location()));
            ++count;
        }
        const TilePosition main = ours.front()->Location();
        for (std::size_t i = 0; i < own.buildings.size(); ++i, ++count)
        {
            const TilePosition tile(main.x - 8 + 4 * static_cast<int>(i % 4), main.y + 6 + 3 * static_cast<int>(i / 4));
            world.createUnit(0, own.buildings[i], buildingCenter(own.buildings[i], tile));
        }
        for (int i = 0; count < kOwnUnits; ++count, ++i)
        {
            const TilePosition tile = ours[i % ours.size()]->Location();
            world.createUnit(0, own.units[i % own.units.size()],
                             Position(tile.x * 32 + 64 + spread(random), tile.y * 32 + 48 + spread(random)));
        }
        const Position far = bases.allBases.back()->Center();
        for (int e = 0; e < enemies; ++e)
            world.createUnit(1, enemy.units[e % enemy.units.size()], far + Position(3 * spread(random), 3 * spread(random)));
        world.player(0).minerals = 400;
        world.player(0).gas = 200;
    }
};

// Times the strategy's frame after each untimed update stage; the 99th-percentile and the worst
// frame become counters, since a slow frame matters more than the average.
template <class Frame>
void timeStrategyFrames(benchmark::State& state, Frame&& frame)
{
    std::vector<double> frames;
    for (auto _ : state)
    {
        MidGameWorld::updateStage();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        frames.push_back(elapsed.count() * 1e6);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty())
    {
        state.counters["p99_us"] = frames[frames.size() * 99 / 100];
        state.counters["worst_us"] = frames.back();
    }
}
