#include "map/JumpPointSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace
{

// A test grid of rows of '.' (free) and '#' (blocked); everything beyond the rows is blocked.
struct PictureCellTest
{
    std::vector<std::string> rows;

    bool operator()(int x, int y) const
    {
        return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 && x < static_cast<int>(rows[y].size()) &&
               rows[y][x] == '.';
    }
};

// Plain breadth-first search with the same moves: eight directions, a diagonal only beside a free
// orthogonal cell.
bool breadthFirstFinds(const PictureCellTest& test, PathCell start, PathCell goal)
{
    if (!test(start.x, start.y) || !test(goal.x, goal.y))
        return false;
    const int size = static_cast<int>(test.rows.size());
    std::vector<char> seen(size * size, 0);
    std::queue<PathCell> queue;
    queue.push(start);
    seen[start.y * size + start.x] = 1;
    while (!queue.empty())
    {
        const PathCell cell = queue.front();
        queue.pop();
        if (cell == goal)
            return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const PathCell next{cell.x + dx, cell.y + dy};
                if ((dx == 0 && dy == 0) || !test(next.x, next.y) || seen[next.y * size + next.x])
                    continue;
                if (dx != 0 && dy != 0 && !test(cell.x + dx, cell.y) && !test(cell.x, cell.y + dy))
                    continue;
                seen[next.y * size + next.x] = 1;
                queue.push(next);
            }
    }
    return false;
}

// Every step goes to one of the eight neighbours, onto a passing cell, without squeezing
// diagonally between two blocked cells; the path ends on the goal.
template <class Test>
void expectWalkablePath(const Test& test, PathCell start, PathCell goal, const std::vector<PathCell>& path)
{
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), goal);
    PathCell previous = start;
    for (const PathCell& cell : path)
    {
        const int dx = cell.x - previous.x, dy = cell.y - previous.y;
        ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx != 0 || dy != 0))
            << "jump from " << previous.x << "," << previous.y << " to " << cell.x << "," << cell.y;
        ASSERT_TRUE(test(cell.x, cell.y)) << cell.x << "," << cell.y;
        if (dx != 0 && dy != 0)
        {
            ASSERT_TRUE(test(previous.x + dx, previous.y) || test(previous.x, previous.y + dy))
                << "squeezed at " << cell.x << "," << cell.y;
        }
        previous = cell;
    }
}

PictureCellTest randomGrid(std::mt19937& random, int size, int blockedPercent)
{
    std::uniform_int_distribution<int> percent(0, 99);
    PictureCellTest test;
    for (int y = 0; y < size; ++y)
    {
        std::string row;
        for (int x = 0; x < size; ++x)
            row += percent(random) < blockedPercent ? '#' : '.';
        test.rows.push_back(row);
    }
    return test;
}

TEST(JumpPointSearch, AgreesWithBreadthFirstSearchOnRandomGrids)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> coordinate(0, 31);
    int found = 0, notFound = 0;
    for (int grid = 0; grid < 300; ++grid)
    {
        const PictureCellTest test = randomGrid(random, 32, 15 + grid % 30);
        for (int query = 0; query < 10; ++query)
        {
            const PathCell start{coordinate(random), coordinate(random)};
            const PathCell goal{coordinate(random), coordinate(random)};
            std::vector<PathCell> path;
            JumpPointSearch search(test);
            const bool result = search.findPath(path, start.x, start.y, goal.x, goal.y);
            ASSERT_EQ(result, breadthFirstFinds(test, start, goal))
                << "grid " << grid << " from " << start.x << "," << start.y << " to " << goal.x << "," << goal.y;
            if (result && !(start == goal))
            {
                expectWalkablePath(test, start, goal, path);
                ++found;
            }
            else
            {
                EXPECT_TRUE(path.empty());
                notFound += result ? 0 : 1;
            }
        }
    }
    // The densities cover both answers plentifully.
    EXPECT_GT(found, 500);
    EXPECT_GT(notFound, 500);
}

