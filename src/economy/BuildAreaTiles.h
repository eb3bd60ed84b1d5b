#pragma once

#include "economy/PlacementGrid.h"
#include "map/Grid.h"
#include "map/terrain/Defs.h"

namespace Terrain
{
class Area;
}

// The one area each build tile counts as inside of when a building is kept to a single area: the
// tile's own area, or, for a tile split between areas, the area that all its walk cells with an area
// share. Read off the analysed map once, so that a search over many single areas pays one table
// look-up per tile instead of a call into the game and the map.
class BuildAreaTiles
{
public:
    BuildAreaTiles();

    // The marks markOutsideAreas(grid, {area}) makes, in rows first to last only.
    void markOutside(PlacementGrid& grid, const Terrain::Area* area, int firstRow = 0,
                     int lastRow = PlacementGrid::height - 1) const;

private:
    // The holding area's id; 0 where the tile is not buildable or no single area holds it.
    TileGrid<Terrain::areaId_t> owners;
};
