// Benchmarks of the wall-in searches, run in the game's first frames:
//   FfeWall/<map>              the forge fast-expand wall at a Protoss bot's natural
//   FfeWallNoCompletion        a search whose every candidate fails to complete (bounded)
//   TerranMainWall/<map>       Barracks and depots at the main ramp
//   TerranNaturalWall/<map>    Barracks, depots and a Bunker at the natural
#include "GridBenchWorld.h"
#include "core/InformationManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{
// A game at its first frame, the bot's analysis done, as the searches see it.
class WallBenchWorld
{
public:
    WallBenchWorld(const std::string& mapFile, BWAPI::Race race)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / mapFile))
    {
        world.addPlayer({"Quorvex", race, BWAPI::PlayerTypes::Player});
        world.addPlayer({"Enemy", BWAPI::Races::Zerg, BWAPI::PlayerTypes::Computer});
        world.startGame();
        view = std::make_unique<host::PlayerView>(world, 0);
        BWAPI::BroodwarPtr = view.get();
        GridBenchWorld::analyseMap();
        BuildingPlacementManager::instance().onStart();
    }

    ~WallBenchWorld() { GridBenchWorld::forgetGame(); }

    host::World world;
    std::unique_ptr<host::PlayerView> view;
};

void ffeWall(benchmark::State& state, const char* map)
{
    WallBenchWorld game(map, BWAPI::Races::Protoss);
    bool found = false;
    for (auto _ : state)
        found = findFfePositioning();
    state.counters["found"] = found;
}

void terranMainWall(benchmark::State& state, const char* map)
{
    WallBenchWorld game(map, BWAPI::Races::Terran);
    bool found = false;
    for (auto _ : state)
        found = findTerranMainWall(BWAPI::UnitTypes::Zerg_Zergling, false);
    state.counters["found"] = found;
    const auto& wall = BuildingPlacementManager::instance().terranMainWall;
    state.counters["buildings"] = wall ? 1 + wall->depot.isValid() + wall->secondDepot.isValid() + wall->factory.isValid() : 0;
}

void terranNaturalWall(benchmark::State& state, const char* map)
{
    WallBenchWorld game(map, BWAPI::Races::Terran);
    bool found = false;
    for (auto _ : state)
        found = findTerranNaturalWall(BWAPI::UnitTypes::Zerg_Zergling, true);
    state.counters["found"] = found;
}

// The natural's forge wall with no psi field for 2 x 2 buildings: every candidate finds its Pylon
// but no cannon, so every completion fails and the search ends at its cap with nothing stored.
void ffeWallNoCompletion(benchmark::State& state)
{
    WallBenchWorld game("duel-ridge.qmap", BWAPI::Races::Protoss);
    BuildingPlacementManager::instance().powerOffsets2x2.clear();
    bool found = false;
    for (auto _ : state)
        found = findFfePositioning();
    state.counters["found"] = found;
}
} // namespace

BENCHMARK_CAPTURE(ffeWall, duel_ridge, "duel-ridge.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ffeWall, quad_crossing, "quad-crossing.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ffeWall, great_expanse, "great-expanse.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK(ffeWallNoCompletion)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terranMainWall, duel_ridge, "duel-ridge.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terranMainWall, quad_crossing, "quad-crossing.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terranMainWall, great_expanse, "great-expanse.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terranNaturalWall, duel_ridge, "duel-ridge.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terranNaturalWall, quad_crossing, "quad-crossing.qmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terranNaturalWall, great_expanse, "great-expanse.qmap")->Unit(benchmark::kMillisecond);
