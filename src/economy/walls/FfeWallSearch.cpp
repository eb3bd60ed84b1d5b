#include "economy/walls/FfeWallSearch.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <tuple>

#include "core/Configuration.h"
#include "core/UnitInfo.h"
#include "core/Util.h"
#include "economy/BuildingPlacementManager.h"
#include "map/BaseState.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Map.h"
#include "map/terrain/Neutral.h"

using namespace BWAPI;

namespace
{
BaseState& baseState = BaseState::instance();
BuildingPlacementManager& buildingPlacementManager = BuildingPlacementManager::instance();
Configuration& configuration = Configuration::instance();

constexpr int kCannonCount = 4;
// How far around the Gateway or the Pylon the completion looks for the Pylon and the cannons.
constexpr int kCompletionReach = 8;

int edgeDistanceBetween(UnitType a, TilePosition tileA, UnitType b, TilePosition tileB)
{
    return edgeDistance(a, buildingCenter(a, tileA), b, buildingCenter(b, tileB));
}

int distanceToDepot(UnitType type, TilePosition tile, const Terrain::Base* base)
{
    return edgeDistance(type, buildingCenter(type, tile), UnitTypes::Protoss_Nexus, base->Center());
}

// How far from the depot the wall's nearer building stands: a building no farther is behind the wall.
int wallDistanceToDepot(const FfeWallSolution& solution, const Terrain::Base* base)
{
    return std::min(distanceToDepot(UnitTypes::Protoss_Gateway, solution.gateway, base),
                    distanceToDepot(UnitTypes::Protoss_Forge, solution.forge, base));
}

bool tileBefore(TilePosition a, TilePosition b)
{
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
}

// Each offset (building tile minus Pylon tile) within the completion's reach at which a Pylon
// powers the wall building: walking the few offsets costs far less than asking isPoweredBy of
// every tile in reach. The Gateway takes 4 x 3 tiles, the Forge 3 x 2, a cannon 2 x 2.
template <class Visit>
void forEachPowerOffsetInReach(UnitType type, Visit visit)
{
    const std::set<TilePosition>& offsets = type.tileWidth() == 4   ? buildingPlacementManager.powerOffsets4x3
                                            : type.tileWidth() == 3 ? buildingPlacementManager.powerOffsets3x2
                                                                    : buildingPlacementManager.powerOffsets2x2;
    for (const TilePosition offset : offsets)
        if (std::abs(offset.x) <= kCompletionReach && std::abs(offset.y) <= kCompletionReach)
            visit(offset);
}

// Evaluates a candidate and keeps it with its gaps when the wall holds.
void appendIfValid(std::vector<FfeWallSolution>& candidates, const WallProblem& problem, FfeWallSolution candidate)
{
    std::optional<WallGraph> local;
    WallGraph& graph = evaluationGraph(problem, local);
    graph.evaluateFfe(problem, candidate);
    if (!graph.valid)
        return;
    candidate.gaps = graph.path;
    candidate.gapUnits = graph.gapUnits;
    candidate.area = ffeWallArea(candidate);
    candidates.push_back(std::move(candidate));
}

// The early test of the evaluation, on its own: it turns down nearly every candidate, and each
// building tile recurs in dozens of candidates, so the groups a building reaches are kept by tile
// rather than looked up again for each candidate.
class FfeCandidateScreen
{
public:
    FfeCandidateScreen(const WallProblem& problem, const TileBox& box)
        : graph(evaluationGraph(problem, local)), area(box.grown(kReach, kReach))
    {
        graph.resetFfe(problem);
        active = graph.screensCandidates();
        if (!active)
            return;
        for (std::vector<std::uint64_t>& table : tables)
            table.assign(static_cast<size_t>(width()) * (area.y2 - area.y1 + 1), kUnknown);
        sourceReach = graph.sourceGroupReach();
        targetReach = graph.targetGroupReach();
    }

    // False only when buildings lying within these pixels cannot reach both ends, whatever their
    // tiles: a building reaches a group only from within its nodes' reach. The groups of most tiles
    // of a large box, far from the depot, then go unread.
    bool mayReachBothEnds(const UnitBox& span) const
    {
        return !active || (overlaps(span, sourceReach) && overlaps(span, targetReach));
    }

