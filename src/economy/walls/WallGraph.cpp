#include "economy/walls/WallGraph.h"

#include <climits>
#include <deque>

#include "core/UnitInfo.h"
#include "economy/FfeWallSolution.h"
#include "economy/TerranWallSolutions.h"
#include "map/terrain/Base.h"

using namespace BWAPI;

namespace
{
// Gaps that need more units than this to plug are open, not part of a wall.
constexpr int kMaxBlockersPerGap = 2;
} // namespace

Gap SideGapCache::get(UnitType type, TilePosition tile, const WallSide& side)
{
    const auto key = std::make_tuple(type.getID(), tile.x, tile.y, &side);
    const auto found = gaps.find(key);
    if (found != gaps.end())
        return found->second;
    return gaps.emplace(key, sideGap(type, tile, side)).first->second;
}

Gap sideGap(UnitType type, TilePosition tile, const WallSide& side)
{
    const UnitBox building = Gap::footprintBox(type, tile);
    Gap best;
    for (const WalkPosition cell : side)
    {
        const Gap gap(building, Gap::walkCellBox(cell));
        if (gap.kind != Gap::Overlapping && (best.kind == Gap::Overlapping || gap.width() < best.width()))
            best = gap;
    }
    return best;
}

TilePosition neutralTile(const UnitInfo& neutral)
{
    return TilePosition((neutral.position.x - 16 * neutral.type.tileWidth()) / 32,
                        (neutral.position.y - 16 * neutral.type.tileHeight()) / 32);
}

WallGraph::WallGraph(const WallProblem& problem, UnitType blockerType, UnitType stoppedType)
    : blockerType(blockerType), stoppedType(stoppedType), sideGaps(problem.sideGaps)
{
    // The depot stands in every wall as a Nexus, whatever the race: the three depots share a size.
    const TilePosition depotTile = problem.base ? problem.base->Location() : TilePositions::None;
    if (problem.secondSide)
    {
        addSide(*problem.firstSide);
        addSide(*problem.secondSide);
        addBuilding(UnitTypes::Protoss_Nexus, depotTile);
        sourceNode = 0;
        targetNode = 1;
    }
    else
    {
        addBuilding(UnitTypes::Protoss_Nexus, depotTile);
        addSide(*problem.firstSide);
        sourceNode = 0;
        targetNode = 1;
    }
    if (problem.neutrals)
        for (const UnitInfo* neutral : *problem.neutrals)
            addBuilding(neutral->type, neutralTile(*neutral));
}

int WallGraph::addSide(const WallSide& side)
{
    nodes.push_back(WallNode{&side, UnitTypes::None, TilePositions::None, {}});
    return static_cast<int>(nodes.size()) - 1;
}

int WallGraph::addBuilding(UnitType type, TilePosition tile)
{
    nodes.push_back(WallNode{nullptr, type, tile, {}});
    return static_cast<int>(nodes.size()) - 1;
}

void WallGraph::addBuildingIfOnMap(UnitType type, TilePosition tile)
{
    if (tile.isValid())
        addBuilding(type, tile);
}

Gap WallGraph::gapBetween(const WallNode& a, const WallNode& b) const
{
    if (a.side || b.side)
    {
        const WallNode& unit = a.side ? b : a;
        const WallSide& side = a.side ? *a.side : *b.side;
        return sideGaps ? sideGaps->get(unit.type, unit.tile, side) : sideGap(unit.type, unit.tile, side);
    }
    return Gap(Gap::footprintBox(a.type, a.tile), Gap::footprintBox(b.type, b.tile));
}

void WallGraph::buildEdges()
{
    const int count = static_cast<int>(nodes.size());
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
        {
            if (nodes[i].side && nodes[j].side)
                continue;
            const Gap gap = gapBetween(nodes[i], nodes[j]);
            if (gap.kind == Gap::Overlapping)
                continue;
            const int blockers = gap.kind == Gap::Touching
                                     ? 0
                                     : static_cast<int>(gap.blockingPositions(blockerType, stoppedType).size());
            if (blockers > kMaxBlockersPerGap)
                continue;
            nodes[i].edges[j] = WallEdge{gap, blockers};
            nodes[j].edges[i] = WallEdge{gap, blockers};
        }
}

