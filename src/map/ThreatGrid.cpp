#include "map/ThreatGrid.h"

#include <algorithm>
#include <vector>

#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/WalkabilityGrid.h"

namespace
{
InformationManager& informationManager = InformationManager::instance();
WalkabilityGrid& walkabilityGrid = WalkabilityGrid::instance();

// Mobile units get a wider margin: they close in between two updates.
int reachMargin(BWAPI::UnitType type) { return type.canMove() ? 25 : 9; }

// Numbers the regions of free cells row by row, with 4-connected breadth-first fills.
template <class IsFree>
void fillRegions(TileGrid<int>& cells, IsFree isFree)
{
    cells.fill(0);
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    auto enterable = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && cells.at(x, y) == 0 && isFree(x, y);
    };
    std::vector<BWAPI::TilePosition> queue;
    int next = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (!enterable(x, y))
                continue;
            queue.assign(1, BWAPI::TilePosition(x, y));
            cells.set(x, y, next);
            for (std::size_t front = 0; front < queue.size(); ++front)
            {
                const BWAPI::TilePosition cell = queue[front];
                const BWAPI::TilePosition neighbours[] = {
                    {cell.x - 1, cell.y}, {cell.x + 1, cell.y}, {cell.x, cell.y - 1}, {cell.x, cell.y + 1}};
                for (const BWAPI::TilePosition& neighbour : neighbours)
                    if (enterable(neighbour.x, neighbour.y))
                    {
                        cells.set(neighbour.x, neighbour.y, next);
                        queue.push_back(neighbour);
                    }
            }
            ++next;
        }
}

// The tile box around a unit's box grown by reach, clamped into the map; calls visit(x, y, d) with
// the distance from the unit's box to the tile's nearest point.
template <class Visit>
void visitTilesInReach(const UnitInfo& info, int reach, Visit visit)
{
    const BWAPI::UnitType type = info.type;
    const BWAPI::Position p = info.position;
    BWAPI::TilePosition topLeft((p.x - type.dimensionLeft() - reach) / 32, (p.y - type.dimensionUp() - reach) / 32);
    BWAPI::TilePosition bottomRight((p.x + type.dimensionRight() + reach) / 32, (p.y + type.dimensionDown() + reach) / 32);
    topLeft.makeValid();
    bottomRight.makeValid();
    for (int y = topLeft.y; y <= bottomRight.y; ++y)
        for (int x = topLeft.x; x <= bottomRight.x; ++x)
        {
            const BWAPI::Position nearest(std::clamp(p.x, 32 * x, 32 * x + 31), std::clamp(p.y, 32 * y, 32 * y + 31));
            visit(x, y, distanceToBox(type, p, nearest));
        }
}
} // namespace

int ThreatGrid::ThreatComponentGrid::regularComponentAt(int cx, int cy) const
{
    if (cx < 0 || cy < 0 || cx >= BWAPI::Broodwar->mapWidth() || cy >= BWAPI::Broodwar->mapHeight())
        return 0;
    return cells.at(cx, cy);
}

int ThreatGrid::RegularThreatComponentGrid::componentAt(int cx, int cy) const { return regularComponentAt(cx, cy); }

ThreatGrid::Cell ThreatGrid::RegularThreatComponentGrid::cellAt(BWAPI::Position position) const
{
    return {position.x / 32, position.y / 32};
}

BWAPI::Position ThreatGrid::RegularThreatComponentGrid::cellCenter(int cx, int cy) const
{
    return BWAPI::Position(32 * cx + 16, 32 * cy + 16);
}

int ThreatGrid::CrossThreatComponentGrid::componentAt(int cx, int cy) const
{
    // The corner points on the map's right and bottom edges share the last column's and row's region.
    if (cx == BWAPI::Broodwar->mapWidth())
        cx = BWAPI::Broodwar->mapWidth() - 1;
    if (cy == BWAPI::Broodwar->mapHeight())
        cy = BWAPI::Broodwar->mapHeight() - 1;
    return regularComponentAt(cx, cy);
}

ThreatGrid::Cell ThreatGrid::CrossThreatComponentGrid::cellAt(BWAPI::Position position) const
{
    return {(position.x + 16) / 32, (position.y + 16) / 32};
}

BWAPI::Position ThreatGrid::CrossThreatComponentGrid::cellCenter(int cx, int cy) const
{
    return BWAPI::Position(32 * cx, 32 * cy);
}

