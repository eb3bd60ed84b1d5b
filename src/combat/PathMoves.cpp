/*
 * Moves units towards a target and works out when a plain move order is not enough. The basic
 * route hands the unit to the path finder, unless a grid search shows it boxed in, and then it
 * shoots the enemy lying best on its way. Group moves first settle on a goal tile, search only the
 * unit's own connected ground, and drop back to the basic route when that fails. Battery use
 * remembers one battery per unit in unitRecords and right-clicks it only after a search finds a
 * way near it. Both 16 px searches are anchored on the unit's position, not on map tiles.
 */
#include "combat/MicroManager.h"

#include "combat/Potentials.h"
#include "combat/StandingCells.h"
#include "combat/StaticDefence.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/ConnectivityGrid.h"
#include "map/JumpPointSearch.h"
#include "map/PathCellTests.h"
#include "map/PathFinder.h"

#include <array>
#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <tuple>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& connectivityGrid = ConnectivityGrid::instance();
auto& pathFinder = PathFinder::instance();

constexpr int kCell = 16;
// The grid must reach past kProgressReach, because cells are judged only beyond it: 9 cells of 16
// px give 144 against 128.
constexpr int kProgressHalfCells = 9;     // 19 x 19 cells around the unit
constexpr int kProgressReach = 128;       // a free cell this far out must be nearer the target by ground
constexpr int kArrivedReach = 16;
// 20 cells of 16 px are exactly the 320 px of kBatterySearchReach, so change the two together.
constexpr int kBatteryHalfCells = 20;     // 41 x 41 cells around the unit
constexpr int kBatterySearchReach = 320;
constexpr int kBatteryReach = 128;        // close enough to be right-clicked onto the battery
constexpr int kBatteryCandidateReach = 320;
constexpr int kBatteryMinEnergy = 10;     // a battery must have more than this to be chosen
// Lower than the energy needed to be chosen, so a unit does not lose its battery as soon as
// recharging drains it below that level.
constexpr int kBatteryKeepEnergy = 2;     // an assigned battery is used down to this
constexpr int kGroupArrival = 32;
constexpr int kGroupWaypointReach = 96;
constexpr int kGuardMargin = 32;

constexpr std::array<Position, 4> kSteps = {Position(-kCell, 0), Position(kCell, 0), Position(0, -kCell), Position(0, kCell)};

// A square of cells centred on a position, one value per cell.
template <class T, int HalfCells>
class CellGrid
{
public:
    explicit CellGrid(Position centre) : centre(centre) { values.fill(T{}); }

    bool contains(Position point) const
    {
        return std::abs(point.x - centre.x) <= HalfCells * kCell && std::abs(point.y - centre.y) <= HalfCells * kCell;
    }
    // The index is unchecked, so the point must have passed contains. It must also lie whole cells
    // from the centre, or the division would round different points onto one cell. With 9 half
    // cells, an offset of (16, -32) is column 10 of row 7, index 7 * 19 + 10 = 143.
    T& at(Position point)
    {
        return values[((point.y - centre.y) / kCell + HalfCells) * kSide + (point.x - centre.x) / kCell + HalfCells];
    }

private:
    static constexpr int kSide = 2 * HalfCells + 1;
    Position centre;
    std::array<T, kSide * kSide> values;
};

Position tileCentre(TilePosition tile)
{
    return Position(tile.x * 32 + 16, tile.y * 32 + 16);
}

// How far an enemy lies off the unit's way: smaller is straighter ahead, then nearer, then the one
// it already attacks, then the lowest id.
struct AngleKey
{
    // Minus the cosine of the angle between the way to the target and the way to the enemy: -1 is
    // straight ahead, 1 straight behind. Buildings and enemies out of range get infinity and sort
    // last.
    double misalignment = 0.0;
    int distance = 0;
    int orderRank = 0;

    bool operator<(const AngleKey& other) const
    {
        return std::tie(misalignment, distance, orderRank) < std::tie(other.misalignment, other.distance, other.orderRank);
    }
};

