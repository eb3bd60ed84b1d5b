// Tiles chosen ahead for the Terran openings and defences: proxy Barracks, Bunkers and Missile
// Turrets at the border, a Barracks landing beside a Bunker, and a Command Center inside.
#include "economy/BuildingPlacementManager.h"

#include "combat/TacticsManager.h"
#include "core/Util.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementScan.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"

#include <climits>
#include <cstdint>

using namespace BWAPI;

namespace
{
auto& baseState = BaseState::instance();

const UnitType kBarracks = UnitTypes::Terran_Barracks;
const UnitType kBunker = UnitTypes::Terran_Bunker;
const UnitType kTurret = UnitTypes::Terran_Missile_Turret;
const UnitType kCommandCenter = UnitTypes::Terran_Command_Center;

bool isOnMap(TilePosition tile)
{
    return isTileOnMap(tile.x, tile.y);
}

bool isOnMap(Position position)
{
    return position.x >= 0 && position.y >= 0 && position.x < Broodwar->mapWidth() * 32 &&
           position.y < Broodwar->mapHeight() * 32;
}

// The centre of a building of the type placed at the tile.
Position centreAt(UnitType type, TilePosition tile)
{
    return Position(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight());
}

// Bunkers and Turrets stand this far (pixels) from the border chokepoint's centre: close enough to
// cover it, not in the way.
constexpr int kNearestToChokepoint = 48;
constexpr int kFarthestFromChokepoint = 320;
constexpr int kCommandCenterClearance = 128;

// The widest border chokepoint of the territory reachable from home through the areas.
const Terrain::ChokePoint* widestBorderChokePoint(const std::set<const Terrain::Area*>& areas)
{
    const Terrain::Base* home = homeBase();
    if (!home)
        return nullptr;
    const AreaBorder border(reachableAreasWithin(home->GetArea(), areas));
    const Terrain::ChokePoint* widest = nullptr;
    for (const Terrain::ChokePoint* chokePoint : border.chokePoints)
    {
        if (!widest || chokepointWidth(chokePoint) > chokepointWidth(widest))
            widest = chokePoint;
    }
    return widest;
}

// A Bunker or Turret near the widest border chokepoint of the areas.
TilePosition borderDefenceTile(UnitType type, int margin, const std::set<const Terrain::Area*>& areas)
{
    const Terrain::ChokePoint* target = widestBorderChokePoint(areas);
    if (!target)
        return TilePositions::None;
    const Position chokepoint = chokepointCenter(target);
    PlacementGrid grid;
    markOutsideAreas(grid, areas);
    markOccupiedTiles(grid);
    markResourceMargins(grid, false);
    markBaseDepots(grid);
    markTurretTiles(grid);

    Smallest<TilePosition> best;
    forEachScanTile(type, [&](TilePosition tile) {
        if (!canPlaceWithMargin(type, grid, margin, tile.x, tile.y))
            return;
        const int distance = distanceToBox(type, centreAt(type, tile), chokepoint);
        if (distance >= kNearestToChokepoint && distance <= kFarthestFromChokepoint)
            best.offer(tile, distance);
    });
    return best.found ? best.best : TilePositions::None;
}

// The mean of the midpoints between the depot centre and each mineral of the base.
Position mineralLineCentre(const Terrain::Base* base)
{
    const auto& minerals = base->Minerals();
    if (minerals.empty())
        return base->Center();
    Position sum(0, 0);
    for (const Terrain::Mineral* mineral : minerals)
        sum += mineral->Pos() + base->Center();
    const int n = 2 * static_cast<int>(minerals.size());
    return Position(sum.x / n, sum.y / n);
}
} // namespace

TilePosition BuildingPlacementManager::findProxyBarracksTiles()
{
    auto& [first, second] = reservedBarracksTiles;
    if (isOnMap(first) && isOnMap(second))
        return TilePositions::None;

    PlacementGrid grid = proxyGrid();
    // A reserved tile may not be built on yet; the new one must not overlap it.
    for (const TilePosition reserved : reservedBarracksTiles)
    {
        if (isOnMap(reserved))
            markFootprint(grid, kBarracks, reserved.x, reserved.y);
    }

    const FitSums fits(grid);
    const LongestGroundDistance toEnemyStarts(TacticsManager::instance().getPossibleEnemyStartBases());
    const int width = Broodwar->mapWidth();
    ShortestByFloor tiles;
    forEachScanTile(kBarracks, [&](TilePosition tile) {
        if (fits.canPlaceWithMargin(kBarracks, 1, tile.x, tile.y))
            tiles.add(toEnemyStarts.floor(centreAt(kBarracks, tile)), tile.y * width + tile.x);
    });
    auto tileOf = [&](std::uint32_t rank) { return TilePosition(int(rank) % width, int(rank) / width); };
    const Smallest<std::uint32_t> nearest = tiles.shortest([&](std::uint32_t rank, int enough) {
        return toEnemyStarts.from(centreAt(kBarracks, tileOf(rank)), enough);
    });
    if (!nearest.found)
        return TilePositions::None;

    const TilePosition best = tileOf(nearest.best);
    storedTiles[kBarracks].push_back(best);
    (isOnMap(first) ? second : first) = best;
    return best;
}

