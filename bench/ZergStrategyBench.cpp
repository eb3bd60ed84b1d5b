// The Zerg strategy's frame in a mid game on Duel Ridge against Terran: three Hatcheries at three
// bases, 200 own units and 150 enemy records, in the modes a game spends most frames in. Every
// border base already holds its creep-colony tiles, so no frame searches for tiles; the tile
// search has its own benchmark among the special placements.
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
#include "strategy/zerg/ZergStrategy.h"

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

class ZergMidGame
{
public:
    static constexpr int kBases = 3;
    static constexpr int kOwnUnits = 200;
    static constexpr int kEnemies = 150;

    ZergMidGame()
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"))
    {
        world.addPlayer({"Quorvex", Races::Zerg, PlayerTypes::Player});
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

    ~ZergMidGame() { GridBenchWorld::forgetGame(); }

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
        WorkerManager::instance().gasWorkerLimit = -1;
        WorkerManager::instance().gasFirst = false;
        auto& training = TrainingManager::instance();
        training.workersLate = false;
        training.autoOverlords = true;
    }

    host::World world;
    std::unique_ptr<host::PlayerView> view;

private:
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
            world.createUnit(0, UnitTypes::Zerg_Hatchery, buildingCenter(UnitTypes::Zerg_Hatchery, base->Location()));
            ++own;
        }
        const UnitType buildings[] = {
            UnitTypes::Zerg_Spawning_Pool, UnitTypes::Zerg_Extractor,     UnitTypes::Zerg_Hydralisk_Den,
            UnitTypes::Zerg_Evolution_Chamber, UnitTypes::Zerg_Creep_Colony, UnitTypes::Zerg_Sunken_Colony,
        };
        const TilePosition main = ours.front()->Location();
        for (std::size_t i = 0; i < std::size(buildings); ++i, ++own)
        {
            const TilePosition tile(main.x - 8 + 4 * static_cast<int>(i % 4), main.y + 6 + 3 * static_cast<int>(i / 4));
            world.createUnit(0, buildings[i], buildingCenter(buildings[i], tile));
        }
        const UnitType army[] = {UnitTypes::Zerg_Drone, UnitTypes::Zerg_Drone, UnitTypes::Zerg_Zergling,
                                 UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Overlord};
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
            world.createUnit(1, enemies[e % std::size(enemies)], far + Position(3 * spread(random), 3 * spread(random)));
        world.player(0).minerals = 400;
        world.player(0).gas = 200;
    }
};

// Modes 0 (an opening that plays on for its whole game), 1, 4, 6 and 7.
const int kModes[] = {ZergStrategy::Opening, ZergStrategy::DefendOneBaseProtoss,
                      ZergStrategy::MainMutaHydraLurkerLing, ZergStrategy::MainUltraLing, ZergStrategy::MainZvZ};

void BM_ZergStrategyFrame(benchmark::State& state)
{
    ZergMidGame game;
    ZergStrategy strategy;
    strategy.opening = "ZvU_9poolspeed";
    const int mode = kModes[state.range(0)];
    // Tiles granted before: the frames read them but never search.
    strategy.openingCreepTiles = 4;
    for (const Terrain::Base* base : BaseState::instance().controlledBases)
        strategy.creepTilesByBase[base] = 2;
    std::vector<double> frames;
    for (auto _ : state)
    {
        ZergMidGame::updateStage();
        strategy.mode = mode;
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
    state.SetLabel(strategy.getModeName());
}
BENCHMARK(BM_ZergStrategyFrame)->DenseRange(0, 4)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
