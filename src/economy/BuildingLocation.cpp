// The building location queries of BuildingPlacementManager: stored tiles first, then the base
// defence spots, then a search near the planned bases.
#include "economy/BuildingPlacementManager.h"

#include "economy/PlacementFit.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>

using namespace BWAPI;

namespace
{
auto& baseState = BaseState::instance();

// TilePositions::None lies beyond the largest map, so this check also answers "was a site found"
// for the search results below.
bool isOnMap(TilePosition tile)
{
    return isTileOnMap(tile.x, tile.y);
}

// Pylons keep this far apart (tiles, exclusive) so that their fields cover more ground.
constexpr int kPylonSpacingX = 6;
constexpr int kPylonSpacingY = 5;

// Breadth-first from the start through its area and the controlled areas, four neighbours at a
// time; the first tile that `accepts` wins. Tiles off the map are never queued.
template <class Accepts>
TilePosition floodSearch(TilePosition start, Accepts&& accepts)
{
    // A start off the map would index the visited grid out of range, so it ends the search at
    // once.
    if (!isOnMap(start))
        return TilePositions::None;
    const Terrain::Area* area = Terrain::Map::Instance().GetArea(start);
    ScratchGrid visited;
    std::deque<TilePosition> queue{start};
    // Tiles are marked when they are queued, not when they are taken out. Each tile thus enters
    // the queue at most once, which bounds the loop by the map size.
    visited->set(start.x, start.y, 1);
    constexpr TilePosition kSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!queue.empty())
    {
        const TilePosition tile = queue.front();
        queue.pop_front();
        // A tile outside the permitted areas is dropped before its neighbours are queued, so the
        // flood cannot cross foreign ground to reach a permitted area on the far side.
        if (!isInAreaOrControlled(area, tile.x, tile.y))
            continue;
        // The queue hands tiles out in order of steps from the start, so the first accepted tile
        // is one with the fewest steps through permitted ground, not the one nearest in a straight
        // line.
        if (accepts(tile))
            return tile;
        for (const TilePosition step : kSteps)
        {
            const TilePosition next = tile + step;
            if (isOnMap(next) && !visited->at(next.x, next.y))
            {
                visited->set(next.x, next.y, 1);
                queue.push_back(next);
            }
        }
    }
    return TilePositions::None;
}

// The first fitting spot of the base with the fewest fitting spots left (earlier base on ties), so
// that every base gets its defences before any base gets all of them.
template <class Fits>
TilePosition spotOfLeastServedBase(const std::map<const Terrain::Base*, std::vector<TilePosition>>& spots, Fits&& fits)
{
    TilePosition best = TilePositions::None;
    int bestCount = std::numeric_limits<int>::max();
    for (const auto& [base, tiles] : spots)
    {
        int count = 0;
        TilePosition first = TilePositions::None;
        for (const TilePosition tile : tiles)
        {
            if (!fits(tile))
                continue;
            if (count++ == 0)
                first = tile;
        }
        // A base where nothing fits has a count of 0 and no first tile, so it must not win. With
        // counts of 2, 0 and 1 the third base supplies the spot. The map is keyed by pointer, so
        // the order that settles ties is not a ranking of the bases.
        if (count > 0 && count < bestCount)
        {
            best = first;
            bestCount = count;
        }
    }
    return best;
}

// The grids of the per-base queries.
struct BaseGrids
{
    ScratchGrid blocked;
    ScratchGrid resources;

    // The blocked grid starts with what is occupied or threatened and adds ground held for other
    // plans: depot sites, stored tiles and, on request, the cannon spots.
    explicit BaseGrids(bool withCannonSpots)
    {
        markOccupiedTiles(blocked);
        markBaseDepots(blocked);
        markStoredTiles(blocked);
        markGroundThreat(blocked);
        // Only a query for something other than a cannon may ask for this. The cannon query would
        // find each of its own spots blocked by its own reservation.
        if (withCannonSpots)
            markCannonTiles(blocked);
        markResources(resources);
    }
};