    // The problem groups the Gateway, Forge or Pylon reaches from the tile.
    std::uint64_t groups(UnitType type, TilePosition tile)
    {
        if (!active)
            return 0;
        if (tile.x < area.x1 || tile.x > area.x2 || tile.y < area.y1 || tile.y > area.y2)
            return graph.screenGroups(type, tile);
        const size_t index = static_cast<size_t>(tile.y - area.y1) * width() + (tile.x - area.x1);
        std::uint64_t& groups = tables[tableOf(type)][index];
        if (groups == kUnknown)
            groups = graph.screenGroups(type, tile);
        return groups;
    }

    // False only when evaluating a candidate whose buildings reach these groups would turn it
    // down before adding them.
    bool mayHold(std::uint64_t groups) const { return graph.mayJoinThrough(groups); }

private:
    // The candidates' buildings lie within this many tiles of the box.
    static constexpr int kReach = 5;
    // A tile not asked yet; a building that does reach all 64 groups is merely looked up each time.
    static constexpr std::uint64_t kUnknown = ~std::uint64_t(0);

    std::optional<WallGraph> local;
    WallGraph& graph;
    TileBox area;
    bool active = false;
    UnitBox sourceReach{}, targetReach{};
    std::array<std::vector<std::uint64_t>, 3> tables; // Gateway, Forge, Pylon: by tile of the area

