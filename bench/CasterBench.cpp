// The routines of Dark Templar and spellcasters, each with 20 of its units among the 150 enemy
// units of a game in full swing, and the area-spell targeting among 100 enemies around the caster.
#include "GridBenchWorld.h"
#include "host/ViewUnit.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;
namespace TechTypes = BWAPI::TechTypes;

auto& micro = MicroManager::instance();
constexpr int kCasters = 20;

// Forgets the casts and raid turns of the last frame, so every unit weighs its spell or plans its
// raid again, as it does once its last cast has run out.
void forgetLastFrame()
{
    micro.raidedThisCycle.clear();
    micro.pendingStorms.clear();
    micro.pendingStases.clear();
    micro.pendingPlagues.clear();
    micro.pendingDarkSwarms.clear();
    micro.pendingEmps.clear();
    micro.pendingIrradiates.clear();
    micro.pendingMindControls.clear();
}

void forgetUnits()
{
    forgetLastFrame();
    micro.unitRecords.clear();
    micro.stallRecords.clear();
    TacticsManager::instance().clusters.clear();
    TacticsManager::instance().clusterOfUnit.clear();
}

void researchEverySpell(host::World& world)
{
    for (const BWAPI::TechType tech : {TechTypes::Psionic_Storm, TechTypes::Stasis_Field, TechTypes::Plague,
                                       TechTypes::Consume, TechTypes::EMP_Shockwave, TechTypes::Irradiate,
                                       TechTypes::Mind_Control})
        world.player(0).researched[tech.getID()] = true;
}

// The bot's picture of the world after units were added: records, grids, lists and the army's orders.
void refreshPicture(host::World& world)
{
    GridBenchWorld::revealAll(world);
    InformationManager::instance().update();
    WalkabilityGrid::instance().update();
    ConnectivityGrid::instance().update();
    UnitGrid::instance().update();
    ThreatGrid::instance().update();
    TacticsManager::instance().updateClusters();
    micro.collectUnits();
    for (auto& [unit, record] : micro.unitRecords)
    {
        record.attackPosition = Position(2000, 2000);
        record.defencePosition = Position(300, 300);
    }
}

std::vector<Position> enemyUnitPositions(const host::World& world)
{
    std::vector<Position> positions;
    for (const host::UnitState& unit : world.units())
    {
        if (unit.exists && unit.player == 1 && !unit.type.isBuilding())
            positions.push_back(unit.position);
    }
    return positions;
}

// Twenty units of the type, each next to one of the enemy units, with energy to spare.
void routineBench(benchmark::State& state, UnitType type, void (MicroManager::*routine)())
{
    GridBenchWorld game("duel-ridge.qmap", 200, 150, 0, true);
    const std::vector<Position> enemies = enemyUnitPositions(game.world);
    for (int i = 0; i < kCasters; ++i)
    {
        const int id = game.world.createUnit(0, type, enemies[(i * 7) % enemies.size()] + Position(40, 0));
        game.world.unit(id).energy = 200;
    }
    researchEverySpell(game.world);
    refreshPicture(game.world);
    for (auto _ : state)
    {
        // The next frame: last frame's commands reach the world, so they do not pile up in the view.
        state.PauseTiming();
        game.world.step();
        forgetLastFrame();
        state.ResumeTiming();
        (micro.*routine)();
    }
    forgetUnits();
}

// One cast decision of a caster in the middle of 100 enemy Marines and Zealots of its own.
void areaSpellBench(benchmark::State& state, UnitType casterType, bool (MicroManager::*cast)(BWAPI::Unit))
{
    GridBenchWorld game("duel-ridge.qmap", 0, 0);
    const Position centre(1200, 1200);
    const int caster = game.world.createUnit(0, casterType, centre);
    game.world.unit(caster).energy = 200;
    for (int i = 0; i < 100; ++i)
        game.world.createUnit(1, UnitTypes::Terran_Marine, centre + Position(-280 + 56 * (i % 10), -280 + 56 * (i / 10)));
    for (int i = 0; i < 10; ++i)
        game.world.createUnit(0, UnitTypes::Protoss_Zealot, centre + Position(-250 + 56 * i, 120));
    researchEverySpell(game.world);
    refreshPicture(game.world);
    const BWAPI::Unit unit = game.view->unitHandle(caster);
    int casts = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        game.world.step();
        forgetLastFrame();
        state.ResumeTiming();
        casts += (micro.*cast)(unit) ? 1 : 0;
    }
    state.counters["cast"] = casts > 0 ? 1.0 : 0.0;
    forgetUnits();
}

const bool registered = [] {
    const struct
    {
        const char* name;
        UnitType type;
        void (MicroManager::*routine)();
    } routines[] = {
        {"DarkTemplars", UnitTypes::Protoss_Dark_Templar, &MicroManager::controlDarkTemplars},
        {"Arbiters", UnitTypes::Protoss_Arbiter, &MicroManager::controlArbiters},
        {"ScienceVessels", UnitTypes::Terran_Science_Vessel, &MicroManager::controlScienceVessels},
        {"HighTemplars", UnitTypes::Protoss_High_Templar, &MicroManager::controlHighTemplars},
        {"Defilers", UnitTypes::Zerg_Defiler, &MicroManager::controlDefilers},
        {"Medics", UnitTypes::Terran_Medic, &MicroManager::controlMedics},
        {"DarkArchons", UnitTypes::Protoss_Dark_Archon, &MicroManager::controlDarkArchons},
    };
    for (const auto& routine : routines)
        benchmark::RegisterBenchmark((std::string("CasterRoutine/") + routine.name).c_str(), routineBench,
                                     routine.type, routine.routine)
            ->Unit(benchmark::kMicrosecond);

    const struct
    {
        const char* name;
        UnitType caster;
        bool (MicroManager::*cast)(BWAPI::Unit);
    } spells[] = {
        {"PsionicStorm", UnitTypes::Protoss_High_Templar, &MicroManager::castPsionicStorm},
        {"StasisField", UnitTypes::Protoss_Arbiter, &MicroManager::castStasisField},
        {"DarkSwarm", UnitTypes::Zerg_Defiler, &MicroManager::castDarkSwarm},
        {"Plague", UnitTypes::Zerg_Defiler, &MicroManager::castPlague},
        {"EmpShockwave", UnitTypes::Terran_Science_Vessel, &MicroManager::castEmpShockwave},
    };
    for (const auto& spell : spells)
        benchmark::RegisterBenchmark((std::string("AreaSpell/") + spell.name).c_str(), areaSpellBench, spell.caster,
                                     spell.cast)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();
} // namespace
