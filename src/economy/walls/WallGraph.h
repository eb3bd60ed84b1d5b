#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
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
struct WallGraphCache;

using WallSide = std::vector<BWAPI::WalkPosition>;

// A side's cells by walk row, so that a search for the narrowest gap looks only at the cells that
// can be nearer than the best found so far.
class SideRows
{
public:
    explicit SideRows(const WallSide& side);
    // What sideGap gives for the same box and side: the narrowest gap, the first in side order among
    // equals; with a widest width, the all-zero gap when none is that narrow.
    Gap narrowestGap(const UnitBox& box, int widest = INT_MAX) const;

private:
    struct Cell
    {
        int x;
        int index; // in side order
    };
    int firstRow = 0;
    std::vector<std::vector<Cell>> rows; // each sorted by x, then index
    // Cells counted over the side's bounds: counts[r * (columns + 1) + c] holds those in the first
    // r rows and c columns, so any block's count costs four reads.
    int firstColumn = 0;
    int columns = 0;
    std::vector<int> counts;

    void visitRow(int row, const UnitBox& box, Gap& best, int& bestWidth, int& bestIndex) const;
    // False when no cell lies within `widest` free pixels of the box on both axes: then no gap is
    // that narrow.
    bool hasCellWithin(const UnitBox& box, int widest) const;
};

// Side gaps depend only on the building's type and tile and the side: one search tries the same
// ones many times, so it keeps them.
class SideGapCache
{
public:
    // The narrowest gap no wider than `widest` (the all-zero gap when there is none).
    Gap get(BWAPI::UnitType type, BWAPI::TilePosition tile, const WallSide& side, int widest);

private:
    std::unordered_map<std::uint64_t, Gap> gaps;
    std::vector<std::pair<const WallSide*, SideRows>> sides; // a problem has one or two
};

// The input of one wall search: the base whose depot anchors the wall, the border cells of the
// opening's one or two sides, and the neutral units near the wall.
struct WallProblem
{
    const Terrain::Base* base = nullptr;
    const WallSide* firstSide = nullptr;
    const WallSide* secondSide = nullptr; // none: the wall runs from the depot to the first side
    const std::vector<const UnitInfo*>* neutrals = nullptr;
    WallGraphCache* cache = nullptr; // optional, one per problem: what stays the same between its candidates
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

// A node's edges by the other node's index, in ascending index order. Edges are nearly always
// added in that order, so a sorted vector serves as the map.
class WallEdges
{
public:
    using Entry = std::pair<int, WallEdge>;

    void set(int node, const WallEdge& edge);
    bool contains(int node) const { return find(node) != entries.end(); }
    const WallEdge& at(int node) const;
    // Drops the edges to every node from this index on.
    void eraseFrom(int node);
    void clear() { entries.clear(); }
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }
    size_t size() const { return entries.size(); }

private:
    std::vector<Entry> entries;

    std::vector<Entry>::const_iterator find(int node) const;
};

struct WallNode
{
    const WallSide* side = nullptr; // none for a unit
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    BWAPI::TilePosition tile = BWAPI::TilePositions::None;
    WallEdges edges;
    UnitBox footprint{}; // a unit's, kept: every edge to it needs it
};

// The edges from a building to a problem's own nodes, and the groups of those nodes they reach,
// a bit each.
struct ProblemEdges
{
    std::vector<std::pair<int, WallEdge>> edges;
    std::uint64_t groups = 0;
    std::uint64_t sealedGroups = 0; // the same through the gaps that need no blocker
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
    int widestPluggable = INT_MAX; // pixels: any wider gap needs more blockers than an edge allows

    WallGraph() = default;
    WallGraph(const WallProblem& problem, BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType);