    int width() const { return area.x2 - area.x1 + 1; }
    static size_t tableOf(UnitType type)
    {
        return type == UnitTypes::Protoss_Gateway ? 0 : type == UnitTypes::Protoss_Forge ? 1 : 2;
    }
};

// The pixels that buildings of the type at any tile from `first` to `last` cover.
UnitBox footprintsSpan(UnitType type, TilePosition first, TilePosition last)
{
    const UnitBox a = Gap::footprintBox(type, first), b = Gap::footprintBox(type, last);
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

UnitBox joinedBoxes(const UnitBox& a, const UnitBox& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

void addGatewayFirstCandidates(std::vector<FfeWallSolution>& candidates, WallPlacementGrid& grid,
                               const WallProblem& problem, const TileBox& box, FfeCandidateScreen& screen)
{
    // The pixels of a Gateway at tile 0,0 and of the Forges beside it; other Gateways' pairs are
    // the same box, moved. Most Gateways of a large box are screened out by it, before the grid
    // is asked.
    const UnitType gatewayType = UnitTypes::Protoss_Gateway;
    const TileBox forgesAtOrigin = forgeTilesAround(TilePosition(0, 0));
    const UnitBox pairAtOrigin = joinedBoxes(
        Gap::footprintBox(gatewayType, TilePosition(0, 0)),
        footprintsSpan(UnitTypes::Protoss_Forge, TilePosition(forgesAtOrigin.x1, forgesAtOrigin.y1),
                       TilePosition(forgesAtOrigin.x2, forgesAtOrigin.y2)));
    const int width = gatewayType.tileWidth(), height = gatewayType.tileHeight();
    for (int y = box.y1; y <= box.y2 - (height - 1); ++y)
        for (int x = box.x1; x <= box.x2 - (width - 1); ++x)
        {
            const TilePosition gateway(x, y);
            if (!screen.mayReachBothEnds(pairAtOrigin.moved(32 * gateway.x, 32 * gateway.y)) ||
                !grid.isOpen(gateway, width, height))
                continue;
            // The evaluation reads no grid: the Forge, tried a hundred thousand times, goes unmarked.
            GridMark gatewayMark(grid, gatewayType, gateway);
            const std::uint64_t gatewayGroups = screen.groups(gatewayType, gateway);
            for (const TilePosition forge : forgeCandidates(grid, gateway))
            {
                if (!screen.mayHold(gatewayGroups | screen.groups(UnitTypes::Protoss_Forge, forge)))
                    continue;
                FfeWallSolution candidate;
                candidate.base = problem.base;
                candidate.gateway = gateway;
                candidate.forge = forge;
                appendIfValid(candidates, problem, std::move(candidate));
            }
        }
}

// Only a Gateway directly above a Forge directly above the Pylon is tried here.
void addPylonFirstCandidates(std::vector<FfeWallSolution>& candidates, WallPlacementGrid& grid,
                             const WallProblem& problem, const TileBox& box, FfeCandidateScreen& screen)
{
    // The pixels of the stack on a Pylon at tile 0,0: the Forge and the Gateway stand at the tiles
    // the loops below try. Other Pylons' stacks are the same box, moved.
    const UnitBox stackAtOrigin = joinedBoxes(
        joinedBoxes(Gap::footprintBox(UnitTypes::Protoss_Pylon, TilePosition(0, 0)),
                    footprintsSpan(UnitTypes::Protoss_Forge, TilePosition(-2, -2), TilePosition(1, -2))),
        footprintsSpan(UnitTypes::Protoss_Gateway, TilePosition(-5, -5), TilePosition(3, -5)));
    for (int py = box.y1; py <= box.y2 - 1; ++py)
        for (int px = box.x1; px <= box.x2 - 1; ++px)
        {
            const TilePosition pylon(px, py);
            if (!screen.mayReachBothEnds(stackAtOrigin.moved(32 * pylon.x, 32 * pylon.y)) ||
                !canPlaceInGrid(grid, UnitTypes::Protoss_Pylon, pylon))
                continue;
            GridMark pylonMark(grid, UnitTypes::Protoss_Pylon, pylon);
            const std::uint64_t pylonGroups = screen.groups(UnitTypes::Protoss_Pylon, pylon);
            for (int fx = px - 2; fx <= px + 1; ++fx)
            {
                const TilePosition forge(fx, py - 2);
                if (!canPlaceInGrid(grid, UnitTypes::Protoss_Forge, forge) ||
                    !buildingPlacementManager.isPoweredBy(UnitTypes::Protoss_Forge, pylon, forge))
                    continue;
                GridMark forgeMark(grid, UnitTypes::Protoss_Forge, forge);
                const std::uint64_t wallGroups = pylonGroups | screen.groups(UnitTypes::Protoss_Forge, forge);
                for (int gx = fx - 3; gx <= fx + 2; ++gx)
                {
                    const TilePosition gateway(gx, forge.y - 3);
                    if (!canPlaceInGrid(grid, UnitTypes::Protoss_Gateway, gateway) ||
                        !screen.mayHold(wallGroups | screen.groups(UnitTypes::Protoss_Gateway, gateway)) ||
                        !buildingPlacementManager.isPoweredBy(UnitTypes::Protoss_Gateway, pylon, gateway))
                        continue;
                    // The evaluation reads no grid: the Gateway goes unmarked.
                    FfeWallSolution candidate;
                    candidate.base = problem.base;
                    candidate.gateway = gateway;
                    candidate.forge = forge;
                    candidate.pylon = pylon;
                    candidate.pylonInWall = true;
                    appendIfValid(candidates, problem, std::move(candidate));
                }
            }
        }
}

// A tile the cheap tests let through, with its key: smaller is better, ties go to tileBefore.
struct KeyedTile
{
    int key;
    TilePosition tile;
};

void sortBestFirst(std::vector<KeyedTile>& tiles)
{
    std::sort(tiles.begin(), tiles.end(), [](const KeyedTile& a, const KeyedTile& b) {
        return a.key != b.key ? a.key < b.key : tileBefore(a.tile, b.tile);
    });
}

// The best of the tiles (sorted best first) still open in the grid with which the wall still
// holds. Asking the graph costs far more than the other tests: it is asked best first, and only
// until one tile holds.
TilePosition bestHoldingTile(const std::vector<KeyedTile>& tiles, const WallPlacementGrid& grid, WallGraph& graph,
                             UnitType type)
{
    for (const KeyedTile& keyed : tiles)
        if (canPlaceInGrid(grid, type, keyed.tile) && graph.holdsWithFfeBuilding(type, keyed.tile))
            return keyed.tile;
    return TilePositions::None;
}

// The Pylon farthest from the Gateway and the Forge that powers both from behind the wall.
TilePosition choosePylon(const FfeWallSolution& solution, const WallPlacementGrid& grid, const WallProblem& problem)
{
    // The Pylon is tried last, where evaluateFfe puts it in a solution without cannons.
    std::optional<WallGraph> local;
    WallGraph& graph = evaluationGraph(problem, local);
    graph.readyFfeTrials(problem, solution);
    std::vector<KeyedTile> tiles;
    const int wallDistance = wallDistanceToDepot(solution, problem.base);
    // The tiles in reach of the Gateway that power it; the order they come in is sorted away.
    forEachPowerOffsetInReach(UnitTypes::Protoss_Gateway, [&](TilePosition offset) {
        const TilePosition tile = solution.gateway - offset;
        if (!buildingPlacementManager.isPoweredBy(UnitTypes::Protoss_Forge, tile, solution.forge) ||
            !canPlaceInGrid(grid, UnitTypes::Protoss_Pylon, tile) ||
            distanceToDepot(UnitTypes::Protoss_Pylon, tile, problem.base) > wallDistance ||
            !isClearOfNeutrals(problem, UnitTypes::Protoss_Pylon, tile))
            return;
        const int key = -((edgeDistanceBetween(UnitTypes::Protoss_Gateway, solution.gateway, UnitTypes::Protoss_Pylon,
                                               tile) +
                           edgeDistanceBetween(UnitTypes::Protoss_Forge, solution.forge, UnitTypes::Protoss_Pylon,
                                               tile)) /
                          2);
        tiles.push_back({key, tile});
    });
    sortBestFirst(tiles);
    return bestHoldingTile(tiles, grid, graph, UnitTypes::Protoss_Pylon);
}

int cannonKey(const FfeWallSolution& solution, const WallProblem& problem, TilePosition tile)
{
    if (problem.secondSide)
        return std::min(
            edgeDistanceBetween(UnitTypes::Protoss_Photon_Cannon, tile, UnitTypes::Protoss_Gateway, solution.gateway),
            edgeDistanceBetween(UnitTypes::Protoss_Photon_Cannon, tile, UnitTypes::Protoss_Forge, solution.forge));
    return distanceToDepot(UnitTypes::Protoss_Photon_Cannon, tile, problem.base);
}

// The tiles in reach of the Pylon where a cannon may stand, best first. The cannons placed
// change only which of them stay open in the grid: the list serves all four.
std::vector<KeyedTile> cannonTiles(const FfeWallSolution& solution, const WallPlacementGrid& grid,
                                   const WallProblem& problem)
{
    std::vector<KeyedTile> tiles;
    // Between two sides the cannons stand behind the wall.
    const int wallDistance = problem.secondSide ? wallDistanceToDepot(solution, problem.base) : INT_MAX;
    // The tiles in reach of the Pylon that it powers; the order they come in is sorted away.
    forEachPowerOffsetInReach(UnitTypes::Protoss_Photon_Cannon, [&](TilePosition offset) {
        const TilePosition tile = solution.pylon + offset;
        if (!canPlaceInGrid(grid, UnitTypes::Protoss_Photon_Cannon, tile) ||
            !isClearOfNeutrals(problem, UnitTypes::Protoss_Photon_Cannon, tile) ||
            (problem.secondSide && distanceToDepot(UnitTypes::Protoss_Photon_Cannon, tile, problem.base) > wallDistance))
            return;
        tiles.push_back({cannonKey(solution, problem, tile), tile});
    });
    sortBestFirst(tiles);
    return tiles;
}

TilePosition chooseCannon(const FfeWallSolution& solution, const std::vector<KeyedTile>& tiles,
                          const WallPlacementGrid& grid, const WallProblem& problem)
{
    std::optional<WallGraph> local;
    WallGraph& graph = evaluationGraph(problem, local);
    graph.readyFfeTrials(problem, solution);
    return bestHoldingTile(tiles, grid, graph, UnitTypes::Protoss_Photon_Cannon);
}

void logLine(const std::string& text)
{
    if (configuration.draw)
        Broodwar << text << std::endl;
}

std::optional<FfeWallSolution> searchAroundChokepoint(const FfeChokepoints& chokepoints)
{
    const Terrain::ChokePoint* chokepoint = chokepoints.enemyFacing.front();
    logLine("Single chokepoint found");
    static constexpr std::pair<int, int> kMargins[] = {{2, 2}, {8, 6}};
    // The grid spans the chokepoint's two areas whatever the margin: it is built once.
    const WallPlacementGrid grid = buildChokepointGrid(chokepoint, chokepoints.wallBase);
    for (const auto& [mx, my] : kMargins)
    {
        const TileBox box = chokepointEndsBox(chokepoint).grown(mx, my).clampedToMap();
        const auto [firstSide, secondSide] = chokepointSides(chokepoint, box.grown(3, 2));
        const std::vector<const UnitInfo*> neutrals = neutralsNearBox(box);
        logLine("#neutrals: " + std::to_string(neutrals.size()));
        WallGraphCache cache;
        const WallProblem problem{chokepoints.wallBase, &firstSide, &secondSide, &neutrals, &cache};
        if (auto wall = searchFfeWall(grid, problem, box, chokepoints.mainRamp))
            return wall;
    }
    return std::nullopt;
}

std::optional<FfeWallSolution> searchAlongBorder(const FfeChokepoints& chokepoints)
{
    bool enemySideSecond = false;
    const WallSide side = ffeBorderSide(chokepoints, enemySideSecond);
    if (side.empty())
        return std::nullopt;
    logLine("Multiple chokepoint wall found");
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    const TilePosition location = chokepoints.wallBase->Location();
    TileBox box{location.x, location.y, location.x + depot.tileWidth() - 1, location.y + depot.tileHeight() - 1};
    for (const WalkPosition cell : side)
    {
        box.x1 = std::min(box.x1, cell.x / 4);
        box.y1 = std::min(box.y1, cell.y / 4);
        box.x2 = std::max(box.x2, cell.x / 4);
        box.y2 = std::max(box.y2, cell.y / 4);
    }
    box = box.grown(2, 2).clampedToMap();
    const WallPlacementGrid grid = buildAreaGrid(chokepoints.wallBase, box);
    const std::vector<const UnitInfo*> neutrals = neutralsNearBox(box);
    logLine("#neutrals: " + std::to_string(neutrals.size()));
    WallGraphCache cache;
    const WallProblem problem{chokepoints.wallBase, &side, nullptr, &neutrals, &cache};
    auto wall = searchFfeWall(grid, problem, box, chokepoints.mainRamp);
    if (wall)
    {
        wall->multipleChokepointWall = true;
        wall->enemySideSecond = enemySideSecond;
    }
    return wall;
}
// What lies around the wall base, by its angle from the depot's centre.
struct BorderItem
{
    int kind; // 0 mineral, 1 own-facing chokepoint, 2 enemy-facing chokepoint, 3 border cell
    double angle;
    WalkPosition cell;
    Position offset; // from the depot's centre, whose angle `angle` is
};

// Whether the angle of offset a, as atan2 gives it (-pi excluded, pi included), is below that of
// offset b, decided exactly from the integers: nullopt when both point the same way (or either is
// nought), where only the rounded angles can tell.
std::optional<bool> angleBelow(Position a, Position b)
{
    if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0))
        return std::nullopt;
    const auto upperHalf = [](Position p) { return p.y > 0 || (p.y == 0 && p.x < 0); };
    if (upperHalf(a) != upperHalf(b))
        return upperHalf(b);
    const std::int64_t cross = std::int64_t(b.x) * a.y - std::int64_t(b.y) * a.x;
    if (cross == 0)
        return std::nullopt;
    return cross < 0;
}

// Equal angles keep the order the items were added in, so sorting again after adding more keeps
// the order of the first ones.
void sortByAngle(std::vector<BorderItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const BorderItem& a, const BorderItem& b) { return a.angle < b.angle; });
}

