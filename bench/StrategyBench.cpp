// The strategy's per-frame work in a busy game on Duel Ridge: 150 own units, 150 enemy records of
// which 100 are in sight, 40 sightings in each timing tracker; and choosing an opening from a
// results file of 10,000 games.
#include "combat/MicroManager.h"
#include "core/InformationManager.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "strategy/ResultStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace
{
using namespace BWAPI;

// Builds the game by driving the bot's singletons by hand, in the order they depend on each other,
// and empties them again at the end. An instance must stay alive for as long as the code being
// timed runs, even where nothing refers to it, because BroodwarPtr points into it.
class StrategyBenchWorld
{
public:
    StrategyBenchWorld()
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"))
    {
        world.addPlayer({"Quorvex", Races::Protoss, PlayerTypes::Player});
        world.addPlayer({"Enemy", Races::Terran, PlayerTypes::Computer});
        world.startGame();
        view = std::make_unique<host::PlayerView>(world, 0);
        BroodwarPtr = view.get();
        reveal(true);
        auto& map = Terrain::Map::Instance();
        map.Initialize(BroodwarPtr);
        map.SnapBasesToStartLocations();
        map.EnablePathUpdate();
        WalkabilityGrid::instance().initialize();
        InformationManager::instance().update();
        BaseState::instance().initialize();
        PathFinder::instance().analyseChokepoints();
        // Needs the walkability grid initialised above, since units are put on walkable tiles
        // only.
        addArmies();
        // The second full reveal marks the world as changed now that the armies exist. The update
        // after it records all the enemies while they are in sight, which has to happen before the
        // far part is hidden.
        reveal(true);
        InformationManager::instance().update();
        // The far half of the map drops out of sight: its enemies stay as remembered records.
        reveal(false);
        // Runs again with the reduced sight, so the records separate enemies in view from
        // remembered ones.
        InformationManager::instance().update();
        ConnectivityGrid::instance().update();
        BaseState::instance().update();
        for (const auto record : InformationManager::instance().myUnits)
        {
            // Indexing creates the record if there is none. Probes and buildings are left out, so
            // of the 150 units added the 50 Zealots and 50 Dragoons get one.
            if (!record->type.isBuilding() && !record->type.isWorker())
                MicroManager::instance().unitRecords[record->unit].unit = record->unit;
        }
        OpponentModel::instance().onStart();
        // Comes last because it reads the enemy records and picks from those still in sight.
        fillTrackers();
    }

    // The singletons outlive this world and their records refer to its units, so they are emptied
    // before view and world are destroyed.
    ~StrategyBenchWorld()
    {
        auto& information = InformationManager::instance();
        information.allUnits.clear();
        information.myUnits.clear();
        information.neutralUnits.clear();
        information.enemyUnits.clear();
        MicroManager::instance().unitRecords.clear();
        BroodwarPtr = nullptr;
    }

    // Must stay above view, which is built on it and has to be destroyed first.
    host::World world;
    std::unique_ptr<host::PlayerView> view;

private:
    // Sets visibility for player 0. Without everywhere, the columns from two thirds of the width
    // on lose sight but stay explored: on a map 128 tiles wide, x from 85 to 127.
    void reveal(bool everywhere)
    {
        auto& player = world.player(0);
        player.visible.fill(1);
        player.explored.fill(1);
        if (!everywhere)
        {
            for (int x = Broodwar->mapWidth() * 2 / 3; x < Broodwar->mapWidth(); ++x)
                for (int y = 0; y < Broodwar->mapHeight(); ++y)
                    player.visible.set(x, y, 0);
        }
        world.touch();
    }

    // The fixed seed repeats the same layout on each run, and taking types by i modulo the list
    // length mixes them evenly: 150 own units make 50 of each of the three types.
    void addArmies()
    {
        const UnitType own[] = {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Dragoon};
        const UnitType enemy[] = {UnitTypes::Terran_Marine, UnitTypes::Terran_SCV, UnitTypes::Terran_Siege_Tank_Tank_Mode,
                                  UnitTypes::Terran_Goliath, UnitTypes::Terran_Barracks, UnitTypes::Terran_Bunker};
        std::mt19937 random(12345);
        const int width = Broodwar->mapWidth();
        const int height = Broodwar->mapHeight();
        auto place = [&](int player, UnitType type, int xFrom, int xTo) {
            std::uniform_int_distribution<int> x(xFrom, xTo), y(2, height - 3);
            // Tries tiles until one is walkable, so the range of columns passed in must contain
            // such a tile.
            for (;;)
            {
                const TilePosition tile(x(random), y(random));
                if (!WalkabilityGrid::instance().isTerrainWalkable(tile.x, tile.y))
                    continue;
                world.createUnit(player, type, Position(32 * tile.x + 16, 32 * tile.y + 16));
                return;
            }
        };
        // The own army stays in the left half, x from 2 to 64 at a width of 128.
        for (int i = 0; i < 150; ++i)
            place(0, own[i % std::size(own)], 2, width / 2);
        // These 100 stay inside the part left visible, x from 2 to 83 at a width of 128; the next
        // 50 go to x from 86 to 125, which reveal(false) hides.
        for (int i = 0; i < 100; ++i)
            place(1, enemy[i % std::size(enemy)], 2, width * 2 / 3 - 2);
        for (int i = 0; i < 50; ++i)
            place(1, enemy[i % std::size(enemy)], width * 2 / 3 + 1, width - 3);
    }

    // Forty sightings a tracker, spread over the map as a long game leaves them.
    void fillTrackers()
    {
        auto& model = OpponentModel::instance();
        std::vector<Unit> visible;
        for (const auto record : InformationManager::instance().enemyUnits)
        {
            if (record->unit->exists() && record->unit->isVisible())
                visible.push_back(record->unit);
        }
        // Units are picked by index, not by type. The trackers read the list from the front, from
        // the back and in steps of 7, so they get different orders; with 100 visible units, i = 15
        // gives 105 % 100 = 5. The bound on i keeps the backward index from wrapping and skips an
        // empty list.
        for (std::size_t i = 0; i < 40 && i < visible.size(); ++i)
        {
            model.marineTimings.add(visible[i]);
            model.zealotTimings.add(visible[visible.size() - 1 - i]);
            model.dragoonTimings.add(visible[(i * 7) % visible.size()]);
        }
    }
};

// Mean from the library, worst frame as a counter: a frame over budget matters, not the average.
template <class Work>
void timeFrames(benchmark::State& state, Work work)
{
    // The library may call a benchmark several times with different iteration counts, and each
    // call starts its own maximum at zero.
    double worst = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        // Converts to microseconds as a double, so frames shorter than one microsecond still
        // count.
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, elapsed.count());
    }
    state.counters["worst_us"] = worst;
}

