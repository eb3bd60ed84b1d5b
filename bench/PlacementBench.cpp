// Benchmarks of building placement on every map of the project:
//   PlacementStart/<map>/<race>        the game-start spots of the race (cannons, turrets or colonies)
//   BuildingLocation/<map>/<type>      one location query at game start
//   BuildingLocationBusy/<map>/<type>  the same with 40 workers, 20 buildings and 100 neutrals
//   SpecialPlacement/<map>/<search>    one special placement search (stored tiles dropped each time)
//   PlacementDraw/<map>, StatusOverlay/<map>: the debug drawing of one frame
#include "GridBenchWorld.h"
#include "core/InformationManager.h"
#include "core/Quorvex.h"
#include "economy/BuildingPlacementManager.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

// The manager is a singleton that outlives each PlacementWorld, so tiles stored in one benchmark
// are still there when the next one begins. That is why the benchmarks of placement call
// resetPlacement.
BuildingPlacementManager& placement = BuildingPlacementManager::instance();

// A game at its start on one map, with the bot's analysis done, seen by a bot of the race.
class PlacementWorld
{
public:
    // The bot's player is added first and so has index 0, which the view and the createUnit(0,
    // ...) calls rely on; the enemy is player 1. BroodwarPtr is set before the analysis and the
    // first refresh, because bot code reaches the game through BWAPI::Broodwar.
    PlacementWorld(const fs::path& map, BWAPI::Race race) : world(host::MapReader::readPath(map))
    {
        world.addPlayer({"Quorvex", race, BWAPI::PlayerTypes::Player});
        world.addPlayer({"Enemy", BWAPI::Races::Zerg, BWAPI::PlayerTypes::Computer});
        world.startGame();
        view = std::make_unique<host::PlayerView>(world, 0);
        BWAPI::BroodwarPtr = view.get();
        GridBenchWorld::analyseMap();
        // The world's enemy is Zerg, but the model is told that the race is unknown. This also
        // overwrites what an earlier benchmark left in the singleton, so each world starts from
        // the same assumption.
        OpponentModel::instance().enemyRace = OpponentModel::kUnknownRace;
        refresh();
    }

    // The body runs before the members are destroyed, so world and view still exist while
    // forgetGame works.
    ~PlacementWorld() { GridBenchWorld::forgetGame(); }

    // Brings the managers up to date with the world. Run it after adding units, or the next
    // placement query works from the state before them.
    void refresh()
    {
        world.touch();
        InformationManager::instance().update();
        BaseState::instance().update();
        WalkabilityGrid::instance().update();
        UnitGrid::instance().update();
    }

    // 40 workers and 100 neutral critters on walkable ground, and 20 buildings where placement
    // puts them, Pylons among them so psi buildings have power.
    void fill(UnitType building)
    {
        // The fixed seed gives the same layout on each run of a build, so timings can be compared.
        std::mt19937 random(12345);
        const auto size = Terrain::Map::Instance().Size();
        // Leaves two tiles free at each edge: on a map 128 tiles wide, x runs from 2 to 125.
        std::uniform_int_distribution<int> x(2, size.x - 3), y(2, size.y - 3);
        auto place = [&](int player, UnitType type) {
            // Draws again until the tile is walkable, so the map needs at least one walkable tile
            // inside the margins. Nothing checks for other units, so two may share a tile.
            for (;;)
            {
                const TilePosition tile(x(random), y(random));
                if (!WalkabilityGrid::instance().isTerrainWalkable(tile.x, tile.y))
                    continue;
                // Tile to pixel: 32 per tile, plus 16 for the middle. Tile 10 gives 336.
                world.createUnit(player, type, BWAPI::Position(32 * tile.x + 16, 32 * tile.y + 16));
                return;
            }
        };
        const UnitType worker = BWAPI::Broodwar->self()->getRace().getWorker();
        for (int i = 0; i < 40; ++i)
            place(0, worker);
        for (int i = 0; i < 100; ++i)
            place(world.neutralPlayer(), UnitTypes::Critter_Rhynadon);
        // The workers and critters must be known to the managers before onStart and the first
        // location query.
        refresh();
        placement.onStart();
        for (int i = 0; i < 20; ++i)
        {
            // For a psi building, i = 0, 4, 8, 12 and 16 ask for a Pylon: five of the 20, with the
            // first one ahead of any building that needs its power. Other types are used for all
            // 20.
            const UnitType type = building.requiresPsi() && i % 4 == 0 ? UnitTypes::Protoss_Pylon : building;
            const TilePosition tile = placement.getBuildingLocation(type);
            // A query without a result is skipped and not retried, so a cramped map can end up
            // with fewer than 20 buildings.
            if (tile == BWAPI::TilePositions::None)
                continue;
            // The query returns the top left tile but createUnit takes the centre, hence half the
            // size, 16 pixels per tile. A Gateway of 4 by 3 tiles at tile (10, 20) goes to 320 +
            // 64 = 384 and 640 + 48 = 688.
            world.createUnit(0, type, BWAPI::Position(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight()));
            // Refreshing inside the loop lets the next query take account of this building and,
            // for a Pylon, of its power.
            refresh();
        }
    }

