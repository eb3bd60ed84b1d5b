/*
 * Checks the numbering of connected ground and the questions answered from it: who can reach whom,
 * which component a position belongs to, and what surrounds a building's footprint. The grids are
 * shared instances that outlive a test, so the fixture redraws the terrain and initialises
 * walkability each time. After placing or removing a building, a test calls invalidate() and then
 * updateGrids() to get fresh ids.
 */
#include "map/ConnectivityGrid.h"

#include "map/GridFixture.h"
#include "map/WalkabilityGrid.h"

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;

Position tileCenter(int x, int y) { return Position(32 * x + 16, 32 * y + 16); }

class ConnectivityGridTest : public GridFixture
{
protected:
    ConnectivityGrid& grid = ConnectivityGrid::instance();
    WalkabilityGrid& walkability = WalkabilityGrid::instance();

    // Two halves joined by one tile at (4, 3), the gap a Pylon at (4, 3) closes.
    ConnectivityGridTest()
    {
        drawTerrain({
            "....#.......",
            "....#.......",
            "....#.......",
            "............",
            "....#.......",
            "....#.......",
        });
        walkability.initialize();
    }

    void updateGrids()
    {
        // Walkability goes first, so the connectivity update never runs beside a walkability grid
        // that still lacks the latest buildings.
        walkability.update();
        grid.update();
    }
};

TEST_F(ConnectivityGridTest, WallSplitsTheGroundAndItsDeathRejoinsIt)
{
    updateGrids();
    EXPECT_EQ(grid.componentAtTile(0, 0), 1);
    EXPECT_EQ(grid.componentAtTile(11, 5), 1);
    EXPECT_EQ(grid.componentAtTile(4, 0), 0);

    // The Pylon covers tiles (4, 3) to (5, 4), which closes the gap; the left half keeps id 1 and
    // the right half becomes 2.
    auto& pylon = addBuilding(self, UnitTypes::Protoss_Pylon, {4, 3});
    grid.invalidate();
    updateGrids();
    EXPECT_EQ(grid.componentAtTile(0, 0), 1);
    EXPECT_EQ(grid.componentAtTile(11, 5), 2);
    EXPECT_TRUE(grid.bordersTwoComponents(&pylon));

    removeUnit(pylon);
    updateGrids();
    EXPECT_EQ(grid.componentAtTile(11, 5), 2) << "ids stay until a building event invalidates them";
    grid.invalidate();
    updateGrids();
    EXPECT_EQ(grid.componentAtTile(11, 5), 1);
}

// Tiles (1, 0) and (2, 1) touch only at a corner, and both tiles beside that corner are blocked,
// so they must get different ids.
TEST_F(ConnectivityGridTest, CornerContactDoesNotJoin)
{
    drawTerrain({
        "..#",
        "##.",
    });
    walkability.initialize();
    grid.invalidate();
    updateGrids();
    EXPECT_EQ(grid.componentAtTile(1, 0), 1);
    EXPECT_EQ(grid.componentAtTile(2, 1), 2);
}

TEST_F(ConnectivityGridTest, ZealotBehindAWallCannotReachButDragoonShootsOver)
{
    addBuilding(self, UnitTypes::Protoss_Pylon, {4, 3});
    grid.invalidate();
    updateGrids();
    auto& zealot = addUnit(self, UnitTypes::Protoss_Zealot, tileCenter(1, 3));
    auto& dragoon = addUnit(self, UnitTypes::Protoss_Dragoon, tileCenter(1, 2));
    auto& near = addUnit(enemy, UnitTypes::Zerg_Zergling, tileCenter(6, 1));
    // At x = 336 this one is 208 pixels from the left half's edge at x = 128, beyond the Dragoon's
    // range of 128.
    auto& far = addUnit(enemy, UnitTypes::Zerg_Zergling, tileCenter(10, 1));
    auto& inside = addUnit(enemy, UnitTypes::Zerg_Zergling, tileCenter(0, 5));

    EXPECT_FALSE(grid.isReachable(&zealot, &near));
    EXPECT_TRUE(grid.isReachable(&zealot, &inside));
    EXPECT_TRUE(grid.isReachable(&dragoon, &near)); // 88 pixels from the nearest tile of its side
    EXPECT_FALSE(grid.isReachable(&dragoon, &far));
}

TEST_F(ConnectivityGridTest, PositionOnAnUnwalkableTileTakesTheNearestNeighbour)
{
    addBuilding(self, UnitTypes::Protoss_Pylon, {4, 3});
    grid.invalidate();
    updateGrids();
    // Tile (4, 2) is wall. A point 2 pixels inside its left edge resolves to tile (3, 2), and one
    // 2 pixels inside its right edge to (5, 2), so the position within the tile decides the side.
    const auto left = grid.componentAt(Position(4 * 32 + 2, 2 * 32 + 16));
    EXPECT_EQ(left.id, 1);
    EXPECT_EQ(left.tile, BWAPI::TilePosition(3, 2));
    const auto right = grid.componentAt(Position(4 * 32 + 30, 2 * 32 + 16));
    EXPECT_EQ(right.id, 2);
    EXPECT_EQ(right.tile, BWAPI::TilePosition(5, 2));
    const auto offMap = grid.componentAt(Position(-500, 20000));
    EXPECT_EQ(offMap.id, 0);
}

TEST_F(ConnectivityGridTest, RingAroundAFootprint)
{
    auto& pylon = addBuilding(self, UnitTypes::Protoss_Pylon, {8, 1});
    grid.invalidate();
    updateGrids();
    // A ring one tile wide around a 2 x 2 footprint has 4 * 4 - 2 * 2 = 12 tiles, and here all of
    // them are open ground of component 1.
    EXPECT_EQ(grid.ringCount(&pylon, 1), 12);
    EXPECT_FALSE(grid.bordersTwoComponents(&pylon));

    // At the map's corner the ring tiles off the map read as id 0.
    EXPECT_TRUE(grid.ringTouchesComponent(UnitTypes::Protoss_Pylon, 0, {0, 0}));
    std::set<int> ids;
    // Nothing stands at (0, 0); the type and tile describe a footprint only. Unlike the check
    // above, this collection leaves out the id 0 of the tiles off the map.
    grid.componentsAroundFootprint(ids, UnitTypes::Protoss_Pylon, {0, 0});
    EXPECT_EQ(ids, std::set<int>{1});
}
} // namespace
