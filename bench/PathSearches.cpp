// Searches and moves across the map: a jump point search between the two start locations, and one
// moveUnit step of a unit walking from its natural to the enemy's main.
#include "GridBenchWorld.h"

#include "host/ViewUnit.h"
#include "map/JumpPointSearch.h"
#include "map/PathCellTests.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void jumpPointSearch(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile);
    const auto& starts = BWAPI::Broodwar->getStartLocations();
    const BWAPI::TilePosition from = starts.front() + BWAPI::TilePosition(1, 1);
    const BWAPI::TilePosition to = starts.back() + BWAPI::TilePosition(1, 1);
    const TerrainCellTest terrain;
    std::vector<PathCell> path;
    for (auto _ : state)
    {
        path.clear();
        JumpPointSearch search(terrain);
        if (!search.findPath(path, from.x, from.y, to.x, to.y))
            state.SkipWithError("no path between the start locations");
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path_length"] = static_cast<double>(path.size());
}

void moveUnit(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile);
    const BaseState& bases = BaseState::instance();
    const BWAPI::Position target = BWAPI::Position(BWAPI::Broodwar->getStartLocations().back()) + BWAPI::Position(64, 48);
    const int id = game.world.createUnit(0, BWAPI::UnitTypes::Protoss_Zealot, bases.naturalBase->Center());
    BWAPI::Unit zealot = game.view->unitHandle(id);
    auto lastStep = [] {};
    // The zealot is already on its way, as on every frame but the first of a move.
    PathFinder::instance().moveUnit(zealot, target, lastStep);
    host::UnitState& walking = game.world.unit(id);
    walking.moving = true;
    walking.orderTargetPosition = walking.lastCommand.position;
    game.world.touch();
    for (auto _ : state)
        benchmark::DoNotOptimize(PathFinder::instance().moveUnit(zealot, target, lastStep));
}

const bool registered = [] {
    for (const std::string map : {"duel-ridge", "quad-crossing"})
    {
        benchmark::RegisterBenchmark(("JumpPointSearch/" + map).c_str(), jumpPointSearch, map + ".qmap")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MoveUnit/" + map).c_str(), moveUnit, map + ".qmap");
    }
    return true;
}();
} // namespace
