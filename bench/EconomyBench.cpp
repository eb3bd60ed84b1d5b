// The economy's own frame work in a busy game: 200 own units (70 workers, 8 Gateways), 150 enemy
// units, 10 bases with 4 cannon spots each, every request renewed each frame and too little money
// to start anything; and one construction start (a site and the walk to it) on 128 x 128 and 256 x 256.
#include "GridBenchWorld.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace BWAPI;

// Builds a crowded game for two measurements: a whole frame of economy steps, and the search for a
// building site plus the walk to it. The constructor creates the world, points BWAPI at its view,
// empties the singleton managers, places the units and runs one update stage; the benchmarks then
// work on that frozen frame without stepping the world. Since the managers and BroodwarPtr are
// global, only one such world may exist at a time, and it clears the managers both on creation and
// on destruction.
class EconomyBenchWorld
{
public:
    // An upper limit: placeUnits takes fewer if the map has fewer bases with minerals.
    static constexpr int kBases = 10;
    static constexpr int kWorkers = 70;
    static constexpr int kGateways = 8;
    // A total, not the army alone: 10 Nexuses, 70 workers and 8 Gateways with a Pylon each make
    // 96, which leaves 104 places for Zealots and Dragoons.
    static constexpr int kOwnUnits = 200;
    static constexpr int kEnemies = 150;

    explicit EconomyBenchWorld(const std::string& mapFile)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / mapFile))
    {
        // The order of these calls fixes the player numbers used throughout: 0 is the bot, 1 the
        // enemy.
        world.addPlayer({"Quorvex", Races::Protoss, PlayerTypes::Player});
        world.addPlayer({"Enemy", Races::Zerg, PlayerTypes::Computer});
        world.startGame(0, false);
        host::HostRules::install(world);
        view = std::make_unique<host::PlayerView>(world, 0);
        BroodwarPtr = view.get();
        // Has to come before onStart, because it empties the cannon spots that onStart chooses and
        // placeUnits then extends.
        forgetEarlierGames();
        GridBenchWorld::analyseMap();
        BuildingPlacementManager::instance().onStart();
        placeUnits();
        nextFrame();
    }

    ~EconomyBenchWorld()
    {
        // The destructor body runs before the members are destroyed, so the managers drop their
        // unit handles while the world and view still exist.
        forgetEarlierGames();
        BroodwarPtr = nullptr;
    }

    // The update stage outside the economy, and the requests a strategy renews every frame.
    void nextFrame()
    {
        world.step();
        // Sight is opened after the step and before the view begins its frame, so the managers
        // below read a fully visible map.
        reveal();
        view->beginFrame();
        InformationManager::instance().update();
        WalkabilityGrid::instance().update();
        ConnectivityGrid::instance().update();
        BaseState::instance().update();
        UnitGrid::instance().update();
        ThreatGrid::instance().update();
        auto& workers = WorkerManager::instance();
        // The units were created directly in the world, so the workers are handed over here; the
        // contains test keeps a worker from being added twice. Resource assignment follows, so
        // that it includes them.
        for (const Unit unit : Broodwar->self()->getUnits())
            if (unit->getType().isWorker() && unit->isCompleted() && !workers.workers.contains(unit))
                workers.addWorker(unit);
        workers.updateResourceAssignments();
    }

    // Apart from the request calls, values are assigned rather than added up, and the mix is
    // cleared before its weights are set, so repeating this every frame leaves the same wishes. It
    // relies on controlledBases, which nextFrame has updated.
    static void request()
    {
        auto& buildings = BuildingManager::instance();
        buildings.autoSupply = true;
        for (const Terrain::Base* base : BaseState::instance().controlledBases)
            buildings.requestCannonsAt(base, 4);
        auto& gateways = buildings.buildingRequests[UnitTypes::Protoss_Gateway];
        gateways.wanted = 2;
        auto& forges = buildings.buildingRequests[UnitTypes::Protoss_Forge];
        forges.wanted = forges.wantedPriority = 1;
        buildings.requestUpgrade(UpgradeTypes::Protoss_Ground_Weapons, false);
        buildings.requestResearch(TechTypes::Psionic_Storm, true);
        buildings.requestExpansion(false);
        auto& training = TrainingManager::instance();
        training.gatewayMix.weights.clear();
        training.gatewayMix.setWeight(UnitTypes::Protoss_Zealot, 1.0);
        training.gatewayMix.setWeight(UnitTypes::Protoss_Dragoon, 2.0);
    }

    // Declared before the view, which is built on it: members are destroyed in reverse order, so
    // the view goes first.
    host::World world;
    std::unique_ptr<host::PlayerView> view;
    // Not owned. The first entry is the main base, and the enemy army gathers around the last.
    std::vector<const Terrain::Base*> bases;