AngleKey angleKey(Unit unit, Position target, Unit enemy)
{
    AngleKey key;
    if (enemy->getType().isBuilding() || !isInWeaponRange(unit, enemy, 0))
        key.misalignment = std::numeric_limits<double>::infinity();
    else
    {
        const Position a = target - unit->getPosition();
        const Position b = enemy->getPosition() - unit->getPosition();
        // With the target 100 px east and the enemy 30 px east and 40 px south, the lengths
        // multiply to 5000, the dot product is 3000 and the key is -0.6.
        const double lengths = std::sqrt(double(a.x) * a.x + double(a.y) * a.y) * std::sqrt(double(b.x) * b.x + double(b.y) * b.y);
        // With no direction to compare, the enemy counts as square across the way.
        key.misalignment = lengths > 0.0 ? -(a.x * b.x + a.y * b.y) / lengths : 0.0;
    }
    key.distance = unit->getDistance(enemy);
    // INT_MIN puts the current order target before every id, which keeps the unit from switching
    // between equally good enemies.
    key.orderRank = unit->getOrderTarget() == enemy ? INT_MIN : enemy->getID();
    return key;
}

// Can the unit get nearer the target from where it stands, or do walls, buildings or units box it in?
bool canMakeProgress(Unit unit, Position target)
{
    const Position start = unit->getPosition();
    // A negative distance means there is no ground path. If the start has none, no cell can
    // undercut it, and only a cell at the target itself counts as progress.
    const int startDistance = groundDistance(start, target);
    CellGrid<bool, kProgressHalfCells> visited(start);
    StandingCells cells(unit, unit->getType(), start, kProgressHalfCells * kCell);
    visited.at(start) = true;
    std::deque<Position> queue{start};
    while (!queue.empty())
    {
        const Position point = queue.front();
        queue.pop_front();
        for (const Position step : kSteps)
        {
            const Position next = point + step;
            // The bounds tests must come before visited.at, which would otherwise index outside
            // the grid.
            if (!cells.isInsideMap(next) || !visited.contains(next) || visited.at(next))
                continue;
            // Marked before the standing test, so a blocked cell is not tested again from its
            // other neighbours.
            visited.at(next) = true;
            if (!cells.canStandAt(next))
                continue;
            if (next.getApproxDistance(target) <= kArrivedReach)
                return true;
            // Cells this far out are judged but not expanded, which bounds the flood. From a start
            // 1000 px from the target by ground, a far cell at 950 proves a way out, while one at
            // 1040 is dropped and the flood goes on elsewhere.
            if (next.getApproxDistance(start) > kProgressReach)
            {
                // A cell without a ground path to the target is no way out.
                const int distance = groundDistance(next, target);
                if (distance >= 0 && distance < startDistance)
                    return true;
                continue;
            }
            queue.push_back(next);
        }
    }
    return false;
}

// The enemy in weapon range that lies most nearly on the unit's way to the target; null when none.
Unit enemyAhead(const MicroManager& micro, Unit unit, Position target)
{
    Unit best = nullptr;
    AngleKey bestKey;
    for (const Unit enemy : micro.attackableEnemyUnits)
    {
        const AngleKey key = angleKey(unit, target, enemy);
        if (!best || key < bestKey)
        {
            best = enemy;
            bestKey = key;
        }
    }
    // The best key can still be an infinite one, so the range is tested again here. A building in
    // range passes this test and can be returned.
    return best && isInWeaponRange(unit, best, 0) ? best : nullptr;
}