// Returns null for a base without an entry. The pointer leads into the map itself, so it holds
// only as long as that entry stays in place.
template <class Map>
const typename Map::mapped_type* find(const Map& map, const Terrain::Base* base)
{
    const auto entry = map.find(base);
    return entry == map.end() ? nullptr : &entry->second;
}
} // namespace

template <class Search>
TilePosition BuildingPlacementManager::searchPlannedBases(Search&& search) const
{
    // The set is copied because the main base is erased from it below, and the shared state must
    // keep it.
    auto bases = baseState.plannedBases;
    TilePosition result = TilePositions::None;
    // The erase count doubles as a membership test: the main base goes first, but only if it is
    // among the planned bases. Erasing it also keeps the loop from searching it twice.
    if (baseState.mainBase && bases.erase(baseState.mainBase))
        result = search(baseState.mainBase);
    for (auto base = bases.begin(); base != bases.end() && !isOnMap(result); ++base)
        result = search(*base);
    return result;
}

// Works from the most specific site to the most general, adding marks to the same grids on the
// way. Each kind of reserved tile is marked only after the step that may use it, so the order of
// the blocks matters. A result of None means that no step found a site.
TilePosition BuildingPlacementManager::getBuildingLocation(UnitType type)
{
    ScratchGrid blocked;
    markOccupiedTiles(blocked);
    markGroundThreat(blocked);
    ScratchGrid resources;
    markResources(resources);

    if (const auto stored = storedTiles.find(type); stored != storedTiles.end())
    {
        ScratchGrid power;
        markPower(power, type);
        for (const TilePosition tile : stored->second)
        {
            // The map check must come before the power look-up, which reads the grid at that tile.
            const bool powered = !type.requiresPsi() || (isOnMap(tile) && power->at(tile.x, tile.y));
            if (powered && canBuildAt(blocked, resources, type, false, tile))
                return tile;
        }
    }
    // From here on the stored tiles are reserved against every type. Marked any earlier, they
    // would have blocked the loop above from using them.
    markStoredTiles(blocked);

    if (type == UnitTypes::Terran_Missile_Turret)
    {
        const TilePosition spot = spotOfLeastServedBase(turretTiles, [&](TilePosition tile) {
            return canBuildAt(blocked, resources, type, false, tile);
        });
        // Without a fitting spot the turret goes on to the general search below, like any other
        // building.
        if (isOnMap(spot))
            return spot;
    }
    if (type == UnitTypes::Protoss_Photon_Cannon)
    {
        ScratchGrid power;
        markPower(power, type);
        const TilePosition spot = spotOfLeastServedBase(cannonTiles, [&](TilePosition tile) {
            return isOnMap(tile) && power->at(tile.x, tile.y) && canBuildAt(blocked, resources, type, false, tile);
        });
        if (isOnMap(spot))
            return spot;
    }

    markBaseDepots(blocked);
    // The margins join the grid only now, so stored tiles and defence spots are tested without
    // them, while the open searches below respect them.
    markResourceMargins(resources, type.isResourceDepot());
    markCannonTiles(blocked);
    markTurretTiles(blocked);
    for (const auto& [base, tile] : creepColonyTiles)
        markFootprint(blocked, UnitTypes::Zerg_Creep_Colony, tile.x, tile.y);

    if (type == UnitTypes::Protoss_Pylon)
        return searchPlannedBases(
            [&](const Terrain::Base* base) { return findPylonNear(blocked, resources, pylonSearchStart(base)); });
    if (type.requiresPsi())
        return psiBuildingLocation(blocked, resources, type);
    return searchPlannedBases(
        [&](const Terrain::Base* base) { return findLocationNear(blocked, resources, type, base->Location()); });
}

