// The host alone with its rules: idle bots, 200 units on the map, 20,000 frames a game.
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "host/rules/HostRules.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kGameFrames = 20000;
constexpr int kUnits = 200;

// Each player's army stands in rows outside its base, out of reach of the other's.
void fillArmies(host::World& world)
{
    // Indexed by player number, so the order must match the addPlayer calls: Protoss first, Zerg
    // second.
    const BWAPI::UnitType types[] = {BWAPI::UnitTypes::Protoss_Zealot, BWAPI::UnitTypes::Zerg_Zergling};
    int placed = 0;
    for (int player = 0; player < 2 && placed < kUnits; ++player) {
        // The start tile becomes its top-left pixel, and the offset moves the first unit 2 tiles
        // right and 5 tiles down.
        const auto start = BWAPI::Position(world.player(player).startLocation) + BWAPI::Position(64, 160);
        for (int i = 0; i < kUnits / 2 - 10; ++i, ++placed) {
            // Rows of ten, 24 px apart: i = 23 is column 3 of row 2, an offset of (72, 48).
            BWAPI::Position spot = start + BWAPI::Position((i % 10) * 24, (i / 10) * 24);
            world.createUnit(player, types[player], spot.makeValid());
        }
    }
}

void hostRulesGame(benchmark::State& state)
{
    // Each iteration plays a whole game in a new world, so map reading and setup are timed along
    // with the frames. The rules go in before the game starts; the armies follow, since their rows
    // are laid out from the players' start locations.
    for (auto _ : state) {
        host::World world(
            host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"));
        world.addPlayer({"Quorvex", BWAPI::Races::Protoss, BWAPI::PlayerTypes::Player});
        world.addPlayer({"Idle", BWAPI::Races::Zerg, BWAPI::PlayerTypes::Computer});
        host::HostRules::install(world);
        world.startGame();
        fillArmies(world);
        std::vector<std::unique_ptr<host::PlayerView>> views;
        views.push_back(std::make_unique<host::PlayerView>(world, 0));
        views.push_back(std::make_unique<host::PlayerView>(world, 1));
        BWAPI::AIModule idle;
        for (int frame = 0; frame < kGameFrames; ++frame) {
            world.step();
            for (auto& view : views) {
                view->beginFrame();
                view->dispatchEvents(idle);
                idle.onFrame();
            }
        }
        benchmark::DoNotOptimize(world.frame());
    }
    state.counters["units"] = static_cast<double>(kUnits);
}

// One iteration already covers 20,000 frames, so the time shown is for a game: 4,000 ms would mean
// 0.2 ms a frame.
BENCHMARK(hostRulesGame)->Unit(benchmark::kMillisecond)->Iterations(1);

}
