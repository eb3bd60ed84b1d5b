// The Protoss main plan in a mid game on Duel Ridge against Terran: three Nexus, 200 own units
// (workers, a Gateway army and the technology buildings) and 200 enemy records. Each frame's update
// stage runs untimed before the timed strategy update; the worst and 99th-percentile frames are
// counters, since a slow frame matters more than the average.
#include "MidGameWorld.h"
#include "core/InformationManager.h"
#include "map/BaseState.h"
#include "strategy/protoss/ProtossStrategy.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BWAPI;

// Four Gateways with their technology and a Dragoon army, against a Terran army.
const MidGameSide kProtoss{
    Races::Protoss,
    {UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Gateway,
     UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Gateway,
     UnitTypes::Protoss_Cybernetics_Core, UnitTypes::Protoss_Forge, UnitTypes::Protoss_Robotics_Facility,
     UnitTypes::Protoss_Observatory, UnitTypes::Protoss_Citadel_of_Adun},
    {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Probe, UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Dragoon,
     UnitTypes::Protoss_Dragoon}};
const MidGameSide kTerranEnemy{
    Races::Terran,
    {},
    {UnitTypes::Terran_Marine, UnitTypes::Terran_SCV, UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture,
     UnitTypes::Terran_Goliath, UnitTypes::Terran_Medic, UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Barracks}};

void BM_ProtossMainPlanFrame(benchmark::State& state)
{
    MidGameWorld game(kProtoss, kTerranEnemy);
    ProtossStrategy strategy;
    strategy.mode = ProtossStrategy::Main;
    timeStrategyFrames(state, [&] { strategy.update(); });
    state.counters["own"] = static_cast<double>(Broodwar->self()->getUnits().size());
    state.counters["enemy_records"] = static_cast<double>(InformationManager::instance().enemyUnits.size());
    state.counters["bases"] = static_cast<double>(BaseState::instance().controlledBases.size());
}
BENCHMARK(BM_ProtossMainPlanFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame with the strategy still in an opening: the build orders with the most steps. A
// fixed count of frames, since an opening frame takes so little that timing alone would ask for
// hundreds of thousands of world updates.
const char* const kBenchOpenings[] = {"PvT_4gategoon", "PvT_dtdrop", "PvP_2gatedtexpo", "PvP_3gatespeedzeal"};

void BM_ProtossOpeningFrame(benchmark::State& state)
{
    MidGameWorld game(kProtoss, kTerranEnemy);
    ProtossStrategy strategy;
    strategy.opening = kBenchOpenings[state.range(0)];
    timeStrategyFrames(state, [&] {
        strategy.mode = ProtossStrategy::Opening;
        strategy.update();
    });
    state.SetLabel(strategy.opening);
}
BENCHMARK(BM_ProtossOpeningFrame)->DenseRange(0, 3)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