private:
    // Unit handles and Base pointers from another game would be stale keys here, and cached sites
    // could belong to a map of another size.
    static void forgetEarlierGames()
    {
        WorkerManager::instance().workers.clear();
        InformationManager& information = InformationManager::instance();
        information.allUnits.clear();
        information.myUnits.clear();
        information.neutralUnits.clear();
        information.enemyUnits.clear();
        auto& placement = BuildingPlacementManager::instance();
        placement.cannonTiles.clear();
        placement.turretTiles.clear();
        placement.creepColonyTiles.clear();
        placement.pylonTiles.clear();
        placement.storedTiles.clear();
        auto& buildings = BuildingManager::instance();
        buildings.locationCache.clear();
        buildings.defenceLocationCache.clear();
        buildings.defenceRetryFrames.clear();
    }

    void reveal()
    {
        world.player(0).visible.fill(1);
        world.player(0).explored.fill(1);
        world.touch();
    }

    void placeUnits()
    {
        for (const Terrain::Base* base : BaseState::instance().allBases)
            if (!base->Minerals().empty() && bases.size() < kBases)
                bases.push_back(base);
        // A fixed seed gives every run the same crowd. One spread of 96 pixels is three tiles; the
        // army uses twice that and the enemy three times.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> spread(-96, 96);
        auto& placement = BuildingPlacementManager::instance();
        int own = 0;
        for (std::size_t i = 0; i < bases.size(); ++i)
        {
            const TilePosition tile = bases[i]->Location();
            // Turns the top left tile into the centre of a building of 4 x 3 tiles: tile (10, 20)
            // gives pixel (384, 688).
            world.createUnit(0, UnitTypes::Protoss_Nexus, Position(tile.x * 32 + 64, tile.y * 32 + 48));
            ++own;
            // A fourth cannon spot beside the three the game start chose.
            auto& spots = placement.cannonTiles[bases[i]];
            // Two tiles down is the height of a cannon, so the new spot lies directly below the
            // first. A base without spots gets none, as there is no first one to start from.
            if (!spots.empty())
                spots.push_back(spots.front() + TilePosition(0, 2));
        }
        for (int w = 0; w < kWorkers; ++w, ++own)
        {
            // Workers go round the bases in turn, seven to each when there are ten.
            const TilePosition tile = bases[w % bases.size()]->Location();
            world.createUnit(0, UnitTypes::Protoss_Probe,
                             Position(tile.x * 32 + 64 + spread(random), tile.y * 32 + 48 + spread(random)));
        }
        const TilePosition main = bases.front()->Location();
        for (int g = 0; g < kGateways; ++g, own += 2)
        {
            // Two rows of four, packed edge to edge. A Gateway is 128 x 96 pixels, so columns 128
            // apart just touch; the Pylon 80 below its centre fills the 64 pixels between the
            // rows. Each turn counts two units.
            const Position at(main.x * 32 + 64 + (g % 4) * 128 - 192, main.y * 32 + 240 + (g / 4) * 160);
            world.createUnit(0, UnitTypes::Protoss_Pylon, at + Position(0, 80));
            world.createUnit(0, UnitTypes::Protoss_Gateway, at);
        }
        for (; own < kOwnUnits; ++own)
            world.createUnit(0, own % 2 ? UnitTypes::Protoss_Zealot : UnitTypes::Protoss_Dragoon,
                             Position(main.x * 32 + 64 + 2 * spread(random), main.y * 32 + 48 + 2 * spread(random)));
        // This base also holds a Nexus and workers of the bot, so the enemy army stands right
        // among them.
        const TilePosition enemy = bases.back()->Location();
        for (int e = 0; e < kEnemies; ++e)
            world.createUnit(1, e % 2 ? UnitTypes::Zerg_Zergling : UnitTypes::Zerg_Hydralisk,
                             Position(enemy.x * 32 + 64 + 3 * spread(random), enemy.y * 32 + 48 + 3 * spread(random)));
        world.player(0).minerals = 0;
        world.player(0).gas = 0;
        // Index 2 is the Protoss race. BWAPI counts supply in halves, so this is 190 of 200 as the
        // game shows it.
        world.player(0).supplyTotal[2] = 400;
        world.player(0).supplyUsed[2] = 380;
    }
};

