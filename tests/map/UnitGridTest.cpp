/*
 * Checks which units and buildings the grid reports for each tile of an open map of 20 by 20
 * tiles. Tests add units, change what information remembers of them, call update() and then query
 * tiles. The grid is a singleton that keeps its lists between updates, so several tests update
 * more than once and look for entries left behind as well as for missing ones. Lists are compared
 * by unit or by id, the latter in list order.
 */
#include "map/UnitGrid.h"

#include "map/GridFixture.h"

#include <algorithm>

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;

class UnitGridTest : public GridFixture
{
protected:
    UnitGrid& grid = UnitGrid::instance();

    UnitGridTest() { drawTerrain(std::vector<std::string>(20, std::string(20, '.'))); }

    bool listed(int x, int y, BWAPI::Unit unit) const
    {
        const auto& list = grid.unitsAt(x, y);
        return std::any_of(list.begin(), list.end(), [&](const UnitInfo* info) { return info->unit == unit; });
    }

    // Keeps the order of the list, so comparing the result checks the order as well as the
    // contents.
    std::vector<int> idsAt(int x, int y) const
    {
        std::vector<int> ids;
        for (const UnitInfo* info : grid.unitsAt(x, y))
            ids.push_back(info->unit->getID());
        return ids;
    }

    // Changes the fake unit and its record together. The record must already exist, as at() throws
    // for a unit information does not know.
    void moveTo(fake::FakeUnit& unit, Position position)
    {
        unit.position = position;
        information.allUnits.at(&unit).position = position;
    }
};

TEST_F(UnitGridTest, BuildingOccupiesItsFootprintWhileItsBoxSpillsOver)
{
    auto& barracks = addBuilding(enemy, UnitTypes::Terran_Barracks, {5, 5});
    grid.update();
    int occupied = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            occupied += grid.buildingAt(x, y) != nullptr;
    // A Barracks is 4 by 3 tiles: from (5, 5) it covers columns 5 to 8 and rows 5 to 7. So (8, 7)
    // is its last tile and (9, 7) is just outside.
    EXPECT_EQ(occupied, 12);
    EXPECT_EQ(grid.buildingAt(5, 5)->unit, &barracks);
    EXPECT_EQ(grid.buildingAt(8, 7)->unit, &barracks);
    EXPECT_EQ(grid.buildingAt(9, 7), nullptr);
    EXPECT_TRUE(listed(5, 5, &barracks));
    EXPECT_FALSE(grid.hasOwnBuilding(UnitTypes::Terran_Barracks, {5, 5})) << "the enemy's, not ours";
}

// Each update starts from an empty grid: a building that lifts off leaves nothing behind.
TEST_F(UnitGridTest, LiftedBuildingLeavesItsTilesOnTheNextUpdate)
{
    auto& barracks = addBuilding(enemy, UnitTypes::Terran_Barracks, {5, 5});
    grid.update();
    ASSERT_NE(grid.buildingAt(6, 6), nullptr);
    // Only the remembered state changes; the building keeps its position, so the flag alone must
    // take it off the grid.
    information.allUnits[&barracks].flying = true;
    grid.update();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            EXPECT_EQ(grid.buildingAt(x, y), nullptr) << x << "," << y;
            EXPECT_TRUE(grid.unitsAt(x, y).empty()) << x << "," << y;
        }
}

TEST_F(UnitGridTest, OwnBuildingOfExactlyThatType)
{
    addBuilding(self, UnitTypes::Protoss_Gateway, {2, 2});
    grid.update();
    // Tile (3, 3) is inside the Gateway but is not its top left tile: any tile of the footprint
    // must answer.
    EXPECT_TRUE(grid.hasOwnBuilding(UnitTypes::Protoss_Gateway, {3, 3}));
    EXPECT_FALSE(grid.hasOwnBuilding(UnitTypes::Protoss_Pylon, {3, 3}));
    EXPECT_FALSE(grid.hasOwnBuilding(UnitTypes::Protoss_Gateway, {10, 10}));
}

