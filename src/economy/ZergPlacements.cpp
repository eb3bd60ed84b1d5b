// Tiles chosen ahead for Zerg defences and extra Hatcheries at a base, towards its widest exit.
#include "economy/BuildingPlacementManager.h"

#include "core/Util.h"
#include "core/util/Geometry.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementScan.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"

#include <algorithm>
#include <tuple>

using namespace BWAPI;

namespace
{
auto& baseState = BaseState::instance();

const UnitType kColony = UnitTypes::Zerg_Creep_Colony;
const UnitType kHatchery = UnitTypes::Zerg_Hatchery;

// Buildings keep this far (pixels) from the depot centre, and Hatcheries from the exit's centre.
constexpr int kClearance = 128;

// The base's widest exit out of the own territory; null when its area has none. The base's own area
// counts as held: a natural on open ground lies outside the territory, and its colonies and Hatchery
// must still face the way in rather than hug the depot.
const Terrain::ChokePoint* widestExit(const Terrain::Base* base)
{
    BaseState::AreaSet held = baseState.plannedAreas;
    held.insert(base->GetArea());
    const AreaBorder border(reachableAreasWithin(base->GetArea(), held));
    return border.widestChokePoint(base->GetArea());
}

// A colony whose centre is this near a path fires on the units walking it.
constexpr int kColonyCover = 7 * 32;

// Where ground attackers cross a base outside the main on their way up to it: from the base's exit to
// the chokepoint it leaves by towards the main. Empty (both ends None) for the main itself or a base
// with no such way.
std::pair<Position, Position> routeToMain(const Terrain::Base* base, Position exitCentre)
{
    const Terrain::Base* main = baseState.mainBase;
    if (!main || main == base || exitCentre == Positions::None)
        return {Positions::None, Positions::None};
    int length = -1;
    const auto& path = Terrain::Map::Instance().GetPath(base->Center(), main->Center(), &length);
    if (length < 0 || path.empty())
        return {Positions::None, Positions::None};
    return {exitCentre, chokepointCenter(path.front())};
}

// The base's own area, free of resources with the given room and of depot sites, and of buildings
// unless they are left out.
PlacementGrid baseAreaGrid(const Terrain::Base* base, bool depotRoom, bool freeOfBuildings = true)
{
    PlacementGrid grid;
    markOutsideAreas(grid, {base->GetArea()});
    if (freeOfBuildings)
        markOccupiedTiles(grid);
    markResourceMargins(grid, depotRoom);
    markBaseDepots(grid);
    return grid;
}

// Where a base's colonies go: nearer its exit than the depot is, and over the way up to the main.
struct ColonySite
{
    Position depot;
    Position exit = Positions::None;
    int limit = 0;
    std::pair<Position, Position> route;

    explicit ColonySite(const Terrain::Base* base) : depot(base->Center())
    {
        if (const Terrain::ChokePoint* chokepoint = widestExit(base))
        {
            exit = chokepointCenter(chokepoint);
            limit = exit.getApproxDistance(depot);
        }
        // At a base outside the main the colonies also stand over the way to the main: attackers who
        // walk past them out of range would leave them unfired while the main falls.
        route = routeToMain(base, exit);
    }

    int offRoute(Position centre) const
    {
        if (route.first == Positions::None)
            return 0;
        return std::max(0, distanceToSegment(route.first, route.second, centre) - kColonyCover);
    }
};

// Each tile with room for a colony at the site, with its distance to the depot and how far it stands
// off the way to the main.
template <class Visit>
void forEachColonyCandidate(const Terrain::Base* base, const ColonySite& site, const PlacementGrid& grid, Visit visit)
{
    forEachScanTileIn(kColony, areasBox({base->GetArea()}), [&](TilePosition tile) {
        if (!canPlaceWithMargin(kColony, grid, 0, tile.x, tile.y))
            return;
        const Position centre(32 * tile.x + 32, 32 * tile.y + 32);
        const int distance = centre.getApproxDistance(site.depot);
        if (distance < kClearance)
            return;
        // The colony stands nearer the chokepoint than the depot does.
        if (site.exit != Positions::None && centre.getApproxDistance(site.exit) >= site.limit)
            return;
        visit(tile, distance, site.offRoute(centre));
    });
}

bool creepUnderColony(TilePosition tile)
{
    for (int dy = 0; dy < kColony.tileHeight(); ++dy)
        for (int dx = 0; dx < kColony.tileWidth(); ++dx)
            if (!Broodwar->hasCreep(tile.x + dx, tile.y + dy))
                return false;
    return true;
}
} // namespace

