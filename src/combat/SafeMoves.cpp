#include "combat/SafeMoves.h"

#include "combat/MicroManager.h"
#include "combat/Potentials.h"
#include "combat/RoutineReadings.h"
#include "combat/UnitKinds.h"
#include "core/Util.h"
#include "map/JumpPointSearch.h"
#include "map/ThreatGrid.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
using ComponentGrid = ThreatGrid::ThreatComponentGrid;

constexpr std::pair<int, int> kNeighbourOffsets[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1},
                                                     {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr int kSafeSearchRadius = 20;  // cells around the target
constexpr int kUsefulGain = 64;        // a safe point must bring the unit this much nearer
constexpr int kGroundLookAhead = 96;
// Beyond a threat's range: the flee margins (24 + 32), a climb of 16 steps of 8 px on both axes,
// and both units' moves during the command latency, with room to spare.
constexpr int kFleeReachSlack = 400;
// The threat-free regions a unit may reach; 0 past the last.
using AllowedRegions = std::array<int, std::size(kNeighbourOffsets)>;

const ComponentGrid& gridFor(Unit unit)
{
    return ThreatGrid::instance().componentGridFor(unit->getType());
}

int componentOf(const ComponentGrid& grid, Position position)
{
    const ThreatGrid::Cell cell = grid.cellAt(position);
    return grid.componentAt(cell.cx, cell.cy);
}

Position homeDepotCentre()
{
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    const TilePosition start = Broodwar->self()->getStartLocation();
    return Position(start.x * 32 + depot.tileWidth() * 16, start.y * 32 + depot.tileHeight() * 16);
}

// Worth a detour through safe cells only when it ends well nearer the target.
bool bringsNearer(Unit unit, Position safePoint, Position target)
{
    return isPositionInsideMap(safePoint) &&
           unit->getPosition().getApproxDistance(target) > safePoint.getApproxDistance(target) + kUsefulGain;
}

// The corners of a path, written to waypoints: its first cell, its last, and every cell where the
// step changes.
void collectCorners(const std::vector<PathCell>& path, PathCell start, std::vector<PathCell>& waypoints)
{
    waypoints.clear();
    for (size_t i = 0; i < path.size(); ++i)
    {
        const PathCell previous = i == 0 ? start : path[i - 1];
        const bool last = i + 1 == path.size();
        const bool turns = !last && (path[i].x - previous.x != path[i + 1].x - path[i].x ||
                                     path[i].y - previous.y != path[i + 1].y - path[i].y);
        if (i == 0 || last || turns)
            waypoints.push_back(path[i]);
    }
}

int lookAhead(Unit unit)
{
    if (!isAirUnit(unit))
        return kGroundLookAhead;
    return int(Broodwar->getRemainingLatencyFrames() * topSpeed(Broodwar->self(), unit->getType()));
}

// A flyer sent to a point nearer than its halting distance would not get under way.
Position beyondHaltingDistance(Unit unit, Position point)
{
    const int halt = unit->getType().haltDistance();
    const Position here = unit->getPosition();
    if (point == here || here.getApproxDistance(point) * 256 >= halt)
        return point;
    const Position farther = pointTowards(int(halt * 1.02 / 256), here, point);
    return isPositionInsideMap(farther) ? farther : point;
}

// One search kept for every safe path: a new one would clear its whole 256 x 256 index first,
// which cost more than most searches do. It keeps, for the regions the units move in, a flat map of
// the region's cells (a search asks about every cell it jumps over, and reads one byte per cell
// from it), and the straight lines and paths it found, until the grid is labelled anew: most
// frames nothing that threatens moves, and units waiting at their spot ask again and again for the
// same path. Grids
// the threat grid never labelled keep both only while one routine runs. Its buffers outlive the
// calls, so a search allocates nothing once they have grown.
class SafePathSearch
{
public:
    static SafePathSearch& instance()
    {
        static SafePathSearch search;
        return search;
    }

    // Does the straight line between the cells stay in the region?
    bool isStraight(const ComponentGrid& grid, int component, PathCell from, PathCell to)
    {
        FoundPath& path = keptPath(grid, component, from, to);
        if (path.straight == Answer::Unknown)
        {
            const ThreatComponentCellTest test(grid, component);
            path.straight = isStraightLineInComponent(test, from.x, from.y, to.x, to.y) ? Answer::Yes : Answer::No;
        }
        return path.straight == Answer::Yes;
    }

    // The corners of the safe path between the cells of the region; nullptr when there is none.
    const std::vector<PathCell>* findWaypoints(const ComponentGrid& grid, int component, PathCell from, PathCell to)
    {
        FoundPath& path = keptPath(grid, component, from, to);
        if (path.exists == Answer::Unknown)
        {
            cells.inRegion = regionCells(grid, component).data();
            search.forgetNodes();
            pathCells.clear();
            path.exists = search.findPath(pathCells, from.x, from.y, to.x, to.y) ? Answer::Yes : Answer::No;
            collectCorners(pathCells, from, path.waypoints);
        }
        return path.exists == Answer::Yes ? &path.waypoints : nullptr;
    }

private:
    static constexpr int kGridWidth = 256;
    // Far more than the units' paths between two relabellings; only units wandering across a
    // quiet map for long reach it.
    static constexpr size_t kMaxKeptPaths = 4096;

    struct RegionCellTest
    {
        const unsigned char* inRegion = nullptr;
        bool operator()(int x, int y) const { return inRegion[y * kGridWidth + x] != 0; }
    };

    struct RegionCells
    {
        const ComponentGrid* grid = nullptr;
        int component = 0;
        std::uint64_t labelling = 0;  // the grid's labelling the cells were read from
        int mapWidth = 0;
        int mapHeight = 0;
        std::vector<unsigned char> cells;
    };

    struct PathKey
    {
        const ComponentGrid* grid;
        int component;
        PathCell from;
        PathCell to;

        bool operator==(const PathKey&) const = default;
    };

    struct PathKeyHash
    {
        size_t operator()(const PathKey& key) const
        {
            const auto cell = [](PathCell c) { return std::uint64_t(c.x & 0xffff) << 16 | std::uint64_t(c.y & 0xffff); };
            const std::uint64_t mixed = (cell(key.from) << 32 | cell(key.to)) ^
                                        std::uint64_t(key.component) * 0x9e3779b97f4a7c15ULL ^
                                        std::hash<const void*>()(key.grid);
            return std::hash<std::uint64_t>()(mixed);
        }
    };

    enum class Answer : unsigned char
    {
        Unknown,
        Yes,
        No
    };

    // What is known of the way between two cells of a region, each part found when first asked.
    struct FoundPath
    {
        // The grid's labelling the answers hold for; for a grid never labelled, the routine's.
        std::uint64_t stamp = 0;
        int mapWidth = 0;
        int mapHeight = 0;
        Answer straight = Answer::Unknown;
        Answer exists = Answer::Unknown;
        std::vector<PathCell> waypoints;
    };

    // Routines get stamps past any labelling's, so a path kept for one never passes for another.
    static constexpr std::uint64_t kRoutineStamps = std::uint64_t(1) << 62;

    SafePathSearch() = default;

    // What a path found now on the grid stays valid for; nothing outside a routine for a grid the
    // threat grid never labelled.
    static std::optional<std::uint64_t> stampOf(const ComponentGrid& grid)
    {
        if (grid.labelling != 0)
            return grid.labelling;
        if (RoutineReadings::isOpen())
            return kRoutineStamps + std::uint64_t(RoutineReadings::generation());
        return std::nullopt;
    }

    // Region cells of grids never labelled are stale in another routine or outside of one; the
    // others stay while their grid is not labelled anew.
    void startCall()
    {
        const int routine = RoutineReadings::isOpen() ? RoutineReadings::generation() : -1;
        if (routine != -1 && routine == keptFor)
            return;
        keptFor = routine;
        const auto stale = std::partition(regions.begin(), regions.begin() + regionCount, [](const RegionCells& region) {
            return region.labelling == region.grid->labelling && region.labelling != 0 &&
                   region.mapWidth == Broodwar->mapWidth() && region.mapHeight == Broodwar->mapHeight();
        });
        regionCount = static_cast<size_t>(stale - regions.begin());
    }

    // The entry for the way between the cells, emptied when it was found on another labelling.
    FoundPath& keptPath(const ComponentGrid& grid, int component, PathCell from, PathCell to)
    {
        startCall();
        const std::optional<std::uint64_t> stamp = stampOf(grid);
        FoundPath* path = &scratch;
        if (stamp)
        {
            forgetPathsOfOldLabellings(grid);
            if (paths.size() >= kMaxKeptPaths)
                paths.clear();
            path = &paths[PathKey{&grid, component, from, to}];
            if (path->stamp == *stamp && path->mapWidth == Broodwar->mapWidth() &&
                path->mapHeight == Broodwar->mapHeight())
                return *path;
        }
        path->stamp = stamp.value_or(0);
        path->mapWidth = Broodwar->mapWidth();
        path->mapHeight = Broodwar->mapHeight();
        path->straight = Answer::Unknown;
        path->exists = Answer::Unknown;
        return *path;
    }

    // Paths found on another labelling of the grid are never asked for again.
    void forgetPathsOfOldLabellings(const ComponentGrid& grid)
    {
        auto seen = std::find_if(seenLabellings.begin(), seenLabellings.end(),
                                 [&](const auto& entry) { return entry.first == &grid; });
        if (seen == seenLabellings.end())
        {
            seenLabellings.emplace_back(&grid, grid.labelling);
            return;
        }
        if (seen->second == grid.labelling)
            return;
        seen->second = grid.labelling;
        std::erase_if(paths, [&](const auto& entry) {
            return entry.first.grid == &grid && entry.second.stamp != grid.labelling;
        });
    }

    const std::vector<unsigned char>& regionCells(const ComponentGrid& grid, int component)
    {
        const auto found = std::find_if(regions.begin(), regions.begin() + regionCount, [&](const RegionCells& region) {
            return region.grid == &grid && region.component == component && region.labelling == grid.labelling;
        });
        if (found != regions.begin() + regionCount)
            return found->cells;
        if (regionCount == regions.size())
            regions.emplace_back();
        RegionCells& region = regions[regionCount++];
        region.grid = &grid;
        region.component = component;
        region.labelling = grid.labelling;
        region.mapWidth = Broodwar->mapWidth();
        region.mapHeight = Broodwar->mapHeight();
        region.cells.assign(kGridWidth * kGridWidth, 0);
        // The component grids read the map's right and bottom edges one cell beyond the map.
        const ThreatComponentCellTest inComponent(grid, component);
        const int width = std::min(Broodwar->mapWidth() + 1, kGridWidth);
        const int height = std::min(Broodwar->mapHeight() + 1, kGridWidth);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                region.cells[y * kGridWidth + x] = inComponent(x, y) ? 1 : 0;
        return region.cells;
    }

    RegionCellTest cells;
    JumpPointSearch<RegionCellTest> search{cells};
    std::vector<PathCell> pathCells;
    int keptFor = -1;
    std::vector<RegionCells> regions;
    size_t regionCount = 0;
    std::unordered_map<PathKey, FoundPath, PathKeyHash> paths;
    std::vector<std::pair<const ComponentGrid*, std::uint64_t>> seenLabellings;
    FoundPath scratch;  // a path kept for no later call
};

// A nearest safe point found for the routine that runs, by grid, allowed regions and target: the
// routine's other units starting from the same region share it.
struct NearestSafeMemo
{
    const ComponentGrid* grid = nullptr;
    AllowedRegions allowed{};
    Position target;
    Position safePoint;
};
KeptReading<std::vector<NearestSafeMemo>> nearestSafeMemos;

KeptReading<std::vector<ThreatReading>> enemyReadings;

// Flees from the enemies within reach only: every unit of the routine measuring all of them again
// cost more than the climb itself.
bool fleeFromThreats(Unit unit)
{
    const std::vector<ThreatReading>& enemies =
        enemyReadings.get([] { return readThreats(MicroManager::instance().enemyUnits); });
    const std::vector<Unit> near = threatsWithinReach(unit, enemies);
    return moveByPotential(unit, threatFleePotential(near));
}

// One straight walk along the major axis, testing the cell on the side the line leans towards.
template <class CellAt>
bool isLineInComponent(const ThreatComponentCellTest& test, int major0, int minor0, int major1, int minor1,
                       CellAt cellAt)
{
    if (major0 > major1)
    {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const double slope = std::abs(double(minor1 - minor0) / double(major1 - major0));
    const int minorStep = minor1 > minor0 ? 1 : -1;
    double error = 0.0;
    int minor = minor0;
    for (int major = major0; major <= major1; ++major)
    {
        const auto passes = [&](int side) {
            const auto [x, y] = cellAt(major, side);
            return test(x, y);
        };
        if (!passes(minor))
            return false;
        if (error < -0.00001 && !passes(minor - minorStep))
            return false;
        if (error > 0.00001 && !passes(minor + minorStep))
            return false;
        error += slope;
        if (error >= 0.5)
        {
            error -= 1.0;
            minor += minorStep;
        }
    }
    return true;
}

Position scanForSafePosition(const ComponentGrid& grid, const AllowedRegions& allowed,
                             size_t allowedCount, Position target)
{
    const Position home = homeDepotCentre();
    const ThreatGrid::Cell centre = grid.cellAt(target);
    const ThreatComponentReader components(grid);
    const auto isAllowed = [&](int cx, int cy) {
        const int component = components.componentAt(cx, cy);
        return component != 0 && std::find(allowed.begin(), allowed.begin() + allowedCount, component) !=
                                     allowed.begin() + allowedCount;
    };
    Position best = Positions::None;
    int bestToTarget = INT_MAX;
    int bestToHome = INT_MAX;
    for (int dy = -kSafeSearchRadius; dy <= kSafeSearchRadius; ++dy)
    {
        for (int dx = -kSafeSearchRadius; dx <= kSafeSearchRadius; ++dx)
        {
            if (!isAllowed(centre.cx + dx, centre.cy + dy))
                continue;
            const Position point = grid.cellCenter(centre.cx + dx, centre.cy + dy);
            const int toTarget = point.getApproxDistance(target);
            if (toTarget > bestToTarget)
                continue;
            const int toHome = point.getApproxDistance(home);
            if (toTarget < bestToTarget || toHome < bestToHome)
            {
                best = point;
                bestToTarget = toTarget;
                bestToHome = toHome;
            }
        }
    }
    return best;
}
} // namespace

Position nearestSafePosition(Unit unit, Position target)
{
    const ComponentGrid& grid = gridFor(unit);
    const ThreatGrid::Cell own = grid.cellAt(unit->getPosition());
    // The regions the unit may reach: its own, or, while under threat, those of its neighbour cells.
    AllowedRegions allowed{};
    size_t allowedCount = 0;
    const auto allow = [&](int component) {
        if (component != 0 && std::find(allowed.begin(), allowed.begin() + allowedCount, component) ==
                                  allowed.begin() + allowedCount)
            allowed[allowedCount++] = component;
    };
    allow(grid.componentAt(own.cx, own.cy));
    if (allowedCount == 0)
    {
        for (const auto& [dx, dy] : kNeighbourOffsets)
            allow(grid.componentAt(own.cx + dx, own.cy + dy));
    }
    if (allowedCount == 0)
        return Positions::None;

    std::vector<NearestSafeMemo>& memos = nearestSafeMemos.get([] { return std::vector<NearestSafeMemo>(); });
    const auto remembered = std::find_if(memos.begin(), memos.end(), [&](const NearestSafeMemo& memo) {
        return memo.grid == &grid && memo.allowed == allowed && memo.target == target;
    });
    if (remembered != memos.end())
        return remembered->safePoint;
    const Position best = scanForSafePosition(grid, allowed, allowedCount, target);
    memos.push_back({&grid, allowed, target, best});
    return best;
}

std::vector<ThreatReading> readThreats(const std::vector<Unit>& threats)
{
    std::vector<ThreatReading> readings;
    readings.reserve(threats.size());
    for (const Unit threat : threats)
        if (threat)
            readings.push_back({threat, unitBox(threat->getType(), threat->getPosition()), unitRange(threat, true),
                                unitRange(threat, false)});
    return readings;
}

std::vector<Unit> threatsWithinReach(Unit unit, const std::vector<ThreatReading>& threats)
{
    const bool air = isAirUnit(unit);
    const UnitBox box = unitBox(unit->getType(), unit->getPosition());
    std::vector<Unit> near;
    for (const ThreatReading& threat : threats)
        if (edgeDistance(box, threat.box) <= (air ? threat.airRange : threat.groundRange) + kFleeReachSlack)
            near.push_back(threat.unit);
    return near;
}

bool isStraightLineInComponent(const ThreatComponentCellTest& test, int x0, int y0, int x1, int y1)
{
    if (x0 == x1 || y0 == y1)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        {
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            {
                if (!test(x, y))
                    return false;
            }
        }
        return true;
    }
    if (std::abs(x1 - x0) >= std::abs(y1 - y0))
        return isLineInComponent(test, x0, y0, x1, y1, [](int x, int y) { return std::pair{x, y}; });
    return isLineInComponent(test, y0, x0, y1, x1, [](int y, int x) { return std::pair{x, y}; });
}

