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

// Distance from a unit's box to a point, as the game measures weapon reach: to the box's left and
// top edges, and to one pixel beyond its right and bottom edges. Both lie on the map here.
int boxDistance(BWAPI::UnitType type, BWAPI::Position box, BWAPI::Position point)
{
    int dx = box.x - type.dimensionLeft() - point.x;
    if (dx < 0)
        dx = std::max(0, point.x - (box.x + type.dimensionRight()) - 1);
    int dy = box.y - type.dimensionUp() - point.y;
    if (dy < 0)
        dy = std::max(0, point.y - (box.y + type.dimensionDown()) - 1);
    return BWAPI::Position::approxDistance(dx, dy);
}

// Visits the tiles around a unit's box grown by reach, clamped into the map, with the distance
// from the unit's box to each tile's point nearest the unit.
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
            visit(x, y, boxDistance(type, p, nearest));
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
    if (!type.isBuilding() || info.isCompleted())
    {
        const int groundRange = unitTypeRange(info.player, type, false);
        LayerReaches reaches;
        addRange(reaches, groundThreat, info, groundRange);
        addRange(reaches, airThreat, info, unitTypeRange(info.player, type, true));
        if (!type.isWorker())
            addRange(reaches, nonWorkerGroundThreat, info, groundRange);
        addRange(reaches, detectionLayer, info, info.detectionRange());
        markRanges(info, reaches);
    }
    const BWAPI::WeaponType weapon =
        type == BWAPI::UnitTypes::Protoss_Reaver ? BWAPI::WeaponTypes::Scarab : type.groundWeapon();
    const BWAPI::ExplosionType explosion = weapon.explosionType();
    if (weapon != BWAPI::WeaponTypes::None &&
        (explosion == BWAPI::ExplosionTypes::Radial_Splash || explosion == BWAPI::ExplosionTypes::Enemy_Splash))
        markSplash(info, weapon);
}

void ThreatGrid::addRange(LayerReaches& reaches, TileGrid<unsigned char>& layer, const UnitInfo& info, int range)
{
    if (range >= 0)
        reaches.items[reaches.count++] = {&layer, range + reachMargin(info.type)};
}

// One pass over the widest box marks every layer: a tile is threatened when the unit's box is
// nearer to it than the layer's reach.
void ThreatGrid::markRanges(const UnitInfo& info, const LayerReaches& reaches)
{
    if (reaches.count == 0)
        return;
    int widest = 0;
    for (int i = 0; i < reaches.count; ++i)
        widest = std::max(widest, reaches.items[i].reach);
    visitTilesInReach(info, widest, [&](int x, int y, int distance) {
        for (int i = 0; i < reaches.count; ++i)
            if (distance < reaches.items[i].reach)
                reaches.items[i].layer->set(x, y, 1);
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
