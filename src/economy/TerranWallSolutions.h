#pragma once

#include <BWAPI.h>

namespace Terrain
{
class Base;
}

// A Terran wall at the main ramp: a Barracks with Supply Depots or a Factory that closes the
// chokepoint, so that lifting the Barracks opens it.
struct MainWallSolution
{
    const Terrain::Base* base = nullptr;
    BWAPI::TilePosition barracks = BWAPI::TilePositions::None;
    BWAPI::TilePosition depot = BWAPI::TilePositions::None;
    BWAPI::TilePosition secondDepot = BWAPI::TilePositions::None;
    BWAPI::TilePosition factory = BWAPI::TilePositions::None;
    BWAPI::Position insidePosition = BWAPI::Positions::None; // just inside the widest opening
    bool addonFree = false; // no Factory, or its Machine Shop has room
};

// A Terran wall at the natural's entrance: a Barracks with one or two Supply Depots, and
// optionally a Bunker behind.
struct NaturalWallSolution
{
    const Terrain::Base* base = nullptr;
    BWAPI::TilePosition barracks = BWAPI::TilePositions::None;
    BWAPI::TilePosition depot = BWAPI::TilePositions::None;
    BWAPI::TilePosition secondDepot = BWAPI::TilePositions::None;
    BWAPI::TilePosition bunker = BWAPI::TilePositions::None;
    BWAPI::Position insidePosition = BWAPI::Positions::None;
    int gapUnits = 0; // Marines needed to plug the gaps left
    int area = 0;     // tiles of the bounding box of the Barracks and the depots
};