void ThreatGrid::update()
{
    groundThreat.fill(0);
    airThreat.fill(0);
    nonWorkerGroundThreat.fill(0);
    splashThreat.fill(0);
    detectionLayer.fill(0);
    for (const UnitInfo* info : informationManager.enemyUnits)
        markUnit(*info);
    fillGroundComponents();
    fillAirComponents();
    fillCloakedAirComponents();
    fillLargeAirComponents();
}

void ThreatGrid::markUnit(const UnitInfo& info)
{
    // A forgotten position threatens nothing, and positions off the map never index the layers.
    if (!info.position.isValid())
        return;
    const BWAPI::UnitType type = info.type;
    const bool unfinishedBuilding = type.isBuilding() && !info.isCompleted();
    if (!unfinishedBuilding)
    {
        const int groundRange = unitTypeRange(info.player, type, false);
        markRange(groundThreat, info, groundRange);
        markRange(airThreat, info, unitTypeRange(info.player, type, true));
        if (!type.isWorker())
            markRange(nonWorkerGroundThreat, info, groundRange);
        markRange(detectionLayer, info, info.detectionRange());
    }
    const BWAPI::WeaponType weapon =
        type == BWAPI::UnitTypes::Protoss_Reaver ? BWAPI::WeaponTypes::Scarab : type.groundWeapon();
    const BWAPI::ExplosionType explosion = weapon.explosionType();
    if (weapon != BWAPI::WeaponTypes::None &&
        (explosion == BWAPI::ExplosionTypes::Radial_Splash || explosion == BWAPI::ExplosionTypes::Enemy_Splash))
        markSplash(info, weapon);
}

void ThreatGrid::markRange(TileGrid<unsigned char>& layer, const UnitInfo& info, int range)
{
    if (range < 0)
        return;
    const int reach = range + reachMargin(info.type);
    visitTilesInReach(info, reach, [&](int x, int y, int distance) {
        if (distance < reach)
            layer.set(x, y, 1);
    });
}

void ThreatGrid::markSplash(const UnitInfo& info, BWAPI::WeaponType weapon)
{
    const BWAPI::UnitType type = info.type;
    // A Reaver's Scarabs travel beyond its nominal range.
    int reach = type == BWAPI::UnitTypes::Protoss_Reaver ? 256 : weaponRange(info.player, weapon);
    if (reach < 0)
        return;
    const int minimum = type.groundWeapon() == BWAPI::WeaponTypes::None ? 0 : type.groundWeapon().minRange();
    const int radius = weapon.outerSplashRadius();
    reach += reachMargin(type);
    visitTilesInReach(info, reach, [&](int x, int y, int distance) {
        if (distance >= minimum && distance <= reach)
            splashThreat.set(x, y, std::max(splashThreat.at(x, y), radius));
    });
}

const ThreatGrid::ThreatComponentGrid& ThreatGrid::componentGridFor(BWAPI::UnitType type) const
{
    if (type == BWAPI::UnitTypes::Protoss_Observer)
        return cloakedAirComponents;
    if (!type.isFlyer())
        return groundComponents;
    const int width = type.dimensionLeft() + type.dimensionRight() + 1;
    const int height = type.dimensionUp() + type.dimensionDown() + 1;
    if (width > 32 && height > 32)
        return largeAirComponents;
    return airComponents;
}

bool ThreatGrid::airThreatAtCorner(int x, int y) const
{
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (int ty = y - 1; ty <= y; ++ty)
        for (int tx = x - 1; tx <= x; ++tx)
            if (tx >= 0 && ty >= 0 && tx < width && ty < height && airThreat.at(tx, ty))
                return true;
    return false;
}

void ThreatGrid::fillGroundComponents()
{
    fillRegions(groundComponents.cells,
                [this](int x, int y) { return walkabilityGrid.isWalkable(x, y) && !groundThreat.at(x, y); });
}

void ThreatGrid::fillAirComponents()
{
    fillRegions(airComponents.cells, [this](int x, int y) { return !airThreat.at(x, y); });
}

void ThreatGrid::fillCloakedAirComponents()
{
    fillRegions(cloakedAirComponents.cells,
                [this](int x, int y) { return !airThreat.at(x, y) || !detectionLayer.at(x, y); });
}

void ThreatGrid::fillLargeAirComponents()
{
    fillRegions(largeAirComponents.cells, [this](int x, int y) { return !airThreatAtCorner(x, y); });
}