// A search kept for many queries, its nodes forgotten in between, finds what a fresh search finds,
// on a grid wide enough that the paths cross several pages of its node index.
TEST(JumpPointSearch, KeptSearchFindsTheSamePathsAsFreshOnes)
{
    std::mt19937 random(20261216);
    const PictureCellTest test = randomGrid(random, 120, 20);
    std::uniform_int_distribution<int> coordinate(0, 119);
    JumpPointSearch kept(test);
    for (int query = 0; query < 200; ++query)
    {
        const PathCell start{coordinate(random), coordinate(random)};
        const PathCell goal{coordinate(random), coordinate(random)};
        std::vector<PathCell> keptPath, freshPath;
        kept.forgetNodes();
        const bool keptFound = kept.findPath(keptPath, start.x, start.y, goal.x, goal.y);
        JumpPointSearch fresh(test);
        ASSERT_EQ(keptFound, fresh.findPath(freshPath, start.x, start.y, goal.x, goal.y)) << "query " << query;
        ASSERT_EQ(keptPath, freshPath) << "query " << query;
    }
}

TEST(JumpPointSearch, SameCellIsAnEmptyPathOnlyWhenItPasses)
{
    const PictureCellTest test{{".#"}};
    std::vector<PathCell> path;
    EXPECT_TRUE(JumpPointSearch(test).findPath(path, 0, 0, 0, 0));
    EXPECT_FALSE(JumpPointSearch(test).findPath(path, 1, 0, 1, 0));
    EXPECT_TRUE(path.empty());
}

TEST(JumpPointSearch, DiagonalThenStraightIsTakenWithoutSearching)
{
    const PictureCellTest test{{
        ".....",
        ".....",
        ".....",
    }};
    JumpPointSearch search(test);
    EXPECT_EQ(search.startSearch({0, 0}, {4, 2}), search.kFound);

    std::vector<PathCell> path{{9, 9}};
    ASSERT_TRUE(JumpPointSearch(test).findPath(path, 0, 0, 4, 2));
    const std::vector<PathCell> expected{{9, 9}, {1, 1}, {2, 2}, {3, 2}, {4, 2}};
    EXPECT_EQ(path, expected); // appended after what the caller had
}

TEST(JumpPointSearch, NeverSqueezesBetweenTwoBlockedCells)
{
    const PictureCellTest test{{
        ".#",
        "#.",
    }};
    std::vector<PathCell> path;
    EXPECT_FALSE(JumpPointSearch(test).findPath(path, 0, 0, 1, 1));
    EXPECT_TRUE(path.empty());
}

TEST(JumpPointSearch, FindsWayAroundAWall)
{
    const PictureCellTest test{{
        "......",
        ".####.",
        ".#..#.",
        ".#.##.",
        "......",
    }};
    std::vector<PathCell> path;
    ASSERT_TRUE(JumpPointSearch(test).findPath(path, 2, 2, 0, 0));
    expectWalkablePath(test, {2, 2}, {0, 0}, path);
}

// A cell test that passes everywhere, also at negative coordinates: the search must still stay
// on its 256 x 256 grid and finish.
struct EverywhereCellTest
{
    bool operator()(int, int) const { return true; }
};

// Passes everywhere except on one column, so the shortcut fails and jumps run to the grid's edge.
struct WallCellTest
{
    bool operator()(int x, int y) const { return x != 5 || y == 255; }
};

TEST(JumpPointSearch, JumpsNeverRunOffTheGrid)
{
    std::vector<PathCell> path;
    EXPECT_FALSE(JumpPointSearch(EverywhereCellTest{}).findPath(path, 0, 0, -3, 4));
    EXPECT_FALSE(JumpPointSearch(EverywhereCellTest{}).findPath(path, 0, 0, 256, 4));

    const WallCellTest wall;
    ASSERT_TRUE(JumpPointSearch(wall).findPath(path, 0, 0, 9, 0));
    for (const PathCell& cell : path)
        ASSERT_TRUE(cell.x >= 0 && cell.y >= 0 && cell.x < 256 && cell.y < 256);
    EXPECT_EQ(path.back(), (PathCell{9, 0}));
}

} // namespace