// Each walk cell of the block (corners included) that the game does not report walkable, cells
// off the map among them, row by row. Most cells of an area's block are walkable: each row's runs
// of them are skipped in one search for the next unwalkable cell.
template <class Visit>
void forEachUnwalkableCell(int x1, int y1, int x2, int y2, Visit visit)
{
    const Terrain::Map& map = Terrain::Map::Instance();
    const int width = map.WalkSize().x, height = map.WalkSize().y;
    for (int y = y1; y <= y2; ++y)
    {
        if (y < 0 || y >= height)
        {
            for (int x = x1; x <= x2; ++x)
                visit(WalkPosition(x, y));
            continue;
        }
        const int first = std::max(x1, 0), last = std::min(x2, width - 1);
        for (int x = x1; x <= std::min(x2, first - 1); ++x)
            visit(WalkPosition(x, y));
        const char* row = map.GameWalkableRow(y);
        for (int x = first; x <= last; ++x)
        {
            const void* found = std::memchr(row + x, 0, static_cast<size_t>(last - x + 1));
            if (!found)
                break;
            x = static_cast<int>(static_cast<const char*>(found) - row);
            visit(WalkPosition(x, y));
        }
        for (int x = std::max(x1, last + 1); x <= x2; ++x)
            visit(WalkPosition(x, y));
    }
}

