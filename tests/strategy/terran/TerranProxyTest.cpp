#include "economy/PlacementMapFixture.h"

#include "economy/WorkerManager.h"
#include "strategy/EnemyOpening.h"
#include "strategy/terran/TerranStrategy.h"

#include <set>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
namespace TilePositions = BWAPI::TilePositions;

// The proxy Barracks rush on a two-player map, its workers known to the worker
// manager, past the frame by which they should stand at the proxy tiles.
class ProxyBarracksRush : public PlacementMapFixture
{
protected:
    TerranStrategy strategy;
    WorkerManager& workers = WorkerManager::instance();

    void SetUp() override
    {
        startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, EnemyRace::Zerg);
        game->step(1600);
        refresh();
        for (const BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
            if (unit->getType().isWorker())
                workers.addWorker(unit);
        strategy.opening = "TvZ_proxybbs";
    }

    std::set<Position> waiting()
    {
        std::set<Position> positions;
        for (const auto& [unit, record] : workers.workers)
            if (record.order->targetPosition().isValid())
                positions.insert(record.order->targetPosition());
        return positions;
    }

    // The centre of a Barracks on the tile, where its worker waits.
    static Position centre(TilePosition tile) { return Position((tile.x + 2) * 32, tile.y * 32 + 48); }
};

TEST_F(ProxyBarracksRush, SendsAWorkerToEachProxyTileFound)
{
    strategy.update();
    ASSERT_TRUE(strategy.proxyTiles[0].isValid()) << "the map has room for a proxy";
    std::set<Position> wanted;
    for (const TilePosition tile : strategy.proxyTiles)
        if (tile.isValid())
            wanted.insert(centre(tile));
    EXPECT_EQ(waiting(), wanted);
}

// Both proxy places are already taken: the search finds none, and no worker walks off the map.
TEST_F(ProxyBarracksRush, SendsNoWorkerWhenNoProxyTileIsFound)
{
    placement.reservedBarracksTiles = {TilePosition(10, 10), TilePosition(10, 14)};
    strategy.update();
    EXPECT_EQ(strategy.proxyTiles[0], TilePositions::None);
    EXPECT_EQ(strategy.proxyTiles[1], TilePositions::None);
    EXPECT_TRUE(waiting().empty());
}

// A worker lost before both Barracks stand: the proxy is given up, the Barracks go up at home.
TEST_F(ProxyBarracksRush, StaysHomeOnceAWorkerIsLost)
{
    workers.lostWorkers = 1;
    strategy.update();
    EXPECT_EQ(strategy.proxyTiles[0], TilePositions::None);
    EXPECT_TRUE(waiting().empty());
    EXPECT_FALSE(placement.storedTiles.contains(BWAPI::UnitTypes::Terran_Barracks));
}
} // namespace