// Tries the completed Pylons from the one nearest the start location outwards and returns the
// first tile that passes. Planned bases play no part here, and without a completed Pylon the
// result is None.
TilePosition BuildingPlacementManager::psiBuildingLocation(const PlacementGrid& blockedGrid,
                                                           const PlacementGrid& resourceGrid, UnitType type) const
{
    std::vector<TilePosition> pylons = completedPylonTiles();
    const TilePosition home = Broodwar->self()->getStartLocation();
    std::ranges::stable_sort(pylons, {}, [&](TilePosition pylon) { return home.getApproxDistance(pylon); });
    for (const TilePosition pylon : pylons)
    {
        const Terrain::Area* area = Terrain::Map::Instance().GetArea(pylon);
        // The offsets are for the building's top left tile. For a Pylon at (50, 50) they cover x
        // 42 to 58 and y 45 to 54, beginning at (42, 45). The box only limits the candidates;
        // isPoweredBy decides. The scan runs row by row, so the winner need not be the tile
        // closest to the Pylon.
        for (int dy = -5; dy <= 4; ++dy)
        {
            for (int dx = -8; dx <= 8; ++dx)
            {
                const TilePosition tile = pylon + TilePosition(dx, dy);
                // Cheapest tests first: most tiles around a Pylon of a full base fail on the grids.
                if (isFootprintFree(blockedGrid, resourceGrid, type, tile.x, tile.y) &&
                    isPoweredBy(type, pylon, tile) && isInAreaOrControlled(area, tile.x, tile.y) &&
                    leavesWalkableRing(blockedGrid, type, tile.x, tile.y))
                    return tile;
            }
        }
    }
    return TilePositions::None;
}

TilePosition BuildingPlacementManager::pylonSearchStart(const Terrain::Base* base) const
{
    const TilePosition* spot = find(pylonTiles, base);
    if (!spot)
        return base->Location();
    // The search keeps to the area it starts in: a spot off the base's area (a wall Pylon in the
    // chokepoint) would search the wrong ground, or none at all where the tile has no area.
    if (Terrain::Map::Instance().GetArea(*spot) != base->GetArea())
        return base->Location();
    // All four tiles of the Pylon must be buildable ground. The false leaves buildings out of the
    // answer, so a Pylon already standing on the spot does not move the start of the search.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (!Broodwar->isBuildable(spot->x + dx, spot->y + dy, false))
                return base->Location();
    return *spot;
}

TilePosition BuildingPlacementManager::findLocationNear(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid,
                                                        UnitType type, TilePosition start) const
{
    return floodSearch(start, [&](TilePosition tile) { return canBuildAt(blockedGrid, resourceGrid, type, true, tile); });
}

TilePosition BuildingPlacementManager::findPylonNear(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid,
                                                     TilePosition start) const
{
    // The tiles too close to an own Pylon, marked once: the search reads them at every tile.
    ScratchGrid crowded;
    // For a Pylon at (10, 10) the corners are (5, 6) and (15, 14), so a new one may stand 6
    // columns or 5 rows away, but no closer in both directions.
    for (const TilePosition pylon : ownPylonTiles())
        markRectangle(crowded, pylon.x - kPylonSpacingX + 1, pylon.y - kPylonSpacingY + 1,
                      pylon.x + kPylonSpacingX - 1, pylon.y + kPylonSpacingY - 1);
    // A Pylon may take a base's pylon spot exactly, never half of it.
    auto overlapsPylonSpot = [&](TilePosition tile) {
        // Two footprints of 2 by 2 tiles overlap when both offsets are below 2. With a spot at
        // (20, 20), the tile (21, 19) is refused, while (22, 20) and the spot itself pass.
        return std::ranges::any_of(pylonTiles, [&](const auto& entry) {
            const TilePosition spot = entry.second;
            return spot != tile && std::abs(spot.x - tile.x) < 2 && std::abs(spot.y - tile.y) < 2;
        });
    };
    const UnitType pylon = UnitTypes::Protoss_Pylon;
    // The walkable ring is by far the dearest test, so it comes last.
    return floodSearch(start, [&](TilePosition tile) {
        return isFootprintFree(blockedGrid, resourceGrid, pylon, tile.x, tile.y) && !crowded->at(tile.x, tile.y) &&
               !overlapsPylonSpot(tile) && leavesWalkableRing(blockedGrid, pylon, tile.x, tile.y);
    });
}

