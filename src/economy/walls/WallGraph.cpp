#include "economy/walls/WallGraph.h"

#include <climits>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/UnitInfo.h"
#include "core/util/Numbers.h"
#include "economy/FfeWallSolution.h"
#include "economy/BuildingPlacementManager.h"
#include "map/terrain/Base.h"

using namespace BWAPI;

namespace
{
// Gaps that need more units than this to plug are open, not part of a wall.
constexpr int kMaxBlockersPerGap = 2;
} // namespace

void WallEdges::set(int node, const WallEdge& edge)
{
    if (entries.empty() || entries.back().first < node)
    {
        entries.emplace_back(node, edge);
        return;
    }
    const auto at = std::lower_bound(entries.begin(), entries.end(), node,
                                     [](const Entry& entry, int index) { return entry.first < index; });
    if (at != entries.end() && at->first == node)
        at->second = edge;
    else
        entries.insert(at, Entry{node, edge});
}

std::vector<WallEdges::Entry>::const_iterator WallEdges::find(int node) const
{
    const auto at = std::lower_bound(entries.begin(), entries.end(), node,
                                     [](const Entry& entry, int index) { return entry.first < index; });
    return at != entries.end() && at->first == node ? at : entries.end();
}

const WallEdge& WallEdges::at(int node) const
{
    const auto found = find(node);
    if (found == entries.end())
        throw std::out_of_range("no wall edge to that node");
    return found->second;
}

void WallEdges::eraseFrom(int node)
{
    const auto at = std::lower_bound(entries.begin(), entries.end(), node,
                                     [](const Entry& entry, int index) { return entry.first < index; });
    entries.erase(at, entries.end());
}

Gap SideGapCache::get(UnitType type, TilePosition tile, const WallSide& side, int widest)
{
    auto rows = std::find_if(sides.begin(), sides.end(), [&](const auto& entry) { return entry.first == &side; });
    if (rows == sides.end())
    {
        sides.emplace_back(&side, SideRows(side));
        rows = std::prev(sides.end());
    }
    const auto code = [](std::ptrdiff_t value) { return std::uint64_t(value & 0xffff); };
    const std::uint64_t key = code(type.getID()) << 48 | code(tile.x) << 32 | code(tile.y) << 16 |
                              code(rows - sides.begin()) << 15 | code(std::min(widest, 0x7fff));
    const auto found = gaps.find(key);
    if (found != gaps.end())
        return found->second;
    return gaps.emplace(key, rows->second.narrowestGap(Gap::footprintBox(type, tile), widest)).first->second;
}

SideRows::SideRows(const WallSide& side)
{
    if (side.empty())
        return;
    const auto [low, high] = std::minmax_element(side.begin(), side.end(),
                                                 [](WalkPosition a, WalkPosition b) { return a.y < b.y; });
    firstRow = low->y;
    rows.resize(high->y - low->y + 1);
    for (int i = 0; i < static_cast<int>(side.size()); ++i)
        rows[side[i].y - firstRow].push_back(Cell{side[i].x, i});
    for (auto& row : rows)
        std::sort(row.begin(), row.end(), [](const Cell& a, const Cell& b) {
            return a.x != b.x ? a.x < b.x : a.index < b.index;
        });
    const auto [left, right] = std::minmax_element(side.begin(), side.end(),
                                                   [](WalkPosition a, WalkPosition b) { return a.x < b.x; });
    firstColumn = left->x;
    columns = right->x - left->x + 1;
    const int stride = columns + 1;
    counts.assign(static_cast<size_t>(rows.size() + 1) * stride, 0);
    for (const WalkPosition cell : side)
        ++counts[static_cast<size_t>(cell.y - firstRow + 1) * stride + (cell.x - firstColumn + 1)];
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
        for (int c = 1; c <= columns; ++c)
            counts[r * stride + c] += counts[(r - 1) * stride + c] + counts[r * stride + c - 1] -
                                      counts[(r - 1) * stride + c - 1];
}

