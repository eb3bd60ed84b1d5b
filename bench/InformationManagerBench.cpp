/*
 * Times one update of the information manager while it holds both units in sight and records of
 * units that have left it. MidGame builds the position, lets the manager see everything once, then
 * moves fifty tanks away. The benchmark keeps that one game for all its runs and installs its view
 * in BroodwarPtr for the length of each.
 */
#include "core/InformationManager.h"
#include "host/MapData.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/terrain/Map.h"

#include <BWAPI.h>
#include <benchmark/benchmark.h>

using namespace BWAPI;

namespace
{
// A mid-game picture: 200 own units, 150 enemy units in sight and 50 remembered out of sight.
struct MidGame
{
    MidGame() : world(mapWithStarts())
    {
        self = world.addPlayer({"bot", Races::Protoss});
        enemy = world.addPlayer({"enemy", Races::Terran});
        world.startGame();
        view = std::make_unique<host::PlayerView>(world, self);
        // The view has to be installed before the manager's update below, which takes no game
        // argument.
        BroodwarPtr = view.get();
        Terrain::Map::Instance().Initialize(view.get());

        // Twenty to a row, 40 px apart, so the last stands at (1160, 760), just above the first
        // enemy row at y = 780.
        for (int i = 0; i < 200; ++i)
            world.createUnit(self, UnitTypes::Protoss_Dragoon, {400 + (i % 20) * 40, 400 + (i / 20) * 40});
        for (int i = 0; i < 150; ++i)
            world.createUnit(enemy, UnitTypes::Terran_Marine, {420 + (i % 15) * 40, 780 + (i / 15) * 20});
        std::vector<int> hidden;
        for (int i = 0; i < 50; ++i)
            hidden.push_back(world.createUnit(enemy, UnitTypes::Terran_Siege_Tank_Tank_Mode,
                                              {440 + (i % 10) * 60, 790 + (i / 10) * 6}));
        // Vision is refreshed after the units are created, so that the update that follows can
        // record the tanks.
        world.updateVision();
        InformationManager::instance().update();
        // Seen once, then gone out of sight.
        for (int id : hidden)
            world.setPosition(id, {3000 + (id % 10) * 60, 3000 + (id / 10 % 5) * 60});
        // The tanks now stand at 3000 px or beyond on both axes, far from our army, and this
        // refresh takes them out of sight.
        world.updateVision();
        world.step();
    }

    // Static, because the constructor calls it to build its first member.
    static host::MapData mapWithStarts()
    {
        host::MapData map = host::MapData::flat(128, 128);
        map.startLocations = {{4, 4}, {120, 120}};
        return map;
    }

    // Declared before the view that is built on it, so it is destroyed after the view.
    host::World world;
    std::unique_ptr<host::PlayerView> view;
    int self = 0;
    int enemy = 0;
};

void InformationManagerUpdate400Units(benchmark::State& state)
{
    // Built once: the manager keeps records of this world's units across the benchmark's runs.
    static MidGame game;
    // Set on every run, since the constructor that first set it runs once and the end of each run
    // clears it.
    BroodwarPtr = game.view.get();
    InformationManager& information = InformationManager::instance();
    // This untimed update absorbs the tanks' disappearance, so the timed ones see a settled
    // picture.
    information.update();
    for (auto _ : state)
    {
        information.update();
        benchmark::DoNotOptimize(information.enemyUnits.data());
    }
    state.counters["records"] = static_cast<double>(information.allUnits.size());
    BroodwarPtr = nullptr;
}
BENCHMARK(InformationManagerUpdate400Units)->Unit(benchmark::kMicrosecond);
}