// Around the circle of landmarks (items sorted by angle), each stretch between an own-facing and
// an enemy-facing chokepoint with no mineral between them, by the indices of its two ends: the one
// such stretch is the side to wall.
std::vector<std::pair<int, int>> wallStretches(const std::vector<BorderItem>& items)
{
    std::vector<int> landmarks;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i].kind != 3)
            landmarks.push_back(i);
    if (landmarks.empty())
        return {};
    landmarks.push_back(landmarks.front());
    std::vector<std::pair<int, int>> stretches;
    for (size_t i = 0; i + 1 < landmarks.size(); ++i)
    {
        const int a = items[landmarks[i]].kind, b = items[landmarks[i + 1]].kind;
        if ((a == 1 && b == 2) || (a == 2 && b == 1))
            stretches.emplace_back(landmarks[i], landmarks[i + 1]);
    }
    return stretches;
}
} // namespace

bool findFfePositioning()
{
    const FfeChokepoints chokepoints = ffeChokepoints();
    std::optional<FfeWallSolution> wall;
    if (chokepoints.enemyFacing.size() == 1)
        wall = searchAroundChokepoint(chokepoints);
    if (!wall && !chokepoints.enemyFacing.empty() && !chokepoints.ownFacing.empty())
        wall = searchAlongBorder(chokepoints);
    if (!wall)
        return false;
    logLine("FFE positioning found");
    buildingPlacementManager.storeFfeWall(*wall);
    return true;
}