// The ring tile around a guarded building that lies farthest from its guards' reach, on the unit's
// own ground; the building's own tile when no ring tile is safe.
TilePosition safestRingTile(const MicroManager& micro, Unit unit, std::pair<UnitType, TilePosition> building,
                            TilePosition fallback, int component)
{
    const auto [type, topLeft] = building;
    std::vector<TilePosition> ring;
    // The two loops both add the four corners, which is harmless because a repeated tile cannot
    // beat its own safety. A 4 x 3 building gives 22 entries for 18 different tiles.
    for (int x = topLeft.x - 1; x <= topLeft.x + type.tileWidth(); ++x)
    {
        ring.emplace_back(x, topLeft.y - 1);
        ring.emplace_back(x, topLeft.y + type.tileHeight());
    }
    for (int y = topLeft.y - 1; y <= topLeft.y + type.tileHeight(); ++y)
    {
        ring.emplace_back(topLeft.x - 1, y);
        ring.emplace_back(topLeft.x + type.tileWidth(), y);
    }

    TilePosition best = fallback;
    // Below any real distance, so the first uncovered tile is taken even when a guard stands on
    // it.
    int bestSafety = -1;
    for (const TilePosition tile : ring)
    {
        // Validity is tested first so that the grid is not asked about a tile off the map.
        if (!tile.isValid() || connectivityGrid.componentAtTile(tile.x, tile.y) != component)
            continue;
        const Position centre = tileCentre(tile);
        // A tile is as safe as its nearest guard is far. It stays at INT_MAX when no guard has a
        // record, and then the first tile on the unit's ground wins.
        int safety = INT_MAX;
        bool covered = false;
        for (const Unit guard : micro.attackGroupEnemies)
        {
            const auto found = informationManager.allUnits.find(guard);
            if (found == informationManager.allUnits.end())
                continue;
            // Type and position come from the record instead of the guard itself, so the tile is
            // judged by what was last stored.
            const UnitInfo& info = found->second;
            if (isTypeInWeaponRange(info.player, kGuardMargin, info.type, info.position, unit->getType(), centre))
            {
                covered = true;
                break;
            }
            safety = std::min(safety, centre.getApproxDistance(info.position));
        }
        if (!covered && safety > bestSafety)
        {
            best = tile;
            bestSafety = safety;
        }
    }
    return best;
}

// The first tile of the path more than 96 px away, or its last tile.
Position waypointAlong(const std::vector<PathCell>& path, Position from)
{
    // The path must not be empty, since the last tile is read when no tile is far enough. Aiming
    // some way ahead gives the unit a longer leg than the next tile would.
    for (const PathCell& cell : path)
    {
        const Position centre = tileCentre(TilePosition(cell.x, cell.y));
        if (centre.getApproxDistance(from) > kGroupWaypointReach)
            return centre;
    }
    return tileCentre(TilePosition(path.back().x, path.back().y));
}

bool isUsableBattery(Unit battery)
{
    return battery->getType() == UnitTypes::Protoss_Shield_Battery && battery->isCompleted() && battery->isPowered() &&
           battery->getEnergy() > kBatteryMinEnergy;
}
} // namespace

// Gives one order per call: an attack when the unit is boxed in with an enemy to shoot, otherwise
// a move through the path finder. The enemy is looked up first because the progress search costs
// far more and is pointless without one.
void MicroManager::moveAlongPath(Unit unit, Position target)
{
    // The cell search only matters with an enemy in range to shoot a way out through.
    if (!isAirUnit(unit) && canAttack(unit))
    {
        const Unit enemy = enemyAhead(*this, unit, target);
        if (enemy && !canMakeProgress(unit, target))
        {
            issueAttack(unit, enemy);
            return;
        }
    }
    pathFinder.moveUnit(unit, target, moveFallback(unit, target));
}

// Sends the unit towards a tile near the target, going around a guarded enemy building by way of
// its ring. The tile search runs only when start and goal share a component; the other cases use
// moveAlongPath.
void MicroManager::moveToGroupPosition(Unit unit, Position target)
{
    const TilePosition targetTile(target.x / 32, target.y / 32);
    const auto building = enemyBuildingAt(target);
    const auto [component, startTile] = connectivityGrid.componentAt(unit->getPosition());
    // Component 0 is treated as no ground of its own, so there is nothing to search within.
    if (component == 0)
    {
        moveAlongPath(unit, tileCentre(targetTile));
        return;
    }

    TilePosition goal = targetTile;
    if (building.first != UnitTypes::None && !attackGroupEnemies.empty())
        goal = safestRingTile(*this, unit, building, targetTile, component);

    if (goal == startTile || unit->getDistance(tileCentre(goal)) <= kGroupArrival)
    {
        // No order is repeated once the unit stands exactly on the target.
        if (unit->getPosition() != target)
            issueMove(unit, target);
        return;
    }
    // A search confined to the unit's component could never reach this goal, so it is not started.
    if (connectivityGrid.componentAtTile(goal.x, goal.y) != component)
    {
        moveAlongPath(unit, tileCentre(goal));
        return;
    }

    std::vector<PathCell> path;
    const ComponentCellTest ownGround(component);
    JumpPointSearch<ComponentCellTest> search(ownGround);
    if (search.findPath(path, startTile.x, startTile.y, goal.x, goal.y) && !path.empty())
        issueMove(unit, waypointAlong(path, unit->getPosition()));
    else
        moveAlongPath(unit, tileCentre(goal));
}

