// Frames per second of the host itself: a game where nobody does anything, on each map of maps/.
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The world is built once ahead of the timed loop, so map reading and game start stay out of the
// result and one iteration is one frame seen by both players.
void hostFrames(benchmark::State& state, const std::string& mapFile)
{
    host::World world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / mapFile));
    world.addPlayer({"Quorvex", BWAPI::Races::Protoss, BWAPI::PlayerTypes::Player});
    world.addPlayer({"Idle", BWAPI::Races::Zerg, BWAPI::PlayerTypes::Computer});
    world.startGame();
    std::vector<std::unique_ptr<host::PlayerView>> views;
    views.push_back(std::make_unique<host::PlayerView>(world, 0));
    views.push_back(std::make_unique<host::PlayerView>(world, 1));
    BWAPI::AIModule idle;
    // Dispatching once here keeps the start-of-game dispatch out of the first timed frame.
    for (auto& view : views)
        view->dispatchEvents(idle);

    // The world steps once, then each view begins its frame and dispatches, so both players look
    // at the same state.
    for (auto _ : state) {
        world.step();
        for (auto& view : views) {
            view->beginFrame();
            view->dispatchEvents(idle);
            idle.onFrame();
        }
    }
    state.SetItemsProcessed(state.iterations());
    // A rate counter is divided by the measured time: 6,000 iterations in 2 seconds show as 3,000.
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

// Initialising this constant registers the benchmarks before main runs; the stem turns
// duel-ridge.qmap into HostFrames/duel-ridge.
const bool registered = [] {
    for (const char* map : {"duel-ridge.qmap", "quad-crossing.qmap", "great-expanse.qmap"}) {
        std::string name = std::filesystem::path(map).stem().string();
        benchmark::RegisterBenchmark(("HostFrames/" + name).c_str(), hostFrames, std::string(map));
    }
    return true;
}();

}
