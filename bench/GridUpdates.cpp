// The per-frame grid and territory updates of the update stage, on a game of 400 known units.
#include "GridBenchWorld.h"

#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

namespace
{
// Every grid and territory step of the update stage, in frame order.
void updateGrids()
{
    WalkabilityGrid::instance().update();
    ConnectivityGrid::instance().update();
    BaseState::instance().update();
    PathFinder::instance().closeNarrowChokepoints();
    UnitGrid::instance().update();
    ThreatGrid::instance().update();
}

// A usual frame: the ground components stand until a building appears or disappears.
void frameGrids(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile);
    for (auto _ : state)
        updateGrids();
}

// A frame after a building event, when the ground components are recomputed as well.
void frameGridsAfterBuildingEvent(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile);
    for (auto _ : state)
    {
        ConnectivityGrid::instance().invalidate();
        updateGrids();
    }
}

void threatGrid(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile);
    WalkabilityGrid::instance().update();
    for (auto _ : state)
        ThreatGrid::instance().update();
}

const bool registered = [] {
    for (const std::string map : {"duel-ridge", "quad-crossing"})
    {
        benchmark::RegisterBenchmark(("FrameGrids/" + map).c_str(), frameGrids, map + ".qmap")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("FrameGridsAfterBuildingEvent/" + map).c_str(), frameGridsAfterBuildingEvent,
                                     map + ".qmap")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ThreatGrid/" + map).c_str(), threatGrid, map + ".qmap")
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();
} // namespace