// Prefers the base's own pylon spot. If that cannot be built on, it takes the nearest tile within
// 7 columns and rows that would power the whole cannon group.
TilePosition BuildingPlacementManager::getCannonPylonLocation(const Terrain::Base* base) const
{
    const TilePosition* spot = find(pylonTiles, base);
    if (!spot)
        return TilePositions::None;
    // The cannon spots are blocked here so that a substitute Pylon does not stand on ground its
    // cannons need.
    const BaseGrids grids(true);
    const UnitType pylon = UnitTypes::Protoss_Pylon;
    if (canBuildAt(grids.blocked, grids.resources, pylon, false, *spot))
        return *spot;

    const auto* cannons = find(cannonTiles, base);
    // One unpowered cannon spot is enough to reject the tile. A base without cannon spots accepts
    // any buildable tile.
    auto powersGroup = [&](TilePosition tile) {
        return !cannons || std::ranges::all_of(*cannons, [&](TilePosition cannon) {
            return isPoweredBy(UnitTypes::Protoss_Photon_Cannon, tile, cannon);
        });
    };
    TilePosition best = TilePositions::None;
    int bestScore = std::numeric_limits<int>::max();
    for (int dy = -7; dy <= 7; ++dy)
    {
        for (int dx = -7; dx <= 7; ++dx)
        {
            const TilePosition tile = *spot + TilePosition(dx, dy);
            // Offsets become pixels at 32 per tile, so three tiles to the side scores 96.
            const int score = Position(32 * dx, 32 * dy).getApproxDistance(Position(0, 0));
            // The centre has already failed above. Skipping scores that are no better saves the
            // placement tests and leaves ties to the first tile in row order.
            if ((dx == 0 && dy == 0) || score >= bestScore)
                continue;
            if (canBuildAt(grids.blocked, grids.resources, pylon, false, tile) && powersGroup(tile))
            {
                best = tile;
                bestScore = score;
            }
        }
    }
    return best;
}

// Takes the first usable spot in the list's order. None makes startDefence put the base on its
// retry wait, so a base whose spots lack power is not asked again every frame.
TilePosition BuildingPlacementManager::getCannonLocation(const Terrain::Base* base) const
{
    const auto* spots = find(cannonTiles, base);
    if (!spots)
        return TilePositions::None;
    const BaseGrids grids(false);
    const UnitType cannon = UnitTypes::Protoss_Photon_Cannon;
    ScratchGrid power;
    markPower(power, cannon);
    for (const TilePosition tile : *spots)
    {
        if (isOnMap(tile) && power->at(tile.x, tile.y) && canBuildAt(grids.blocked, grids.resources, cannon, false, tile))
            return tile;
    }
    return TilePositions::None;
}

TilePosition BuildingPlacementManager::getTurretLocation(const Terrain::Base* base) const
{
    const auto* spots = find(turretTiles, base);
    if (!spots)
        return TilePositions::None;
    const BaseGrids grids(false);
    for (const TilePosition tile : *spots)
    {
        if (canBuildAt(grids.blocked, grids.resources, UnitTypes::Terran_Missile_Turret, false, tile))
            return tile;
    }
    return TilePositions::None;
}

// There is a single spot per base and no substitute: if it is blocked, the answer is None.
// morphColonies later looks for the colony on this same tile.
TilePosition BuildingPlacementManager::getCreepColonyLocation(const Terrain::Base* base) const
{
    const TilePosition* spot = find(creepColonyTiles, base);
    if (!spot)
        return TilePositions::None;
    const BaseGrids grids(false);
    return canBuildAt(grids.blocked, grids.resources, UnitTypes::Zerg_Creep_Colony, false, *spot) ? *spot
                                                                                                : TilePositions::None;
}
