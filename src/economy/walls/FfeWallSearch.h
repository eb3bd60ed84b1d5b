#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <BWAPI.h>

#include "economy/FfeWallSolution.h"
#include "economy/walls/WallPlacement.h"

namespace Terrain
{
class Base;
class ChokePoint;
}

// Plans the forge fast-expand wall at the natural (Gateway, Forge, Pylon and four cannons) and
// stores it with the building placement. True when a wall was found.
bool findFfePositioning();

// The most candidates the search completes, best first. Benchmarks lift it to compare with a
// complete search.
inline std::size_t ffeCompletionCap = 48;

// The steps of the search, open to tests.
struct FfeChokepoints
{
    const Terrain::Base* wallBase = nullptr;
    std::vector<const Terrain::ChokePoint*> ownFacing;
    std::vector<const Terrain::ChokePoint*> enemyFacing;
    const Terrain::ChokePoint* mainRamp = nullptr; // from the main into the wall base, when that is the natural
};
FfeChokepoints ffeChokepoints();

// A wall must leave workers a way from the kept-open chokepoint (when given) to the wall base's depot.
std::optional<FfeWallSolution> searchFfeWall(const WallPlacementGrid& grid, const WallProblem& problem,
                                             const TileBox& box, const Terrain::ChokePoint* keptOpen = nullptr);
// What the way checks of one search share: the ground steps read so far and whether the terrain
// and the neutrals alone leave a way, the same for every candidate.
struct DepotWayChecks
{
    std::optional<GroundPaths> paths;
    std::optional<bool> openWithoutWall;
};
bool keepsWayToDepot(const WallProblem& problem, const FfeWallSolution& solution, const TileBox& box,
                     const Terrain::ChokePoint* keptOpen, DepotWayChecks& checks);
std::vector<FfeWallSolution> generateFfeCandidates(WallPlacementGrid& grid, const WallProblem& problem,
                                                   const TileBox& box);
bool ffeCandidateBefore(const FfeWallSolution& a, const FfeWallSolution& b);
int ffeWallArea(const FfeWallSolution& solution);
void completeFfeSolution(FfeWallSolution& solution, WallPlacementGrid& grid, const WallProblem& problem);
void placeFfeCannons(FfeWallSolution& solution, WallPlacementGrid& grid, const WallProblem& problem);
std::vector<BWAPI::TilePosition> forgeCandidates(const WallPlacementGrid& grid, BWAPI::TilePosition gateway);
// The box holding every tile forgeCandidates may offer beside the Gateway.
TileBox forgeTilesAround(BWAPI::TilePosition gateway);
bool isClearOfNeutrals(const WallProblem& problem, BWAPI::UnitType type, BWAPI::TilePosition tile);
// The border cells between the own-facing and the enemy-facing chokepoint around the wall base;
// empty unless exactly one such pair bounds a side.
WallSide ffeBorderSide(const FfeChokepoints& chokepoints, bool& enemySideSecond);