// Returns true only when a right-click on a battery was issued in this call. Recharging starts
// below a third of the shields but lasts until they are full: with 80 maximum shields it starts
// below 26 and ends at 80. A unit without shields never starts.
bool MicroManager::useShieldBattery(Unit unit)
{
    MicroUnitRecord& record = unitRecords[unit];
    const int maxShields = unit->getType().maxShields();
    // rechargeAtBattery stands last in the condition because it searches and gives the order, so
    // it must run only if the battery is still worth keeping. A dropped battery leaves the unit
    // free to pick another below in the same call.
    if (const Unit battery = record.assignedUnit)
    {
        // A battery that lost its power recharges nothing.
        const bool keep = battery->exists() && battery->isPowered() && battery->getEnergy() >= kBatteryKeepEnergy &&
                          unit->getShields() < maxShields && rechargeAtBattery(unit, battery);
        if (!keep)
            record.assignedUnit = nullptr;
    }
    if (!record.assignedUnit && unit->getShields() < maxShields / 3)
    {
        std::set<Unit, UnitIdLess> batteries;
        for (const Unit own : Broodwar->self()->getUnits())
        {
            if (isUsableBattery(own) && unit->getDistance(own) <= kBatteryCandidateReach)
                batteries.insert(own);
        }
        // Tried in the order of the set, not by distance; the first one with a way to it is taken.
        for (const Unit battery : batteries)
        {
            if (rechargeAtBattery(unit, battery))
            {
                record.assignedUnit = battery;
                break;
            }
        }
    }
    return record.assignedUnit != nullptr;
}

// A best-first search that answers only whether the unit can get near the battery. The path found
// is not kept: the right-click leaves the walking to the game. Without a way, no order is given.
bool MicroManager::rechargeAtBattery(Unit unit, Unit battery)
{
    enum class CellState : unsigned char { Unseen, Open, Closed };
    struct Cell
    {
        CellState state = CellState::Unseen;
        float cost = 0.0f;
    };
    const Position start = unit->getPosition();
    const UnitType type = unit->getType();
    const Position batteryPosition = battery->getPosition();
    CellGrid<Cell, kBatteryHalfCells> cells(start);
    StandingCells standing(unit, type, start, kBatterySearchReach);
    std::multimap<float, Position> open;
    cells.at(start) = {CellState::Open, 0.0f};
    // The key is the steps taken plus the pixels left. A step costs 1 but covers 16 px, so the
    // search heads for the battery first: from 200 px away, a step towards it scores 1 + 184 = 185
    // and one away from it 217.
    open.emplace(float(start.getApproxDistance(batteryPosition)), start);
    while (!open.empty())
    {
        const Position point = open.begin()->second;
        open.erase(open.begin());
        Cell& cell = cells.at(point);
        // A cell reached again more cheaply is queued twice; its later entry is dropped here.
        if (cell.state == CellState::Closed)
            continue;
        // Tested on the start as well, so a unit already within reach is sent at once, without any
        // standing test.
        if (edgeDistance(type, point, battery->getType(), batteryPosition) <= kBatteryReach)
        {
            issueRightClick(unit, battery);
            return true;
        }
        cell.state = CellState::Closed;
        const float nextCost = cell.cost + 1.0f;
        for (const Position step : kSteps)
        {
            const Position next = point + step;
            if (!cells.contains(next) || next.getApproxDistance(start) > kBatterySearchReach ||
                !standing.canStandAt(next))
                continue;
            Cell& neighbour = cells.at(next);
            // An open cell is queued again only for a strictly lower cost, which keeps the search
            // finite.
            if (neighbour.state == CellState::Closed ||
                (neighbour.state == CellState::Open && neighbour.cost <= nextCost))
                continue;
            neighbour = {CellState::Open, nextCost};
            open.emplace(nextCost + float(next.getApproxDistance(batteryPosition)), next);
        }
    }
    return false;
}
