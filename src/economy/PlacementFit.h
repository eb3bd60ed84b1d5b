#pragma once

#include "economy/PlacementGrid.h"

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

// Own Pylons in any state, then the Pylon sites workers are about to build on.
std::vector<BWAPI::TilePosition> ownPylonTiles();
std::vector<BWAPI::TilePosition> completedPylonTiles();
// The tile belongs to the area (or one of its walk cells does), or to a controlled area.
bool isInAreaOrControlled(const Terrain::Area* area, int x, int y);
// The longest ground distance to one of the bases (the possible enemy starts, say); -1 when none can
// be measured. Bases are measured only until one is at least `enough` away.
int maxGroundDistanceTo(const std::vector<const Terrain::Base*>& bases, BWAPI::Position position, int enough);
