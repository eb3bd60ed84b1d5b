#pragma once
#include "host/Grid.h"

#include <BWAPI.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A neutral unit the map places at game start: resources, static buildings, critters.
struct NeutralPlacement
{
    BWAPI::UnitType type;
    BWAPI::TilePosition tile; // top-left build tile
    int resources = 0;
};

// A unit a scenario map gives a player at game start, completed, in place of the usual start.
struct UnitPlacement
{
    int player = 0; // index of the player's start location in the map's order
    BWAPI::UnitType type;
    BWAPI::TilePosition tile; // a building's top-left tile, or the tile a unit stands in the middle of
};

// What a scenario map gives a player besides its units: a researched tech, an upgrade level, its bank.
struct TechPlacement
{
    int player = 0;
    BWAPI::TechType tech;
};

struct UpgradePlacement
{
    int player = 0;
    BWAPI::UpgradeType upgrade;
    int level = 0;
};

struct ResourcePlacement
{
    int player = 0;
    int minerals = 0;
    int gas = 0;
};

// The static terrain of one map, as read from a map file or built in code.
struct MapData
{
    std::string fileName; // what Game::mapFileName answers
    std::string hash;     // SHA-1 of the map file, 40 hex digits
    int width = 0;        // build tiles
    int height = 0;
    Grid<std::uint8_t> walkable;     // per walk cell (8 pixels), 1 walkable
    Grid<std::uint8_t> buildable;    // per build tile, terrain only
    Grid<std::uint8_t> groundHeight; // per build tile, 0-5 (odd: doodad)
    std::vector<BWAPI::TilePosition> startLocations; // town-hall top-left tiles, in order
    std::vector<NeutralPlacement> neutrals;
    std::vector<UnitPlacement> units; // scenario starts; empty for an ordinary map
    std::vector<TechPlacement> techs;
    std::vector<UpgradePlacement> upgrades;
    std::vector<ResourcePlacement> resources;

    // All-walkable, all-buildable flat ground of the given size in build tiles.
    static MapData flat(int width, int height);
};

}
