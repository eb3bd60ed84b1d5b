// Control of combat units in a big fight, and a safe path across a large map.
#include "GridBenchWorld.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/FrameDriver.h"
#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
namespace UnitTypes = BWAPI::UnitTypes;

auto& micro = MicroManager::instance();

void forgetUnits()
{
    micro.unitRecords.clear();
    micro.targetChoices.clear();
    micro.stallRecords.clear();
    micro.dragoonAttackRecords.clear();
    micro.baseThreats.clear();
    micro.enemiesNearMain.clear();
    micro.workerScouts.clear();
    TacticsManager::instance().clusters.clear();
    TacticsManager::instance().clusterOfUnit.clear();
}

// Who meets in the middle of the map: two mixed armies of 100, or 100 Protoss of the gateway
// against a ball of 150 Marines, as a maxed Protoss meets a maxed Barracks opening.
enum class Lineup
{
    Mixed,
    MarineBall
};

// Two armies facing each other in the middle of a 256 x 256 map, and 150 buildings of
// both sides elsewhere, all in sight.
class BattleWorld
{
public:
    host::World world;
    std::unique_ptr<host::PlayerView> view;
    std::vector<int> fighters;

    explicit BattleWorld(Lineup lineup = Lineup::Mixed)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "great-expanse.qmap"))
    {
        world.addPlayer({"Quorvex", BWAPI::Races::Protoss, BWAPI::PlayerTypes::Player});
        world.addPlayer({"Enemy", BWAPI::Races::Terran, BWAPI::PlayerTypes::Computer});
        world.startGame(0, false);
        view = std::make_unique<host::PlayerView>(world, 0);
        BWAPI::BroodwarPtr = view.get();
        GridBenchWorld::revealAll(world);
        GridBenchWorld::analyseMap();
        if (lineup == Lineup::Mixed)
            addArmies();
        else
            addMarineBall();
        addBuildings();
        GridBenchWorld::revealAll(world);
    }

    ~BattleWorld()
    {
        forgetUnits();
        GridBenchWorld::forgetGame();
    }

    // The next frame, with every fighter healed so the fight never thins out.
    void nextFrame()
    {
        nextWorldFrame();
        updateManagers();
    }

    void nextWorldFrame()
    {
        world.step();
        for (const int id : fighters)
        {
            host::UnitState& unit = world.unit(id);
            unit.hitPoints = unit.type.maxHitPoints();
            unit.shields = unit.type.maxShields();
        }
        GridBenchWorld::revealAll(world);
    }

private:
    // The walkable tile nearest to the wanted one, searched outwards ring by ring.
    TilePosition freeTile(TilePosition wanted)
    {
        for (int radius = 0; radius < 64; ++radius)
        {
            for (int dy = -radius; dy <= radius; ++dy)
            {
                for (int dx = -radius; dx <= radius; ++dx)
                {
                    const TilePosition tile(wanted.x + dx, wanted.y + dy);
                    if (std::max(std::abs(dx), std::abs(dy)) == radius && !taken(tile) &&
                        WalkabilityGrid::instance().isTerrainWalkable(tile.x, tile.y))
                        return tile;
                }
            }
        }
        return wanted;
    }

    bool taken(TilePosition tile) { return !used.insert(tile.y * 256 + tile.x).second; }

    std::set<int> used;

    void add(int player, BWAPI::UnitType type, TilePosition wanted)
    {
        const TilePosition tile = freeTile(wanted);
        fighters.push_back(world.createUnit(player, type, Position(tile.x * 32 + 16, tile.y * 32 + 16)));
    }

    void addArmies()
    {
        // Ten columns of ten a side, the front ranks two tiles apart.
        for (int i = 0; i < 100; ++i)
        {
            const BWAPI::UnitType own = i < 10   ? UnitTypes::Protoss_Reaver
                                        : i < 20 ? UnitTypes::Protoss_Carrier
                                        : i % 2  ? UnitTypes::Protoss_Zealot
                                                 : UnitTypes::Protoss_Dragoon;
            add(0, own, TilePosition(126 - i / 10, 123 + i % 10));
            const BWAPI::UnitType enemy = i % 4 == 0   ? UnitTypes::Terran_Siege_Tank_Tank_Mode
                                          : i % 4 == 1 ? UnitTypes::Terran_Goliath
                                                       : UnitTypes::Terran_Marine;
            add(1, enemy, TilePosition(128 + i / 10, 123 + i % 10));
        }
        for (const int id : fighters)
        {
            if (world.unit(id).type == UnitTypes::Protoss_Carrier)
                world.unit(id).interceptorCount = 8;
            if (world.unit(id).type == UnitTypes::Protoss_Reaver)
                world.unit(id).scarabCount = 5;
        }
    }

    // Zealots, Dragoons and a few High Templar in ten columns; the Marines packed in fifteen columns
    // across from them.
    void addMarineBall()
    {
        for (int i = 0; i < 100; ++i)
        {
            const BWAPI::UnitType own = i < 8 ? UnitTypes::Protoss_High_Templar
                                        : i % 2 ? UnitTypes::Protoss_Zealot
                                                : UnitTypes::Protoss_Dragoon;
            add(0, own, TilePosition(126 - i / 10, 123 + i % 10));
        }
        for (int i = 0; i < 150; ++i)
            add(1, UnitTypes::Terran_Marine, TilePosition(128 + i / 10, 123 + i % 10));
        for (const int id : fighters)
        {
            if (world.unit(id).type == UnitTypes::Protoss_High_Templar)
                world.unit(id).energy = 200;
        }
        world.player(0).researched[BWAPI::TechTypes::Psionic_Storm.getID()] = true;
    }

    void addBuildings()
    {
        for (int i = 0; i < 150; ++i)
        {
            const bool own = i % 2 == 0;
            const BWAPI::UnitType type = own ? UnitTypes::Protoss_Pylon : UnitTypes::Terran_Supply_Depot;
            const TilePosition tile = freeTile(TilePosition(own ? 30 + (i % 30) * 3 : 140 + (i % 30) * 3, 40 + (i / 30) * 3));
            world.createUnit(own ? 0 : 1, type, Position(tile.x * 32 + 32, tile.y * 32 + 16));
        }
    }
};

