#pragma once

#include <BWAPI.h>

namespace Terrain
{
class Base;
}

// A Terran wall that closes the main's chokepoint: a Barracks with Supply Depots or a Factory.
struct MainWallSolution
{
    const Terrain::Base* base = nullptr;
    BWAPI::TilePosition barracks = BWAPI::TilePositions::None;
    BWAPI::TilePosition depot = BWAPI::TilePositions::None;
    BWAPI::TilePosition secondDepot = BWAPI::TilePositions::None;
    BWAPI::TilePosition factory = BWAPI::TilePositions::None;
    BWAPI::Position insidePosition = BWAPI::Positions::None; // where units gather behind the wall
    bool addonFree = false; // the strategies must not lift the wall Factory
};
