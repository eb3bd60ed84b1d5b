/*
 * Checks the terrain of duel-ridge.qmap with two breadth-first floods. One runs over tiles and
 * counts the ways off a main's high ground; the other runs over walk cells, four to a tile side,
 * and gives the distances for the island and mineral wall checks. Each test reads the map anew, so
 * the tests share no state.
 */
#include "host/MapReader.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using BWAPI::TilePosition;

host::MapData duelRidge()
{
    return host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap");
}

// Walking distances in walk cells from one cell, around unwalkable cells and, when asked, around
// the map's neutral units. Unreached cells are -1.
host::Grid<int> walkingDistances(const host::MapData& map, TilePosition from, bool neutralsBlock)
{
    // A copy, so that blocking the neutrals leaves the caller's map as it was.
    host::Grid<std::uint8_t> open = map.walkable;
    if (neutralsBlock)
        for (const host::NeutralPlacement& neutral : map.neutrals)
            for (int y = neutral.tile.y * 4; y < (neutral.tile.y + neutral.type.tileHeight()) * 4; ++y)
                for (int x = neutral.tile.x * 4; x < (neutral.tile.x + neutral.type.tileWidth()) * 4; ++x)
                    open.set(x, y, 0);
    host::Grid<int> distance(open.width(), open.height(), -1, -1);
    // The flood starts one cell in from the tile's corner: tile (8, 34) starts at cell (33, 137).
    std::deque<std::pair<int, int>> queue = {{from.x * 4 + 1, from.y * 4 + 1}};
    distance.set(queue.front().first, queue.front().second, 0);
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int nx = x + step[0], ny = y + step[1];
            // Cells off the grid read as unwalkable, so the edges need no bounds check. A distance
            // of 0 or more marks a cell as already queued, and in a breadth-first flood the first
            // visit is the shortest.
            if (open.at(nx, ny) && distance.at(nx, ny) < 0) {
                distance.set(nx, ny, distance.at(x, y) + 1);
                queue.push_back({nx, ny});
            }
        }
    }
    return distance;
}

int distanceTo(const host::Grid<int>& distance, TilePosition tile)
{
    // Uses the same offset as the flood's start, so a tile is at distance 0 from itself.
    return distance.at(tile.x * 4 + 1, tile.y * 4 + 1);
}

bool tileWalkable(const host::MapData& map, int x, int y)
{
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx)
            if (!map.walkable.at(x * 4 + cx, y * 4 + cy))
                return false;
    return true;
}

TEST(MapFeatures, EachMainIsHighGroundLeftByOneRampTwoTilesWide)
{
    host::MapData map = duelRidge();
    for (TilePosition start : map.startLocations) {
        SCOPED_TRACE(std::to_string(start.x) + "," + std::to_string(start.y));
        EXPECT_EQ(map.groundHeight.at(start.x, start.y), 2);
        // Flood the main's high ground, then count the walkable lower tiles that border it.
        host::Grid<std::uint8_t> main(map.width, map.height, 0);
        std::deque<TilePosition> queue = {start};
        main.set(start.x, start.y, 1);
        int exits = 0;
        while (!queue.empty()) {
            TilePosition tile = queue.front();
            queue.pop_front();
            for (TilePosition step : {TilePosition(1, 0), TilePosition(-1, 0), TilePosition(0, 1), TilePosition(0, -1)}) {
                TilePosition next = tile + step;
                if (!main.contains(next.x, next.y) || main.at(next.x, next.y) || !tileWalkable(map, next.x, next.y))
                    continue;
                // Marked before the height is tested, so a lower tile that borders two high ones
                // counts as one exit.
                main.set(next.x, next.y, 1);
                // Lower tiles are counted but not queued, which keeps the flood from running down
                // the ramp.
                if (map.groundHeight.at(next.x, next.y) == 2)
                    queue.push_back(next);
                else
                    ++exits;
            }
        }
        EXPECT_EQ(exits, 2) << "one ramp, two tiles wide";
    }
}

TEST(MapFeatures, TheIslandCannotBeReachedOnFoot)
{
    host::MapData map = duelRidge();
    host::Grid<int> distance = walkingDistances(map, map.startLocations[0], false);
    EXPECT_GT(distanceTo(distance, map.startLocations[1]), 0) << "the two mains are joined";
    EXPECT_EQ(distanceTo(distance, TilePosition(64, 64)), -1) << "the island in the lake";
}

TEST(MapFeatures, AMineralWallClosesTheBackPassageFromNaturalToThird)
{
    host::MapData map = duelRidge();
    const TilePosition natural(8, 34), third(48, 10);
    int open = distanceTo(walkingDistances(map, natural, false), third);
    int walled = distanceTo(walkingDistances(map, natural, true), third);
    // An unreached third would give -1, and the last check would then pass for a walled distance
    // of only 100.
    ASSERT_GT(open, 0);
    ASSERT_GT(walled, 0) << "the third is still reachable the long way";
    // The detour has to cost more than 100 walk cells, which is 25 tiles.
    EXPECT_GT(walled, open + 100) << "open " << open << ", walled " << walled;
}

}
