/*
 * Checks which unfinished buildings and build orders the building manager gives up when it is told
 * to cut back. The tests place constructions and worker orders, run a frame, call one cancel
 * method directly, and then read the last command of each building and the orders the workers
 * still hold. Where the outcome depends on the number of finished buildings, that number is
 * written into buildingRequests between the frame and the call. The last test also lets the
 * cancellation take effect and follows it to the count of lost buildings.
 */
#include "economy/EconomyFixture.h"
#include "economy/WorkerFixture.h"

#include "core/Quorvex.h"
#include "host/rules/HostRules.h"
#include "map/terrain/Base.h"
#include "support/CaseName.h"

#include <vector>

namespace
{
using namespace BWAPI;

// Duel Ridge at game start; unfinished buildings and build orders are placed by each test.
class BuildingCancelTest : public WorkerFixture
{
protected:
    BuildingManager& buildings = BuildingManager::instance();

    // Hit points are set by hand because the tests use them as the measure of progress: the
    // building with the fewest is the least advanced.
    Unit addUnfinished(UnitType type, TilePosition tile, int hitPoints = 100)
    {
        const Unit building = addBuilding(game->self(), type, tile, false);
        game->world().unit(building->getID()).hitPoints = hitPoints;
        return building;
    }

    // A worker about to place the building at the tile.
    void addBuildOrder(UnitType type, TilePosition tile)
    {
        const Unit worker = addWorker(homeCentre() + Position(0, 64));
        // The lookup with at() throws for an unknown worker, so addWorker must already have
        // registered it with the manager.
        manager.workers.at(worker).replaceOrder<PlannedBuildOrder>(type, tile);
    }

    // Counts workers by the building type of their current order, so a worker whose order was
    // taken back drops out of the count. Each worker must hold an order, since the pointer is
    // followed without a check.
    int buildOrders(UnitType type)
    {
        return static_cast<int>(std::count_if(manager.workers.begin(), manager.workers.end(), [type](auto& entry) {
            return entry.second.order->buildingType() == type;
        }));
    }

    // Tells what the manager asked for, not whether the building is gone. A later command to the
    // same building would hide the cancellation.
    bool isCancelled(Unit building) const
    {
        return game->lastCommand(building).type == UnitCommandTypes::Cancel_Construction;
    }