void BM_OpponentModelUpdate(benchmark::State& state)
{
    // Built outside the timed loop, so the costly set-up does not enter the result.
    StrategyBenchWorld game;
    timeFrames(state, [] { OpponentModel::instance().update(); });
}
BENCHMARK(BM_OpponentModelUpdate)->Unit(benchmark::kMicrosecond);

void BM_UpdatePositions(benchmark::State& state)
{
    StrategyBenchWorld game;
    // One strategy serves all frames, so a frame starts from the state the one before it left
    // behind.
    ProtossStrategy strategy;
    timeFrames(state, [&] { strategy.updatePositions(); });
}
BENCHMARK(BM_UpdatePositions)->Unit(benchmark::kMicrosecond);

void BM_UpdateArmyTargets(benchmark::State& state)
{
    StrategyBenchWorld game;
    ProtossStrategy strategy;
    // Set once before the loop, so the targets are worked out for an army that is attacking.
    strategy.attacking = true;
    timeFrames(state, [&] { strategy.updateArmyTargets(); });
}
BENCHMARK(BM_UpdateArmyTargets)->Unit(benchmark::kMicrosecond);

void BM_ReadResultsAndChoose(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / "quorvex-bench-results.txt";
    {
        // The inner block closes the stream, which flushes the rows before the store reads the
        // file.
        const char* openings[] = {"PvT_2gatedt", "PvT_1gatedtexpo", "PvT_bulldog", "PvT_12nexus", "other"};
        std::ofstream file(path);
        // Each opening gets 2000 rows. The last column is 1 for every third row, 3334 in all,
        // spread evenly over the openings because 3 and 5 share no factor.
        for (int i = 0; i < 10000; ++i)
            file << "2024-05-01 21:14:09,2,11,5,(2)Duel.scm," << openings[i % 5] << ",none,T_unknown,23817,-1,-1,-1,"
                 << (i % 3 == 0) << '\n';
    }
    // Four of these 14 occur in the file and ten have no rows, so both choosers meet known and
    // untried openings. The rows named other match no candidate.
    const std::vector<std::string> candidates = {
        "PvT_2gatedt", "PvT_1gatedtexpo", "PvT_2gaterngexpo", "PvT_1gatereaver", "PvT_10/15gate", "PvT_bulldog",
        "PvT_12nexus", "PvT_28nexus", "PvT_32nexus", "PvT_dtdrop", "PvT_4gategoon", "PvT_9/9gate",
        "PvT_9/9proxygate", "PvT_10/12gate"};
    auto& store = ResultStore::instance();
    for (auto _ : state)
    {
        // Each pass reads the file into a store that has been reset, so the passes do the same
        // work.
        store.reset();
        store.read(path);
        benchmark::DoNotOptimize(store.chooseByWinRate(candidates));
        benchmark::DoNotOptimize(store.chooseByUcb1(candidates));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadResultsAndChoose)->Unit(benchmark::kMillisecond);
} // namespace