TEST_F(UnitGridTest, OnlyGroundUnitsWithAKnownPositionAreListed)
{
    // Pixels divide by 32 to give the tile: x = 100, 200 and 300 fall in columns 3, 6 and 9, and y
    // = 100 in row 3.
    auto& marine = addUnit(enemy, UnitTypes::Terran_Marine, Position(100, 100));
    auto& lurker = addUnit(enemy, UnitTypes::Zerg_Lurker, Position(200, 100));
    auto& wraith = addUnit(enemy, UnitTypes::Terran_Wraith, Position(300, 100));
    auto& lifted = addBuilding(enemy, UnitTypes::Terran_Barracks, {10, 10});
    auto& forgotten = addUnit(enemy, UnitTypes::Zerg_Zergling, Position(400, 100));
    information.allUnits[&lurker].burrowed = true;
    information.allUnits[&lifted].flying = true;
    information.allUnits[&forgotten].position = BWAPI::Positions::Unknown;
    grid.update();
    EXPECT_TRUE(listed(3, 3, &marine));
    EXPECT_FALSE(listed(6, 3, &lurker));
    EXPECT_FALSE(listed(9, 3, &wraith));
    // The Barracks would cover columns 10 to 13 and rows 10 to 12, so this tile would show it if
    // it stood on the ground.
    EXPECT_EQ(grid.buildingAt(11, 11), nullptr);
    EXPECT_FALSE(listed(11, 11, &lifted));

    // Surfacing brings the Lurker back into the list, so leaving it out before was not final.
    information.allUnits[&lurker].burrowed = false;
    marine.alive = false; // out of sight, remembered where it was
    grid.update();
    EXPECT_TRUE(listed(6, 3, &lurker));
    EXPECT_TRUE(listed(3, 3, &marine));
}

// The lists are kept between updates: after units move, leave, arrive or lift off, every tile
// must hold what a fresh grid would, in unit-id order.
TEST_F(UnitGridTest, KeptListsFollowMovesArrivalsAndDepartures)
{
    // Each is the centre of the tile its name gives: (80, 48) lies in column 2, row 1.
    const Position tile11(48, 48), tile21(80, 48), tile13(48, 112);
    auto& first = addUnit(enemy, UnitTypes::Terran_Marine, tile11);
    auto& second = addUnit(enemy, UnitTypes::Terran_Marine, tile21);
    auto& third = addUnit(enemy, UnitTypes::Terran_Marine, tile13);
    auto& depot = addBuilding(enemy, UnitTypes::Terran_Supply_Depot, {6, 6});
    grid.update();
    EXPECT_EQ(idsAt(1, 1), std::vector<int>{first.id});
    EXPECT_EQ(idsAt(2, 1), std::vector<int>{second.id});

    moveTo(second, tile11);
    grid.update();
    EXPECT_EQ(idsAt(1, 1), (std::vector<int>{first.id, second.id}));
    EXPECT_TRUE(idsAt(2, 1).empty());

    // The first Marine leaves in one update and returns in the next, when the second is already
    // listed. Simply appending it would give the order second, first.
    moveTo(first, tile21);
    grid.update();
    moveTo(first, tile11);
    grid.update();
    EXPECT_EQ(idsAt(1, 1), (std::vector<int>{first.id, second.id})) << "a unit coming back keeps its place in id order";
    EXPECT_TRUE(idsAt(2, 1).empty());

    // One Marine goes and another arrives on the same tile within a single update, so the list
    // must change although its length does not.
    removeUnit(third);
    auto& fourth = addUnit(enemy, UnitTypes::Terran_Marine, tile13);
    information.allUnits.at(&depot).flying = true;
    grid.update();
    EXPECT_EQ(idsAt(1, 3), std::vector<int>{fourth.id});
    EXPECT_EQ(grid.buildingAt(6, 6), nullptr);
    EXPECT_TRUE(idsAt(6, 6).empty());

    information.allUnits.at(&depot).flying = false;
    // The centre of a 3 by 2 footprint whose top left tile is (10, 10): half its size is 48 by 32
    // pixels. It covers columns 10 to 12 and rows 10 to 11, which makes (12, 11) the far corner.
    moveTo(depot, Position(32 * 10 + 48, 32 * 10 + 32));
    grid.update();
    // The Depot lands somewhere else than it took off, and its old tiles must not come back.
    EXPECT_EQ(grid.buildingAt(6, 6), nullptr);
    ASSERT_NE(grid.buildingAt(12, 11), nullptr);
    EXPECT_EQ(grid.buildingAt(12, 11)->unit, &depot);
    EXPECT_EQ(idsAt(10, 10), std::vector<int>{depot.id});
}

TEST_F(UnitGridTest, QueriesOffTheGridAreEmpty)
{
    // The Marine stands on tile (0, 0), so a query that clamped (-1, 0) to the edge would find it
    // instead of an empty list.
    addUnit(enemy, UnitTypes::Terran_Marine, Position(5, 5));
    grid.update();
    EXPECT_TRUE(grid.unitsAt(-1, 0).empty());
    EXPECT_TRUE(grid.unitsAt(256, 3).empty());
    EXPECT_EQ(grid.buildingAt(1000, 1001), nullptr);
    EXPECT_TRUE(listed(0, 0, &units.front()));
}
} // namespace