    // Declared before view, which is built on it: members are destroyed in reverse order, so the
    // view goes first.
    host::World world;
    std::unique_ptr<host::PlayerView> view;
};

// Empties the tile lists and sets the reserved tiles to None, which stands for no reservation. It
// touches the manager alone and needs no game, so callers may run it before they build a
// PlacementWorld.
void resetPlacement()
{
    placement.cannonTiles.clear();
    placement.turretTiles.clear();
    placement.creepColonyTiles.clear();
    placement.pylonTiles.clear();
    placement.storedTiles.clear();
    placement.reservedPylonTile = BWAPI::TilePositions::None;
    placement.reservedBarracksTiles = {BWAPI::TilePositions::None, BWAPI::TilePositions::None};
}

void placementStart(benchmark::State& state, const fs::path& map, BWAPI::Race race)
{
    PlacementWorld game(map, race);
    for (auto _ : state)
    {
        // Inside the timed loop, so that onStart finds no tiles from the pass before; the cost of
        // clearing is part of the result.
        resetPlacement();
        placement.onStart();
    }
}

// The bot plays the race of the type asked for. onStart runs once on either path, since fill calls
// it itself.
void buildingLocation(benchmark::State& state, const fs::path& map, UnitType type, bool busy)
{
    resetPlacement();
    PlacementWorld game(map, type.getRace());
    if (busy)
        game.fill(type);
    else
        placement.onStart();
    // Without a Pylon there would be no powered ground to find. The busy game has Pylons from
    // fill, so just the quiet one needs this. A Pylon is 2 by 2 tiles, so its centre lies 32
    // pixels from its top left corner.
    if (type.requiresPsi() && !busy)
    {
        const TilePosition pylon = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
        game.world.createUnit(0, UnitTypes::Protoss_Pylon, BWAPI::Position(32 * pylon.x + 32, 32 * pylon.y + 32));
        game.refresh();
    }
    // No unit is added between passes, so each query meets the same units.
    for (auto _ : state)
        benchmark::DoNotOptimize(placement.getBuildingLocation(type));
}

// The search is handed in as a callback, and race must be the one it places buildings for. Set-up
// happens once, outside the timing.
void specialPlacement(benchmark::State& state, const fs::path& map, BWAPI::Race race,
                      const std::function<void()>& search)
{
    resetPlacement();
    PlacementWorld game(map, race);
    placement.onStart();
    if (race == BWAPI::Races::Protoss)
    {
        const TilePosition pylon = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
        game.world.createUnit(0, UnitTypes::Protoss_Pylon, BWAPI::Position(32 * pylon.x + 32, 32 * pylon.y + 32));
        game.refresh();
    }
    for (auto _ : state)
    {
        // Drops stored results so that a pass has to search again. The tile lists and the Pylon
        // reservation left by the set-up are not reset here.
        placement.storedTiles.clear();
        placement.reservedBarracksTiles = {BWAPI::TilePositions::None, BWAPI::TilePositions::None};
        search();
    }
}

void placementDraw(benchmark::State& state, const fs::path& map)
{
    resetPlacement();
    PlacementWorld game(map, BWAPI::Races::Protoss);
    placement.onStart();
    for (auto _ : state)
        placement.draw();
}

