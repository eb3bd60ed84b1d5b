#pragma once

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <BWAPI.h>

#include "economy/Gap.h"

namespace Terrain
{
class Base;
}
struct UnitInfo;
struct FfeWallSolution;
struct MainWallSolution;
struct NaturalWallSolution;

using WallSide = std::vector<BWAPI::WalkPosition>;

// Side gaps depend only on the building's type and tile and the side: one search tries the same
// ones many times, so it keeps them.
class SideGapCache
{
public:
    Gap get(BWAPI::UnitType type, BWAPI::TilePosition tile, const WallSide& side);

private:
    std::map<std::tuple<int, int, int, const WallSide*>, Gap> gaps;
};

// The input of one wall search: the base whose depot anchors the wall, the border cells of the
// opening's one or two sides, and the neutral units near the wall.
struct WallProblem
{
    const Terrain::Base* base = nullptr;
    const WallSide* firstSide = nullptr;
    const WallSide* secondSide = nullptr; // none: the wall runs from the depot to the first side
    const std::vector<const UnitInfo*>* neutrals = nullptr;
    SideGapCache* sideGaps = nullptr; // optional
};

// The narrowest gap between a building at a tile and the cells of a side; the all-zero gap when
// the side is empty or every cell overlaps the building.
Gap sideGap(BWAPI::UnitType type, BWAPI::TilePosition tile, const WallSide& side);

// The top-left tile of a neutral unit's footprint, from its last known position.
BWAPI::TilePosition neutralTile(const UnitInfo& neutral);

struct WallEdge
{
    Gap gap;
    int blockers = 0; // units needed to plug the gap
};

struct WallNode
{
    const WallSide* side = nullptr; // none for a unit
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    BWAPI::TilePosition tile = BWAPI::TilePositions::None;
    std::map<int, WallEdge> edges; // by the other node's index
};

// The obstacles of a wall (terrain sides, the depot, neutrals, buildings) joined by the gaps
// between them: the wall holds when a chain of pluggable gaps joins the source to the target.
class WallGraph
{
public:
    std::vector<WallNode> nodes;
    int sourceNode = 0;
    int targetNode = 1;
    std::vector<Gap> path; // from the target end back to the source
    int gapUnits = 0;      // blockers along the path
    bool valid = false;
    BWAPI::UnitType blockerType = BWAPI::UnitTypes::None;
    BWAPI::UnitType stoppedType = BWAPI::UnitTypes::None;

    WallGraph() = default;
    WallGraph(const WallProblem& problem, BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType);

    int addSide(const WallSide& side);
    int addBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile);
    void buildEdges();
    bool findPath();
    // True when no chain of gaps that a Dragoon cannot pass joins the node to the target.
    bool isOpenForDragoon(std::set<int>& visited, int node) const;

    // Each evaluator rebuilds the whole graph for one candidate and sets `valid`.
    void evaluateFfe(const WallProblem& problem, const FfeWallSolution& solution);
    void evaluateMainWall(const WallProblem& problem, const MainWallSolution& solution, BWAPI::UnitType enemyType);
    void evaluateNaturalWall(const WallProblem& problem, const NaturalWallSolution& solution,
                             BWAPI::UnitType enemyType);
    void clear();

private:
    SideGapCache* sideGaps = nullptr;

    void addBuildingIfOnMap(BWAPI::UnitType type, BWAPI::TilePosition tile);
    Gap gapBetween(const WallNode& a, const WallNode& b) const;
};
