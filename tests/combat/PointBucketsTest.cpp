#include "combat/PointBuckets.h"

#include <gtest/gtest.h>

#include <vector>

using BWAPI::Position;

// Every point within the square is found once, in the order added, wherever the point or the
// square lies: inside the map, across its edges, or far off it (loaded units, placeholders).
TEST(PointBuckets, FindEveryPointInTheSquareInOrderEvenOffTheMap)
{
    const std::vector<Position> points = {
        {100, 100}, {300, 100}, {256, 256}, {255, 255}, {-40, 500}, {1000, -5},
        {32000, 32032}, {1023, 1023}, {700, 400}, {100, 100}, {512, 0}, {-3000, -3000},
    };
    PointBuckets buckets(1024, 1024, 256);
    for (const Position point : points)
        buckets.add(point);

    const struct
    {
        Position centre;
        int halfSide;
    } squares[] = {
        {{100, 100}, 0},     {{256, 256}, 1},    {{0, 400}, 100},      {{1000, 0}, 10},
        {{1024, 1024}, 200}, {{32000, 32000}, 40}, {{-3000, -3000}, 0}, {{500, 500}, 2000},
        {{600, 300}, 100},   {{512, 256}, 256},
    };
    for (const auto& square : squares)
    {
        std::vector<int> expected;
        for (int i = 0; i < int(points.size()); ++i)
        {
            if (std::abs(points[i].x - square.centre.x) <= square.halfSide &&
                std::abs(points[i].y - square.centre.y) <= square.halfSide)
                expected.push_back(i);
        }
        EXPECT_EQ(buckets.within(square.centre, square.halfSide), expected)
            << "square around (" << square.centre.x << ", " << square.centre.y << ") of half-side " << square.halfSide;
    }
}

// Points added after a search are found by the next one.
TEST(PointBuckets, PointsAddedAfterASearchAreFound)
{
    PointBuckets buckets(512, 512, 128);
    buckets.add(Position(10, 10));
    EXPECT_EQ(buckets.within(Position(0, 0), 20), std::vector<int>{0});
    buckets.add(Position(15, 5));
    EXPECT_EQ(buckets.within(Position(0, 0), 20), (std::vector<int>{0, 1}));
}
