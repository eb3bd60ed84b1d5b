/*
 * Answers whether ground units can walk to, touch or shoot at something, by giving connected
 * walkable tiles a shared component id. update() labels the walkable layer into components, and
 * the queries only read those ids, so they describe the ground as of the last labelling.
 * invalidate() merely drops the upToDate flag, and the next update() decides whether labelling is
 * needed. Id 0 means no component: a position lookup tries the neighbouring tiles before settling
 * for it, and the touch and range tests then answer true.
 */
#include "map/ConnectivityGrid.h"

#include <algorithm>

#include "core/Util.h"
#include "map/WalkabilityGrid.h"

namespace
{
WalkabilityGrid& walkabilityGrid = WalkabilityGrid::instance();

// Tests against the size of the current map, which can be smaller than the 256 x 256 grid.
bool isOnMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < BWAPI::Broodwar->mapWidth() && y < BWAPI::Broodwar->mapHeight();
}

// Melee units must touch their target; everything else only needs it in weapon range.
bool isMelee(BWAPI::UnitType type)
{
    return type == BWAPI::UnitTypes::Protoss_Zealot || type == BWAPI::UnitTypes::Protoss_Dark_Templar ||
           type == BWAPI::UnitTypes::Zerg_Zergling || type == BWAPI::UnitTypes::Zerg_Ultralisk;
}

// A lifted building counts too, although its type is not a flyer.
bool isAirborne(BWAPI::Unit unit) { return unit->getType().isFlyer() || unit->isLifted(); }

// Visits the one-tile ring around a footprint: the top and bottom rows, then the side columns
// (corners included on both passes). Stops early when the visitor returns true.
template <class Visit>
bool visitRing(BWAPI::UnitType type, BWAPI::TilePosition tile, Visit visit)
{
    const int w = type.tileWidth(), h = type.tileHeight();
    for (int x = tile.x - 1; x <= tile.x + w; ++x)
        if (visit(x, tile.y - 1) || visit(x, tile.y + h))
            return true;
    // Starting and ending one tile beyond the sides repeats the four corners: a 2 x 2 footprint
    // gets 16 visits for 12 distinct tiles. Visitors must therefore tolerate repeats; ringCount
    // walks the ring itself for this reason.
    for (int y = tile.y - 1; y <= tile.y + h; ++y)
        if (visit(tile.x - 1, y) || visit(tile.x + w, y))
            return true;
    return false;
}
} // namespace

void ConnectivityGrid::update()
{
    if (upToDate)
        return;
    upToDate = true;
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    // Second and dearer-to-miss check: after an invalidate() the ids are still kept if the
    // walkable layer has the same revision and the map the same size. The walkable layer is read
    // as it stands, so it must be brought up to date before this call.
    if (walkabilityGrid.frameRevision == labelledRevision && width == labelledWidth && height == labelledHeight)
        return;
    // Ids count components in the row-major order of their first tile, joined across edges only.
    components.fill(0);
    const TileGrid<unsigned char>& walkable = walkabilityGrid.frameLayer;
    labeller.label(components, width, height, [&](int x, int y) { return walkable.at(x, y) != 0; });
    labelledRevision = walkabilityGrid.frameRevision;
    labelledWidth = width;
    labelledHeight = height;
}

void ConnectivityGrid::invalidate() { upToDate = false; }

int ConnectivityGrid::componentAtTile(int x, int y) const { return isOnMap(x, y) ? components.at(x, y) : 0; }

// The returned tile is the one the id was found on, which may be a neighbour of the position's own
// tile. If no tile around has a component, the result is id 0 with the own tile.
ConnectivityGrid::ComponentAt ConnectivityGrid::componentAt(BWAPI::Position position) const
{
    const BWAPI::TilePosition tile(position.x / 32, position.y / 32);
    if (componentAtTile(tile.x, tile.y) > 0)
        return {componentAtTile(tile.x, tile.y), tile};
    // A unit standing at the edge of an unwalkable tile belongs to the nearest component beside it.
    static constexpr int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    ComponentAt best{0, tile};
    int bestDistance = 0;
    for (const auto& offset : offsets)
    {
        const BWAPI::TilePosition neighbour(tile.x + offset[0], tile.y + offset[1]);
        const int id = componentAtTile(neighbour.x, neighbour.y);
        if (id == 0)
            continue;
        const int distance = position.getApproxDistance(BWAPI::Position(neighbour.x * 32 + 16, neighbour.y * 32 + 16));
        // The first component found is taken whatever its distance. On a tie the earlier offset
        // stays. For x = 98, y = 80 on unwalkable tile (3, 2), the left neighbour's centre is 18
        // pixels away and the right one's 46, so the left id wins.
        if (best.id == 0 || distance < bestDistance)
        {
            best = {id, neighbour};
            bestDistance = distance;
        }
    }
    return best;
}