FfeChokepoints ffeChokepoints()
{
    FfeChokepoints result;
    if (!baseState.naturalBase || !baseState.mainBase)
        return result;
    result.wallBase = baseState.naturalEnclosed ? baseState.mainBase : baseState.naturalBase;
    const std::set<const Terrain::Area*> avoided{baseState.mainBase->GetArea(), baseState.naturalBase->GetArea()};
    FacingChokepoints facing = enemyFacingChokepoints(result.wallBase->GetArea(), avoided);
    result.enemyFacing = std::move(facing.enemyFacing);
    result.ownFacing = std::move(facing.ownFacing);
    if (!baseState.naturalEnclosed)
    {
        const auto& byArea = result.wallBase->GetArea()->ChokePointsByArea();
        const auto toMain = byArea.find(baseState.mainBase->GetArea());
        if (toMain != byArea.end())
            for (const Terrain::ChokePoint* chokepoint : toMain->second)
                if (!chokepoint->Blocked())
                {
                    result.mainRamp = chokepoint;
                    break;
                }
    }
    return result;
}

std::optional<FfeWallSolution> searchFfeWall(const WallPlacementGrid& grid, const WallProblem& problem,
                                             const TileBox& box, const Terrain::ChokePoint* keptOpen)
{
    WallPlacementGrid work = grid;
    std::vector<FfeWallSolution> candidates = generateFfeCandidates(work, problem, box);
    // Completing a candidate costs hundreds of graph evaluations; past this many the rest are
    // unlikely to fare better, and the search must end within the game's first frames. Only
    // those are put in order: no two candidates tie.
    const size_t attempts = std::min(candidates.size(), ffeCompletionCap);
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(attempts), candidates.end(),
                      ffeCandidateBefore);
    if (!candidates.empty())
        logLine("#gap units: " + std::to_string(candidates.front().gapUnits) +
                ", #solutions: " + std::to_string(candidates.size()));
    DepotWayChecks wayChecks;
    for (size_t i = 0; i < attempts; ++i)
    {
        FfeWallSolution& candidate = candidates[i];
        completeFfeSolution(candidate, work, problem);
        if (candidate.pylon.isValid() && keepsWayToDepot(problem, candidate, box, keptOpen, wayChecks))
            return candidate;
    }
    return std::nullopt;
}

bool keepsWayToDepot(const WallProblem& problem, const FfeWallSolution& solution, const TileBox& box,
                     const Terrain::ChokePoint* keptOpen, DepotWayChecks& checks)
{
    if (!keptOpen || !problem.base)
        return true;
    const Position start = chokepointCenter(keptOpen);
    const TilePosition depot = problem.base->Location();
    const TileBox area = box.joined({depot.x, depot.y, depot.x + 3, depot.y + 2})
                             .joined({start.x / 32, start.y / 32, start.x / 32, start.y / 32})
                             .grown(3, 3)
                             .clampedToMap();
    const UnitBox goal = Gap::footprintBox(UnitTypes::Protoss_Nexus, depot);
    if (!checks.paths)
    {
        std::vector<UnitBox> neutrals;
        if (problem.neutrals)
            for (const UnitInfo* neutral : *problem.neutrals)
                neutrals.push_back(Gap::footprintBox(neutral->type, neutralTile(*neutral)));
        checks.paths.emplace(UnitTypes::Protoss_Probe, area, std::move(neutrals));
    }
    std::vector<UnitBox> obstacles;
    const auto isOpen = [&] { return checks.paths->isOpen(start, goal, obstacles); };
    // Only a way the terrain leaves and the wall's buildings close counts against the wall.
    if (!checks.openWithoutWall)
        checks.openWithoutWall = isOpen();
    if (!*checks.openWithoutWall)
        return true;
    obstacles.push_back(Gap::footprintBox(UnitTypes::Protoss_Gateway, solution.gateway));
    obstacles.push_back(Gap::footprintBox(UnitTypes::Protoss_Forge, solution.forge));
    obstacles.push_back(Gap::footprintBox(UnitTypes::Protoss_Pylon, solution.pylon));
    for (const TilePosition cannon : solution.cannons)
        obstacles.push_back(Gap::footprintBox(UnitTypes::Protoss_Photon_Cannon, cannon));
    return isOpen();
}

