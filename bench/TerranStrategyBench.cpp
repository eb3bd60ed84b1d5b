// The Terran strategy in a mid game on Duel Ridge against Zerg: three Command Centers and 37
// other buildings, 200 own units and 200 enemy records. Every mode is timed on the same world;
// the opening frames run the build orders with the most steps. A mode or opening searches its
// tiles and walls once, in its first frame: the steady frames are timed after that frame, and the
// first frames on their own, each on a fresh strategy.
#include "MidGameWorld.h"
#include "strategy/terran/TerranStrategy.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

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

// The frame that runs a mode's or an opening's one-time searches, before the steady frames.
template <class Frame>
void firstFrame(Frame&& frame)
{
    MidGameWorld::updateStage();
    frame();
}

void BM_TerranModeFrame(benchmark::State& state)
{
    MidGameWorld game(kTerran, kZergEnemy);
    TerranStrategy strategy;
    strategy.opening = "TvZ_2rax";
    const int mode = static_cast<int>(state.range(0));
    const auto frame = [&] {
        strategy.mode = mode;
        strategy.update();
    };
    firstFrame(frame);
    timeStrategyFrames(state, frame);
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
    const auto frame = [&] {
        strategy.mode = 0;
        strategy.update();
    };
    firstFrame(frame);
    timeStrategyFrames(state, frame);
    state.SetLabel(strategy.opening);
}
BENCHMARK(BM_TerranOpeningFrame)
    ->DenseRange(0, std::size(kBenchOpenings) - 1)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The first frame of an opening or mode that searches: a wall (mirelo, 14cc, siege expand), the
// in-base Command Center tile (1raxfe), the Bunker tile (Defend Fast Pool) or the lurker defence's
// tiles. A fresh strategy each time, so the searches run every iteration.
struct FirstFrameCase
{
    const char* opening;
    int mode;
};
const FirstFrameCase kFirstFrames[] = {
    {"TvZ_mirelo", TerranStrategy::Opening},      {"TvZ_14cc", TerranStrategy::Opening},
    {"TvP_siegeexpand", TerranStrategy::Opening}, {"TvZ_1raxfe", TerranStrategy::Opening},
    {"TvZ_2rax", TerranStrategy::DefendFastPool}, {"TvZ_2rax", TerranStrategy::DefendLurkerRush},
};

void BM_TerranFirstFrame(benchmark::State& state)
{
    MidGameWorld game(kTerran, kZergEnemy);
    const FirstFrameCase& c = kFirstFrames[state.range(0)];
    timeStrategyFrames(state, [&] {
        TerranStrategy strategy;
        strategy.opening = c.opening;
        strategy.mode = c.mode;
        strategy.update();
    });
    TerranStrategy named;
    named.mode = c.mode;
    state.SetLabel(std::string(c.opening) + ", " + named.getModeName());
}
BENCHMARK(BM_TerranFirstFrame)
    ->DenseRange(0, std::size(kFirstFrames) - 1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
