// The worker layer of one frame in a busy game: 70 workers on 5 bases with refineries, 100 enemy
// units at two of them; idle workers assigned at once; the scout's search; the mining file.
#include "GridBenchWorld.h"

#include "core/AtomicFile.h"
#include "core/InformationManager.h"
#include "combat/TacticsManager.h"
#include "economy/OptimalMining.h"
#include "economy/WorkerManager.h"
#include "economy/orders/IdleWorkerOrder.h"
#include "economy/orders/ScoutWorkerOrder.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"
#include "map/terrain/Neutral.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace BWAPI;

// One game shared by the worker benchmarks, with a Protoss bot as player 0 and a Zerg opponent as
// player 1. The constructor fills the map and registers the Probes, and nextFrame then advances
// everything the worker layer reads. The managers are singletons, so only one such world can be in
// use at a time.
class WorkerBenchWorld
{
public:
    static constexpr int kBases = 5;
    static constexpr int kWorkers = 70;
    static constexpr int kEnemies = 100;

    explicit WorkerBenchWorld(const std::string& mapFile)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / mapFile))
    {
        world.addPlayer({"Quorvex", Races::Protoss, PlayerTypes::Player});
        world.addPlayer({"Enemy", Races::Zerg, PlayerTypes::Computer});
        world.startGame(0, false);
        host::HostRules::install(world);
        view = std::make_unique<host::PlayerView>(world, 0);
        // Broodwar reads through this pointer, so it is set before the analysis and before
        // nextFrame asks for the bot's own units. placeBases then needs the analysed base list,
        // and the closing nextFrame hands the new Probes to the WorkerManager.
        BroodwarPtr = view.get();
        GridBenchWorld::analyseMap();
        placeBases();
        reveal();
        nextFrame();
    }

    ~WorkerBenchWorld()
    {
        // The WorkerManager outlives this object and its records are keyed by this world's units.
        // They go here, in the destructor body, while view and world still exist.
        WorkerManager::instance().workers.clear();
        GridBenchWorld::forgetGame();
    }

    // Everything outside the worker layer that a frame does before it.
    void nextFrame()
    {
        world.step();
        reveal();
        view->beginFrame();
        InformationManager::instance().update();
        WalkabilityGrid::instance().update();
        ConnectivityGrid::instance().update();
        BaseState::instance().update();
        UnitGrid::instance().update();
        TacticsManager::instance().updateOwnSupply();
        TacticsManager::instance().updateEnemySupply();
        TacticsManager::instance().updateActiveDefences();
        TacticsManager::instance().updateClusters();
        auto& workers = WorkerManager::instance();
        // Adds only completed workers that have no record yet: the first call takes in the placed
        // Probes, and later calls leave existing records and their orders alone.
        for (const Unit unit : Broodwar->self()->getUnits())
            if (unit->getType().isWorker() && unit->isCompleted() && !workers.workers.contains(unit))
                workers.addWorker(unit);
    }

    host::World world;
    // Built on world, so it is declared after it and destroyed before it.
    std::unique_ptr<host::PlayerView> view;
    std::vector<const Terrain::Base*> bases;