std::vector<FfeWallSolution> generateFfeCandidates(WallPlacementGrid& grid, const WallProblem& problem,
                                                   const TileBox& box)
{
    std::vector<FfeWallSolution> candidates;
    FfeCandidateScreen screen(problem, box);
    addGatewayFirstCandidates(candidates, grid, problem, box, screen);
    addPylonFirstCandidates(candidates, grid, problem, box, screen);
    return candidates;
}

bool ffeCandidateBefore(const FfeWallSolution& a, const FfeWallSolution& b)
{
    const auto key = [](const FfeWallSolution& s) {
        return std::make_tuple(static_cast<unsigned>(s.gapUnits), s.pylonInWall, s.area, s.gateway.x, s.gateway.y,
                               s.forge.x, s.forge.y, s.pylon.x, s.pylon.y);
    };
    return key(a) < key(b);
}

int ffeWallArea(const FfeWallSolution& solution)
{
    // Asked for every candidate: the extents are gathered without a list.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const auto extend = [&](UnitType type, TilePosition tile) {
        left = std::min(left, tile.x);
        top = std::min(top, tile.y);
        right = std::max(right, tile.x + type.tileWidth());
        bottom = std::max(bottom, tile.y + type.tileHeight());
    };
    extend(UnitTypes::Protoss_Gateway, solution.gateway);
    extend(UnitTypes::Protoss_Forge, solution.forge);
    if (solution.pylon.isValid())
        extend(UnitTypes::Protoss_Pylon, solution.pylon);
    return (right - left) * (bottom - top);
}

void completeFfeSolution(FfeWallSolution& solution, WallPlacementGrid& grid, const WallProblem& problem)
{
    GridMark gatewayMark(grid, UnitTypes::Protoss_Gateway, solution.gateway);
    GridMark forgeMark(grid, UnitTypes::Protoss_Forge, solution.forge);
    if (!solution.pylon.isValid())
        solution.pylon = choosePylon(solution, grid, problem);
    if (!solution.pylon.isValid())
        return;
    GridMark pylonMark(grid, UnitTypes::Protoss_Pylon, solution.pylon);
    placeFfeCannons(solution, grid, problem);
}

void placeFfeCannons(FfeWallSolution& solution, WallPlacementGrid& grid, const WallProblem& problem)
{
    const std::vector<KeyedTile> tiles = cannonTiles(solution, grid, problem);
    std::deque<GridMark> marks;
    for (int round = 0; round < kCannonCount; ++round)
    {
        const TilePosition cannon = chooseCannon(solution, tiles, grid, problem);
        if (!cannon.isValid())
        {
            // Three cannons are not a wall: the candidate is dropped whole.
            solution.pylon = TilePositions::None;
            solution.cannons.clear();
            return;
        }
        solution.cannons.push_back(cannon);
        marks.emplace_back(grid, UnitTypes::Protoss_Photon_Cannon, cannon);
    }
}

TileBox forgeTilesAround(TilePosition gateway)
{
    return {gateway.x - 4, gateway.y - 3, gateway.x + 5, gateway.y + 4};
}

std::vector<TilePosition> forgeCandidates(const WallPlacementGrid& grid, TilePosition gateway)
{
    // Keep within forgeTilesAround.
    const int gx = gateway.x, gy = gateway.y;
    std::vector<TilePosition> tiles;
    tiles.reserve(40);
    const auto keepIfOpen = [&](int x, int y) {
        if (canPlaceInGrid(grid, UnitTypes::Protoss_Forge, TilePosition(x, y)))
            tiles.emplace_back(x, y);
    };
    for (int x = gx - 2; x <= gx + 3; ++x)
        for (const int y : {gy - 2, gy + 3, gy - 3, gy + 4})
            keepIfOpen(x, y);
    for (int y = gy - 1; y <= gy + 2; ++y)
        for (const int x : {gx - 3, gx + 4, gx - 4, gx + 5})
            keepIfOpen(x, y);
    return tiles;
}

