/*
 * Checks and clamps points against the current map, with one template serving pixel, 8-pixel and
 * 32-pixel cells.
 */
#include <BWAPI/Game.h>
#include <BWAPI/Position.h>

#include <algorithm>

namespace BWAPI
{
namespace
{
// The map's extent in cells of the given scale; zero without a game.
template <int Scale>
Point<Scale> mapExtent()
{
    if (!BroodwarPtr) return {0, 0};
    // A map 128 tiles wide gives 4096, 512 or 128 for scale 1, 8 or 32.
    return {BroodwarPtr->mapWidth() * 32 / Scale, BroodwarPtr->mapHeight() * 32 / Scale};
}
}

template <int Scale>
bool Point<Scale>::isValid() const
{
    const Point<Scale> extent = mapExtent<Scale>();
    return x >= 0 && y >= 0 && x < extent.x && y < extent.y;
}

template <int Scale>
Point<Scale>& Point<Scale>::makeValid()
{
    const Point<Scale> extent = mapExtent<Scale>();
    // The inner max keeps the upper bound from reaching -1 without a game, since std::clamp needs
    // low <= high; the point then becomes (0, 0).
    x = std::clamp(x, 0, std::max(0, extent.x - 1));
    y = std::clamp(y, 0, std::max(0, extent.y - 1));
    return *this;
}

// The member bodies live in this source file, so a scale not listed here would fail to link.
template class Point<1>;
template class Point<8>;
template class Point<32>;
}
