// The Protoss main plan in a mid game on Duel Ridge against Terran: three Nexus, 200 own units
// (workers, a Gateway army and the technology buildings) and 200 enemy records. Each frame's update
// stage runs untimed before the timed strategy update; the worst and 99th-percentile frames are
// counters, since a slow frame matters more than the average.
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
#include "strategy/protoss/ProtossStrategy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace BWAPI;

class MidGameWorld
{
public:
    static constexpr int kBases = 3;
    static constexpr int kOwnUnits = 200;
    static constexpr int kEnemies = 200;

    MidGameWorld()
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"))
    {
        world.addPlayer({"Quorvex", Races::Protoss, PlayerTypes::Player});
        world.addPlayer({"Enemy", Races::Terran, PlayerTypes::Computer});
        world.startGame(0, false);
        view = std::make_unique<host::PlayerView>(world, 0);
        BroodwarPtr = view.get();
        GridBenchWorld::revealAll(world);
        GridBenchWorld::analyseMap();
        BuildingPlacementManager::instance().onStart();
        OpponentModel::instance().onStart();
        placeUnits();
        GridBenchWorld::revealAll(world);
        updateStage();
    }

    // What the frame's update stage gives the strategy to read.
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
        WorkerManager::instance().gasWorkerLimit = -1;
        auto& training = TrainingManager::instance();
        training.workersLate = false;
        training.workerTraining = true;
    }

    ~MidGameWorld() { GridBenchWorld::forgetGame(); }

    host::World world;
    std::unique_ptr<host::PlayerView> view;

private:
    // Our three bases nearest to our start, the enemy's army and buildings at the far end.
    void placeUnits()
    {
        const auto& bases = BaseState::instance();
        std::vector<const Terrain::Base*> ours(bases.allBases.begin(), bases.allBases.end());
        const Position home = bases.mainBase->Center();
        std::sort(ours.begin(), ours.end(), [&](auto a, auto b) {
            return a->Center().getApproxDistance(home) < b->Center().getApproxDistance(home);
        });
        ours.resize(std::min<std::size_t>(ours.size(), kBases));
        std::mt19937 random(7);
        std::uniform_int_distribution<int> spread(-96, 96);
        int own = 0;
        for (const Terrain::Base* base : ours)
        {
            world.createUnit(0, UnitTypes::Protoss_Nexus, buildingCenter(UnitTypes::Protoss_Nexus, base->Location()));
            ++own;
        }
        const UnitType buildings[] = {
            UnitTypes::Protoss_Pylon,  UnitTypes::Protoss_Pylon,           UnitTypes::Protoss_Pylon,
            UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Gateway,       UnitTypes::Protoss_Gateway,
            UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Cybernetics_Core, UnitTypes::Protoss_Forge,
            UnitTypes::Protoss_Robotics_Facility, UnitTypes::Protoss_Observatory, UnitTypes::Protoss_Citadel_of_Adun,
        };
        const TilePosition main = ours.front()->Location();
        for (std::size_t i = 0; i < std::size(buildings); ++i, ++own)
        {
            const TilePosition tile(main.x - 8 + 4 * static_cast<int>(i % 4), main.y + 6 + 3 * static_cast<int>(i / 4));
            world.createUnit(0, buildings[i], buildingCenter(buildings[i], tile));
        }
        const UnitType army[] = {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Probe, UnitTypes::Protoss_Zealot,
                                 UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_Dragoon};
        for (int i = 0; own < kOwnUnits; ++own, ++i)
        {
            const TilePosition tile = ours[i % ours.size()]->Location();
            world.createUnit(0, army[i % std::size(army)],
                             Position(tile.x * 32 + 64 + spread(random), tile.y * 32 + 48 + spread(random)));
        }
        const UnitType enemies[] = {UnitTypes::Terran_Marine, UnitTypes::Terran_SCV, UnitTypes::Terran_Siege_Tank_Tank_Mode,
                                    UnitTypes::Terran_Vulture, UnitTypes::Terran_Goliath, UnitTypes::Terran_Medic,
                                    UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Barracks};
        const Position far = bases.allBases.back()->Center();
        for (int e = 0; e < kEnemies; ++e)
            world.createUnit(1, enemies[e % std::size(enemies)],
                             far + Position(3 * spread(random), 3 * spread(random)));
        world.player(0).minerals = 400;
        world.player(0).gas = 200;
    }
};

void BM_ProtossMainPlanFrame(benchmark::State& state)
{
    MidGameWorld game;
    ProtossStrategy strategy;
    strategy.mode = ProtossStrategy::Main;
    std::vector<double> frames;
    for (auto _ : state)
    {
        MidGameWorld::updateStage();
        const auto start = std::chrono::steady_clock::now();
        strategy.update();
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
    state.counters["own"] = static_cast<double>(Broodwar->self()->getUnits().size());
    state.counters["enemy_records"] = static_cast<double>(InformationManager::instance().enemyUnits.size());
    state.counters["bases"] = static_cast<double>(BaseState::instance().controlledBases.size());
}
BENCHMARK(BM_ProtossMainPlanFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame with the strategy still in an opening: the build orders with the most steps. A
// fixed count of frames, since an opening frame takes so little that timing alone would ask for
// hundreds of thousands of world updates.
const char* const kBenchOpenings[] = {"PvT_4gategoon", "PvT_dtdrop", "PvP_2gatedtexpo", "PvP_3gatespeedzeal"};

void BM_ProtossOpeningFrame(benchmark::State& state)
{
    MidGameWorld game;
    ProtossStrategy strategy;
    strategy.opening = kBenchOpenings[state.range(0)];
    std::vector<double> frames;
    for (auto _ : state)
    {
        MidGameWorld::updateStage();
        strategy.mode = ProtossStrategy::Opening;
        const auto start = std::chrono::steady_clock::now();
        strategy.update();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        frames.push_back(elapsed.count() * 1e6);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty())
        state.counters["p99_us"] = frames[frames.size() * 99 / 100];
    state.SetLabel(strategy.opening);
}
BENCHMARK(BM_ProtossOpeningFrame)->DenseRange(0, 3)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