TilePosition BuildingPlacementManager::findBunkerTile(bool includeNatural)
{
    auto areas = baseState.plannedAreas;
    if (includeNatural && baseState.naturalBase)
        areas.insert(baseState.naturalBase->GetArea());
    const TilePosition tile = borderDefenceTile(kBunker, 1, areas);
    if (isOnMap(tile))
        storedTiles[kBunker].push_back(tile);
    return tile;
}

TilePosition BuildingPlacementManager::findTurretTiles()
{
    const TilePosition tile = borderDefenceTile(kTurret, 0, baseState.plannedAreas);
    if (isOnMap(tile))
        storedTiles[kTurret].push_back(tile);
    return tile;
}

TilePosition BuildingPlacementManager::findDefensiveBunkerTile()
{
    const Terrain::Base* main = baseState.mainBase;
    // Without an analysed area there is no ground to search and no border to measure from.
    if (!main || !main->GetArea())
        return TilePositions::None;
    const std::set<const Terrain::Area*> mainArea{main->GetArea()};
    const Terrain::ChokePoint* exit = AreaBorder(mainArea).widestChokePoint(main->GetArea());
    const Position chokepoint = exit ? chokepointCenter(exit) : Positions::None;
    const int reach = exit ? chokepoint.getApproxDistance(main->Center()) : 0;
    const Position mineralLine = mineralLineCentre(main);

    PlacementGrid grid;
    markOutsideAreas(grid, mainArea);
    markOccupiedTiles(grid);
    markMineralMargins(grid);
    markBaseDepots(grid);

    Smallest<TilePosition> best;
    forEachScanTile(kBunker, [&](TilePosition tile) {
        if (!canPlaceWithMargin(kBunker, grid, 0, tile.x, tile.y))
            return;
        const Position centre = centreAt(kBunker, tile);
        // Between the minerals and the chokepoint: nearer the chokepoint than the depot is.
        if (isOnMap(chokepoint) && centre.getApproxDistance(chokepoint) >= reach)
            return;
        best.offer(tile, centre.getApproxDistance(mineralLine));
    });
    if (!best.found)
        return TilePositions::None;
    storedTiles[kBunker].push_back(best.best);
    return best.best;
}

TilePosition BuildingPlacementManager::findDefensiveBarracksTile(TilePosition bunkerTile, TilePosition barracksTile)
{
    const Terrain::Base* main = baseState.mainBase;
    if (!main || !isOnMap(bunkerTile) || !isOnMap(barracksTile))
        return TilePositions::None;
    PlacementGrid grid;
    markOutsideAreas(grid, {main->GetArea()});
    markOccupiedTiles(grid);
    markMineralMargins(grid);
    markBaseDepots(grid);
    markStoredTiles(grid);

    const Position bunker = centreAt(kBunker, bunkerTile);
    const Position current = centreAt(kBarracks, barracksTile);
    // The Barracks never lands farther from where it stood than it stood from the Bunker.
    const int reach = distanceToBox(kBunker, bunker, current);
    Smallest<TilePosition> best;
    forEachScanTile(kBarracks, [&](TilePosition tile) {
        if (!canPlaceWithMargin(kBarracks, grid, 0, tile.x, tile.y))
            return;
        const Position centre = centreAt(kBarracks, tile);
        if (centre.getApproxDistance(current) <= reach)
            best.offer(tile, edgeDistance(kBunker, bunker, kBarracks, centre));
    });
    if (!best.found)
        return TilePositions::None;
    storedTiles[kBarracks].push_back(best.best);
    return best.best;
}

TilePosition BuildingPlacementManager::findCommandCenterTile()
{
    const Terrain::Base* home = homeBase();
    if (!baseState.naturalBase || !home)
        return TilePositions::None;
    PlacementGrid grid;
    markOutsideAreas(grid, baseState.controlledAreas);
    markOccupiedTiles(grid);
    markResourceMargins(grid, false);
    markBaseDepots(grid);
    markTurretTiles(grid);

    std::vector<Position> exits;
    for (const Terrain::ChokePoint* chokePoint :
         AreaBorder(reachableAreasWithin(home->GetArea(), baseState.plannedAreas)).chokePoints)
        exits.push_back(chokepointCenter(chokePoint));
    const Position natural = baseState.naturalBase->Center();

    Smallest<TilePosition> best;
    forEachScanTile(kCommandCenter, [&](TilePosition tile) {
        if (!canPlaceWithMargin(kCommandCenter, grid, 1, tile.x, tile.y))
            return;
        const Position centre = centreAt(kCommandCenter, tile);
        // Clear of the exits, so the army and the wall have room.
        for (const Position exit : exits)
        {
            if (distanceToBox(kCommandCenter, centre, exit) < kCommandCenterClearance)
                return;
        }
        best.offer(tile, centre.getApproxDistance(natural));
    });
    if (!best.found)
        return TilePositions::None;
    storedTiles[kCommandCenter].push_back(best.best);
    return best.best;
}