namespace
{
// Free pixels between a range and a walk cell's eight pixels on one axis: no gap is narrower.
int cellSeparation(int low, int high, int cell)
{
    if (8 * cell + 7 < low)
        return low - (8 * cell + 7) - 1;
    if (8 * cell > high)
        return 8 * cell - high - 1;
    return 0;
}
} // namespace

bool SideRows::hasCellWithin(const UnitBox& box, int widest) const
{
    // The cells no more than `reach` free pixels from the box on an axis: from the one whose last
    // pixel lies that far before the box to the one whose first pixel lies that far after it.
    const int reach = std::min(widest, 1 << 20);
    const int stride = columns + 1;
    const int c1 = std::max(floorDivide(box.left - reach - 1, 8), firstColumn) - firstColumn;
    const int c2 = std::min(floorDivide(box.right + reach + 1, 8) - firstColumn, columns - 1);
    const int r1 = std::max(floorDivide(box.top - reach - 1, 8), firstRow) - firstRow;
    const int r2 = std::min(floorDivide(box.bottom + reach + 1, 8) - firstRow, static_cast<int>(rows.size()) - 1);
    if (c1 > c2 || r1 > r2)
        return false;
    const int inside = counts[(r2 + 1) * stride + c2 + 1] - counts[r1 * stride + c2 + 1] -
                       counts[(r2 + 1) * stride + c1] + counts[r1 * stride + c1];
    return inside > 0;
}

Gap SideRows::narrowestGap(const UnitBox& box, int widest) const
{
    Gap best;
    int bestWidth = widest, bestIndex = INT_MAX;
    const int count = static_cast<int>(rows.size());
    if (count == 0 || !hasCellWithin(box, widest))
        return best;
    // Outwards from the box's middle row, each way until the rows lie farther than the best gap:
    // a cell as far as the best gap could still tie it with a smaller index.
    const int middle = std::clamp((box.top + box.bottom) / 2 / 8 - firstRow, 0, count - 1);
    for (int row = middle; row < count; ++row)
    {
        if (cellSeparation(box.top, box.bottom, firstRow + row) > bestWidth)
            break;
        visitRow(row, box, best, bestWidth, bestIndex);
    }
    for (int row = middle - 1; row >= 0; --row)
    {
        if (cellSeparation(box.top, box.bottom, firstRow + row) > bestWidth)
            break;
        visitRow(row, box, best, bestWidth, bestIndex);
    }
    return best;
}

