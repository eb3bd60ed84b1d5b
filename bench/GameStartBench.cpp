// The game-start steps that follow the map analysis, on the shipped maps:
//   RoomGrid/<map>         the corridor-width estimate of every walk cell
//   WalkabilityGrid/<map>  the terrain's walkability per walk cell and tile
#include "GridBenchWorld.h"

#include "map/RoomGrid.h"

#include <benchmark/benchmark.h>

namespace
{
void roomGrid(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile, 0, 0);
    for (auto _ : state)
        RoomGrid::instance().initialize();
}

void walkabilityGrid(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile, 0, 0);
    for (auto _ : state)
        WalkabilityGrid::instance().initialize();
}

const bool registered = [] {
    for (const std::string map : {"duel-ridge", "quad-crossing", "great-expanse"})
    {
        benchmark::RegisterBenchmark(("RoomGrid/" + map).c_str(), roomGrid, map + ".qmap")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("WalkabilityGrid/" + map).c_str(), walkabilityGrid, map + ".qmap")
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
} // namespace
