#pragma once

#include "economy/PlacementGrid.h"
#include "map/terrain/PathLengths.h"

#include <BWAPI.h>

#include <vector>

namespace Terrain
{
class Area;
class Base;
}

// The footprint (with the add-on slot) is on buildable ground with the right creep and free in both grids.
bool isFootprintFree(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid, BWAPI::UnitType type,
                     int x, int y);
// A walkable ring stays around the building at (x, y) and every blocked structure it would touch.
bool leavesWalkableRing(const PlacementGrid& blockedGrid, BWAPI::UnitType type, int x, int y);
// Whether a building fits at a tile: buildable ground with the right creep, free in both grids
// (with the add-on slot), and, with `checkRing`, a walkable ring around the building and every
// blocked structure it would touch, so that no passage is closed and no pocket sealed.
bool canBuildAt(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid, BWAPI::UnitType type,
                bool checkRing, int x, int y);
inline bool canBuildAt(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid, BWAPI::UnitType type,
                       bool checkRing, BWAPI::TilePosition tile)
{
    return canBuildAt(blockedGrid, resourceGrid, type, checkRing, tile.x, tile.y);
}

// The footprint's on-map tiles are free in the grid and, with a margin, a band of that many tiles
// around it lies on the map and is walkable this frame.
bool canPlaceWithMargin(BWAPI::UnitType type, const PlacementGrid& grid, int margin, int x, int y);

// Running sums of the tiles a test holds for over the map: how many lie in any box, read at once.
class TileCounts
{
public:
    template <class Holds>
    TileCounts(int width, int height, Holds holds)
        : stride(width + 1), sums(static_cast<std::size_t>(stride) * (height + 1))
    {
        for (int y = 0; y < height; ++y)
        {
            int inRow = 0;
            for (int x = 0; x < width; ++x)
            {
                inRow += holds(x, y) ? 1 : 0;
                const int corner = (y + 1) * stride + x + 1;
                sums[corner] = sums[corner - stride] + inRow;
            }
        }
    }

    // The box from (x1, y1) to (x2, y2), corners included, must lie on the map.
    int in(int x1, int y1, int x2, int y2) const
    {
        return sums[(y2 + 1) * stride + x2 + 1] - sums[y1 * stride + x2 + 1] - sums[(y2 + 1) * stride + x1] +
               sums[y1 * stride + x1];
    }

private:
    int stride;
    // (width + 1) x (height + 1): the count over the tiles above and left of each corner.
    std::vector<int> sums;
};

// canPlaceWithMargin's answer for a search that asks it of every tile: counts of the grid's set
// tiles and of the tiles not walkable this frame read footprint and band at once.
class FitSums
{
public:
    explicit FitSums(const PlacementGrid& grid);
    bool canPlaceWithMargin(BWAPI::UnitType type, int margin, int x, int y) const;

private:
    int width;
    int height;
    TileCounts blocked;
    TileCounts unwalkable;
};

// Own Pylons in any state, then the Pylon sites workers are about to build on.
std::vector<BWAPI::TilePosition> ownPylonTiles();
std::vector<BWAPI::TilePosition> completedPylonTiles();
// The tile belongs to the area (or one of its walk cells does), or to a controlled area.
bool isInAreaOrControlled(const Terrain::Area* area, int x, int y);
// The longest ground distance from a position to one of the bases (the possible enemy starts, say);
// -1 when none can be measured. Bases are measured only until one is at least `enough` away.
class LongestGroundDistance
{
public:
    explicit LongestGroundDistance(const std::vector<const Terrain::Base*>& bases);
    int from(BWAPI::Position position, int enough) const;
    // No length `from` gives is shorter, bar -1; read off the position alone, far cheaper. 0 for
    // more than two bases: the straight floors then lie far below the lengths near the map's centre,
    // where the longest length is shortest, and would spare little.
    int floor(BWAPI::Position position) const;

private:
    // groundDistance to each base, its lengths read off the chokepoint graph; a base off the map or
    // without an area cannot be measured.
    struct ToBase
    {
        bool measurable;
        Terrain::PathLengths lengths;
    };
    std::vector<ToBase> toBases;
    // By area id: every base measured can be reached from the area, so that the longest floor
    // bounds the longest length; elsewhere only the shortest floor does.
    std::vector<char> reachesAll;
    int measured = 0;
};
