/*
 * Sets up the cell tests that a path search calls per cell: constructors bind grids and map size
 * up front, leaving only lookups and comparisons for each call.
 */
#include "map/PathCellTests.h"

#include <BWAPI.h>

#include "map/ConnectivityGrid.h"
#include "map/WalkabilityGrid.h"

namespace
{
WalkabilityGrid& walkabilityGrid = WalkabilityGrid::instance();
ConnectivityGrid& connectivityGrid = ConnectivityGrid::instance();
} // namespace

TerrainCellTest::TerrainCellTest() : terrain(walkabilityGrid.terrainLayer) {}

// Holds a reference, so the grid must outlive the reader; the size is right only for the map
// loaded now.
ThreatComponentReader::ThreatComponentReader(const ThreatGrid::ThreatComponentGrid& grid)
    : grid(grid), mapWidth(BWAPI::Broodwar->mapWidth()), mapHeight(BWAPI::Broodwar->mapHeight())
{
}

ThreatComponentCellTest::ThreatComponentCellTest(const ThreatGrid::ThreatComponentGrid& grid, int component)
    : components(grid), component(component)
{
}

ComponentCellTest::ComponentCellTest(int component)
    : component(component), mapWidth(BWAPI::Broodwar->mapWidth()), mapHeight(BWAPI::Broodwar->mapHeight())
{
}

bool ComponentCellTest::operator()(int x, int y) const
{
    // On a 128-wide map, x = 128 passes for component 0 and fails for component 3, without a grid
    // lookup.
    if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight)
        return component == 0;
    return connectivityGrid.components.at(x, y) == component;
}

WalkableStartCellTest::WalkableStartCellTest(int startX, int startY) : startX(startX), startY(startY) {}
