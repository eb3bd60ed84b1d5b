#pragma once

#include <vector>

#include <BWAPI.h>

#include "economy/BuildingPlacementManager.h"
#include "economy/walls/WallPlacement.h"

// Plans a Terran wall that closes the main's chokepoint to the enemy type, opened by lifting the
// Barracks, and stores it. True when a wall was found.
bool findTerranMainWall(BWAPI::UnitType enemyType, bool keepAddonSpace);
// Plans a Barracks and depot wall at the natural's entrance, optionally with a Bunker behind.
bool findTerranNaturalWall(BWAPI::UnitType enemyType, bool withBunker);

// The steps of the searches, open to tests.
struct TerranWallRequest
{
    const WallProblem& problem;
    BWAPI::UnitType enemyType;
    bool keepAddonSpace = false;
};

const Terrain::ChokePoint* mainWallChokepoint();
std::vector<MainWallSolution> searchMainWall(WallPlacementGrid& grid, const TerranWallRequest& request,
                                             const TileBox& box);
std::vector<MainWallSolution> mainWallCandidates(WallPlacementGrid& grid, const TerranWallRequest& request,
                                                 const TileBox& box, int buildings);
std::vector<MainWallSolution> barracksFactoryCandidates(WallPlacementGrid& grid, const TerranWallRequest& request,
                                                        const TileBox& box);
bool isGoodMainWall(const MainWallSolution& candidate, const TerranWallRequest& request);
bool mainWallBefore(const MainWallSolution& a, const MainWallSolution& b);

struct NaturalWallChokepoint
{
    const Terrain::Base* wallBase = nullptr;
    const Terrain::ChokePoint* chokepoint = nullptr;
};
NaturalWallChokepoint naturalWallChokepoint();
// The candidates the screen lets through, not yet evaluated: their area known, their gap units not.
std::vector<NaturalWallSolution> naturalWallCandidates(WallPlacementGrid& grid, const TerranWallRequest& request,
                                                       const TileBox& box);
bool isGoodNaturalWall(NaturalWallSolution& candidate, const TerranWallRequest& request);
// The tiles of the bounding box of the Barracks and the depots.
int naturalWallArea(const NaturalWallSolution& candidate);
bool naturalWallBefore(const NaturalWallSolution& a, const NaturalWallSolution& b);
void placeWallBunker(NaturalWallSolution& candidate, WallPlacementGrid& grid, const TerranWallRequest& request);

struct WallBuilding
{
    BWAPI::UnitType type;
    BWAPI::TilePosition tile;
};
// Just inside the widest opening between the base's depot and the wall's buildings.
BWAPI::Position wallInsidePosition(const Terrain::Base* base, const std::vector<WallBuilding>& buildings);
