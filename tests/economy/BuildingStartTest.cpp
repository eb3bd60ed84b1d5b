#include "economy/WorkerFixture.h"

#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace BWAPI;

// Our Protoss main on Duel Ridge with its four Probes, a finished Pylon and money for anything.
class BuildingStartTest : public WorkerFixture
{
protected:
    BuildingManager& buildings = BuildingManager::instance();
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();
    SpendingManager& spending = SpendingManager::instance();

    void SetUp() override
    {
        startGame(Races::Protoss);
        OpponentModel::instance().enemyRace = Races::Zerg.getID();
        placement.onStart();
        addBuilding(game->self(), UnitTypes::Protoss_Pylon, placement.getBuildingLocation(UnitTypes::Protoss_Pylon));
        frame();
        spending.spendableMinerals = 2000;
        spending.spendableGas = 2000;
    }

    std::vector<TilePosition> orderedSites(UnitType type)
    {
        std::vector<TilePosition> sites;
        for (const auto& [worker, record] : manager.workers)
        {
            if (record.order->buildingType() == type)
                sites.push_back(record.order->buildingTile());
        }
        return sites;
    }
};

// Each start within a pass takes the site a fresh look-up gives with the starts before it ordered,
// however the site of the one before was looked up.
TEST_F(BuildingStartTest, GatewaysStartedInOnePassTakeTheSitesLookedUpOneAfterAnother)
{
    const TilePosition first = placement.getBuildingLocation(UnitTypes::Protoss_Gateway);
    ASSERT_TRUE(first.isValid());
    buildings.countBuildings();
    buildings.buildingRequests[UnitTypes::Protoss_Gateway].wanted = 2;
    buildings.buildPlannedBuildings(false);

    const std::vector<TilePosition> sites = orderedSites(UnitTypes::Protoss_Gateway);
    ASSERT_EQ(sites.size(), 2u);
    ASSERT_NE(sites[0], sites[1]);
    ASSERT_TRUE(std::ranges::find(sites, first) != sites.end());
    const TilePosition second = sites[0] == first ? sites[1] : sites[0];
    manager.cancelBuildAt(second.x, second.y);
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Protoss_Gateway), second);
}
} // namespace
