#pragma once

#include <BWAPI.h>

namespace Terrain
{
class Base;
}

// A Terran wall at the natural's entrance: a Barracks, one or two Supply Depots, maybe a Bunker.
struct NaturalWallSolution
{
    const Terrain::Base* base = nullptr;
    BWAPI::TilePosition barracks = BWAPI::TilePositions::None;
    BWAPI::TilePosition depot = BWAPI::TilePositions::None;
    BWAPI::TilePosition secondDepot = BWAPI::TilePositions::None;
    BWAPI::TilePosition bunker = BWAPI::TilePositions::None;
    BWAPI::Position insidePosition = BWAPI::Positions::None;
    int gapUnits = 0; // units needed to plug the gaps left open
    int area = 0;
};
