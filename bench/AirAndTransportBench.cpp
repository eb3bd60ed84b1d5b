// The routines of transports, detectors and Corsairs, each commanding 20 of its units among 150
// enemies on a map in full swing.
#include "GridBenchWorld.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>

namespace
{
// Times four MicroManager routines through one shared body. Static registration hands
// routineAmongEnemies a unit type and a lambda that calls one routine. The body builds a world,
// adds the units, fills the managers' picture once through prepareFrame, then times the routine
// alone. The managers are singletons that outlive each world, so forgetUnits has to empty them at
// the end.
auto& micro = MicroManager::instance();
auto& tactics = TacticsManager::instance();

// The benchmark names below spell out 20 as plain text, so they must be changed together with this
// value.
constexpr int kRoutineUnits = 20;

void forgetUnits()
{
    micro.unitRecords.clear();
    micro.dropTasks.clear();
    micro.detectorTasks.clear();
    micro.observerTasks.clear();
    micro.roamTargets.clear();
    micro.baseThreats.clear();
    micro.attackGroupReserve.clear();
    tactics.clusters.clear();
    tactics.clusterOfUnit.clear();
    tactics.activeDefences.clear();
}

// The update stage as far as the routines read it, with our units sent to attack the far corner.
void prepareFrame()
{
    WalkabilityGrid::instance().update();
    ConnectivityGrid::instance().update();
    UnitGrid::instance().update();
    tactics.updateOwnSupply();
    tactics.updateEnemySupply();
    tactics.updateActiveDefences();
    tactics.updateClusters();
    ThreatGrid::instance().update();
    micro.collectUnits();
    // Runs after collectUnits because only records that exist by now get their orders. Positions
    // are in pixels: 3000 / 32 falls in tile 93 of the 128 on each axis.
    for (auto& [unit, record] : micro.unitRecords)
    {
        record.attackPosition = BWAPI::Position(3000, 3000);
        record.defencePosition = BWAPI::Position(400, 400);
    }
}

void routineAmongEnemies(benchmark::State& state, BWAPI::UnitType type, const std::function<void()>& routine)
{
    GridBenchWorld game("duel-ridge.qmap", 60, 150, 0, true);
    // The benchmark library may call this function several times while it settles the iteration
    // count; the fixed seed repeats the same layout.
    std::mt19937 random(777);
    std::uniform_int_distribution<int> coordinate(200, 3000);
    for (int i = 0; i < kRoutineUnits; ++i)
        game.world.createUnit(0, type, BWAPI::Position(coordinate(random), coordinate(random)));
    GridBenchWorld::revealAll(game.world);
    InformationManager::instance().update();
    prepareFrame();
    // Ten drops for twenty Shuttles, asked for before the loop so that starting them is not timed.
    if (type == BWAPI::UnitTypes::Protoss_Shuttle)
        for (int i = 0; i < kRoutineUnits / 2; ++i)
            micro.startDrop(BWAPI::UnitTypes::Protoss_Zealot);
    // The world moves on between iterations, but prepareFrame is not repeated, so grids and
    // clusters stay as they were at the start.
    for (auto _ : state)
    {
        routine();
        // Release this frame's commands, as the next game frame would, so they do not pile up.
        state.PauseTiming();
        game.world.step();
        state.ResumeTiming();
    }
    forgetUnits();
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ControlTransports/20-shuttles", routineAmongEnemies, BWAPI::UnitTypes::Protoss_Shuttle,
                                 [] { micro.controlTransports(); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ControlOverlords/20-overlords", routineAmongEnemies, BWAPI::UnitTypes::Zerg_Overlord,
                                 [] { micro.controlOverlords(); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ControlObservers/20-observers", routineAmongEnemies,
                                 BWAPI::UnitTypes::Protoss_Observer, [] { micro.controlObservers(); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ControlCorsairsValkyries/20-corsairs", routineAmongEnemies,
                                 BWAPI::UnitTypes::Protoss_Corsair,
                                 [] { micro.controlCorsairsValkyries(); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();
}
