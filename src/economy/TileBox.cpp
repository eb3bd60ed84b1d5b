/*
 * Arithmetic on boxes of build tiles with inclusive corners: taking an area's bounds, merging two
 * boxes and pulling corners back onto the map.
 */
#include "economy/TileBox.h"

#include "map/terrain/Area.h"

#include <BWAPI.h>

#include <algorithm>

TileBox TileBox::ofArea(const Terrain::Area* area)
{
    return {area->TopLeft().x, area->TopLeft().y, area->BottomRight().x, area->BottomRight().y};
}

TileBox TileBox::joined(const TileBox& other) const
{
    // An empty box still has corners that would stretch the result: {0, 0, -1, -1} joined with {5,
    // 5, 6, 6} would become {0, 0, 6, 6}.
    if (empty())
        return other;
    if (other.empty())
        return *this;
    return {std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2), std::max(y2, other.y2)};
}

TileBox TileBox::clampedToMap() const
{
    BWAPI::TilePosition low(x1, y1), high(x2, y2);
    low.makeValid();
    high.makeValid();
    return {low.x, low.y, high.x, high.y};
}