bool WallGraph::findPath()
{
    const int count = static_cast<int>(nodes.size());
    std::vector<int> distance(count, INT_MAX);
    std::vector<int> predecessor(count, -1);
    std::vector<bool> closed(count, false);
    std::set<std::pair<int, int>> open;
    distance[sourceNode] = 0;
    for (int i = 0; i < count; ++i)
        open.emplace(distance[i], i);

    while (!open.empty())
    {
        const auto [nodeDistance, node] = *open.begin();
        open.erase(open.begin());
        if (node == targetNode || nodeDistance == INT_MAX)
            break;
        closed[node] = true;
        for (const auto& [neighbour, edge] : nodes[node].edges)
        {
            if (closed[neighbour])
                continue;
            const int candidate = nodeDistance + edge.blockers;
            if (candidate < distance[neighbour])
            {
                open.erase({distance[neighbour], neighbour});
                distance[neighbour] = candidate;
                open.emplace(candidate, neighbour);
                predecessor[neighbour] = node;
            }
        }
    }

    if (distance[targetNode] == INT_MAX)
        return false;
    path.clear();
    gapUnits = 0;
    for (int node = targetNode; node != sourceNode; node = predecessor[node])
    {
        const WallEdge& edge = nodes[node].edges.at(predecessor[node]);
        path.push_back(edge.gap);
        gapUnits += edge.blockers;
    }
    return true;
}

bool WallGraph::isOpenForDragoon(std::set<int>& visited, int node) const
{
    // A plain reachability search: only whether the target can be reached matters, so each node
    // is visited once instead of once per path.
    std::deque<int> pending{node};
    visited.insert(node);
    while (!pending.empty())
    {
        const int current = pending.front();
        pending.pop_front();
        if (current == targetNode)
            return false;
        for (const auto& [neighbour, edge] : nodes[current].edges)
            if (!edge.gap.isPassable(UnitTypes::Protoss_Dragoon) && visited.insert(neighbour).second)
                pending.push_back(neighbour);
    }
    return true;
}

void WallGraph::evaluateFfe(const WallProblem& problem, const FfeWallSolution& solution)
{
    *this = WallGraph(problem, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling);
    addBuildingIfOnMap(UnitTypes::Protoss_Gateway, solution.gateway);
    addBuildingIfOnMap(UnitTypes::Protoss_Forge, solution.forge);
    addBuildingIfOnMap(UnitTypes::Protoss_Pylon, solution.pylon);
    for (const TilePosition cannon : solution.cannons)
        addBuilding(UnitTypes::Protoss_Photon_Cannon, cannon);
    buildEdges();
    std::set<int> visited;
    valid = isOpenForDragoon(visited, sourceNode) && findPath();
}

void WallGraph::evaluateMainWall(const WallProblem& problem, const MainWallSolution& solution, UnitType enemyType)
{
    *this = WallGraph(problem, UnitTypes::Terran_Marine, enemyType);
    addBuildingIfOnMap(UnitTypes::Terran_Barracks, solution.barracks);
    addBuildingIfOnMap(UnitTypes::Terran_Supply_Depot, solution.depot);
    addBuildingIfOnMap(UnitTypes::Terran_Supply_Depot, solution.secondDepot);
    addBuildingIfOnMap(UnitTypes::Terran_Factory, solution.factory);
    buildEdges();
    valid = findPath() && gapUnits == 0;
}

void WallGraph::evaluateNaturalWall(const WallProblem& problem, const NaturalWallSolution& solution,
                                    UnitType enemyType)
{
    *this = WallGraph(problem, UnitTypes::Terran_Marine, enemyType);
    addBuildingIfOnMap(UnitTypes::Terran_Barracks, solution.barracks);
    addBuildingIfOnMap(UnitTypes::Terran_Supply_Depot, solution.depot);
    addBuildingIfOnMap(UnitTypes::Terran_Supply_Depot, solution.secondDepot);
    addBuildingIfOnMap(UnitTypes::Terran_Bunker, solution.bunker);
    buildEdges();
    valid = findPath();
}

void WallGraph::clear()
{
    nodes.clear();
    path.clear();
    gapUnits = 0;
    valid = false;
}
