// The Terran strategy in a mid game on Duel Ridge against Zerg: three Command Centers and 37
// other buildings, 200 own units and 200 enemy records. Every mode is timed on the same world;
// the opening frames run the build orders with the most steps, and the first frame of a wall
// opening runs its one wall search.
#include "MidGameWorld.h"
#include "strategy/terran/TerranStrategy.h"

#include <benchmark/benchmark.h>

#include <iterator>

namespace
{
using namespace BWAPI;

const MidGameSide kTerran{
    Races::Terran,
    {UnitTypes::Terran_Supply_Depot,   UnitTypes::Terran_Supply_Depot,    UnitTypes::Terran_Supply_Depot,
     UnitTypes::Terran_Supply_Depot,   UnitTypes::Terran_Supply_Depot,    UnitTypes::Terran_Supply_Depot,
     UnitTypes::Terran_Supply_Depot,   UnitTypes::Terran_Supply_Depot,    UnitTypes::Terran_Supply_Depot,
     UnitTypes::Terran_Supply_Depot,   UnitTypes::Terran_Supply_Depot,    UnitTypes::Terran_Supply_Depot,
     UnitTypes::Terran_Barracks,       UnitTypes::Terran_Barracks,        UnitTypes::Terran_Barracks,
     UnitTypes::Terran_Barracks,       UnitTypes::Terran_Factory,         UnitTypes::Terran_Factory,
     UnitTypes::Terran_Factory,        UnitTypes::Terran_Starport,        UnitTypes::Terran_Academy,
     UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Armory,         UnitTypes::Terran_Science_Facility,
     UnitTypes::Terran_Refinery,       UnitTypes::Terran_Missile_Turret,  UnitTypes::Terran_Missile_Turret,
     UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Missile_Turret,  UnitTypes::Terran_Bunker,
     UnitTypes::Terran_Bunker,         UnitTypes::Terran_Supply_Depot,    UnitTypes::Terran_Supply_Depot,
     UnitTypes::Terran_Supply_Depot,   UnitTypes::Terran_Supply_Depot,    UnitTypes::Terran_Supply_Depot,
     UnitTypes::Terran_Supply_Depot},
    {UnitTypes::Terran_SCV, UnitTypes::Terran_SCV, UnitTypes::Terran_Marine, UnitTypes::Terran_Medic,
     UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture, UnitTypes::Terran_Goliath}};
const MidGameSide kZergEnemy{
    Races::Zerg,
    {},
    {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Drone, UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Mutalisk,
     UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Spore_Colony, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Overlord}};

void BM_TerranModeFrame(benchmark::State& state)
{
    MidGameWorld game(kTerran, kZergEnemy);
    TerranStrategy strategy;
    strategy.opening = "TvZ_2rax";
    const int mode = static_cast<int>(state.range(0));
    timeStrategyFrames(state, [&] {
        strategy.mode = mode;
        strategy.update();
    });
    state.SetLabel(strategy.getModeName());
}
BENCHMARK(BM_TerranModeFrame)->DenseRange(0, 6)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

const char* const kBenchOpenings[] = {"TvZ_mirelo", "TvZ_5factgoliath", "TvZ_1raxfe", "TvP_deepsix",
                                      "TvP_101010fd", "TvU_1fact"};

void BM_TerranOpeningFrame(benchmark::State& state)
{
    MidGameWorld game(kTerran, kZergEnemy);
    TerranStrategy strategy;
    strategy.opening = kBenchOpenings[state.range(0)];
    timeStrategyFrames(state, [&] {
        strategy.mode = 0;
        strategy.update();
    });
    state.SetLabel(strategy.opening);
}
BENCHMARK(BM_TerranOpeningFrame)
    ->DenseRange(0, std::size(kBenchOpenings) - 1)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The first frame of an opening that searches a wall: a fresh strategy each time, so the search
// runs every iteration.
const char* const kWallOpenings[] = {"TvZ_mirelo", "TvZ_14cc", "TvP_siegeexpand"};

void BM_TerranWallSearchFrame(benchmark::State& state)
{
    MidGameWorld game(kTerran, kZergEnemy);
    const char* opening = kWallOpenings[state.range(0)];
    timeStrategyFrames(state, [&] {
        TerranStrategy strategy;
        strategy.opening = opening;
        strategy.update();
    });
    state.SetLabel(opening);
}
BENCHMARK(BM_TerranWallSearchFrame)
    ->DenseRange(0, std::size(kWallOpenings) - 1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
