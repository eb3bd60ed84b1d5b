/*
 * Checks ground routes on small maps drawn as text. pathsFor turns the drawing into a walkability
 * test, path returns the corner points of a route, and passesTile retraces those corners to see
 * which tiles the route touches. Blocking and unblocking tiles must change the answers even for a
 * route that was already asked for.
 */
#include "host/rules/GroundPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::GroundPaths;

// A map drawn in tiles: '#' is a wall, '.' open ground.
GroundPaths pathsFor(const std::vector<std::string>& rows)
{
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    // Four walk steps make one tile side, so walkX 20 to 23 all read column 5.
    return GroundPaths(width, height, [&](int walkX, int walkY) { return rows[walkY / 4][walkX / 4] == '.'; });
}

const std::vector<std::string> kWallWithGap = {
    "..........",
    "..........",
    "#####.####",
    "..........",
    "..........",
};

bool passesTile(const std::vector<GroundPaths::Point>& points, GroundPaths::Point from, int tileX, int tileY)
{
    // Walk the straight legs in small steps and report whether any step lands in the tile.
    GroundPaths::Point last = from;
    for (const auto& point : points) {
        // Both ends of the leg are sampled. On a map 320 pixels wide a step is at most 5 pixels
        // along either axis, small against a 32-pixel tile.
        for (int i = 0; i <= 64; ++i) {
            const int x = last.x + (point.x - last.x) * i / 64;
            const int y = last.y + (point.y - last.y) * i / 64;
            if (x / 32 == tileX && y / 32 == tileY)
                return true;
        }
        last = point;
    }
    return false;
}

TEST(GroundPaths, WalksThroughTheGapInAWall)
{
    auto paths = pathsFor(kWallWithGap);
    const GroundPaths::Point from{16, 16};
    const GroundPaths::Point to{16, 4 * 32 + 16};
    const auto points = paths.path(from, to);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), to);
    EXPECT_TRUE(passesTile(points, from, 5, 2));
    for (int x = 0; x < 10; ++x) {
        if (x != 5) {
            EXPECT_FALSE(passesTile(points, from, x, 2)) << "crossed the wall at tile " << x;
        }
    }
}

TEST(GroundPaths, OpenGroundIsOneStraightLeg)
{
    auto paths = pathsFor(kWallWithGap);
    const auto points = paths.path({10, 10}, {300, 40});
    // The start is not among the returned points, so one straight leg is a single point.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], (GroundPaths::Point{300, 40}));
}

TEST(GroundPaths, BuildingInTheGapStopsUnitsOnTheNearSide)
{
    auto paths = pathsFor(kWallWithGap);
    const GroundPaths::Point from{16, 16};
    const GroundPaths::Point to{16, 4 * 32 + 16};
    ASSERT_EQ(paths.path(from, to).back(), to); // fills the cache before the building rises
    paths.block(5, 2, 1, 1);
    const auto blocked = paths.path(from, to);
    ASSERT_FALSE(blocked.empty());
    // A goal that cannot be reached still gives a path; it has to end in tile row 0 or 1, above
    // the wall.
    EXPECT_LT(blocked.back().y / 32, 2);

    paths.unblock(5, 2, 1, 1);
    EXPECT_EQ(paths.path(from, to).back(), to);
}

TEST(GroundPaths, HalfWalkableTilesCountAsOpen)
{
    // Only the left half of tile (1, 0) is walkable: ramps and cliff edges look like this.
    GroundPaths paths(3, 1, [](int walkX, int) { return walkX < 4 || walkX == 4 || walkX == 5 || walkX >= 8; });
    EXPECT_TRUE(paths.isOpen(1, 0));
    // Tile (1, 0) spans walkX 4 to 7; with none of them walkable it is closed.
    GroundPaths closed(3, 1, [](int walkX, int) { return walkX < 4 || walkX >= 8; });
    EXPECT_FALSE(closed.isOpen(1, 0));
}

}