bool MicroManager::moveSafely(Unit unit, Position target)
{
    const ComponentGrid& grid = gridFor(unit);
    if (componentOf(grid, unit->getPosition()) == 0 && fleeFromThreats(unit))
        return true;
    if (componentOf(grid, target) != 0)
        return moveAlongSafePath(unit, target);
    const Position safePoint = nearestSafePosition(unit, target);
    if (bringsNearer(unit, safePoint, target))
        return moveAlongSafePath(unit, safePoint);
    return moveByPotential(unit, approachPotential(target));
}

bool MicroManager::moveSafelyOrDirectly(Unit unit, Position target)
{
    const ComponentGrid& grid = gridFor(unit);
    if (componentOf(grid, target) != 0)
    {
        if (componentOf(grid, unit->getPosition()) == 0 && fleeFromThreats(unit))
            return true;
        return moveAlongSafePath(unit, target);
    }
    const Position safePoint = nearestSafePosition(unit, target);
    if (bringsNearer(unit, safePoint, target))
    {
        if (fleeFromThreats(unit))
            return true;
        return moveAlongSafePath(unit, safePoint);
    }
    if (unit->getPosition() == target)
        return false;
    issueMove(unit, target);
    return true;
}

bool MicroManager::moveAlongSafePath(Unit unit, Position target)
{
    const ComponentGrid& grid = gridFor(unit);
    ThreatGrid::Cell from = grid.cellAt(unit->getPosition());
    const ThreatGrid::Cell to = grid.cellAt(target);
    if ((from.cx == to.cx && from.cy == to.cy) || unit->getDistance(target) <= 32)
    {
        if (unit->getPosition() == target)
            return false;
        issueMove(unit, target);
        return true;
    }

    const int targetComponent = grid.componentAt(to.cx, to.cy);
    if (targetComponent == 0)
    {
        moveAlongPath(unit, target);
        return true;
    }
    int unitComponent = grid.componentAt(from.cx, from.cy);
    if (unitComponent == 0)
    {
        // Under threat: step off through the neighbour of the target's region nearest the target.
        int bestDistance = INT_MAX;
        ThreatGrid::Cell best = from;
        for (const auto& [dx, dy] : kNeighbourOffsets)
        {
            if (grid.componentAt(from.cx + dx, from.cy + dy) != targetComponent)
                continue;
            const int distance = grid.cellCenter(from.cx + dx, from.cy + dy).getApproxDistance(target);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = {from.cx + dx, from.cy + dy};
            }
        }
        if (bestDistance != INT_MAX)
        {
            from = best;
            unitComponent = targetComponent;
        }
    }
    if (unitComponent != targetComponent)
    {
        moveAlongPath(unit, target);
        return true;
    }

    SafePathSearch& search = SafePathSearch::instance();
    if (isAirUnit(unit) && search.isStraight(grid, targetComponent, {from.cx, from.cy}, {to.cx, to.cy}))
    {
        issueMove(unit, Position(to.cx * 32, to.cy * 32));
        return true;
    }
    const std::vector<PathCell>* waypoints = search.findWaypoints(grid, targetComponent, {from.cx, from.cy}, {to.cx, to.cy});
    if (!waypoints)
        return false;

    const int reach = lookAhead(unit);
    Position movePoint = target;
    for (const PathCell waypoint : *waypoints)
    {
        movePoint = grid.cellCenter(waypoint.x, waypoint.y);
        if (unit->getPosition().getApproxDistance(movePoint) > reach)
            break;
    }
    if (isAirUnit(unit))
        movePoint = beyondHaltingDistance(unit, movePoint);
    issueMove(unit, movePoint);
    return true;
}
