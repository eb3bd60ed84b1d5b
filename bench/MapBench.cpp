// Benchmarks of the map analysis on every map of the project and two generated ones:
//   MapAnalysis/<map>          the whole analysis at game start
//   GetPath/<map>              one chokepoint path and ground length between two ground positions
//   ChokepointDistances/<map>  reopening a blocking mineral's passage and recomputing every
//                              chokepoint distance (a full recompute where no mineral blocks)
#include "../tools/MapGameSource.h"

#include "map/terrain/MapImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace
{
namespace fs = std::filesystem;

std::vector<fs::path> mapPaths()
{
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUORVEX_SOURCE_DIR) / "maps"))
        if (entry.path().extension() == ".qmap" || fs::exists(entry.path() / "info.txt")) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    // Maps the shipped ones don't cover: a generated 128 x 128, and one four-player map at both
    // sizes, whose wide open area has the highest altitudes of any generated map: the cost of the
    // same terrain at four times the area.
    paths.emplace_back("gen:8");
    paths.emplace_back("gen:44:players=4,size=128");
    paths.emplace_back("gen:44:players=4,size=256");
    return paths;
}

void mapAnalysis(benchmark::State& state, const fs::path& path)
{
    MapGameSource source(path);
    Terrain::detail::MapImpl map;
    for (auto _ : state) map.Initialize(&source.game());
}

// Pairs of positions that stand in some area, drawn with a fixed seed.
std::vector<std::pair<BWAPI::Position, BWAPI::Position>> groundPairs(const Terrain::Map& map, int count)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> x(0, map.Size().x * 32 - 1), y(0, map.Size().y * 32 - 1);
    auto groundPosition = [&] {
        for (;;)
        {
            const BWAPI::Position p(x(random), y(random));
            if (map.GetArea(BWAPI::WalkPosition(p))) return p;
        }
    };
    std::vector<std::pair<BWAPI::Position, BWAPI::Position>> pairs;
    for (int i = 0; i < count; ++i) pairs.emplace_back(groundPosition(), groundPosition());
    return pairs;
}

void getPath(benchmark::State& state, const fs::path& path)
{
    MapGameSource source(path);
    Terrain::detail::MapImpl map;
    map.Initialize(&source.game());
    const auto pairs = groundPairs(map, 4096);
    size_t i = 0;
    for (auto _ : state)
    {
        int length = 0;
        const auto& [a, b] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(&map.GetPath(a, b, &length));
        benchmark::DoNotOptimize(length);
    }
}

void chokepointDistances(benchmark::State& state, const fs::path& path)
{
    MapGameSource source(path);
    Terrain::detail::MapImpl map;
    for (auto _ : state)
    {
        state.PauseTiming();
        map.Initialize(&source.game());
        map.EnablePathUpdate();
        const auto& minerals = map.Minerals();
        const auto blocking = std::find_if(minerals.begin(), minerals.end(), [](const Terrain::Mineral* m) {
            return m->Blocking() && !m->NextStacked() && m->GetMap().GetTile(m->TopLeft()).GetNeutral() == m;
        });
        BWAPI::Unit unit = blocking != minerals.end() ? (*blocking)->Unit() : nullptr;
        state.ResumeTiming();
        if (unit) map.OnMineralDestroyed(unit);
        else map.BlockChokePoints({});
    }
}

const bool registered = [] {
    for (const fs::path& path : mapPaths())
    {
        const std::string name = path.filename().string();
        benchmark::RegisterBenchmark(("MapAnalysis/" + name).c_str(), mapAnalysis, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GetPath/" + name).c_str(), getPath, path)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ChokepointDistances/" + name).c_str(), chokepointDistances, path)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
}