private:
    void reveal() { GridBenchWorld::revealAll(world); }

    // Takes the first five bases that have at least seven mineral fields and a geyser. A map with
    // fewer gives fewer workers, and the enemy loop needs at least two.
    void placeBases()
    {
        for (const Terrain::Base* base : BaseState::instance().allBases)
            if (base->Minerals().size() >= 7 && !base->Geysers().empty() && bases.size() < kBases)
                bases.push_back(base);
        // The fixed seed repeats the same scatter in each run, which keeps timings comparable.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> spread(-96, 96);
        for (std::size_t i = 0; i < bases.size(); ++i)
        {
            const Terrain::Base* base = bases[i];
            const TilePosition tile = base->Location();
            // Units are created by their centre in pixels, while a base gives its top-left tile. A
            // Nexus covers 4 x 3 tiles of 32 pixels, so its centre lies 64 and 48 pixels in: tile
            // (10, 20) gives (384, 688). The Assimilator below is 4 x 2 tiles, hence 64 and 32.
            world.createUnit(0, UnitTypes::Protoss_Nexus, Position(tile.x * 32 + 64, tile.y * 32 + 48));
            const TilePosition geyser = base->Geysers().front()->TopLeft();
            world.createUnit(0, UnitTypes::Protoss_Assimilator, Position(geyser.x * 32 + 64, geyser.y * 32 + 32));
            // 70 / 5 = 14 Probes for each base, up to 96 pixels from the Nexus centre on each
            // axis.
            for (int w = 0; w < kWorkers / kBases; ++w)
                world.createUnit(0, UnitTypes::Protoss_Probe,
                                 Position(tile.x * 32 + 64 + spread(random), tile.y * 32 + 48 + spread(random)));
        }
        const UnitType enemyTypes[] = {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Hydralisk};
        for (int e = 0; e < kEnemies; ++e)
        {
            // The parity of e picks both the base and the type: 50 Zerglings go to the first base
            // and 50 Hydralisks to the second, up to 3 * 96 = 288 pixels from its centre on each
            // axis.
            const TilePosition tile = bases[e % 2]->Location();
            world.createUnit(1, enemyTypes[e % 2],
                             Position(tile.x * 32 + 64 + 3 * spread(random), tile.y * 32 + 48 + 3 * spread(random)));
        }
    }
};

// Copies the units out first and looks each one up again before applying its order, so an order
// that adds or removes records cannot break the iteration, and a worker removed by an earlier
// order is skipped.
void applyOrders()
{
    auto& workers = WorkerManager::instance().workers;
    std::vector<Unit> units;
    units.reserve(workers.size());
    for (const auto& [unit, record] : workers)
        units.push_back(unit);
    for (const Unit unit : units)
        if (const auto found = workers.find(unit); found != workers.end())
            found->second.order->apply();
}

// The timed work of one frame. Finished orders turn idle first, so assignIdleWorkers can give
// those workers a new task in the same call, and applyOrders comes last to act on what the steps
// before it decided.
void workerLayer()
{
    auto& manager = WorkerManager::instance();
    for (auto& [unit, record] : manager.workers)
        if (record.order->isDone())
            record.replaceOrder<IdleWorkerOrder>();
    manager.updateThreatenedBases();
    manager.defendBases();
    manager.defendCannonRush();
    manager.updateResourceAssignments();
    manager.assignIdleWorkers();
    applyOrders();
}

// CPU time of this thread: the machine may be shared, and waiting for a core is not the layer's cost.
std::chrono::nanoseconds threadCpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