    int addSide(const WallSide& side);
    int addBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile);
    void buildEdges();
    bool findPath();
    // True when no chain of gaps that a Dragoon cannot pass joins the node to the target; with a
    // node left out, as if it had never been added, since the other nodes' gaps do not depend on it.
    bool isOpenForDragoon(int node, int leftOut = -1) const;
    // The node of the building of that type at that tile; -1 when there is none.
    int buildingNode(BWAPI::UnitType type, BWAPI::TilePosition tile) const;

    // Screening a wall's candidates that share buildings, ahead of their evaluation: after
    // resetTerranWall or resetFfe (which ready the graph as the evaluations do), whether the early
    // test can turn candidates down at all, the problem groups a building reaches (none when it
    // cannot), and whether buildings reaching these groups together may join the source to the
    // target. A candidate turned down here is turned down by its evaluation too.
    void resetTerranWall(const WallProblem& problem, BWAPI::UnitType enemyType);
    void resetFfe(const WallProblem& problem);
    bool screensCandidates() const;
    std::uint64_t screenGroups(BWAPI::UnitType type, BWAPI::TilePosition tile);
    bool mayJoinThrough(std::uint64_t groups) const { return endsMissing(groups) == 0; }
    // The groups of the source and the target that buildings reaching these groups miss: a further
    // building must reach them all for the candidate to pass. None when the graph screens nothing.
    std::uint64_t endsMissing(std::uint64_t groups) const { return screensCandidates() ? endGroups() & ~groups : 0; }
    // The same for a wall that must seal: the groups a building reaches through gaps that need no
    // blocker (none when the test cannot turn candidates down), and whether buildings reaching
    // these groups together may seal the source off from the target.
    std::uint64_t sealedScreenGroups(BWAPI::UnitType type, BWAPI::TilePosition tile);
    bool maySealThrough(std::uint64_t groups) const { return (groups & sealedEnds()) == sealedEnds(); }
    // The groups a sealing wall's buildings must all reach together: the source's and the target's;
    // none when the test cannot turn candidates down.
    std::uint64_t sealedEnds() const;
    // The pixels a building must overlap to reach the source's group, or the target's: buildings
    // that all lie outside either box reach neither that group nor, so, both ends. Needs screensCandidates().
    UnitBox sourceGroupReach() const { return groupReach(problemGroups[sourceNode]); }
    UnitBox targetGroupReach() const { return groupReach(problemGroups[targetNode]); }

    // Starts over from the problem's own nodes. A graph evaluated before for the same cached
    // problem keeps them and their edges and drops only the candidate's buildings.
    void reset(const WallProblem& problem, BWAPI::UnitType blocker, BWAPI::UnitType stopped);
    // Each evaluator rebuilds the graph for one candidate and sets `valid`.
    void evaluateFfe(const WallProblem& problem, const FfeWallSolution& solution);
    // The completion of a Forge wall tries hundreds of tiles for its next building: the graph is
    // readied with the solution's buildings and their edges once, and each tile adds only its own
    // building, last, as evaluateFfe would for the solution with it. `holdsWithFfeBuilding` gives
    // evaluateFfe's `valid` for a tile on the map, and leaves the graph readied for the next.
    void readyFfeTrials(const WallProblem& problem, const FfeWallSolution& solution);
    bool holdsWithFfeBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile);
    void evaluateMainWall(const WallProblem& problem, const MainWallSolution& solution, BWAPI::UnitType enemyType);
    // False when the candidate's buildings cannot seal the main wall: no chain of gaps that need no
    // blocker can join the source to the target through them. Leaves the graph without them.
    bool maySealMainWall(const WallProblem& problem, const MainWallSolution& solution, BWAPI::UnitType enemyType);
    void evaluateNaturalWall(const WallProblem& problem, const NaturalWallSolution& solution,
                             BWAPI::UnitType enemyType);
    void clear();

