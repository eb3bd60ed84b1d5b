#pragma once

#include <BWAPI.h>

namespace Terrain
{
class Base;
}

// A Terran wall at the main's chokepoint: a Barracks, up to two Supply Depots and a Factory.
struct MainWallSolution
{
    const Terrain::Base* base = nullptr;
    BWAPI::TilePosition barracks = BWAPI::TilePositions::None;
    BWAPI::TilePosition depot = BWAPI::TilePositions::None;
    BWAPI::TilePosition secondDepot = BWAPI::TilePositions::None;
    BWAPI::TilePosition factory = BWAPI::TilePositions::None;
    BWAPI::Position insidePosition = BWAPI::Positions::None; // where units gather behind the wall
    bool addonFree = false; // no Factory, or a Machine Shop fits beside the wall Factory
};
