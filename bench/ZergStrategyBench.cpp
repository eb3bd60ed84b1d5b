// The Zerg strategy's frame in a mid game on Duel Ridge against Terran: three Hatcheries at three
// bases, 200 own units and 150 enemy records, in the modes a game spends most frames in. Every
// border base already holds its creep-colony tiles, so no frame searches for tiles; the tile
// search has its own benchmark among the special placements.
#include "MidGameWorld.h"
#include "strategy/zerg/ZergStrategy.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BWAPI;

constexpr int kEnemyRecords = 150;

const MidGameSide kZerg{
    Races::Zerg,
    {UnitTypes::Zerg_Spawning_Pool, UnitTypes::Zerg_Extractor, UnitTypes::Zerg_Hydralisk_Den,
     UnitTypes::Zerg_Evolution_Chamber, UnitTypes::Zerg_Creep_Colony, UnitTypes::Zerg_Sunken_Colony},
    {UnitTypes::Zerg_Drone, UnitTypes::Zerg_Drone, UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Hydralisk,
     UnitTypes::Zerg_Overlord}};
const MidGameSide kTerranEnemy{
    Races::Terran,
    {},
    {UnitTypes::Terran_Marine, UnitTypes::Terran_SCV, UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture,
     UnitTypes::Terran_Goliath, UnitTypes::Terran_Medic, UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Barracks}};

// Modes 0 (an opening that plays on for its whole game), 1, 4, 6 and 7.
const int kModes[] = {ZergStrategy::Opening, ZergStrategy::DefendOneBaseProtoss,
                      ZergStrategy::MainMutaHydraLurkerLing, ZergStrategy::MainUltraLing, ZergStrategy::MainZvZ};

void BM_ZergStrategyFrame(benchmark::State& state)
{
    MidGameWorld game(kZerg, kTerranEnemy, kEnemyRecords);
    ZergStrategy strategy;
    strategy.opening = "ZvU_9poolspeed";
    const int mode = kModes[state.range(0)];
    // Tiles granted before: the frames read them but never search.
    strategy.openingCreepTiles = 4;
    for (const Terrain::Base* base : BaseState::instance().controlledBases)
        strategy.creepTilesByBase[base] = 2;
    timeStrategyFrames(state, [&] {
        strategy.mode = mode;
        strategy.update();
    });
    state.counters["own"] = static_cast<double>(Broodwar->self()->getUnits().size());
    state.counters["enemy_records"] = static_cast<double>(InformationManager::instance().enemyUnits.size());
    state.counters["bases"] = static_cast<double>(BaseState::instance().controlledBases.size());
    state.SetLabel(strategy.getModeName());
}
BENCHMARK(BM_ZergStrategyFrame)->DenseRange(0, 4)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