double milliseconds(std::chrono::nanoseconds d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts the caller's samples in place, then reads the percentile by index, rounding down: 600
// samples give 0.99 * 599 = 593.01, so index 593, with six samples above it. 100 samples give
// index 98, the second largest.
void reportTimes(benchmark::State& state, std::vector<double>& times)
{
    // Without samples the mean would divide by zero and back() would read an empty vector.
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (const double t : times)
        sum += t;
    state.counters["mean_ms"] = sum / static_cast<double>(times.size());
    state.counters["p99_ms"] = times[static_cast<std::size_t>(0.99 * static_cast<double>(times.size() - 1))];
    state.counters["max_ms"] = times.back();
}

// The game advances between frames; only the worker layer is timed.
void WorkerLayerFrame(benchmark::State& state)
{
    WorkerBenchWorld game("quad-crossing.qmap");
    std::vector<double> times;
    for (auto _ : state)
    {
        game.nextFrame();
        const auto start = threadCpuNow();
        workerLayer();
        const auto elapsed = threadCpuNow() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        times.push_back(milliseconds(elapsed));
    }
    reportTimes(state, times);
}
// Each iteration moves the game on by a frame, so the fixed count makes runs cover the same
// stretch of game.
BENCHMARK(WorkerLayerFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

// Times only assignIdleWorkers. The game stands still between iterations, and the same step is
// prepared again by turning the first 30 records in the map's order idle.
void ThirtyWorkersTurnIdle(benchmark::State& state)
{
    WorkerBenchWorld game("quad-crossing.qmap");
    auto& manager = WorkerManager::instance();
    manager.updateResourceAssignments();
    std::vector<double> times;
    for (auto _ : state)
    {
        int made = 0;
        for (auto& [unit, record] : manager.workers)
            if (made++ < 30)
                record.replaceOrder<IdleWorkerOrder>();
        // Brings the assignments up to date after the reset, before the clock starts, so its cost
        // stays out of the result.
        manager.updateResourceAssignments();
        const auto start = threadCpuNow();
        manager.assignIdleWorkers();
        const auto elapsed = threadCpuNow() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        times.push_back(milliseconds(elapsed));
    }
    reportTimes(state, times);
}
BENCHMARK(ThirtyWorkersTurnIdle)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A scout circling the enemy main on the largest map, and one finding its safe way out.
void ScoutSearch(benchmark::State& state)
{
    WorkerBenchWorld game("great-expanse.qmap");
    // The bot's own first base stands in as the enemy main; placeBases put the Zerglings around
    // it.
    const Terrain::Base* enemyMain = game.bases[0];
    TacticsManager::instance().enemyMainBase = enemyMain;
    TacticsManager::instance().enemyNaturalBase = BaseState::instance().naturalOf(enemyMain);
    auto& manager = WorkerManager::instance();
    auto& record = manager.workers.begin()->second;
    // The reference belongs to the order now held by this record, so the record must keep that
    // order until the loop ends.
    auto& scout = record.replaceOrder<ScoutWorkerOrder>();
    scout.target = enemyMain;
    const int mode = static_cast<int>(state.range(0));
    std::vector<double> times;
    for (auto _ : state)
    {
        // Set again each time, so an iteration does not depend on a state the previous call may
        // have left.
        scout.state = mode == 0 ? ScoutWorkerOrder::Circle : ScoutWorkerOrder::Leave;
        const auto start = threadCpuNow();
        if (mode == 0)
            scout.circleBase();
        else
            scout.safeMove(BaseState::instance().allBases.back()->Center());
        const auto elapsed = threadCpuNow() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        times.push_back(milliseconds(elapsed));
    }
    manager.workers.clear();
    reportTimes(state, times);
}
BENCHMARK(ScoutSearch)->Arg(0)->Arg(1)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// Spreads the points over 20 x 15 = 300 tiles, about 333 on each. The first two numbers of a point
// differ for every i, so none repeats: i = 12345 gives tile (30, 16) and the point {4345, 1, -285,
// -15}.
OptimalMiningTable hundredThousandPoints()
{
    OptimalMiningTable table;
    for (int i = 0; i < 100000; ++i)
        addMiningPoint(table, TilePosition(i % 20 * 6, i / 20 % 15 * 8),
                       {i % 8000, i / 8000, (i * 7) % 600 - 300, (i * 13) % 600 - 300});
    return table;
}

// The table is built once, but each iteration both formats and writes it; MiningFileFormat times
// the formatting alone, so the two can be compared.
void MiningFileWrite(benchmark::State& state)
{
    const auto table = hundredThousandPoints();
    const auto path = std::filesystem::temp_directory_path() / "quorvex-bench-mining.txt";
    for (auto _ : state)
        benchmark::DoNotOptimize(writeFileAtomically(path, formatMiningPoints(table)));
    std::filesystem::remove(path);
}
BENCHMARK(MiningFileWrite)->Unit(benchmark::kMillisecond);

void MiningFileRead(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / "quorvex-bench-mining.txt";
    writeFileAtomically(path, formatMiningPoints(hundredThousandPoints()));
    for (auto _ : state)
    {
        // A fresh table for each read, so no iteration adds to points already loaded.
        OptimalMiningTable table;
        readMiningFile(path, table);
        benchmark::DoNotOptimize(table.size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(MiningFileRead)->Unit(benchmark::kMillisecond);
} // namespace
namespace
{
void MiningFileFormat(benchmark::State& state)
{
    const auto table = hundredThousandPoints();
    for (auto _ : state)
        benchmark::DoNotOptimize(formatMiningPoints(table));
}
BENCHMARK(MiningFileFormat)->Unit(benchmark::kMillisecond);
} // namespace
