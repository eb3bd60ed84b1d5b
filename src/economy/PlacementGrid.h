#pragma once

#include "economy/TileBox.h"
#include "map/Grid.h"

#include <BWAPI.h>

#include <memory>
#include <set>

namespace Terrain
{
class Area;
}

// One byte per build tile, 1 where a new building may not cover the tile. Every placement query
// builds its grids afresh from the markers below; a marker only sets tiles, and skips tiles off
// the map.
using PlacementGrid = TileGrid<unsigned char>;

// A cleared placement grid lent to one query and given back when it ends. Queries that ran often
// late in a game spent more on the page faults of their fresh 64 KB grids than on their searches.
class ScratchGrid
{
public:
    ScratchGrid();
    ~ScratchGrid();
    ScratchGrid(const ScratchGrid&) = delete;
    ScratchGrid& operator=(const ScratchGrid&) = delete;

    operator PlacementGrid&() { return *grid; }
    operator const PlacementGrid&() const { return *grid; }
    PlacementGrid* operator->() { return grid.get(); }
    const PlacementGrid* operator->() const { return grid.get(); }

    // The most grids one query holds at once: a Pylon search's blocked, resource, crowded and
    // visited tiles.
    static constexpr std::size_t kGridsAtOnce = 4;
    // Fills the spares up to kGridsAtOnce. Called as the library loads, so that no game's frame
    // pays the first touch of their memory.
    static void readySpares();

private:
    std::unique_ptr<PlacementGrid> grid;
};

bool isTileOnMap(int x, int y);
// The whole footprint of the type at (x, y) lies on the map.
bool isFootprintOnMap(BWAPI::UnitType type, int x, int y);
// Terran buildings that keep room for an add-on to their right.
bool hasAddonSlot(BWAPI::UnitType type);

// Sets the tiles of the rectangle (corners inclusive) that lie on the map.
void markRectangle(PlacementGrid& grid, int left, int top, int right, int bottom, unsigned char value = 1);
// The footprint, with the add-on slot for the types that have one.
void markFootprint(PlacementGrid& grid, BWAPI::UnitType type, int x, int y);
// The footprint grown by `margin` tiles on every side (no add-on slot).
void markFootprintWithMargin(PlacementGrid& grid, BWAPI::UnitType type, int margin, int x, int y);
// The footprint back to 0: undoes markFootprint of a building whose tiles were free before.
void clearFootprint(PlacementGrid& grid, BWAPI::UnitType type, int x, int y);
// Own buildings (and their landing sites), the creep edge of own Zerg depots, neutral buildings and
// the sites workers are about to build on.
void markOccupiedTiles(PlacementGrid& grid);
// A town-hall footprint at every base location.
void markBaseDepots(PlacementGrid& grid);
// Refineries, minerals and geysers with room around them: 3 tiles for a depot, else 2.
void markResourceMargins(PlacementGrid& grid, bool forDepot);
// Refineries and geysers as they stand, minerals with 2 tiles around them.
void markMineralMargins(PlacementGrid& grid);
void markResources(PlacementGrid& grid);
void markStoredTiles(PlacementGrid& grid);
void markCannonTiles(PlacementGrid& grid);
void markTurretTiles(PlacementGrid& grid);
void markGroundThreat(PlacementGrid& grid);
// Where neutral Zerg buildings will spread creep.
void markNeutralCreep(PlacementGrid& grid);
// The tiles of the areas with a one-tile rim, clamped to the map; empty for no areas.
TileBox areasBox(const std::set<const Terrain::Area*>& areas);
// Unbuildable tiles and tiles belonging to no area of the set.
void markOutsideAreas(PlacementGrid& grid, const std::set<const Terrain::Area*>& areas);
// On maps with two start locations, a band 21 tiles wide along the ground route between them.
void markStartToStartPath(PlacementGrid& grid);
