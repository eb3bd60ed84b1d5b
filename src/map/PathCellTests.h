#pragma once

#include "map/ThreatGrid.h"
#include "map/WalkabilityGrid.h"

// The cell tests of the jump point searches. Those that need the map's size read it once, at construction.
// The terrain tests are defined here so that a search inlines them: it asks about every cell it
// jumps over.

// Walkable terrain, ignoring buildings: the ground route between the starting bases. The terrain
// layer holds nothing off the map, so the grid's own bounds are the only test a cell needs.
class TerrainCellTest
{
public:
    TerrainCellTest();
    bool operator()(int x, int y) const
    {
        constexpr auto side = static_cast<unsigned>(TileGrid<unsigned char>::width);
        return static_cast<unsigned>(x) < side && static_cast<unsigned>(y) < side && terrain.at(y * int(side) + x) != 0;
    }

private:
    const TileGrid<unsigned char>& terrain;
};

// The region ids of a component grid, with the map's size read once: cells on the map read the
// same from either kind of grid, so only the cells off it ask the grid.
class ThreatComponentReader
{
public:
    explicit ThreatComponentReader(const ThreatGrid::ThreatComponentGrid& grid);
    int componentAt(int x, int y) const
    {
        if (x >= 0 && y >= 0 && x < mapWidth && y < mapHeight)
            return grid.cells.at(x, y);
        return grid.componentAt(x, y);
    }

private:
    const ThreatGrid::ThreatComponentGrid& grid;
    int mapWidth;
    int mapHeight;
};

// Cells of one threat-free region of a component grid.
class ThreatComponentCellTest
{
public:
    ThreatComponentCellTest(const ThreatGrid::ThreatComponentGrid& grid, int component);
    bool operator()(int x, int y) const { return components.componentAt(x, y) == component; }

private:
    ThreatComponentReader components;
    int component;
};

// Tiles of one ground component; with component 0 the tiles off the map pass too.
class ComponentCellTest
{
public:
    explicit ComponentCellTest(int component);
    bool operator()(int x, int y) const;

private:
    int component;
    int mapWidth;
    int mapHeight;
};

// Walkable terrain, plus the scout's own tile, which may lie on a building or a cliff edge.
class WalkableStartCellTest
{
public:
    WalkableStartCellTest(int startX, int startY);
    bool operator()(int x, int y) const { return (x == startX && y == startY) || terrain(x, y); }

private:
    int startX;
    int startY;
    TerrainCellTest terrain;
};