void SideRows::visitRow(int row, const UnitBox& box, Gap& best, int& bestWidth, int& bestIndex) const
{
    for (const Cell& cell : rows[row])
    {
        const int separation = cellSeparation(box.left, box.right, cell.x);
        if (separation > bestWidth)
        {
            if (8 * cell.x > box.right)
                break; // the rest of the row lies farther still
            continue;
        }
        const Gap gap(box, Gap::walkCellBox(WalkPosition(cell.x, firstRow + row)));
        if (gap.kind == Gap::Overlapping)
            continue;
        const int width = gap.width();
        if (width < bestWidth || (width == bestWidth && cell.index < bestIndex))
        {
            best = gap;
            bestWidth = width;
            bestIndex = cell.index;
        }
    }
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

namespace
{
// The widest gap that kMaxBlockersPerGap blockers can still close. A wider gap of any kind needs
// more: a straight gap across its width, a diagonal one on its wider axis.
int widestPluggableGap(UnitType blocker, UnitType stopped)
{
    Gap horizontal, vertical;
    horizontal.kind = Gap::Horizontal;
    vertical.kind = Gap::Vertical;
    for (int width = 1;; ++width)
    {
        horizontal.x2 = width - 1;
        vertical.y2 = width - 1;
        if (std::min(horizontal.blockerCount(blocker, stopped), vertical.blockerCount(blocker, stopped)) >
            kMaxBlockersPerGap)
            return width - 1;
    }
}
} // namespace

TilePosition neutralTile(const UnitInfo& neutral)
{
    return TilePosition((neutral.position.x - 16 * neutral.type.tileWidth()) / 32,
                        (neutral.position.y - 16 * neutral.type.tileHeight()) / 32);
}

WallGraph::WallGraph(const WallProblem& problem, UnitType blockerType, UnitType stoppedType)
    : blockerType(blockerType), stoppedType(stoppedType), cache(problem.cache)
{
    if (!cache)
    {
        addProblemNodes(problem);
        return;
    }
    const auto key = std::make_pair(blockerType.getID(), stoppedType.getID());
    auto found = cache->problemGraphs.find(key);
    if (found == cache->problemGraphs.end())
    {
        WallGraph fixed;
        fixed.blockerType = blockerType;
        fixed.stoppedType = stoppedType;
        // Read only through the cache's side gaps: worked out once per pair of types.
        fixed.widestPluggable = widestPluggableGap(blockerType, stoppedType);
        fixed.cache = cache;
        fixed.addProblemNodes(problem);
        fixed.buildEdges();
        fixed.groupProblemNodes();
        fixed.reachProblemNodes();
        found = cache->problemGraphs.emplace(key, std::move(fixed)).first;
    }
    *this = found->second;
    fixedNodes = static_cast<int>(nodes.size());
}

void WallGraph::addProblemNodes(const WallProblem& problem)
{
    // The depot stands in every wall as a Nexus, whatever the race: the three depots share a size.
    const TilePosition depotTile = problem.base ? problem.base->Location() : TilePositions::None;
    if (problem.secondSide)
    {
        sourceNode = addSide(*problem.firstSide);
        targetNode = addSide(*problem.secondSide);
        addBuilding(UnitTypes::Protoss_Nexus, depotTile);
    }
    else
    {
        sourceNode = addBuilding(UnitTypes::Protoss_Nexus, depotTile);
        targetNode = addSide(*problem.firstSide);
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
    WallEdges edges;
    if (!spareEdges.empty())
    {
        edges = std::move(spareEdges.back());
        spareEdges.pop_back();
    }
    nodes.push_back(WallNode{nullptr, type, tile, std::move(edges), Gap::footprintBox(type, tile)});
    return static_cast<int>(nodes.size()) - 1;
}

void WallGraph::addBuildingIfOnMap(UnitType type, TilePosition tile)
{
    // An absent building, the common case, lies off every map without asking the map's size.
    if (tile != TilePositions::None && tile.isValid())
        addBuilding(type, tile);
}

std::optional<WallEdge> WallGraph::edgeBetween(const WallNode& a, const WallNode& b) const
{
    Gap gap;
    if (a.side || b.side)
    {
        const WallNode& unit = a.side ? b : a;
        const WallSide& side = a.side ? *a.side : *b.side;
        gap = cache ? cache->sideGaps.get(unit.type, unit.tile, side, widestPluggable)
                    : sideGap(unit.type, unit.tile, side);
    }
    else
        gap = Gap(a.footprint, b.footprint);
    if (gap.kind == Gap::Overlapping)
        return std::nullopt;
    const int blockers = gap.blockerCount(blockerType, stoppedType);
    if (blockers > kMaxBlockersPerGap)
        return std::nullopt;
    return WallEdge{gap, blockers};
}

const ProblemEdges& WallGraph::problemEdgesOf(UnitType type, TilePosition tile)
{
    const auto code = [](int value) { return std::uint64_t(value & 0xffff); };
    const std::uint64_t key = code(type.getID()) << 48 | code(tile.x) << 32 | code(tile.y) << 16 |
                              code(blockerType.getID()) << 8 | code(stoppedType.getID());
    auto found = cache->problemEdges.find(key);
    if (found == cache->problemEdges.end())
    {
        const WallNode building{nullptr, type, tile, {}, Gap::footprintBox(type, tile)};
        ProblemEdges entry;
        for (int j = 0; j < fixedNodes; ++j)
        {
            if (!overlaps(problemReach[j], building.footprint))
                continue;
            if (const std::optional<WallEdge> edge = edgeBetween(nodes[j], building))
            {
                entry.edges.emplace_back(j, *edge);
                if (!problemGroups.empty())
                    entry.groups |= std::uint64_t(1) << problemGroups[j];
                if (!sealedGroups.empty() && edge->blockers == 0)
                    entry.sealedGroups |= std::uint64_t(1) << sealedGroups[j];
            }
        }
        found = cache->problemEdges.emplace(key, std::move(entry)).first;
    }
    return found->second;
}

void WallGraph::addEdge(int i, int j, const WallEdge& edge)
{
    nodes[i].edges.set(j, edge);
    nodes[j].edges.set(i, edge);
}

void WallGraph::buildEdges()
{
    buildEdgesFrom(0);
}

void WallGraph::buildEdgesFrom(int first)
{
    const int count = static_cast<int>(nodes.size());
    for (int j = std::max(first, fixedNodes); j < count; ++j)
        if (cache && !nodes[j].side)
            for (const auto& [i, edge] : problemEdgesOf(nodes[j].type, nodes[j].tile).edges)
                addEdge(i, j, edge);
    // A cached graph's own nodes have their edges among themselves and to buildings already. The
    // order edges are added in does not matter: each node keeps them by index.
    for (int j = std::max(first, cache ? fixedNodes : 0); j < count; ++j)
        for (int i = cache && !nodes[j].side ? fixedNodes : 0; i < j; ++i)
        {
            if (nodes[i].side && nodes[j].side)
                continue;
            if (const std::optional<WallEdge> edge = edgeBetween(nodes[i], nodes[j]))
                addEdge(i, j, *edge);
        }
}

bool WallGraph::findPath()
{
    // Dijkstra over a graph of a few dozen nodes: a linear scan of the nodes reached but not yet
    // settled for the nearest, the lower index first among equals.
    const int count = static_cast<int>(nodes.size());
    distance.assign(count, INT_MAX);
    predecessor.assign(count, -1);
    marked.assign(count, 0);
    distance[sourceNode] = 0;
    pending.assign(1, sourceNode);
    while (!pending.empty())
    {
        auto nearest = pending.begin();
        for (auto other = pending.begin() + 1; other != pending.end(); ++other)
            if (distance[*other] < distance[*nearest] || (distance[*other] == distance[*nearest] && *other < *nearest))
                nearest = other;
        const int node = *nearest;
        if (node == targetNode)
            break;
        *nearest = pending.back();
        pending.pop_back();
        marked[node] = 1;
        for (const auto& [neighbour, edge] : nodes[node].edges)
        {
            const int candidate = distance[node] + edge.blockers;
            if (!marked[neighbour] && candidate < distance[neighbour])
            {
                if (distance[neighbour] == INT_MAX)
                    pending.push_back(neighbour);
                distance[neighbour] = candidate;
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

bool WallGraph::isOpenForDragoon(int node, int leftOut) const
{
    // A plain reachability search: only whether the target can be reached matters, so each node
    // is visited once instead of once per path.
    marked.assign(nodes.size(), 0);
    if (leftOut >= 0)
        marked[leftOut] = 1;
    pending.assign(1, node);
    marked[node] = 1;
    for (size_t next = 0; next < pending.size(); ++next)
    {
        const int current = pending[next];
        if (current == targetNode)
            return false;
        for (const auto& [neighbour, edge] : nodes[current].edges)
            if (!marked[neighbour] && !edge.gap.isPassable(UnitTypes::Protoss_Dragoon))
            {
                marked[neighbour] = 1;
                pending.push_back(neighbour);
            }
    }
    return true;
}

int WallGraph::buildingNode(UnitType type, TilePosition tile) const
{
    // A candidate's buildings come last.
    for (int node = static_cast<int>(nodes.size()) - 1; node >= 0; --node)
        if (!nodes[node].side && nodes[node].type == type && nodes[node].tile == tile)
            return node;
    return -1;
}

void WallGraph::groupProblemNodes()
{
    problemGroups = groupNodes(false);
    sealedGroups = groupNodes(true);
}

void WallGraph::reachProblemNodes()
{
    // A gap wider than widestPluggable needs more blockers than an edge allows, and a box farther
    // than that on either axis leaves a gap wider still.
    const int margin = widestPluggable + 1;
    problemReach.clear();
    for (const WallNode& node : nodes)
    {
        UnitBox reach = node.footprint;
        if (node.side)
        {
            // The cells' bounds: a building beyond them all has no side gap; an empty side none at all.
            reach = UnitBox{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            for (const WalkPosition cell : *node.side)
            {
                const UnitBox box = Gap::walkCellBox(cell);
                reach = {std::min(reach.left, box.left), std::min(reach.top, box.top),
                         std::max(reach.right, box.right), std::max(reach.bottom, box.bottom)};
            }
            if (node.side->empty())
            {
                problemReach.push_back(reach);
                continue;
            }
        }
        problemReach.push_back(
            {reach.left - margin, reach.top - margin, reach.right + margin, reach.bottom + margin});
    }
}

std::vector<int> WallGraph::groupNodes(bool sealedOnly)
{
    const int count = static_cast<int>(nodes.size());
    std::vector<int> groupOf(count, -1);
    int groups = 0;
    for (int first = 0; first < count; ++first)
    {
        if (groupOf[first] >= 0)
            continue;
        groupOf[first] = groups;
        pending.assign(1, first);
        for (size_t next = 0; next < pending.size(); ++next)
            for (const auto& [neighbour, edge] : nodes[pending[next]].edges)
                if (groupOf[neighbour] < 0 && (!sealedOnly || edge.blockers == 0))
                {
                    groupOf[neighbour] = groups;
                    pending.push_back(neighbour);
                }
        ++groups;
    }
    if (groups > 64)
        groupOf.clear();
    return groupOf;
}

bool WallGraph::screensCandidates() const
{
    return cache && !problemGroups.empty() && problemGroups[sourceNode] != problemGroups[targetNode];
}

UnitBox WallGraph::groupReach(int group) const
{
    UnitBox around{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (size_t node = 0; node < problemGroups.size(); ++node)
        if (problemGroups[node] == group)
        {
            const UnitBox& reach = problemReach[node];
            around = {std::min(around.left, reach.left), std::min(around.top, reach.top),
                      std::max(around.right, reach.right), std::max(around.bottom, reach.bottom)};
        }
    return around;
}

std::uint64_t WallGraph::groupsReachedBy(UnitType type, TilePosition tile, std::uint64_t ProblemEdges::*groups)
{
    return tile == TilePositions::None ? 0 : problemEdgesOf(type, tile).*groups;
}

void WallGraph::resetTerranWall(const WallProblem& problem, UnitType enemyType)
{
    reset(problem, UnitTypes::Terran_Marine, enemyType);
}

std::uint64_t WallGraph::screenGroups(UnitType type, TilePosition tile)
{
    return screensCandidates() ? groupsReachedBy(type, tile) : 0;
}

bool WallGraph::mayJoinSourceToTarget()
{
    if (!screensCandidates())
        return true;
    // A chain of gaps from source to target that crosses the candidate's buildings meets only
    // buildings that touch one another or the same group of problem nodes; such buildings merge
    // into one cluster, and the chain needs a cluster that touches both the source's group and the
    // target's.
    const int count = static_cast<int>(nodes.size());
    std::vector<std::uint64_t>& touched = touchedGroups;
    touched.assign(count, 0);
    for (int node = fixedNodes; node < count; ++node)
        touched[node] = problemEdgesOf(nodes[node].type, nodes[node].tile).groups;
    for (bool merged = true; merged;)
    {
        merged = false;
        for (int a = fixedNodes; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
                if (touched[a] != touched[b] && ((touched[a] & touched[b]) || edgeBetween(nodes[a], nodes[b])))
                {
                    touched[a] = touched[b] = touched[a] | touched[b];
                    merged = true;
                }
    }
    return std::any_of(touched.begin() + fixedNodes, touched.end(),
                       [&](std::uint64_t groups) { return reachesBothEnds(groups); });
}

void WallGraph::reset(const WallProblem& problem, UnitType blocker, UnitType stopped)
{
    if (!cache || cache != problem.cache || fixedNodes == 0 || blockerType != blocker || stoppedType != stopped)
    {
        *this = WallGraph(problem, blocker, stopped);
        return;
    }
    // A candidate turned down before its buildings were added left nothing to drop.
    if (nodes.size() > static_cast<size_t>(fixedNodes))
    {
        for (auto node = nodes.begin() + fixedNodes; node != nodes.end(); ++node)
        {
            node->edges.clear();
            spareEdges.push_back(std::move(node->edges));
        }
        nodes.resize(fixedNodes);
        for (WallNode& node : nodes)
            node.edges.eraseFrom(fixedNodes);
    }
    path.clear();
    gapUnits = 0;
    valid = false;
}

void WallGraph::resetFfe(const WallProblem& problem)
{
    reset(problem, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling);
}

void WallGraph::evaluateFfe(const WallProblem& problem, const FfeWallSolution& solution)
{
    resetFfe(problem);
    // Nearly every candidate of a search joins nothing: the groups its buildings reach, kept per
    // building, turn most down before any of them is added. A building off the map only adds
    // groups, so the test stays on the safe side without asking the map.
    if (screensCandidates())
    {
        std::uint64_t groups = groupsReachedBy(UnitTypes::Protoss_Gateway, solution.gateway) |
                               groupsReachedBy(UnitTypes::Protoss_Forge, solution.forge) |
                               groupsReachedBy(UnitTypes::Protoss_Pylon, solution.pylon);
        for (const TilePosition cannon : solution.cannons)
            groups |= groupsReachedBy(UnitTypes::Protoss_Photon_Cannon, cannon);
        if (!reachesBothEnds(groups))
            return;
    }
    addFfeBuildings(solution);
    if (!mayJoinSourceToTarget())
        return;
    buildEdges();
    valid = isOpenForDragoon(sourceNode) && findPath();
}

void WallGraph::addFfeBuildings(const FfeWallSolution& solution)
{
    addBuildingIfOnMap(UnitTypes::Protoss_Gateway, solution.gateway);
    addBuildingIfOnMap(UnitTypes::Protoss_Forge, solution.forge);
    addBuildingIfOnMap(UnitTypes::Protoss_Pylon, solution.pylon);
    for (const TilePosition cannon : solution.cannons)
        addBuilding(UnitTypes::Protoss_Photon_Cannon, cannon);
}

void WallGraph::readyFfeTrials(const WallProblem& problem, const FfeWallSolution& solution)
{
    resetFfe(problem);
    addFfeBuildings(solution);
    buildEdges();
    trialGroups = 0;
    if (screensCandidates())
        for (int node = fixedNodes; node < static_cast<int>(nodes.size()); ++node)
            trialGroups |= groupsReachedBy(nodes[node].type, nodes[node].tile);
}

bool WallGraph::holdsWithFfeBuilding(UnitType type, TilePosition tile)
{
    // The early tests of evaluateFfe only spare work: a building that cannot join the source to
    // the target leaves no path for findPath either.
    if (screensCandidates() && !reachesBothEnds(trialGroups | groupsReachedBy(type, tile)))
        return false;
    const int added = addBuilding(type, tile);
    buildEdgesFrom(added);
    const bool holds = isOpenForDragoon(sourceNode) && findPath();
    // The building is dropped again: it is the last node, so each neighbour's edge to it is its last.
    for (const auto& [neighbour, edge] : nodes[added].edges)
        nodes[neighbour].edges.eraseFrom(added);
    nodes[added].edges.clear();
    spareEdges.push_back(std::move(nodes[added].edges));
    nodes.pop_back();
    return holds;
}

bool WallGraph::buildTerranWall(const WallProblem& problem, UnitType enemyType, TilePosition barracks,
                                TilePosition depot, TilePosition secondDepot, UnitType lastType, TilePosition last)
{
    resetTerranWall(problem, enemyType);
    // Most candidates of a search join nothing: the groups their buildings reach turn most down before
    // any is added, and the buildings' clusters most others before their edges are built. The graph
    // then lacks edges, but none that could join the source to the target, so a Dragoon's search
    // from the source fails to reach the target as it would with them.
    if (screensCandidates() &&
        !reachesBothEnds(groupsReachedBy(UnitTypes::Terran_Barracks, barracks) |
                         groupsReachedBy(UnitTypes::Terran_Supply_Depot, depot) |
                         groupsReachedBy(UnitTypes::Terran_Supply_Depot, secondDepot) | groupsReachedBy(lastType, last)))
        return false;
    addBuildingIfOnMap(UnitTypes::Terran_Barracks, barracks);
    addBuildingIfOnMap(UnitTypes::Terran_Supply_Depot, depot);
    addBuildingIfOnMap(UnitTypes::Terran_Supply_Depot, secondDepot);
    addBuildingIfOnMap(lastType, last);
    if (!mayJoinSourceToTarget())
        return false;
    buildEdges();
    return true;
}

void WallGraph::evaluateMainWall(const WallProblem& problem, const MainWallSolution& solution, UnitType enemyType)
{
    valid = buildTerranWall(problem, enemyType, solution.barracks, solution.depot, solution.secondDepot,
                            UnitTypes::Terran_Factory, solution.factory) &&
            findPath() && gapUnits == 0;
}

bool WallGraph::screensSealing() const
{
    return cache && !sealedGroups.empty() && sealedGroups[sourceNode] != sealedGroups[targetNode];
}

std::uint64_t WallGraph::sealedScreenGroups(UnitType type, TilePosition tile)
{
    return screensSealing() ? groupsReachedBy(type, tile, &ProblemEdges::sealedGroups) : 0;
}

std::uint64_t WallGraph::sealedEnds() const
{
    // A sealed chain leaves the source's group and enters the target's through buildings, each
    // step a gap that needs no blocker.
    if (!screensSealing())
        return 0;
    return std::uint64_t(1) << sealedGroups[sourceNode] | std::uint64_t(1) << sealedGroups[targetNode];
}

bool WallGraph::maySealMainWall(const WallProblem& problem, const MainWallSolution& solution, UnitType enemyType)
{
    if (!problem.cache)
        return true;
    resetTerranWall(problem, enemyType);
    return maySealThrough(sealedScreenGroups(UnitTypes::Terran_Barracks, solution.barracks) |
                          sealedScreenGroups(UnitTypes::Terran_Supply_Depot, solution.depot) |
                          sealedScreenGroups(UnitTypes::Terran_Supply_Depot, solution.secondDepot) |
                          sealedScreenGroups(UnitTypes::Terran_Factory, solution.factory));
}

void WallGraph::evaluateNaturalWall(const WallProblem& problem, const NaturalWallSolution& solution,
                                    UnitType enemyType)
{
    valid = buildTerranWall(problem, enemyType, solution.barracks, solution.depot, solution.secondDepot,
                            UnitTypes::Terran_Bunker, solution.bunker) &&
            findPath();
}

void WallGraph::clear()
{
    nodes.clear();
    problemGroups.clear();
    sealedGroups.clear();
    fixedNodes = 0;
    path.clear();
    gapUnits = 0;
    valid = false;
}