// The thread's processor time in milliseconds: unlike the wall clock, not stretched by other work on a shared machine.
double threadMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// The longest and the total time of the work timed over the benchmark's frames.
struct FrameFigures
{
    double longest = 0.0;
    double longestProcessor = 0.0;
    double totalProcessor = 0.0;
};

// Times the work of each frame, after the untimed preparation of that frame.
template <typename Prepare, typename Work>
FrameFigures timeFrames(benchmark::State& state, Prepare prepare, Work work)
{
    FrameFigures figures;
    for (auto _ : state)
    {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = threadMilliseconds();
        work();
        const double processor = threadMilliseconds() - processorStart;
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        figures.longest = std::max(figures.longest, spent.count());
        figures.longestProcessor = std::max(figures.longestProcessor, processor);
        figures.totalProcessor += processor;
    }
    return figures;
}

void controlCombatUnits(benchmark::State& state)
{
    BattleWorld battle;
    battle.nextFrame();
    const FrameFigures figures =
        timeFrames(state, [&] { battle.nextFrame(); }, [] { micro.controlCombatUnits(); });
    state.counters["combatUnits"] = double(micro.combatUnits.size());
    state.counters["enemies"] = double(micro.enemyUnits.size());
    state.counters["buildingRecords"] = double(std::count_if(
        InformationManager::instance().allUnits.begin(), InformationManager::instance().allUnits.end(),
        [](const auto& entry) {
            return entry.second.type.isBuilding() && !entry.second.type.isResourceContainer() &&
                   !entry.second.player->isNeutral();
        }));
    state.counters["maxMs"] = figures.longest;
    state.counters["maxCpuMs"] = figures.longestProcessor;
}

// The bot's combat work in one frame of a big fight: the grids, clusters and threats read anew,
// then every routine of the micro manager. The longest frame is the one that counts.
void marineBallFrame(benchmark::State& state)
{
    BattleWorld battle(Lineup::MarineBall);
    battle.nextFrame();
    const FrameFigures figures = timeFrames(state, [&] { battle.nextWorldFrame(); }, [] {
        updateManagers();
        micro.update();
    });
    state.counters["combatUnits"] = double(micro.combatUnits.size());
    state.counters["enemies"] = double(micro.enemyUnits.size());
    state.counters["meanCpuMs"] = figures.totalProcessor / double(state.iterations());
    state.counters["maxCpuMs"] = figures.longestProcessor;
}

// A Zealot crossing the map through the regions the enemy does not cover; with relabelled set,
// the ground regions are labelled anew before each call, so every call searches as the first one
// after a threat moved does, instead of finding the path kept from the call before.
void moveAlongSafePath(benchmark::State& state, bool relabelled)
{
    GridBenchWorld game("great-expanse.qmap", 10, 150, 0, true);
    WalkabilityGrid::instance().update();
    ConnectivityGrid::instance().update();
    UnitGrid::instance().update();
    ThreatGrid::instance().update();
    micro.collectUnits();
    // A ground unit out of the enemy's reach, and the cell of its region farthest from it.
    const auto& grid = ThreatGrid::instance().componentGridFor(UnitTypes::Protoss_Zealot);
    const auto componentOf = [&grid](BWAPI::Unit unit) {
        const ThreatGrid::Cell cell = grid.cellAt(unit->getPosition());
        return grid.componentAt(cell.cx, cell.cy);
    };
    BWAPI::Unit zealot = nullptr;
    for (const BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
    {
        if (!unit->getType().isBuilding() && !unit->getType().isFlyer() && componentOf(unit) != 0)
            zealot = unit;
    }
    if (!zealot)
    {
        state.SkipWithError("no unit out of the enemy's reach");
        return;
    }
    const int component = componentOf(zealot);
    Position target = zealot->getPosition();
    for (int y = 0; y < 256; ++y)
    {
        for (int x = 0; x < 256; ++x)
        {
            const Position centre = grid.cellCenter(x, y);
            if (grid.componentAt(x, y) == component &&
                centre.getApproxDistance(zealot->getPosition()) > target.getApproxDistance(zealot->getPosition()))
                target = centre;
        }
    }
    for (auto _ : state)
    {
        if (relabelled)
        {
            state.PauseTiming();
            ThreatGrid::instance().fillGroundComponents();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(micro.moveAlongSafePath(zealot, target));
    }
    state.counters["pathLength"] = double(zealot->getPosition().getApproxDistance(target));
    forgetUnits();
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ControlCombatUnits/100-against-100", controlCombatUnits)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    // Limit: maxCpuMs under 25 (well inside the 55 ms a frame may take), meanCpuMs under 10.
    benchmark::RegisterBenchmark("MarineBallFrame/100-against-150", marineBallFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("MoveAlongSafePath/great-expanse", moveAlongSafePath, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MoveAlongSafePath/great-expanse-relabelled", moveAlongSafePath, true)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();
} // namespace