    // Tiles of the main, five apart, for buildings that only need to exist.
    TilePosition freeTile(int i) const
    {
        // Index 0 lies 12 tiles left of the main's depot tile and index 4 lies 8 tiles right of
        // it, all of them 6 rows down.
        return baseState.mainBase->Location() + TilePosition(-12 + 5 * i, 6);
    }
};

// One call of cancelExcess: the limits, the situation before it and what must be left afterwards.
// The entries of cancelled belong to unfinishedHitPoints by index, so both lists need the same
// length.
struct ExcessCase
{
    const char* name;
    UnitType type;
    int maxBuilt;
    int maxTotal;
    int completed;
    std::vector<int> unfinishedHitPoints; // in the order they were placed, so by unit id
    int orders;
    std::vector<bool> cancelled;
    int ordersLeft;
};

// In the second row 1 finished and 3 unfinished make 4 against a limit of 3, so the one with 100
// hit points goes. Its order goes too, although only 3 buildings remain below the total of 4. In
// the third row 1 + 1 buildings leave room for 3 under the total of 5, so one of 4 orders is
// dropped.
const ExcessCase excessCases[] = {
    {"one nexus keeps no second one nor any order", UnitTypes::Protoss_Nexus, 1, 1, 1, {200}, 2, {true}, 0},
    {"three of four cancels the least advanced and every order", UnitTypes::Protoss_Gateway, 3, 4, 1,
     {300, 100, 200}, 1, {false, true, false}, 0},
    {"room for all buildings keeps orders up to the total", UnitTypes::Protoss_Gateway, 3, 5, 1, {300}, 4, {false},
     3},
    {"equal progress cancels the newest", UnitTypes::Protoss_Gateway, 1, 1, 0, {150, 150}, 0, {false, true}, 0},
};

class CancelExcess : public BuildingCancelTest, public testing::WithParamInterface<ExcessCase>
{
protected:
    void SetUp() override { startGame(); }
};

TEST_P(CancelExcess, KeepsAtMostTheBuiltAndTotalLimits)
{
    const ExcessCase& c = GetParam();
    std::vector<Unit> unfinished;
    for (std::size_t i = 0; i < c.unfinishedHitPoints.size(); ++i)
        unfinished.push_back(addUnfinished(c.type, freeTile(static_cast<int>(i)), c.unfinishedHitPoints[i]));
    // The orders form a column of their own, 3 rows apart, which is the height of a Gateway or
    // Nexus, so their footprints do not overlap.
    for (int i = 0; i < c.orders; ++i)
        addBuildOrder(c.type, freeTile(4) + TilePosition(0, 4 + 3 * i));
    frame();
    // Written after the frame, so that nothing the frame does can replace the row's number before
    // cancelExcess reads it.
    buildings.buildingRequests[c.type].completed = c.completed;
    buildings.cancelExcess(c.type, c.maxBuilt, c.maxTotal);
    for (std::size_t i = 0; i < unfinished.size(); ++i)
        EXPECT_EQ(isCancelled(unfinished[i]), c.cancelled[i]) << "building " << i;
    EXPECT_EQ(buildOrders(c.type), c.ordersLeft);
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, CancelExcess, testing::ValuesIn(excessCases), support::CaseName());

TEST_F(BuildingCancelTest, CancelAllTakesBackEveryUnfinishedBuildingAndOrderOfTheTypeOnly)
{
    startGame();
    const Unit first = addUnfinished(UnitTypes::Protoss_Gateway, freeTile(0));
    const Unit second = addUnfinished(UnitTypes::Protoss_Gateway, freeTile(1));
    // A finished Gateway and an unfinished Forge are the two near misses: the right type in the
    // wrong state, and the right state with the wrong type.
    const Unit finished = addBuilding(game->self(), UnitTypes::Protoss_Gateway, freeTile(2));
    const Unit forge = addUnfinished(UnitTypes::Protoss_Forge, freeTile(3));
    addBuildOrder(UnitTypes::Protoss_Gateway, freeTile(0) + TilePosition(0, 4));
    addBuildOrder(UnitTypes::Protoss_Gateway, freeTile(1) + TilePosition(0, 4));
    addBuildOrder(UnitTypes::Protoss_Forge, freeTile(2) + TilePosition(0, 4));
    frame();
    buildings.cancelAll(UnitTypes::Protoss_Gateway);
    EXPECT_TRUE(isCancelled(first));
    EXPECT_TRUE(isCancelled(second));
    EXPECT_FALSE(isCancelled(finished));
    EXPECT_FALSE(isCancelled(forge));
    EXPECT_EQ(buildOrders(UnitTypes::Protoss_Gateway), 0);
    EXPECT_EQ(buildOrders(UnitTypes::Protoss_Forge), 1);
}

struct HatcheryCase
{
    const char* name;
    int completedHatcheries;
    bool cancelsOnBases;
};

const HatcheryCase hatcheryCases[] = {
    {"the only hatchery is never given up, nor any order", 0, false},
    {"with one finished, those on base locations go", 1, true},
};

class CancelHatcheries : public BuildingCancelTest, public testing::WithParamInterface<HatcheryCase>
{
protected:
    void SetUp() override { startGame(Races::Zerg); }
};

TEST_P(CancelHatcheries, OnBaseLocationsOnlyAndOnlyBesideAFinishedOne)
{
    const HatcheryCase& c = GetParam();
    std::vector<const Terrain::Base*> expansions;
    for (const Terrain::Base* base : baseState.allBases)
        if (base != baseState.mainBase)
            expansions.push_back(base);
    // One expansion takes the unfinished Hatchery and another the build order, so the two never
    // compete for the same tile.
    ASSERT_GE(expansions.size(), 2u);
    const Unit onBase = addUnfinished(UnitTypes::Zerg_Hatchery, expansions[0]->Location());
    const Unit inMain = addUnfinished(UnitTypes::Zerg_Hatchery, freeTile(0));
    addBuildOrder(UnitTypes::Zerg_Hatchery, expansions[1]->Location());
    addBuildOrder(UnitTypes::Zerg_Hatchery, freeTile(2));
    frame();
    buildings.buildingRequests[UnitTypes::Zerg_Hatchery].completed = c.completedHatcheries;
    buildings.cancelHatcheriesOnBaseLocations();
    EXPECT_EQ(isCancelled(onBase), c.cancelsOnBases);
    EXPECT_FALSE(isCancelled(inMain));
    // With a finished Hatchery the order on the expansion goes and the one inside the main stays,
    // which leaves 1. Without one, both orders stay.
    EXPECT_EQ(buildOrders(UnitTypes::Zerg_Hatchery), c.cancelsOnBases ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, CancelHatcheries, testing::ValuesIn(hatcheryCases), support::CaseName());

// Hands the host's unit destructions to the bot's own event handling, and nothing else.
class DestroyEvents : public AIModule
{
public:
    Quorvex bot; // never started: the unit events run all the same

    void onUnitDestroy(Unit unit) override { bot.onUnitDestroy(unit); }
};

// The strategies read lost buildings as a sign of trouble; a cancelled one is gone all the same.
TEST_F(BuildingCancelTest, ACancelledConstructionCountsAsALostBuilding)
{
    startGame();
    // This test needs the cancel command to be carried out and the building removed, where the
    // others just look at the command.
    host::HostRules::install(game->world());
    DestroyEvents events;
    game->attach(events);
    // Starting from 0 makes the final 1 stand for this Gateway alone.
    buildings.buildingsLost = 0;
    const Unit gateway = addUnfinished(UnitTypes::Protoss_Gateway, freeTile(0));
    auto& warping = game->world().unit(gateway->getID());
    // The build type and half of the build time put the Gateway in the middle of its construction,
    // so there is something to cancel.
    warping.buildType = UnitTypes::Protoss_Gateway;
    warping.remainingBuildTime = UnitTypes::Protoss_Gateway.buildTime() / 2;
    frame();
    buildings.cancelAll(UnitTypes::Protoss_Gateway);
    // The building does not vanish within the call itself; these frames give the command time to
    // act and the destroy event time to reach the bot.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_FALSE(gateway->exists());
    EXPECT_EQ(buildings.buildingsLost, 1);
}
} // namespace
