// Benchmarks of the wall-in searches, run in the game's first frames:
//   FfeWall/<map>              the forge fast-expand wall at a Protoss bot's natural
//   FfeWallNoCompletion        a search whose every candidate fails to complete (bounded)
//   TerranMainWall/<map>       Barracks and depots at the main ramp
//   TerranNaturalWall/<map>    Barracks, depots and a Bunker at the natural
// on the shipped maps and on a set of generated ones (gen:SEED[:OPTIONS]). On each map the Forge
// wall also reports whether a complete search (no cap on completions) finds the same wall, and how
// many candidates a search must complete to find it: the cap loses no wall while that stays under it.
#include "GridBenchWorld.h"
#include "core/InformationManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "host/MapGenerator.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace
{
// A game at its first frame, the bot's analysis done, as the searches see it.
class WallBenchWorld
{
public:
    WallBenchWorld(const std::string& mapFile, BWAPI::Race race)
        : world(host::MapGenerator::isSpec(mapFile)
                    ? host::MapReader::readPath(mapFile)
                    : host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / mapFile))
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

// Every wall benchmark reports the same counters: the CSV output wants one set of columns. The
// Terran searches have no cap on what they complete, so each is its own complete search.
void reportWall(benchmark::State& state, bool found, int buildings, bool sameAsComplete, int completionsNeeded = 0)
{
    state.counters["found"] = found;
    state.counters["buildings"] = buildings;
    state.counters["same_as_complete"] = sameAsComplete;
    state.counters["completions_needed"] = completionsNeeded;
}

bool sameWall(const std::optional<FfeWallSolution>& a, const std::optional<FfeWallSolution>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->gateway == b->gateway && a->forge == b->forge && a->pylon == b->pylon && a->cannons == b->cannons;
}

// The Forge wall a search finds when it completes at most `cap` candidates.
std::optional<FfeWallSolution> ffeWallWithCap(std::size_t cap)
{
    auto& placement = BuildingPlacementManager::instance();
    const std::size_t shipped = ffeCompletionCap;
    ffeCompletionCap = cap;
    placement.ffeWall.reset();
    findFfePositioning();
    ffeCompletionCap = shipped;
    return placement.ffeWall;
}

// The fewest completions that find the complete search's wall, 0 when it finds none. A search
// completes its candidates best first and stops at the first that completes, so a cap finds the
// wall exactly when it reaches that candidate: the smallest such cap is found by doubling, then halving.
int completionsNeeded(const std::optional<FfeWallSolution>& complete)
{
    if (!complete)
        return 0;
    std::size_t enough = 1;
    while (!sameWall(ffeWallWithCap(enough), complete))
        enough *= 2;
    std::size_t tooFew = enough / 2;
    while (enough - tooFew > 1)
    {
        const std::size_t middle = (tooFew + enough) / 2;
        (sameWall(ffeWallWithCap(middle), complete) ? enough : tooFew) = middle;
    }
    return static_cast<int>(enough);
}

void ffeWall(benchmark::State& state, const char* map)
{
    WallBenchWorld game(map, BWAPI::Races::Protoss);
    auto& placement = BuildingPlacementManager::instance();
    bool found = false;
    for (auto _ : state)
    {
        placement.ffeWall.reset();
        found = findFfePositioning();
    }
    const std::optional<FfeWallSolution> capped = placement.ffeWall;
    const std::optional<FfeWallSolution> complete = ffeWallWithCap(std::numeric_limits<std::size_t>::max());
    const int buildings = capped ? 3 + static_cast<int>(capped->cannons.size()) : 0;
    reportWall(state, found, buildings, sameWall(capped, complete), completionsNeeded(complete));
}

void terranMainWall(benchmark::State& state, const char* map)
{
    WallBenchWorld game(map, BWAPI::Races::Terran);
    bool found = false;
    auto& placement = BuildingPlacementManager::instance();
    for (auto _ : state)
    {
        placement.terranMainWall.reset(); // none left from an earlier map
        found = findTerranMainWall(BWAPI::UnitTypes::Zerg_Zergling, false);
    }
    const auto& wall = placement.terranMainWall;
    reportWall(state, found,
               wall ? 1 + wall->depot.isValid() + wall->secondDepot.isValid() + wall->factory.isValid() : 0, true);
}

void terranNaturalWall(benchmark::State& state, const char* map)
{
    WallBenchWorld game(map, BWAPI::Races::Terran);
    bool found = false;
    auto& placement = BuildingPlacementManager::instance();
    for (auto _ : state)
    {
        placement.terranNaturalWall.reset(); // none left from an earlier map
        found = findTerranNaturalWall(BWAPI::UnitTypes::Zerg_Zergling, true);
    }
    const auto& wall = placement.terranNaturalWall;
    reportWall(state, found,
               wall ? 1 + wall->depot.isValid() + wall->secondDepot.isValid() + wall->bunker.isValid() : 0, true);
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
    reportWall(state, found, 0, true);
}
} // namespace

// Generated maps of varied shapes: 2, 3 and 4 starts, 96 to 256 tiles, 1 to 3 heights, open and closed naturals.
const char* const kGeneratedMaps[] = {
    "gen:8", "gen:1", "gen:21:players=2,size=96,levels=3", "gen:33:players=4,size=128,levels=1",
    "gen:44:players=4,size=256", "gen:3:players=3,size=160", "gen:9:size=128x160", "gen:2", "gen:4", "gen:5",
    "gen:6", "gen:7", "gen:10", "gen:11", "gen:12", "gen:13", "gen:14", "gen:15", "gen:16", "gen:17",
    "gen:18", "gen:19", "gen:20",
};

const bool generatedRegistered = [] {
    for (const char* map : kGeneratedMaps)
    {
        const std::string name = std::string("/") + map;
        benchmark::RegisterBenchmark(("ffeWall" + name).c_str(), ffeWall, map)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("terranMainWall" + name).c_str(), terranMainWall, map)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("terranNaturalWall" + name).c_str(), terranNaturalWall, map)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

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