void statusOverlay(benchmark::State& state, const fs::path& map)
{
    PlacementWorld game(map, BWAPI::Races::Protoss);
    // The bot and its strategy are made once, after the world exists, so the loop times the
    // drawing alone.
    Quorvex bot;
    bot.createStrategy();
    for (auto _ : state)
        bot.drawStatus();
}

// A map is either a .qmap file or a folder with an info.txt in it. Directory order is unspecified,
// so the paths are sorted to keep the benchmarks in a steady order.
std::vector<fs::path> mapPaths()
{
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUORVEX_SOURCE_DIR) / "maps"))
        if (entry.path().extension() == ".qmap" || fs::exists(entry.path() / "info.txt"))
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The initialiser runs before main, so the benchmarks are registered by the time the library looks
// for them. The maps folder is read then too, and has to exist.
const bool registered = [] {
    const std::pair<const char*, BWAPI::Race> races[] = {
        {"protoss", BWAPI::Races::Protoss}, {"terran", BWAPI::Races::Terran}, {"zerg", BWAPI::Races::Zerg}};
    const UnitType types[] = {UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Gateway, UnitTypes::Terran_Barracks,
                              UnitTypes::Zerg_Spawning_Pool};
    // Pairs each search with the race it needs. The lambdas look up mainBase and naturalBase when
    // called, because no map has been analysed yet at registration.
    const std::pair<const char*, std::pair<BWAPI::Race, std::function<void()>>> searches[] = {
        {"ProxyGateway", {BWAPI::Races::Protoss, [] { placement.findProxyGatewayTiles(); }}},
        {"MainGateway", {BWAPI::Races::Protoss, [] { placement.findMainGatewayTiles(); }}},
        {"GatewayCannon", {BWAPI::Races::Protoss, [] { placement.findGatewayCannonTiles(true); }}},
        {"GatewaysOnly", {BWAPI::Races::Protoss, [] { placement.findGatewayCannonTiles(false); }}},
        {"ShieldBattery", {BWAPI::Races::Protoss, [] { placement.findShieldBatteryTile(); }}},
        {"CreepColonies", {BWAPI::Races::Zerg, [] { placement.findCreepColonyTiles(BaseState::instance().mainBase, 2); }}},
        {"NaturalColoniesReachMain",
         {BWAPI::Races::Zerg, [] { placement.coloniesReachWayToMain(BaseState::instance().naturalBase); }}},
        {"Hatchery", {BWAPI::Races::Zerg, [] { placement.findHatcheryTile(BaseState::instance().mainBase); }}},
        {"ProxyBarracks", {BWAPI::Races::Terran, [] { placement.findProxyBarracksTiles(); }}},
        {"Bunker", {BWAPI::Races::Terran, [] { placement.findBunkerTile(true); }}},
        {"DefensiveBunker", {BWAPI::Races::Terran, [] { placement.findDefensiveBunkerTile(); }}},
        {"Turret", {BWAPI::Races::Terran, [] { placement.findTurretTiles(); }}},
        {"CommandCenter", {BWAPI::Races::Terran, [] { placement.findCommandCenterTile(); }}},
    };
    // Each map gets 26 benchmarks: 3 for the races, 4 types times 2, 13 searches and 2 for
    // drawing. The library copies the arguments, so they outlive these local arrays.
    for (const fs::path& map : mapPaths())
    {
        const std::string name = map.stem().string();
        for (const auto& [raceName, race] : races)
            benchmark::RegisterBenchmark(("PlacementStart/" + name + "/" + raceName).c_str(), placementStart, map, race)
                ->Unit(benchmark::kMillisecond);
        for (const UnitType type : types)
        {
            benchmark::RegisterBenchmark(("BuildingLocation/" + name + "/" + type.getName()).c_str(), buildingLocation,
                                         map, type, false)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BuildingLocationBusy/" + name + "/" + type.getName()).c_str(),
                                         buildingLocation, map, type, true)
                ->Unit(benchmark::kMillisecond);
        }
        for (const auto& [searchName, search] : searches)
            benchmark::RegisterBenchmark(("SpecialPlacement/" + name + "/" + searchName).c_str(), specialPlacement, map,
                                         search.first, search.second)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PlacementDraw/" + name).c_str(), placementDraw, map)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("StatusOverlay/" + name).c_str(), statusOverlay, map)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();
} // namespace
