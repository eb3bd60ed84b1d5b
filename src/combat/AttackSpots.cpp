#include "combat/MicroManager.h"

#include "combat/StandingCells.h"
#include "combat/UnitKinds.h"
#include "core/Util.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
constexpr int kCell = 16;
constexpr int kHalfCells = 20;  // 41 x 41 cells around the unit
constexpr int kWalkReach = 320;  // how far a unit walks for a shot

// An enemy looking for a spot.
struct SpotSearch
{
    Unit enemy;
    Position position;
    int cellReach;  // spot points farther than this on either axis are out of range
    UnitBox box;
    int range;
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
    const UnitBox hereBox = unitBox(type, here);
    std::vector<SpotSearch> open;
    int reachLimit = 0;
    for (const Unit enemy : candidates)
    {
        const UnitType enemyType = enemy->getType();
        const Position there = enemy->getPosition();
        const UnitBox enemyBox = unitBox(enemyType, there);
        const int range = unitTypeRange(Broodwar->self(), type, isAirUnit(enemy));
        if (edgeDistance(hereBox, enemyBox) - range > kWalkReach)
            continue;
        const int extent = std::max({enemyType.dimensionLeft() + type.dimensionRight(),
                                     enemyType.dimensionRight() + type.dimensionLeft(),
                                     enemyType.dimensionUp() + type.dimensionDown(),
                                     enemyType.dimensionDown() + type.dimensionUp()});
        reachLimit = std::max(reachLimit, kWalkReach - range);
        // Off the map nothing is in range of it.
        if (!isPositionInsideMap(there))
            continue;
        open.push_back({enemy, there, range + extent + 1, enemyBox, unitRange(unit, isAirUnit(enemy))});
    }
    // Most calls find nothing within a walk: the buckets of the whole square are not worth filling.
    if (open.empty())
        return;
    CellBuckets<kCell, kHalfCells> nearCells(here);
    for (std::size_t index = 0; index < open.size(); ++index)
        nearCells.add(int(index), open[index].position, open[index].cellReach);
    std::size_t left = open.size();

    const UnitBox ownBox = unitBox(type, Position(0, 0));
    StandingCells cells(unit, type, here, reachLimit);
    searchStandingCells<kCell, kHalfCells>(cells, here, reachLimit, [&](Position point, int value) {
        const UnitBox boxAtPoint{point.x + ownBox.left, point.y + ownBox.top, point.x + ownBox.right,
                                 point.y + ownBox.bottom};
        nearCells.forEachAt(point, [&](int index) {
            const SpotSearch& search = open[std::size_t(index)];
            if (edgeDistance(boxAtPoint, search.box) > search.range)
                return false;
            --left;
            spots[search.enemy] = {value - 1, point};
            return true;
        });
        return left == 0;
    });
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