// Melee is tested first and ignores weapon range. Airborne attackers need no ground path, so their
// own component is never looked up.
bool ConnectivityGrid::isReachable(BWAPI::Unit unit, BWAPI::Unit target) const
{
    if (isMelee(unit->getType()))
        return touchesComponent(componentAt(unit->getPosition()).id, target);
    if (isAirborne(unit))
        return true;
    const int id = componentAt(unit->getPosition()).id;
    return isWithinRangeOfComponent(id, unitRange(unit, isAirborne(target)), target);
}

bool ConnectivityGrid::touchesComponent(int id, BWAPI::Unit target) const
{
    // An attacker without a component is not ruled out; this also keeps id 0 from matching
    // unwalkable tiles below.
    if (id == 0)
        return true;
    // A building is reached from the tiles around its footprint, any other target at its own
    // position.
    if (target->getType().isBuilding())
        return ringTouchesComponent(target->getType(), id, target->getTilePosition());
    return componentAt(target->getPosition()).id == id;
}

bool ConnectivityGrid::isWithinRangeOfComponent(int id, int range, BWAPI::Unit target) const
{
    if (id == 0)
        return true;
    const BWAPI::UnitType type = target->getType();
    const BWAPI::Position position = target->getPosition();
    // A target standing in the component needs no scan, whatever the range.
    if (!type.isBuilding() && componentAt(position).id == id)
        return true;
    // The target's box once, for the distance to each tile's centre; tiles off the map belong to
    // no component, so the scan keeps to the map and reads the ids directly.
    const UnitBox box = unitBox(type, position);
    // Tile bounds of the box grown by the range: a left edge at 320 with range 128 gives column 6.
    // The corners of this rectangle can lie farther away than the range, hence the distance test
    // on each matching tile.
    const int left = std::max(0, (box.left - range) / 32);
    const int top = std::max(0, (box.top - range) / 32);
    const int right = std::min(BWAPI::Broodwar->mapWidth() - 1, (box.right + range) / 32);
    const int bottom = std::min(BWAPI::Broodwar->mapHeight() - 1, (box.bottom + range) / 32);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (components.at(x, y) == id && edgeDistance(box, BWAPI::Position(x * 32 + 16, y * 32 + 16)) <= range)
                return true;
    return false;
}

bool ConnectivityGrid::ringTouchesComponent(BWAPI::UnitType type, int id, BWAPI::TilePosition tile) const
{
    return visitRing(type, tile, [&](int x, int y) { return componentAtTile(x, y) == id; });
}

// Adds to the set without clearing it, so callers can gather several footprints. The visitor
// returns false to complete the ring.
void ConnectivityGrid::componentsAroundFootprint(std::set<int>& out, BWAPI::UnitType type, BWAPI::TilePosition tile) const
{
    visitRing(type, tile, [&](int x, int y) {
        if (const int id = componentAtTile(x, y))
            out.insert(id);
        return false;
    });
}

bool ConnectivityGrid::bordersTwoComponents(BWAPI::Unit building) const
{
    if (!building->getType().isBuilding())
        return false;
    // Kept across visits by reference: the first non-zero id is remembered, and the walk stops at
    // the first different one. Unwalkable tiles are skipped, so they never count as a second
    // component.
    int first = 0;
    return visitRing(building->getType(), building->getTilePosition(), [&](int x, int y) {
        const int id = componentAtTile(x, y);
        if (id != 0 && first == 0)
            first = id;
        return id != 0 && id != first;
    });
}

// Counts distinct ring tiles with this id; passing 0 counts the unwalkable and off-map ones.
int ConnectivityGrid::ringCount(BWAPI::Unit building, int id) const
{
    const BWAPI::UnitType type = building->getType();
    if (!type.isBuilding())
        return 0;
    const BWAPI::TilePosition tile = building->getTilePosition();
    const int w = type.tileWidth(), h = type.tileHeight();
    int count = 0;
    for (int x = tile.x - 1; x <= tile.x + w; ++x)
        count += (componentAtTile(x, tile.y - 1) == id) + (componentAtTile(x, tile.y + h) == id);
    // The rows above already include the corners, so the columns span only the footprint's height:
    // a 4 x 3 building has 12 + 6 = 18 ring tiles.
    for (int y = tile.y; y < tile.y + h; ++y)
        count += (componentAtTile(tile.x - 1, y) == id) + (componentAtTile(tile.x + w, y) == id);
    return count;
}
