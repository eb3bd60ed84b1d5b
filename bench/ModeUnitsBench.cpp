// The routines of Siege Tanks, Lurkers and Mutalisks in a fight: our units of one kind amid 80
// visible enemies, with 120 more remembered where the bot last saw them. Each iteration is one
// frame's call of the routine, timed alone, so the worst frame is reported beside the mean.
#include "GridBenchWorld.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>

namespace
{
// References at namespace scope, so the routines' lambdas can use them without a capture.
auto& tactics = TacticsManager::instance();
auto& micro = MicroManager::instance();

constexpr int kVisibleEnemies = 80;
constexpr int kRememberedEnemies = 120;
// In pixels, which is tile (56, 56).
const BWAPI::Position kFightCentre(1800, 1800);

// One fight per benchmark run. The managers are singletons that outlive it, so the destructor
// empties what they gathered before the game member goes and clears the information manager in
// turn.
class FightWorld
{
public:
    // No standard armies, only the remembered enemies spread over the whole map; the visible ones
    // are added here around the fight.
    FightWorld() : game("great-expanse.qmap", 0, 0, kRememberedEnemies, true)
    {
        // Units are created directly, without their technology, so siege mode has to be marked as
        // researched for our player.
        game.world.player(0).researched[BWAPI::TechTypes::Tank_Siege_Mode.getID()] = true;
        // Eight entries for 80 enemies give ten of each, and twenty Marines because they are
        // listed twice.
        const BWAPI::UnitType enemies[] = {BWAPI::UnitTypes::Terran_Marine, BWAPI::UnitTypes::Terran_Marine,
                                           BWAPI::UnitTypes::Terran_SCV, BWAPI::UnitTypes::Terran_Goliath,
                                           BWAPI::UnitTypes::Terran_Vulture, BWAPI::UnitTypes::Terran_Missile_Turret,
                                           BWAPI::UnitTypes::Terran_Siege_Tank_Tank_Mode,
                                           BWAPI::UnitTypes::Terran_Bunker};
        for (int i = 0; i < kVisibleEnemies; ++i)
            place(1, enemies[i % std::size(enemies)], kFightCentre, 480);
    }

    ~FightWorld()
    {
        // Entries left here would carry this world's units into the next benchmark's fight.
        micro.unitRecords.clear();
        micro.targetChoices.clear();
        micro.siegeApproaches.clear();
        micro.mutaliskStrikes.clear();
        micro.intruders.clear();
        micro.baseThreats.clear();
        micro.enemiesNearMain.clear();
        micro.workerScouts.clear();
        tactics.clusters.clear();
        tactics.clusterOfUnit.clear();
        tactics.activeDefences.clear();
    }

    // A unit on walkable ground within `spread` px of the centre.
    int place(int player, BWAPI::UnitType type, BWAPI::Position centre, int spread)
    {
        // The offset is drawn for each axis, so the area is a square: with a spread of 480 a
        // corner lies about 679 px from the centre. The square must hold a walkable tile, since
        // the draw repeats until it finds one. Returns the new unit's id.
        std::uniform_int_distribution<int> offset(-spread, spread);
        for (;;)
        {
            const BWAPI::Position position = centre + BWAPI::Position(offset(random), offset(random));
            if (WalkabilityGrid::instance().isTerrainWalkable(position.x / 32, position.y / 32))
                return game.world.createUnit(player, type, position);
        }
    }

    // The update stage's picture of the fight.
    void prepare()
    {
        // Call this once, after our units are placed and before timing. The information manager
        // updates first, so that the grids and the tactics work from current records, and the
        // micro manager collects its units last.
        game.world.touch();
        InformationManager::instance().update();
        WalkabilityGrid::instance().update();
        ConnectivityGrid::instance().update();
        UnitGrid::instance().update();
        ThreatGrid::instance().update();
        tactics.updateOwnSupply();
        tactics.updateEnemySupply();
        tactics.updateActiveDefences();
        tactics.updateClusters();
        micro.collectUnits();
    }

