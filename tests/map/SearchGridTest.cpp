#include "map/SearchGrid.h"

#include <gtest/gtest.h>

#include <climits>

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
        grid.cells = {{nearTile, 1, c.nearSeen}, {farTile, 1, c.farSeen}, {islandTile, 2, c.islandSeen}};
        const Position expected =
            c.expected == TilePosition(BWAPI::TilePositions::None) ? BWAPI::Positions::Unknown : middle(c.expected);
        EXPECT_EQ(grid.stalest(1, c.now, Position(0, 0)), expected) << c.what;
    }
}
}