bool isClearOfNeutrals(const WallProblem& problem, UnitType type, TilePosition tile)
{
    if (!problem.neutrals)
        return true;
    const UnitBox footprint = Gap::footprintBox(type, tile);
    for (const UnitInfo* neutral : *problem.neutrals)
    {
        if (neutral->type.isBuilding())
            continue;
        const UnitBox box = unitBox(neutral->type, neutral->position);
        const bool overlapX = box.left <= footprint.right && footprint.left <= box.right;
        const bool overlapY = box.top <= footprint.bottom && footprint.top <= box.bottom;
        if (overlapX && overlapY)
            return false;
    }
    return true;
}

WallSide ffeBorderSide(const FfeChokepoints& chokepoints, bool& enemySideSecond)
{
    enemySideSecond = false;
    const Terrain::Base* base = chokepoints.wallBase;
    if (!base)
        return {};
    const Position centre = base->Center();
    const auto angleOf = [&](Position p) { return std::atan2(double(p.y - centre.y), double(p.x - centre.x)); };
    std::vector<BorderItem> items;
    const auto landmark = [&](int kind, Position at) { return BorderItem{kind, angleOf(at), {}, at - centre}; };
    for (const Terrain::Mineral* mineral : base->Minerals())
        items.push_back(landmark(0, mineral->Pos()));
    for (const Terrain::ChokePoint* chokepoint : chokepoints.ownFacing)
        items.push_back(landmark(1, chokepointCenter(chokepoint)));
    for (const Terrain::ChokePoint* chokepoint : chokepoints.enemyFacing)
        items.push_back(landmark(2, chokepointCenter(chokepoint)));
    // The landmarks alone decide whether there is one stretch to wall: the border cells, costly to
    // gather around a large area, are gathered only then.
    sortByAngle(items);
    const std::vector<std::pair<int, int>> stretches = wallStretches(items);
    if (stretches.size() != 1)
        return {};
    // A cell whose angle lies outside the stretch's ends sorts outside it, and is not even tested:
    // the ends' own angles, where ties leave the order to the sort, are kept.
    const BorderItem fromItem = items[stretches.front().first];
    const BorderItem toItem = items[stretches.front().second];
    const bool wraps = stretches.front().first > stretches.front().second;
    const auto cellCentre = [](WalkPosition cell) { return Position(8 * cell.x + 4, 8 * cell.y + 4); };
    const auto cellAngle = [&](WalkPosition cell) { return angleOf(cellCentre(cell)); };
    const auto mayFallInStretch = [&](WalkPosition cell) {
        // Most cells are told from the ends' offsets alone; atan2 is asked only where these tie.
        const Position offset = cellCentre(cell) - centre;
        std::optional<double> angle;
        const auto below = [&](const BorderItem& end) {
            if (const std::optional<bool> exact = angleBelow(offset, end.offset))
                return *exact;
            if (!angle)
                angle = cellAngle(cell);
            return *angle < end.angle;
        };
        const auto above = [&](const BorderItem& end) {
            if (const std::optional<bool> exact = angleBelow(end.offset, offset))
                return *exact;
            if (!angle)
                angle = cellAngle(cell);
            return *angle > end.angle;
        };
        return wraps ? !below(fromItem) || !above(toItem) : !below(fromItem) && !above(toItem);
    };
    const Terrain::Area* area = base->GetArea();
    const TilePosition topLeft = area->TopLeft(), bottomRight = area->BottomRight();
    const int x1 = 4 * topLeft.x - 1, y1 = 4 * topLeft.y - 1, x2 = 4 * bottomRight.x + 4, y2 = 4 * bottomRight.y + 4;
    // Only the unwalkable cells that may fall in the stretch are tested for the border, the costly part.
    std::vector<WalkPosition> wanted;
    forEachUnwalkableCell(x1, y1, x2, y2, [&](WalkPosition cell) {
        if (mayFallInStretch(cell))
            wanted.push_back(cell);
    });
    for (const WalkPosition cell : borderWalkCells(area, wanted))
        items.push_back({3, cellAngle(cell), cell, {}});
    sortByAngle(items);

    const auto [first, second] = wallStretches(items).front();
    WallSide side;
    const int count = static_cast<int>(items.size());
    for (int i = (first + 1) % count; i != second; i = (i + 1) % count)
        if (items[i].kind == 3)
            side.push_back(items[i].cell);
    enemySideSecond = items[second].kind == 2;
    return side;
}
