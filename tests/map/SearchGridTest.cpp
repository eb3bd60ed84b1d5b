#include "map/SearchGrid.h"

#include "map/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;

Position middle(TilePosition tile) { return Position(tile) + Position(16, 16); }

// Which square the search takes next, from the enemy's start at tile (0, 0).
TEST(SearchGridTest, SearchesFromTheReferenceOutwardAndComesBackSoonerToNearSquares)
{
    const TilePosition nearTile(4, 0), farTile(190, 0), islandTile(1, 0);
    struct Case
    {
        const char* what;
        int now, nearSeen, farSeen, islandSeen;
        TilePosition expected; // None: nothing to search
    };
    const Case cases[] = {
        {"nothing seen: the nearest of our ground", 100, INT_MIN, INT_MIN, INT_MIN, nearTile},
        {"the near square seen lately waits", 2000, 1000, INT_MIN, INT_MIN, farTile},
        {"all seen lately: nothing", 2000, 1000, 1900, INT_MIN, TilePosition(BWAPI::TilePositions::None)},
        // The corner of the enemy main seen by the early scout, before its last Pylon stood there.
        {"a near square seen long ago before far ones never seen", 20000, 2000, INT_MIN, INT_MIN, nearTile},
        {"a far square unseen all game before a near one seen a while ago", 20000, 18000, INT_MIN, INT_MIN, farTile},
    };
    for (const Case& c : cases)
    {
        SearchGrid grid;
        grid.cells = {{nearTile, 1, c.nearSeen, nullptr, {}},
                      {farTile, 1, c.farSeen, nullptr, {}},
                      {islandTile, 2, c.islandSeen, nullptr, {}}};
        const Position expected =
            c.expected == TilePosition(BWAPI::TilePositions::None) ? BWAPI::Positions::Unknown : middle(c.expected);
        EXPECT_EQ(grid.stalest(1, c.now, Position(0, 0)), expected) << c.what;
    }
}
}

namespace
{
class SearchGridOnMapTest : public MapFixture
{
protected:
    SearchGridOnMapTest() { start(mapFile("quad-crossing.qmap")); }

    void stepAll()
    {
        for (int i = 0; i < SearchGrid::kUpdateStride; ++i)
            nextFrame();
    }
};

// The enemy's last Pylon stood in the corner of a square whose middle a passing unit saw from afar:
// the square stays unseen, and the search walks to that corner.
TEST_F(SearchGridOnMapTest, ASquareSeenOnlyInItsMiddleIsSearchedAtItsUnseenCorner)
{
    auto& cells = baseState.searchGrid.cells;
    const auto farCorner = [](const SearchGrid::Cell& cell) {
        return std::max_element(cell.spots.begin(), cell.spots.end(), [&](const auto& a, const auto& b) {
            return a.tile.getApproxDistance(cell.tile) < b.tile.getApproxDistance(cell.tile);
        });
    };
    // A square of a start area far from ours, with a corner spot well away from its middle.
    const BWAPI::TilePosition home = BWAPI::Broodwar->self()->getStartLocation();
    const auto chosen = std::find_if(cells.begin(), cells.end(), [&](const SearchGrid::Cell& cell) {
        return cell.area && cell.tile.getApproxDistance(home) > 40 && cell.spots.size() == 5 &&
               farCorner(cell)->tile.getApproxDistance(cell.tile) >= 4;
    });
    ASSERT_NE(chosen, cells.end());
    const BWAPI::TilePosition corner = farCorner(*chosen)->tile;
    for (auto& cell : cells)
        for (auto& spot : cell.spots)
            if (&cell != &*chosen)
                spot.lastSeen = 0;

    // A flyer five tiles beyond the middle, away from the corner: the middle in sight, the corner not.
    const Position centre = middle(chosen->tile);
    const Position away = centre - middle(corner);
    const double length = std::max(1.0, std::hypot(double(away.x), double(away.y)));
    const Position lookout = centre + Position(int(away.x * 160 / length), int(away.y * 160 / length));
    addUnit(game->self(), BWAPI::UnitTypes::Zerg_Mutalisk, lookout);
    stepAll();
    ASSERT_TRUE(BWAPI::Broodwar->isVisible(chosen->tile));
    ASSERT_FALSE(BWAPI::Broodwar->isVisible(corner));
    EXPECT_EQ(chosen->lastSeen, INT_MIN);
    EXPECT_EQ(baseState.searchGrid.nearestUnseenSince(chosen->area, INT_MIN + 1, lookout), middle(corner));
    EXPECT_EQ(baseState.searchGrid.stalest(chosen->group, BWAPI::Broodwar->getFrameCount(), lookout), middle(corner));

    // A flyer over the corner sees it; one in the middle, the whole square.
    const auto cornerSeen = [&] { return farCorner(*chosen)->lastSeen != INT_MIN; };
    for (const Position stop : {middle(corner), centre})
    {
        addUnit(game->self(), BWAPI::UnitTypes::Zerg_Mutalisk, stop);
        stepAll();
        EXPECT_TRUE(cornerSeen());
        EXPECT_NE(baseState.searchGrid.nearestUnseenSince(chosen->area, INT_MIN + 1, lookout), middle(corner));
    }
    EXPECT_NE(chosen->lastSeen, INT_MIN);
    EXPECT_EQ(baseState.searchGrid.nearestUnseenSince(chosen->area, INT_MIN + 1, lookout), BWAPI::Positions::Unknown);

    // Seen bare early on, the square is wanted again once the rest was seen since.
    const int now = BWAPI::Broodwar->getFrameCount();
    for (auto& cell : cells)
        if (&cell != &*chosen)
            cell.lastSeen = now + 1;
    EXPECT_EQ(baseState.searchGrid.nearestUnseenSince(chosen->area, now + 1, lookout), centre);
}
}
