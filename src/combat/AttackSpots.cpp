#include "combat/MicroManager.h"

#include "combat/UnitKinds.h"
#include "core/Util.h"

#include <algorithm>
#include <array>
#include <deque>

using namespace BWAPI;

namespace
{
constexpr int kCell = 16;
constexpr int kHalfCells = 20;  // 41 x 41 cells around the unit
constexpr int kCells = 2 * kHalfCells + 1;
constexpr int kWalkReach = 320;  // how far a unit walks for a shot
constexpr int kBlocked = -1;

constexpr std::array<Position, 4> kSteps = {Position(-kCell, 0), Position(kCell, 0), Position(0, -kCell), Position(0, kCell)};

// An enemy still looking for a spot, with the box-to-box reach that decides cheaply which cells may see it.
struct SpotSearch
{
    Unit enemy;
    int range;
    int reach;
};

bool isArmedForDragoon(Unit enemy)
{
    const UnitType type = enemy->getType();
    return canHitGround(enemy) || (isSpellcaster(type) && !type.isBuilding());
}

// Airborne units shoot from the point on the straight line at their range from the enemy.
void airSpots(MicroManager::UnitMap<AttackSpot>& spots, Unit unit, const std::vector<Unit>& candidates)
{
    const Position here = unit->getPosition();
    for (const Unit enemy : candidates)
    {
        if (willBeInWeaponRange(unit, enemy))
        {
            spots[enemy] = {0, here};
            continue;
        }
        const int distance = unit->getDistance(enemy);
        const int range = unitTypeRange(Broodwar->self(), unit->getType(), isAirUnit(enemy));
        const double fraction = distance > 0 ? std::clamp(double(range) / distance, 0.0, 1.0) : 1.0;
        const Position there = enemy->getPosition();
        const Position spot(int(there.x * (1 - fraction) + here.x * fraction + 0.5),
                            int(there.y * (1 - fraction) + here.y * fraction + 0.5));
        spots[enemy] = {std::max(8, distance - range), spot};
    }
}

// A Dragoon with its weapon ready shoots what it will have in range, rather than walking.
bool readyDragoonSpots(MicroManager::UnitMap<AttackSpot>& spots, Unit dragoon, const std::vector<Unit>& candidates)
{
    const int latency = Broodwar->getRemainingLatencyFrames();
    const Position predicted = predictPosition(dragoon, latency);
    for (const Unit enemy : candidates)
    {
        const int cooldown = isAirUnit(enemy) ? dragoon->getAirWeaponCooldown() : dragoon->getGroundWeaponCooldown();
        if (cooldown <= latency && isArmedForDragoon(enemy) &&
            isInWeaponRangeAt(dragoon, enemy, predicted, predictPosition(enemy, latency)))
            spots[enemy] = {0, dragoon->getPosition()};
    }
    return !spots.empty();
}

// Breadth-first over 16-px cells: the first standable cell within range of each enemy is its spot.
void groundSpots(MicroManager::UnitMap<AttackSpot>& spots, Unit unit, const std::vector<Unit>& candidates)
{
    const UnitType type = unit->getType();
    const Position here = unit->getPosition();
    std::vector<SpotSearch> open;
    int reachLimit = 0;
    for (const Unit enemy : candidates)
    {
        const UnitType enemyType = enemy->getType();
        const int range = unitTypeRange(Broodwar->self(), type, isAirUnit(enemy));
        if (unit->getDistance(enemy) - range > kWalkReach)
            continue;
        const int extent = std::max({enemyType.dimensionLeft() + type.dimensionRight(),
                                     enemyType.dimensionRight() + type.dimensionLeft(),
                                     enemyType.dimensionUp() + type.dimensionDown(),
                                     enemyType.dimensionDown() + type.dimensionUp()});
        open.push_back({enemy, unitRange(unit, isAirUnit(enemy)), range + extent + 1});
        reachLimit = std::max(reachLimit, kWalkReach - range);
    }
    if (open.empty())
        return;

    std::array<int, kCells * kCells> pathValues{};
    const auto valueAt = [&](Position point) -> int& {
        const int cx = (point.x - here.x) / kCell + kHalfCells;
        const int cy = (point.y - here.y) / kCell + kHalfCells;
        return pathValues[cy * kCells + cx];
    };
    const auto inGrid = [&](Position point) {
        return std::abs(point.x - here.x) <= kHalfCells * kCell && std::abs(point.y - here.y) <= kHalfCells * kCell;
    };

    std::deque<Position> queue{here};
    valueAt(here) = 1;
    while (!queue.empty() && !open.empty())
    {
        const Position point = queue.front();
        queue.pop_front();
        const int value = valueAt(point);
        std::erase_if(open, [&](const SpotSearch& search) {
            const Position there = search.enemy->getPosition();
            if (std::abs(there.x - point.x) > search.reach || std::abs(there.y - point.y) > search.reach)
                return false;
            if (edgeDistance(type, point, search.enemy->getType(), there) > search.range)
                return false;
            spots[search.enemy] = {value - 1, point};
            return true;
        });
        for (const Position step : kSteps)
        {
            const Position next = point + step;
            if (!isPositionInsideMap(next) || !inGrid(next) || valueAt(next) != 0)
                continue;
            if (next.getApproxDistance(here) <= reachLimit && canStandAt(unit, 0, next))
            {
                valueAt(next) = value + kCell;
                queue.push_back(next);
            }
            else
                valueAt(next) = kBlocked;
        }
    }
}
} // namespace

MicroManager::UnitMap<AttackSpot> MicroManager::attackSpots(Unit unit, const std::vector<Unit>& candidates)
{
    UnitMap<AttackSpot> spots;
    if (isAirUnit(unit))
    {
        airSpots(spots, unit, candidates);
        return spots;
    }
    if (unit->getType() == UnitTypes::Protoss_Dragoon && readyDragoonSpots(spots, unit, candidates))
        return spots;
    groundSpots(spots, unit, candidates);
    return spots;
}
