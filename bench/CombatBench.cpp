// The combat steps of a frame in a game in full swing: the tactics step of the update stage, the
// micro manager's frame with its routines idle, potential-field moves and the spell memory.
#include "GridBenchWorld.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "combat/UnitPotential.h"
#include "core/InformationManager.h"
#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

namespace
{
auto& tactics = TacticsManager::instance();
auto& micro = MicroManager::instance();

// Each run builds a new world, whose unit handles the last world's records must not meet: start
// the managers afresh, as a new game does (the routines keep records of their own per unit).
void forgetUnits()
{
    MicroManager::renew();
    TacticsManager::renew();
}

void prepareGrids()
{
    WalkabilityGrid::instance().update();
    ConnectivityGrid::instance().update();
    UnitGrid::instance().update();
    ThreatGrid::instance().update();
}

void tacticsStep()
{
    tactics.updateOwnSupply();
    tactics.updateEnemySupply();
    tactics.updateActiveDefences();
    tactics.updateClusters();
}

void tacticsStepBench(benchmark::State& state, const std::string& mapFile, int own, int enemy, int remembered)
{
    GridBenchWorld game(mapFile, own, enemy, remembered, true);
    prepareGrids();
    for (auto _ : state)
        tacticsStep();
    state.counters["clusters"] = double(tactics.clusters.size());
    state.counters["records"] = double(InformationManager::instance().enemyUnits.size());
    forgetUnits();
}

// The micro manager's frame: the unit lists, the threat sets the routines read and, unless
// `withRoutines` is false, the routines that command the units.
void microFrame(benchmark::State& state, bool withRoutines)
{
    GridBenchWorld game("duel-ridge.qmap", 200, 150, 50, true);
    prepareGrids();
    tacticsStep();
    for (auto _ : state)
    {
        micro.collectUnits();
        if (withRoutines)
            micro.update();
        else
            micro.updateThreats();
        // Every frame stands for one of its own: the orders of the last one have reached the game.
        state.PauseTiming();
        game.world.dropPendingCommands();
        BWAPI::Broodwar->getAllUnits();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(micro.unitRecords.size());
    forgetUnits();
}

// A Dragoon kiting among 150 enemies: threats, storms and buildings weighed at every step.
void moveByPotentialAmongEnemies(benchmark::State& state)
{
    GridBenchWorld game("duel-ridge.qmap", 200, 150, 0, true);
    prepareGrids();
    micro.collectUnits();
    BWAPI::Unit dragoon = nullptr;
    for (const BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
    {
        if (unit->getType() == BWAPI::UnitTypes::Protoss_Dragoon)
            dragoon = unit;
    }
    const auto& enemies = micro.enemyUnits;
    const Potential potential = [&enemies](UnitPotential& p) {
        p.repelFromThreats(1.0, enemies, 0);
        p.avoidStorms();
        if (p.value == 0.0)
            p.value -= 0.1 * p.position.getDistance(BWAPI::Position(2000, 2000));
    };
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(moveByPotential(dragoon, potential));
        // Each call stands for a frame of its own: without this the host's queue of unsent orders,
        // which every later order is checked against, would grow with every iteration.
        state.PauseTiming();
        game.world.dropPendingCommands();
        BWAPI::Broodwar->getAllUnits();
        state.ResumeTiming();
    }
    state.counters["enemies"] = double(enemies.size());
    forgetUnits();
}

void expireSpellMemory(benchmark::State& state)
{
    GridBenchWorld game("duel-ridge.qmap", 10, 10);
    const int frame = BWAPI::Broodwar->getFrameCount();
    for (auto _ : state)
    {
        state.PauseTiming();
        micro.pendingStorms.clear();
        micro.pendingScans.clear();
        micro.pendingMines.clear();
        micro.pendingLockdowns.clear();
        for (int i = 0; i < 4; ++i)
        {
            micro.pendingStorms.push_back({nullptr, frame + i - 2, BWAPI::Position(100 * i, 100)});
            micro.pendingScans.push_back({nullptr, frame + i - 2, BWAPI::Position(100 * i, 100)});
            micro.pendingMines.push_back({nullptr, frame + i - 2, BWAPI::Position(100 * i, 100)});
            micro.pendingLockdowns.push_back({nullptr, frame + i - 2, nullptr});
        }
        state.ResumeTiming();
        micro.expireSpellMemory();
    }
    micro.pendingStorms.clear();
    micro.pendingScans.clear();
    micro.pendingMines.clear();
    micro.pendingLockdowns.clear();
}

// The threat grid when a threat moves every frame, so every region grid is labelled again.
void threatGridWithMovingThreat(benchmark::State& state, const std::string& mapFile)
{
    GridBenchWorld game(mapFile);
    WalkabilityGrid::instance().update();
    auto& enemies = InformationManager::instance().enemyUnits;
    UnitInfo& mover = *enemies.front();
    const BWAPI::Position home = mover.position;
    int step = 0;
    for (auto _ : state)
    {
        mover.position = home + BWAPI::Position(32 * (++step % 2), 0);
        ThreatGrid::instance().update();
    }
    mover.position = home;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("TacticsStep/duel-ridge", tacticsStepBench, "duel-ridge.qmap", 200, 150, 50)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TacticsStep/great-expanse", tacticsStepBench, "great-expanse.qmap", 300, 400, 0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MicroFrame/duel-ridge", microFrame, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MicroFrameWithoutRoutines/duel-ridge", microFrame, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MoveByPotential/150-enemies", moveByPotentialAmongEnemies)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ExpireSpellMemory", expireSpellMemory)->Unit(benchmark::kMicrosecond);
    for (const std::string map : {"duel-ridge", "quad-crossing"})
        benchmark::RegisterBenchmark(("ThreatGridMovingThreat/" + map).c_str(), threatGridWithMovingThreat,
                                     map + ".qmap")
            ->Unit(benchmark::kMicrosecond);
    return true;
}();
}
