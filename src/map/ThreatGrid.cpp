#include "map/ThreatGrid.h"

#include <algorithm>

#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/WalkabilityGrid.h"

namespace
{
InformationManager& informationManager = InformationManager::instance();
WalkabilityGrid& walkabilityGrid = WalkabilityGrid::instance();
// The last value handed to a component grid's labelling; shared, so no two labellings share one.
std::uint64_t lastLabelling = 0;

// Mobile units get a wider margin: they close in between two updates.
int reachMargin(BWAPI::UnitType type) { return type.canMove() ? 25 : 9; }

// A unit's box, with the distance to a point measured as the game measures weapon reach: to the
// box's left and top edges, and to one pixel beyond its right and bottom edges.
struct Box
{
    int left;
    int top;
    int right;
    int bottom;

    Box(BWAPI::UnitType type, BWAPI::Position p)
        : left(p.x - type.dimensionLeft()), top(p.y - type.dimensionUp()), right(p.x + type.dimensionRight()),
          bottom(p.y + type.dimensionDown())
    {
    }

    int distanceTo(int x, int y) const
    {
        int dx = left - x;
        if (dx < 0)
            dx = std::max(0, x - right - 1);
        int dy = top - y;
        if (dy < 0)
            dy = std::max(0, y - bottom - 1);
        return BWAPI::Position::approxDistance(dx, dy);
    }
};

// The tiles of a row where near(distance) holds, as [first, last] (empty when first > last).
// Along a row the distance falls towards the unit's column and rises after it, so those tiles
// form one run: its ends are the first tiles met from each end of the row inwards.
struct Run
{
    int first;
    int last;
};

template <class Distance, class Near>
Run nearRun(int left, int right, Distance distance, Near near)
{
    int first = left, last = right;
    while (first <= last && !near(distance(first)))
        ++first;
    while (last > first && !near(distance(last)))
        --last;
    return {first, last};
}

// The same run found from the unit's column outwards, for runs much narrower than the row.
template <class Distance, class Near>
Run nearRunAround(int left, int right, int center, Distance distance, Near near)
{
    if (!near(distance(center)))
        return {1, 0};
    int first = center, last = center;
    while (first > left && near(distance(first - 1)))
        --first;
    while (last < right && near(distance(last + 1)))
        ++last;
    return {first, last};
}

// Visits the rows of the tile box around a unit's box grown by reach, clamped into the map, with
// functions giving the run of the row's tiles where near(distance from the unit's box) holds,
// searched from the row's ends or from the unit's column; the distance to a tile is measured to
// its point nearest the unit.
template <class Visit>
void visitRowsInReach(const UnitInfo& info, int reach, Visit visit)
{
    const Box box(info.type, info.position);
    const BWAPI::Position p = info.position;
    BWAPI::TilePosition topLeft((box.left - reach) / 32, (box.top - reach) / 32);
    BWAPI::TilePosition bottomRight((box.right + reach) / 32, (box.bottom + reach) / 32);
    topLeft.makeValid();
    bottomRight.makeValid();
    const int center = std::clamp(p.x / 32, topLeft.x, bottomRight.x);
    for (int y = topLeft.y; y <= bottomRight.y; ++y)
    {
        const int nearestY = std::clamp(p.y, 32 * y, 32 * y + 31);
        auto distance = [&](int x) { return box.distanceTo(std::clamp(p.x, 32 * x, 32 * x + 31), nearestY); };
        visit(
            y, [&](auto near) { return nearRun(topLeft.x, bottomRight.x, distance, near); },
            [&](auto near) { return nearRunAround(topLeft.x, bottomRight.x, center, distance, near); });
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
    clearMarkedLayers();
    for (const UnitInfo* info : informationManager.enemyUnits)
        markUnit(*info);
    // A layer differs from the one last labelled only on rows marked now or last time.
    const int first = std::min(markedRows.first, previouslyMarkedRows.first);
    const int last = std::max(markedRows.last, previouslyMarkedRows.last);
    if (!groundLabelledFrom.matches({&groundThreat}, first, last, walkabilityGrid.frameRevision))
        fillGroundComponents();
    if (!airLabelledFrom.matches({&airThreat}, first, last))
        fillAirComponents();
    if (!cloakedLabelledFrom.matches({&airThreat, &detectionLayer}, first, last))
        fillCloakedAirComponents();
    if (!largeAirLabelledFrom.matches({&airThreat}, first, last))
        fillLargeAirComponents();
}

// Only marking writes the layers, so clearing the rows it touched last time clears them all; a
// new map size clears the map's whole corner.
void ThreatGrid::clearMarkedLayers()
{
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    Rows rows = markedRows;
    if (width != markedWidth || height != markedHeight)
        rows = {0, height - 1};
    for (int y = rows.first; y <= rows.last; ++y)
    {
        groundThreat.fillRow(y, 0, width - 1, 0);
        airThreat.fillRow(y, 0, width - 1, 0);
        nonWorkerGroundThreat.fillRow(y, 0, width - 1, 0);
        splashThreat.fillRow(y, 0, width - 1, 0);
        detectionLayer.fillRow(y, 0, width - 1, 0);
    }
    markedWidth = width;
    markedHeight = height;
    previouslyMarkedRows = markedRows;
    markedRows = {};
}

void ThreatGrid::noteMarkedRow(int y)
{
    if (markedRows.first > markedRows.last)
        markedRows = {y, y};
    markedRows.first = std::min(markedRows.first, y);
    markedRows.last = std::max(markedRows.last, y);
}

bool ThreatGrid::LabelledFrom::matches(Layers threatLayers, int firstRow, int lastRow,
                                       int currentWalkableRevision) const
{
    if (width != BWAPI::Broodwar->mapWidth() || height != BWAPI::Broodwar->mapHeight() ||
        layers.size() != threatLayers.size() || walkableRevision != currentWalkableRevision)
        return false;
    auto remembered = layers.begin();
    for (const auto* layer : threatLayers)
    {
        if (!(remembered++)->sameRows(*layer, firstRow, lastRow))
            return false;
    }
    return true;
}

void ThreatGrid::LabelledFrom::remember(Layers current, int currentWalkableRevision)
{
    width = BWAPI::Broodwar->mapWidth();
    height = BWAPI::Broodwar->mapHeight();
    walkableRevision = currentWalkableRevision;
    layers.resize(current.size());
    auto remembered = layers.begin();
    for (const auto* layer : current)
        (remembered++)->copyFrom(*layer);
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
    if (range < 0)
        return;
    const int reach = range + reachMargin(info.type);
    // Layers with the same reach are marked from one run.
    for (int i = 0; i < reaches.count; ++i)
        if (reaches.items[i].reach == reach)
        {
            LayerReach& shared = reaches.items[i];
            shared.layers[shared.layerCount++] = &layer;
            return;
        }
    reaches.items[reaches.count++] = {{&layer}, 1, reach};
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
    visitRowsInReach(info, widest, [&](int y, auto runWhere, auto) {
        noteMarkedRow(y);
        for (int i = 0; i < reaches.count; ++i)
        {
            const int reach = reaches.items[i].reach;
            const Run run = runWhere([reach](int distance) { return distance < reach; });
            for (int j = 0; j < reaches.items[i].layerCount; ++j)
                reaches.items[i].layers[j]->fillRow(y, run.first, run.last, 1);
        }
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
    // The splash lands on the band between the run of tiles within reach and the run of those
    // closer than the minimum range.
    visitRowsInReach(info, reach, [&](int y, auto runWhere, auto runAround) {
        noteMarkedRow(y);
        const Run outer = runWhere([reach](int distance) { return distance <= reach; });
        const Run inner = runAround([minimum](int distance) { return distance < minimum; });
        for (int x = outer.first; x <= outer.last; ++x)
            if (x < inner.first || x > inner.last)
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
    const WalkabilityGrid& walkability = walkabilityGrid;
    fillRegions(groundComponents,
                [&](int x, int y) { return walkability.frameLayer.at(x, y) && !groundThreat.at(x, y); });
    groundLabelledFrom.remember({&groundThreat}, walkability.frameRevision);
}

void ThreatGrid::fillAirComponents()
{
    fillRegions(airComponents, [this](int x, int y) { return !airThreat.at(x, y); });
    airLabelledFrom.remember({&airThreat});
}

void ThreatGrid::fillCloakedAirComponents()
{
    fillRegions(cloakedAirComponents,
                [this](int x, int y) { return !airThreat.at(x, y) || !detectionLayer.at(x, y); });
    cloakedLabelledFrom.remember({&airThreat, &detectionLayer});
}

void ThreatGrid::fillLargeAirComponents()
{
    // The layers are empty off the map, so the tiles beyond its edges read as free.
    fillRegions(largeAirComponents, [this](int x, int y) {
        return !airThreat.at(x - 1, y - 1) && !airThreat.at(x, y - 1) && !airThreat.at(x - 1, y) && !airThreat.at(x, y);
    });
    largeAirLabelledFrom.remember({&airThreat});
}

template <class IsFree>
void ThreatGrid::fillRegions(ThreatComponentGrid& components, IsFree isFree)
{
    labeller.label(components.cells, BWAPI::Broodwar->mapWidth(), BWAPI::Broodwar->mapHeight(), isFree);
    components.labelling = ++lastLabelling;
}
