#pragma once

#include <BWAPI.h>

namespace Terrain
{
class Base;
}

// A Terran wall at the natural: a Barracks, one or two Supply Depots and a place for a Bunker.
struct NaturalWallSolution
{
    const Terrain::Base* base = nullptr;
    BWAPI::TilePosition barracks = BWAPI::TilePositions::None;
    BWAPI::TilePosition depot = BWAPI::TilePositions::None;
    BWAPI::TilePosition secondDepot = BWAPI::TilePositions::None;
    BWAPI::TilePosition bunker = BWAPI::TilePositions::None;
    BWAPI::Position insidePosition = BWAPI::Positions::None; // where units gather behind the wall
    int gapUnits = 0; // units needed to plug the gaps; 0 for a closed wall
    int area = 0;     // tiles of the wall's bounding box
};
