/*
 * Compares RegionLabeller with a plain flood fill on 200 random grids of up to 40 by 40 tiles.
 * Both number the same grid and the ids must agree tile by tile, not just the division into
 * regions: a row of free, blocked, free reads 1, 0, 2. One labeller serves all rounds, so anything
 * left over from an earlier, larger grid would show.
 */
#include "map/RegionLabeller.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>

namespace
{
// The numbering by breadth-first fills started from a row-by-row scan, 4-connected.
TileGrid<int> fillNumbering(const std::vector<std::vector<bool>>& free, int width, int height)
{
    TileGrid<int> ids;
    int next = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (!free[y][x] || ids.at(x, y))
                continue;
            std::queue<std::pair<int, int>> queue;
            queue.push({x, y});
            // Numbered when queued, not when taken out, so that a tile with several free
            // neighbours enters the queue once.
            ids.set(x, y, next);
            while (!queue.empty())
            {
                const auto [cx, cy] = queue.front();
                queue.pop();
                const std::pair<int, int> neighbours[] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
                // The bounds come first in the condition because free is indexed without a check
                // of its own.
                for (const auto& [nx, ny] : neighbours)
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && free[ny][nx] && !ids.at(nx, ny))
                    {
                        ids.set(nx, ny, next);
                        queue.push({nx, ny});
                    }
            }
            ++next;
        }
    return ids;
}

TEST(RegionLabeller, NumbersRegionsAsRowByRowFillsDo)
{
    std::mt19937 random(7);
    RegionLabeller labeller;
    for (int round = 0; round < 200; ++round)
    {
        const int width = 1 + static_cast<int>(random() % 40), height = 1 + static_cast<int>(random() % 40);
        const unsigned blockedPercent = 20 + round % 50;
        std::vector<std::vector<bool>> free(height, std::vector<bool>(width));
        for (auto& row : free)
            for (int x = 0; x < width; ++x)
                row[x] = random() % 100 >= blockedPercent;
        TileGrid<int> labelled;
        // Zero is the id of a blocked tile, so -1 tells a tile that was never written from one
        // labelled as blocked.
        labelled.fill(-1);
        labeller.label(labelled, width, height, [&](int x, int y) { return free[y][x]; });
        const TileGrid<int> expected = fillNumbering(free, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(labelled.at(x, y), expected.at(x, y)) << "round " << round << " at " << x << "," << y;
        EXPECT_EQ(labelled.at(width, 0), width < 256 ? -1 : 0) << "tiles off the map are left alone";
    }
}
} // namespace
