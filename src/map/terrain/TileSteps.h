#pragma once

#include <algorithm>
#include <cstdlib>

namespace Terrain::detail
{
// The costs of a step between tiles in the ground distance searches: both searches of an area's
// tiles count the same way, so either may stand in for the other.
constexpr int kStraightStep = 10000;
constexpr int kDiagonalStep = 14142;

// The cost of the shortest way between two tiles with nothing in between.
inline int OctileCost(int dx, int dy)
{
    dx = std::abs(dx), dy = std::abs(dy);
    return kStraightStep * std::max(dx, dy) + (kDiagonalStep - kStraightStep) * std::min(dx, dy);
}

// A search's cost in pixels, rounded to the nearest.
inline int PixelsOfTileCost(int cost)
{
    return static_cast<int>(cost * 32.0 / 10000.0 + 0.5);
}
}
