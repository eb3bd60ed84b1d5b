#pragma once

#include <vector>

#include <BWAPI.h>

#include "economy/Gap.h"

namespace Terrain
{
class Base;
}

// A forge fast-expand wall at the natural: Gateway, Forge and Pylon tiles, its cannons, and the
// gaps left along its chain.
struct FfeWallSolution
{
    const Terrain::Base* base = nullptr; // the base whose depot anchors the wall
    BWAPI::TilePosition gateway = BWAPI::TilePositions::None;
    BWAPI::TilePosition forge = BWAPI::TilePositions::None;
    BWAPI::TilePosition pylon = BWAPI::TilePositions::None; // None while a candidate has no Pylon
    std::vector<BWAPI::TilePosition> cannons;
    std::vector<Gap> gaps;
    int gapUnits = 0; // units needed to plug the gaps
    int area = 0;     // tiles of the bounding box of Gateway, Forge and Pylon
    bool pylonInWall = false;
    bool multipleChokepointWall = false;
    bool enemySideSecond = false;
};