int BuildingPlacementManager::findCreepColonyTiles(const Terrain::Base* base, int count)
{
    if (!base || count <= 0)
        return 0;
    // The search is costly and a base with no room left rarely gains some within a second.
    constexpr int kRetryFrames = 25;
    const int frame = BWAPI::Broodwar->getFrameCount();
    if (const auto failed = creepColonySearchFailures.find(base);
        failed != creepColonySearchFailures.end() && frame < failed->second + kRetryFrames)
        return 0;

    const ColonySite site(base);
    PlacementGrid grid = baseAreaGrid(base, false);
    std::vector<std::tuple<int, int, int, int>> candidates; // off the route, distance to the depot, x, y
    forEachColonyCandidate(base, site, grid, [&](TilePosition tile, int distance, int offRoute) {
        candidates.emplace_back(offRoute, distance, tile.x, tile.y);
    });
    std::ranges::sort(candidates);

    PlacementGrid blocked;
    markOccupiedTiles(blocked);
    markBaseDepots(blocked);
    // Tiles stored by earlier searches are promised to colonies already.
    for (const TilePosition tile : storedTiles[kColony])
    {
        markFootprint(grid, kColony, tile.x, tile.y);
        markFootprint(blocked, kColony, tile.x, tile.y);
    }
    int placed = 0;
    for (const auto& [offRoute, distance, x, y] : candidates)
    {
        if (placed >= count)
            break;
        if (!canBuildAt(blocked, grid, kColony, true, x, y))
            continue;
        storedTiles[kColony].push_back(TilePosition(x, y));
        markFootprint(grid, kColony, x, y);
        markFootprint(blocked, kColony, x, y);
        ++placed;
    }
    if (placed == 0)
        creepColonySearchFailures[base] = frame;
    else
        creepColonySearchFailures.erase(base);
    return placed;
}

bool BuildingPlacementManager::coloniesReachWayToMain(const Terrain::Base* base) const
{
    if (!base)
        return true;
    const ColonySite site(base);
    if (site.route.first == Positions::None)
        return true;
    bool creep = false;
    bool reaches = false;
    // Buildings do not count: a colony already standing over the way is one that reaches it.
    forEachColonyCandidate(base, site, baseAreaGrid(base, false, false), [&](TilePosition tile, int, int offRoute) {
        if (!creepUnderColony(tile))
            return;
        creep = true;
        // A colony a little out of reach still covers the near side of a wide way; only creep a whole
        // range further off leaves the way to the attackers.
        reaches = reaches || offRoute <= kColonyCover;
    });
    // Before its Hatchery lays creep a base cannot tell yet.
    return reaches || !creep;
}

void BuildingPlacementManager::findHatcheryTile(const Terrain::Base* base)
{
    if (!base)
        return;
    const Terrain::ChokePoint* exit = widestExit(base);
    const Position target = exit ? chokepointCenter(exit) : base->Center();
    const PlacementGrid grid = baseAreaGrid(base, true);

    Smallest<TilePosition> best;
    forEachScanTileIn(kHatchery, areasBox({base->GetArea()}), [&](TilePosition tile) {
        if (!canPlaceWithMargin(kHatchery, grid, 1, tile.x, tile.y))
            return;
        const int distance = Position(32 * tile.x + 64, 32 * tile.y + 48).getApproxDistance(target);
        if (!exit || distance >= kClearance)
            best.offer(tile, distance);
    });
    if (best.found && best.key > 0)
        storedTiles[kHatchery].push_back(best.best);
}