    // Every frame our units may be ordered anew, as once the last orders reached the game.
    void forgetOrders()
    {
        // The world doesn't step between iterations, so old commands would pile up and each unit
        // would still look freshly ordered. Setting its last command far in the past lifts that.
        game.world.dropPendingCommands();
        for (const int id : own)
            game.world.unit(id).lastCommandFrame = -1000;
    }

    GridBenchWorld game;
    // Ids of our units, which forgetOrders walks; a unit missing here would keep its last command
    // frame.
    std::vector<int> own;

private:
    // A fixed seed, with the enemies drawn first in the constructor, gives all three benchmarks
    // the same visible enemies.
    std::mt19937 random{4242};
};

// Processor time used by the calling thread, in seconds: 2 s and 500,000,000 ns give 2.5.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Resets the orders outside the measured span, then reports the routine's own time for each
// iteration. The benchmark must be registered with UseManualTime for these times to count.
void timeFrames(benchmark::State& state, const std::function<void()>& routine, FightWorld& fight)
{
    double worst = 0.0;
    for (auto _ : state)
    {
        fight.forgetOrders();
        // Tanks keep no target between frames: the combat routine drops their choices every frame.
        micro.targetChoices.clear();
        // Thread time: the machine's other work must not count as the routine's.
        const double start = threadSeconds();
        routine();
        const double seconds = threadSeconds() - start;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    // From seconds to milliseconds: 0.0042 becomes 4.2.
    state.counters["worst_ms"] = worst * 1000.0;
}

void siegeTanks(benchmark::State& state)
{
    FightWorld fight;
    for (int i = 0; i < 12; ++i)
    {
        // Odd indices start sieged and even ones mobile, six of each, so both modes are timed
        // together.
        const BWAPI::UnitType type = i % 2 ? BWAPI::UnitTypes::Terran_Siege_Tank_Siege_Mode
                                           : BWAPI::UnitTypes::Terran_Siege_Tank_Tank_Mode;
        // Centred on (1500, 1500), up and left of the fight, with up to 160 px of scatter on each
        // axis.
        fight.own.push_back(fight.place(0, type, kFightCentre - BWAPI::Position(300, 300), 160));
    }
    fight.prepare();
    timeFrames(state, [] { micro.controlSiegeTanks(); }, fight);
    state.counters["tanks"] = double(micro.siegeTanks.size());
    state.counters["records"] = double(InformationManager::instance().enemyUnits.size());
}

// Same course as the tanks, with the group centred a little closer, at (1550, 1550).
void lurkers(benchmark::State& state)
{
    FightWorld fight;
    for (int i = 0; i < 12; ++i)
        fight.own.push_back(fight.place(0, BWAPI::UnitTypes::Zerg_Lurker, kFightCentre - BWAPI::Position(250, 250), 160));
    fight.prepare();
    timeFrames(state, [] { micro.controlLurkers(); }, fight);
    state.counters["lurkers"] = double(micro.lurkers.size());
}

void mutalisks(benchmark::State& state)
{
    FightWorld fight;
    // Three separate groups around the fight, so the routine has to handle more than one flock.
    const BWAPI::Position flocks[] = {{1400, 1400}, {2200, 1500}, {1700, 2300}};
    for (const BWAPI::Position centre : flocks)
    {
        // A block of four by three, 12 px apart: i = 7 stands at (36, 12) from its corner. Flyers
        // need no walkable ground, so they are created directly instead of through place.
        for (int i = 0; i < 12; ++i)
            fight.own.push_back(fight.game.world.createUnit(
                0, BWAPI::UnitTypes::Zerg_Mutalisk, centre + BWAPI::Position(12 * (i % 4), 12 * (i / 4))));
    }
    fight.prepare();
    timeFrames(state, [] { micro.controlMutalisks(); }, fight);
    state.counters["mutalisks"] = double(micro.mutalisks.size());
}

// Runs before main. Manual time makes the benchmarks use the thread time set by timeFrames,
// leaving out the resets between frames.
const bool registered = [] {
    benchmark::RegisterBenchmark("ControlSiegeTanks/12-tanks-80-enemies", siegeTanks)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ControlLurkers/12-lurkers-80-enemies", lurkers)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ControlMutalisks/36-in-3-flocks-80-enemies", mutalisks)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();
}
