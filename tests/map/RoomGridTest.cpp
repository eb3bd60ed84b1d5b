#include "map/RoomGrid.h"

#include "map/terrain/Map.h"
#include "support/MapBuilder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace
{
int altitude(int x, int y) { return Terrain::Map::Instance().GetMiniTile(BWAPI::WalkPosition(x, y)).Altitude(); }

// Solid rock crossed by one corridor four tiles high (walk rows 40 to 55) from edge to edge.
class RoomGridTest : public testing::Test
{
protected:
    support::TestGame game{support::MapBuilder(32, 32)
                               .fill(0, 0, 31, 31, support::Terrain::Wall)
                               .carve(0, 10, 31, 13)
                               .start({2, 11})
                               .start({26, 11})
                               .build("corridor.qmap"),
                           {BWAPI::Races::Protoss, BWAPI::Races::Zerg, false}};
    RoomGrid& grid = RoomGrid::instance();

    RoomGridTest()
    {
        Terrain::Map::Instance().Initialize(BWAPI::BroodwarPtr);
        grid.initialize();
    }
};

// Across the corridor the altitude rises to a peak p and falls: the column pass gives every cell
// 2p. Along it the altitude stays level, so the row pass gives each cell twice its own altitude,
// and the smaller estimate stands: 2p on the middle rows, less towards the walls.
TEST_F(RoomGridTest, CellsTakeTheSmallerOfTheEstimatesAcrossAndAlongTheCorridor)
{
    for (const int x : {20, 60, 100})
    {
        int peak = 0;
        for (int y = 40; y <= 55; ++y)
            peak = std::max(peak, altitude(x, y));
        ASSERT_GT(peak, 0);
        for (int y = 40; y <= 55; ++y)
        {
            EXPECT_EQ(grid.rooms.at(x, y), std::min(2 * peak, 2 * altitude(x, y))) << x << "," << y;
            if (altitude(x, y) == peak)
            {
                EXPECT_EQ(grid.rooms.at(x, y), 2 * peak);
            }
        }
    }
}

TEST_F(RoomGridTest, RockBeforeTheFirstWalkableCellKeepsNoEstimate)
{
    EXPECT_EQ(grid.rooms.at(50, 0), INT_MAX);
    EXPECT_EQ(grid.rooms.at(50, 39), INT_MAX);
    EXPECT_EQ(grid.rooms.at(200, 50), 0) << "off the map";
}
} // namespace