// Every economy step of one frame, in the frame driver's order.
void economyFrame()
{
    auto& spending = SpendingManager::instance();
    auto& training = TrainingManager::instance();
    auto& buildings = BuildingManager::instance();
    training.countUnits();
    buildings.countBuildings();
    buildings.countDefences();
    // Emptied before request() enters them again, so that wishes from the previous pass are not
    // carried over.
    buildings.upgradeRequests.clear();
    buildings.researchRequests.clear();
    buildings.planSupplyProviders();
    EconomyBenchWorld::request();
    spending.update();
    training.trainWorkers();
    // Priority work goes through all three steps before any ordinary work, and army training comes
    // after both passes, so the order settles who draws on the budget first.
    for (const bool priority : {true, false})
    {
        buildings.buildPlannedBuildings(priority);
        buildings.startUpgrades(priority);
        buildings.startResearch(priority);
    }
    training.trainArmy();
    buildings.repairBuildings();
    buildings.continueUnfinishedBuildings();
}

// The frame stands still, so the placement searches behind the site caches are not timed.
void EconomyFrame(benchmark::State& state, const char* mapFile)
{
    EconomyBenchWorld game(mapFile);
    // This untimed pass fills the site caches; without it the first timed iteration would pay for
    // the searches.
    economyFrame();
    for (auto _ : state)
        economyFrame();
    state.counters["units"] = static_cast<double>(Broodwar->self()->getUnits().size());
}
BENCHMARK_CAPTURE(EconomyFrame, map128, "duel-ridge.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EconomyFrame, map256, "great-expanse.qmap")->Unit(benchmark::kMillisecond);

// What a construction start asks beyond the budget: the site, then the walk of the nearest worker.
void ConstructionStart(benchmark::State& state, const char* mapFile)
{
    EconomyBenchWorld game(mapFile);
    auto& placement = BuildingPlacementManager::instance();
    auto& workers = WorkerManager::instance();
    int frames = 0;
    for (auto _ : state)
    {
        const TilePosition site = placement.getBuildingLocation(UnitTypes::Protoss_Gateway);
        // Without a valid site there is no walk to measure, and -1 marks that in the counter.
        frames = site.isValid() ? workers.framesToReachSite(UnitTypes::Protoss_Gateway, site.x, site.y) : -1;
        benchmark::DoNotOptimize(frames);
    }
    // Holds the last iteration's result, which can stand for the others because the world is never
    // stepped in the loop.
    state.counters["travel_frames"] = frames;
}
BENCHMARK_CAPTURE(ConstructionStart, map128, "duel-ridge.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConstructionStart, map256, "great-expanse.qmap")->Unit(benchmark::kMillisecond);
} // namespace
