// Target choice of one unit in a crowd of 20 enemies, every one a candidate: in contact (within
// 150 px on each axis) or spread over walking reach (300 px).
#include "GridBenchWorld.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "map/ConnectivityGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
auto& micro = MicroManager::instance();
auto& tactics = TacticsManager::instance();

constexpr int kCandidates = 20;

// The first tile whose surroundings, 12 tiles each way, are all walkable.
BWAPI::TilePosition openGround()
{
    // Scans row by row from the top, so the result has the smallest y and then the smallest x.
    const auto& walkability = WalkabilityGrid::instance();
    const int width = BWAPI::Broodwar->mapWidth();
    const int height = BWAPI::Broodwar->mapHeight();
    // The margin keeps the 25 by 25 window on the map: at a width of 128, x runs from 12 to 115
    // and x + dx from 0 to 127.
    for (int y = 12; y < height - 12; ++y)
        for (int x = 12; x < width - 12; ++x)
        {
            // Also ends both inner loops at the first blocked tile.
            bool open = true;
            for (int dy = -12; dy <= 12 && open; ++dy)
                for (int dx = -12; dx <= 12 && open; ++dx)
                    open = walkability.isTerrainWalkable(x + dx, y + dy);
            if (open)
                return BWAPI::TilePosition(x, y);
        }
    return BWAPI::TilePositions::None;
}

// Sets up one frame of the bot by hand around a single own unit, then times chooseTarget for it
// alone.
void chooseTargetInCrowd(benchmark::State& state, BWAPI::UnitType ownType, int spread)
{
    GridBenchWorld game("duel-ridge.qmap", 0, 0);
    const BWAPI::TilePosition centre = openGround();
    const BWAPI::Position here(32 * centre.x + 16, 32 * centre.y + 16);
    game.world.createUnit(0, ownType, here);
    std::mt19937 random(7);
    // Offsets are drawn per axis, so a spread of 300 puts an enemy up to about 424 px away on the
    // diagonal. The 12 open tiles around the centre are 384 px, which covers either spread.
    std::uniform_int_distribution<int> offset(-spread, spread);
    const BWAPI::UnitType enemies[] = {BWAPI::UnitTypes::Terran_Marine, BWAPI::UnitTypes::Terran_Firebat,
                                       BWAPI::UnitTypes::Terran_Vulture, BWAPI::UnitTypes::Terran_Goliath};
    for (int i = 0; i < kCandidates; ++i)
    {
        const BWAPI::Position offsetFromUs(offset(random), offset(random));
        game.world.createUnit(1, enemies[i % std::size(enemies)], here + offsetFromUs);
    }
    // Enemies have to be revealed before the information update, and collectUnits comes last
    // because it gathers its lists from what the updates prepared.
    GridBenchWorld::revealAll(game.world);
    InformationManager::instance().update();
    WalkabilityGrid::instance().update();
    ConnectivityGrid::instance().update();
    UnitGrid::instance().update();
    ThreatGrid::instance().update();
    tactics.updateClusters();
    micro.collectUnits();

    // Only the crowd: the enemy's starting units stay out of it.
    std::erase_if(micro.attackableEnemyUnits,
                  [&here](BWAPI::Unit enemy) { return enemy->getPosition().getApproxDistance(here) > 640; });
    // front() needs a unit in the list, so the own unit is created before collectUnits runs.
    BWAPI::Unit unit = micro.combatUnits.front();
    MicroUnitRecord& record = micro.unitRecords[unit];
    record.forceAttack = true;
    // Ten tiles to the right, still within the open ground.
    record.attackPosition = here + BWAPI::Position(320, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(micro.chooseTarget(unit));
    // Counted after the timing, to show whether the whole crowd was considered.
    state.counters["candidates"] = double(micro.engageableTargets(unit).candidates.size());

    // These singletons outlive the game, and their entries refer to its units, so they are emptied
    // before the next benchmark builds another.
    micro.unitRecords.clear();
    micro.targetChoices.clear();
    tactics.clusters.clear();
    tactics.clusterOfUnit.clear();
}

// Registers eight benchmarks before main runs, two spreads for each of four unit types.
const bool registered = [] {
    for (const int spread : {150, 300})
        for (const BWAPI::UnitType type : {BWAPI::UnitTypes::Protoss_Zealot, BWAPI::UnitTypes::Protoss_Dragoon,
                                           BWAPI::UnitTypes::Protoss_Reaver, BWAPI::UnitTypes::Protoss_Carrier})
        {
            const std::string name = "ChooseTarget/20-candidates/" + std::to_string(spread) + "px/" + type.getName();
            benchmark::RegisterBenchmark(name.c_str(), chooseTargetInCrowd, type, spread)->Unit(benchmark::kMicrosecond);
        }
    return true;
}();
}