private:
    WallGraphCache* cache = nullptr;
    int fixedNodes = 0; // nodes whose edges among themselves are already built
    // For each of the problem's own nodes, which group of them it belongs to: the nodes that
    // gaps join without any building. Empty without a cache.
    std::vector<int> problemGroups;
    // The same through the gaps that need no blocker only; empty past 64 groups as well.
    std::vector<int> sealedGroups;
    // For each of the problem's own nodes, the pixels a building must overlap to come within
    // widestPluggable of it: one wholly outside has no edge to it. Empty without a cache.
    std::vector<UnitBox> problemReach;
    // Working space of the searches, kept between the thousands of evaluations of one wall search.
    mutable std::vector<int> distance, predecessor, pending;
    mutable std::vector<char> marked;
    std::vector<std::uint64_t> touchedGroups; // by node, a bit for each problem group it touches
    // The edge lists of candidates' buildings dropped by `reset`, emptied, for the next candidate's
    // buildings: allocating them anew for each of thousands of candidates costs as much as the rest.
    std::vector<WallEdges> spareEdges;

    void addProblemNodes(const WallProblem& problem);
    void groupProblemNodes();
    void reachProblemNodes();
    // Numbers the groups of nodes joined by edges (only those needing no blocker when `sealedOnly`);
    // empty past 64 groups, which the early tests cannot tell apart.
    std::vector<int> groupNodes(bool sealedOnly);
    // False when no chain of gaps can join the source to the target: decided from the problem's
    // groups and the candidate's own buildings, before their edges are built.
    bool mayJoinSourceToTarget();
    // Whether buildings reaching these problem groups may join the source to the target.
    bool reachesBothEnds(std::uint64_t groups) const { return (groups & endGroups()) == endGroups(); }
    std::uint64_t endGroups() const
    {
        return std::uint64_t(1) << problemGroups[sourceNode] | std::uint64_t(1) << problemGroups[targetNode];
    }
    // The box around the reach of the group's nodes.
    UnitBox groupReach(int group) const;
    // Whether the source and the target lie in different sealed groups, which the sealed screen tells apart.
    bool screensSealing() const;
    // The problem groups (or, given sealedGroups, the sealed ones) a building of the candidate
    // reaches; none for an absent building. Needs a cached problem.
    std::uint64_t groupsReachedBy(BWAPI::UnitType type, BWAPI::TilePosition tile,
                                  std::uint64_t ProblemEdges::*groups = &ProblemEdges::groups);
    std::optional<WallEdge> edgeBetween(const WallNode& a, const WallNode& b) const;
    const ProblemEdges& problemEdgesOf(BWAPI::UnitType type, BWAPI::TilePosition tile);
    void addEdge(int i, int j, const WallEdge& edge);
    void addBuildingIfOnMap(BWAPI::UnitType type, BWAPI::TilePosition tile);
    void addFfeBuildings(const FfeWallSolution& solution);
    // The edges of the nodes from this index on, to every node before them and to one another.
    void buildEdgesFrom(int first);
    // The problem groups the readied solution's buildings reach, for its trials.
    std::uint64_t trialGroups = 0;
    // False when the candidate cannot join the source to the target: its edges are then left unbuilt.
    bool buildTerranWall(const WallProblem& problem, BWAPI::UnitType enemyType, BWAPI::TilePosition barracks,
                         BWAPI::TilePosition depot, BWAPI::TilePosition secondDepot, BWAPI::UnitType lastType,
                         BWAPI::TilePosition last);
};

// One search evaluates thousands of candidates over the same terrain, depot and neutrals: their
// nodes and edges are built once per pair of unit types, and the side gaps once per building.
struct WallGraphCache
{
    SideGapCache sideGaps;
    // The edges from a building (by type, tile, blocker and stopped type) to the problem's own
    // nodes: candidates put the same building at the same tile again and again.
    std::unordered_map<std::uint64_t, ProblemEdges> problemEdges;
    std::map<std::pair<int, int>, WallGraph> problemGraphs; // by blocker and stopped type
    WallGraph scratch; // where the candidates are evaluated, one after another
};

// The graph to evaluate a candidate in: the problem's cached one, else one made in the caller's
// `local`, which stays empty for a cached problem: a search makes no graph per candidate.
inline WallGraph& evaluationGraph(const WallProblem& problem, std::optional<WallGraph>& local)
{
    return problem.cache ? problem.cache->scratch : local.emplace();
}
