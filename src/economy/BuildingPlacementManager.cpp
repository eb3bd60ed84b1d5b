/*
 * Chooses the defence spots of every base at game start, keeps wall layouts and answers questions
 * about psi power. onStart first builds the power shapes, then runs the spot calculation for the
 * own race: Protoss and Terran pick from fixed layouts by where the resources lie, while Zerg
 * searches a tile grid. storeFfeWall puts the wall's cannons and Pylon in place of a base's own
 * group, and commitFfeCannonPositions puts that group back. The wall checks compare the stored
 * solutions with the buildings that stand now.
 */
#include "economy/BuildingPlacementManager.h"
#include "economy/BuildAreaTiles.h"

#include "economy/PlacementFit.h"
#include "economy/PlacementScan.h"
#include "economy/PsiField.h"
#include "map/BaseState.h"
#include "map/UnitGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <limits>

using namespace BWAPI;

namespace
{
auto& baseState = BaseState::instance();
auto& opponentModel = OpponentModel::instance();
auto& unitGrid = UnitGrid::instance();

// One point for the minerals together and one per geyser; None without resources.
Position resourceCenter(const Terrain::Base* base)
{
    // The minerals are averaged first so that many patches weigh no more than one geyser. Minerals
    // centred on (100, 200) and a geyser at (300, 400) give (200, 300).
    Position sum(0, 0);
    int points = 0;
    const auto& minerals = base->Minerals();
    if (!minerals.empty())
    {
        Position mineralSum(0, 0);
        for (const Terrain::Mineral* mineral : minerals)
            mineralSum += mineral->Pos();
        const int n = static_cast<int>(minerals.size());
        sum = Position(mineralSum.x / n, mineralSum.y / n);
        points = 1;
    }
    for (const Terrain::Geyser* geyser : base->Geysers())
    {
        sum += geyser->Pos();
        ++points;
    }
    // Avoids dividing by zero; the None position lies off the map, so callers drop the base
    // through isValidPosition.
    if (points == 0)
        return Positions::None;
    return Position(sum.x / points, sum.y / points);
}

bool isValidPosition(Position p)
{
    // Positions are in pixels and the map size is in tiles of 32 pixels; the far edges are already
    // outside.
    return p.x >= 0 && p.y >= 0 && p.x < Broodwar->mapWidth() * 32 && p.y < Broodwar->mapHeight() * 32;
}

bool isValidTile(TilePosition tile)
{
    return isTileOnMap(tile.x, tile.y);
}

// Offsets from a base's depot tile to its three defence spots and the Pylon that powers them.
struct SpotLayout
{
    bool above;
    bool left;
    // In tiles from the depot's top-left corner. The depot covers 4 by 3 tiles and a defence 2 by
    // 2, so x = -2 or 4 and y = -2 or 3 put a defence right against its side.
    std::array<TilePosition, 3> spots;
    TilePosition pylon;
};

// Against Protoss the cannons stand away from the resources; against anything else beside them.
constexpr SpotLayout kCannonLayoutsVersusProtoss[] = {
    {true, true, {{{4, 0}, {0, 3}, {4, 3}}}, {2, 3}},
    {true, false, {{{-2, 3}, {-2, 0}, {2, 3}}}, {0, 3}},
    {false, true, {{{4, -2}, {0, -2}, {4, 1}}}, {2, -2}},
    {false, false, {{{-2, -2}, {2, -2}, {-2, 1}}}, {0, -2}},
};
// The Pylon stands on the side of the depot away from the resources, across from the cannons.
constexpr SpotLayout kCannonLayoutsVersusOthers[] = {
    {false, true, {{{-2, 3}, {-2, 0}, {2, 3}}}, {4, 1}},
    {false, false, {{{4, 0}, {0, 3}, {4, 3}}}, {-2, 1}},
    {true, true, {{{-2, -2}, {2, -2}, {-2, 1}}}, {4, 1}},
    {true, false, {{{4, -2}, {0, -2}, {4, 1}}}, {-2, 1}},
};
// Turret spots by the side they stand on (above/left here mean the turrets' side); none covers the
// Command Center's add-on slot.
constexpr SpotLayout kTurretLayouts[] = {
    {false, false, {{{4, -1}, {0, 3}, {4, 3}}}, {0, 0}},
    {false, true, {{{-2, 3}, {-2, 0}, {2, 3}}}, {0, 0}},
    {true, false, {{{4, -2}, {0, -2}, {4, 3}}}, {0, 0}},
    {true, true, {{{-2, -2}, {2, -2}, {-2, 1}}}, {0, 0}},
};

template <std::size_t N>
const SpotLayout& layoutFor(const SpotLayout (&layouts)[N], bool above, bool left)
{
    for (const SpotLayout& layout : layouts)
    {
        if (layout.above == above && layout.left == left)
            return layout;
    }
    // The three tables each hold all four combinations, so the loop finds a match; a new table
    // must do the same or its first layout is used.
    return layouts[0];
}

void fillPowerOffsets(std::set<TilePosition>& offsets, int tileWidth, int tileHeight)
{
    offsets.clear();
    for (const PsiField::Row& row : PsiField::rowsFor(tileWidth, tileHeight))
    {
        // lastDx is included: a row from -2 to 2 yields five offsets.
        for (int dx = row.firstDx; dx <= row.lastDx; ++dx)
            offsets.insert(TilePosition(dx, row.dy));
    }
}

bool hasOwnBuilding(UnitType type, TilePosition tile)
{
    return unitGrid.hasOwnBuilding(type, tile);
}

// Every wall tile that is set holds an own building of its type.
bool standsWhereValid(UnitType type, TilePosition tile)
{
    // An unset tile is off the map and counts as satisfied, which makes that part of a wall
    // optional.
    return !isValidTile(tile) || hasOwnBuilding(type, tile);
}
// Halfway from the depot towards its minerals, where a colony covers the mining workers.
Position colonyTarget(const Terrain::Base* base)
{
    const Position centre = base->Center();
    const auto& minerals = base->Minerals();
    if (minerals.empty())
        return centre;
    Position sum(0, 0);
    for (const Terrain::Mineral* mineral : minerals)
        sum += centre + mineral->Pos();
    // The depot centre is added once per patch, so dividing by twice the patch count gives the
    // halfway point. Centre (1000, 1000) with patches at (800, 900) and (800, 1100) sums to (3600,
    // 4000), and a quarter of that is (900, 1000).
    const int n = 2 * static_cast<int>(minerals.size());
    return Position(sum.x / n, sum.y / n);
}
} // namespace

void BuildingPlacementManager::onStart()
{
    // Needed for every race's lookups to have shapes ready; until this has run, isPoweredBy
    // answers false for any type that needs psi.
    initializePowerOffsets();
    const Race race = Broodwar->self()->getRace();
    if (race == Races::Protoss)
        computeCannonSpots();
    else if (race == Races::Terran)
        computeTurretSpots();
    else if (race == Races::Zerg)
        computeCreepColonySpots();
}

void BuildingPlacementManager::initializePowerOffsets()
{
    fillPowerOffsets(powerOffsets2x2, 2, 2);
    fillPowerOffsets(powerOffsets3x2, 3, 2);
    fillPowerOffsets(powerOffsets4x3, 4, 3);
}

void BuildingPlacementManager::computeCannonSpots()
{
    // Read once, so the base list and the enemy race must be set before this runs. Any value other
    // than Protoss, an unknown race included, takes the other table.
    const bool versusProtoss = opponentModel.enemyRace == Races::Protoss.getID();
    for (const Terrain::Base* base : baseState.allBases)
    {
        const Position resources = resourceCenter(base);
        // A base without resources gets no entry, and so no cannon spots or Pylon tile.
        if (!isValidPosition(resources))
            continue;
        const Position centre = base->Center();
        // Y grows downwards, so a smaller value is higher on the map. Resources level with the
        // depot count as below it.
        const bool above = resources.y < centre.y;
        const bool left = resources.x < centre.x;
        const SpotLayout& layout = versusProtoss ? layoutFor(kCannonLayoutsVersusProtoss, above, left)
                                                 : layoutFor(kCannonLayoutsVersusOthers, above, left);
        const TilePosition depot = base->Location();
        // Spots are appended in layout order, so the base's list is expected to be empty at this
        // point.
        auto& spots = cannonTiles[base];
        for (const TilePosition offset : layout.spots)
            spots.push_back(depot + offset);
        pylonTiles[base] = depot + layout.pylon;
    }
}

void BuildingPlacementManager::computeTurretSpots()
{
    const int enemyRace = opponentModel.enemyRace;
    // Against Terran and Protoss the turrets go on the side away from the resources; against Zerg
    // or an unknown race they stand beside them.
    const bool facingAway = enemyRace == Races::Terran.getID() || enemyRace == Races::Protoss.getID();
    for (const Terrain::Base* base : baseState.allBases)
    {
        const Position resources = resourceCenter(base);
        if (!isValidPosition(resources))
            continue;
        const Position centre = base->Center();
        const bool resourcesAbove = resources.y < centre.y;
        const bool resourcesLeft = resources.x < centre.x;
        // Facing the resources: below when they are not above; facing away: the other side.
        const bool above = facingAway ? !resourcesAbove : resourcesAbove;
        // With resources above and to the left, facing away gives below and right, which picks the
        // layout with turrets at (4, -1), (0, 3) and (4, 3).
        const bool left = facingAway ? !resourcesLeft : resourcesLeft;
        const SpotLayout& layout = layoutFor(kTurretLayouts, above, left);
        auto& spots = turretTiles[base];
        for (const TilePosition offset : layout.spots)
            spots.push_back(base->Location() + offset);
    }
}

void BuildingPlacementManager::computeCreepColonySpots()
{
    // Every base's grid shares the buildings and depot sites; only its area and larva room differ.
    const BuildAreaTiles areaTiles;
    PlacementGrid taken;
    markOccupiedTiles(taken);
    markBaseDepots(taken);
    // Reused for all bases, so rows outside the current box can still hold marks from an earlier
    // base and must not be read.
    PlacementGrid grid;
    for (const Terrain::Base* base : baseState.allBases)
    {
        // The search reads only the rows of the area's box and the row below, where a colony's
        // footprint ends: only those rows are made afresh for each base.
        const TileBox box = areasBox({base->GetArea()});
        // Has to come before the marks for the area and the larvae, which copying these rows would
        // overwrite.
        grid.copyRowsFrom(taken, box.y1, box.y2 + 1);
        areaTiles.markOutside(grid, base->GetArea(), box.y1, box.y2 + 1);
        const TilePosition depot = base->Location();
        // Larvae come out below and beside the depot; a colony there would trap them.
        markRectangle(grid, depot.x, depot.y + 3, depot.x + 3, depot.y + 3);
        // With the row below, these columns form a U around the depot. For a depot at (10, 20)
        // that is row 23 from column 10 to 13, and columns 9 and 14 from row 20 to 23.
        markRectangle(grid, depot.x - 1, depot.y, depot.x - 1, depot.y + 3);
        markRectangle(grid, depot.x + 4, depot.y, depot.x + 4, depot.y + 3);

        const auto best = nearestFittingTile(UnitTypes::Zerg_Creep_Colony, grid, box, colonyTarget(base));
        // A base without a fitting tile gets no entry, so countDefences passes over it.
        if (best.found)
            creepColonyTiles[base] = best.best;
    }
}

const Terrain::Base* BuildingPlacementManager::ffeBase() const
{
    // Worked out afresh on each call and possibly null. Storing the wall and giving the old group
    // back meet at the same base only while these base state values stay the same.
    return baseState.naturalEnclosed ? baseState.mainBase : baseState.naturalBase;
}

void BuildingPlacementManager::storeFfeWall(const FfeWallSolution& solution)
{
    // Appended, so tiles stored earlier for these types keep their place in front.
    storedTiles[UnitTypes::Protoss_Gateway].push_back(solution.gateway);
    storedTiles[UnitTypes::Protoss_Forge].push_back(solution.forge);
    storedTiles[UnitTypes::Protoss_Pylon].push_back(solution.pylon);

    // Kept even when there is no base to give the cannons to, since isFfeWallComplete works from
    // this copy.
    ffeWall = solution;
    const Terrain::Base* base = ffeBase();
    if (!base)
        return;
    auto& cannons = cannonTiles[base];
    // Copied before the assignment below, because cannons refers to the map's own list and the old
    // group would otherwise be lost.
    pendingCannonTiles = cannons;
    const auto pylon = pylonTiles.find(base);
    // A base without a Pylon spot leaves None here, which makes commitFfeCannonPositions do
    // nothing.
    pendingPylonTile = pylon == pylonTiles.end() ? TilePositions::None : pylon->second;
    cannons = solution.cannons;
    pylonTiles[base] = solution.pylon;
}

void BuildingPlacementManager::commitFfeCannonPositions()
{
    // Both a saved group and a saved Pylon tile are needed, so a call with no wall stored leaves
    // the spots alone.
    if (pendingCannonTiles.empty() || !isValidTile(pendingPylonTile))
        return;
    const Terrain::Base* base = ffeBase();
    cannonTiles[base] = pendingCannonTiles;
    pylonTiles[base] = pendingPylonTile;
    // Emptying the saved group turns a second call into a no-op. The wall itself and its stored
    // building tiles stay.
    pendingCannonTiles.clear();
    pendingPylonTile = TilePositions::None;
}

void BuildingPlacementManager::storeTerranNaturalWall(const NaturalWallSolution& solution)
{
    storedTiles[UnitTypes::Terran_Barracks].push_back(solution.barracks);
    storedTiles[UnitTypes::Terran_Supply_Depot].push_back(solution.depot);
    // The second depot goes behind the first in the list; it and the bunker are optional and are
    // skipped when their tile is not on the map.
    if (isValidTile(solution.secondDepot))
        storedTiles[UnitTypes::Terran_Supply_Depot].push_back(solution.secondDepot);
    if (isValidTile(solution.bunker))
        storedTiles[UnitTypes::Terran_Bunker].push_back(solution.bunker);
    terranNaturalWall = solution;
}

bool BuildingPlacementManager::isFfeWallComplete() const
{
    if (!ffeWall)
        return false;
    // The Pylon is checked only if it forms part of the barrier; one that merely powers the wall
    // may be missing.
    if (ffeWall->pylonInWall && !hasOwnBuilding(UnitTypes::Protoss_Pylon, ffeWall->pylon))
        return false;
    if (!hasOwnBuilding(UnitTypes::Protoss_Gateway, ffeWall->gateway) ||
        !hasOwnBuilding(UnitTypes::Protoss_Forge, ffeWall->forge))
        return false;
    // Standing buildings are not enough: the area of the wall's base must also be among the
    // border's inner areas. A wall without a base is never complete.
    return ffeWall->base && baseState.border.innerAreas.contains(ffeWall->base->GetArea());
}

bool BuildingPlacementManager::isTerranWallComplete(bool acceptOpenNaturalWall) const
{
    // The Barracks is the one part the main wall must have; its depots and Factory matter only
    // where a tile was set. A complete main wall settles the answer without looking at the
    // natural.
    if (terranMainWall && hasOwnBuilding(UnitTypes::Terran_Barracks, terranMainWall->barracks) &&
        standsWhereValid(UnitTypes::Terran_Supply_Depot, terranMainWall->depot) &&
        standsWhereValid(UnitTypes::Terran_Supply_Depot, terranMainWall->secondDepot) &&
        standsWhereValid(UnitTypes::Terran_Factory, terranMainWall->factory))
        return true;
    // A gap other than 0 fails unless the caller accepts an open wall. Here the first depot is
    // required as well, and only the second is optional.
    return terranNaturalWall && (acceptOpenNaturalWall || terranNaturalWall->gapUnits == 0) &&
           hasOwnBuilding(UnitTypes::Terran_Barracks, terranNaturalWall->barracks) &&
           hasOwnBuilding(UnitTypes::Terran_Supply_Depot, terranNaturalWall->depot) &&
           standsWhereValid(UnitTypes::Terran_Supply_Depot, terranNaturalWall->secondDepot);
}

void BuildingPlacementManager::clearPositions(UnitType type)
{
    // Forgets just the tiles stored for the type; defence spots, reserved tiles and the wall
    // solutions are untouched.
    storedTiles.erase(type);
}

const std::set<TilePosition>* BuildingPlacementManager::powerOffsets(UnitType type) const
{
    // The shape depends on the footprint alone: a Photon Cannon is 2 by 2, a Forge 3 by 2 and a
    // Gateway 4 by 3. Other sizes get null, which callers must check.
    if (type.tileWidth() == 2 && type.tileHeight() == 2)
        return &powerOffsets2x2;
    if (type.tileWidth() == 3 && type.tileHeight() == 2)
        return &powerOffsets3x2;
    if (type.tileWidth() == 4 && type.tileHeight() == 3)
        return &powerOffsets4x3;
    return nullptr;
}

void BuildingPlacementManager::markPower(PlacementGrid& grid, UnitType type) const
{
    // The grid stays as it is for types that need no psi or have no shape.
    const auto* offsets = type.requiresPsi() ? powerOffsets(type) : nullptr;
    if (!offsets)
        return;
    for (const TilePosition pylon : completedPylonTiles())
    {
        for (const TilePosition offset : *offsets)
        {
            const TilePosition tile = pylon + offset;
            // Offsets near the map edge can point outside it and are left out. Where Pylons
            // overlap, the same 1 is written again.
            if (isValidTile(tile))
                grid.set(tile.x, tile.y, 1);
        }
    }
}

bool BuildingPlacementManager::isPoweredBy(UnitType type, TilePosition pylonTile, TilePosition buildingTile) const
{
    if (!type.requiresPsi())
        return true;
    const auto* offsets = powerOffsets(type);
    // Also protects the reads of the first and last offset below, which need a set that is not
    // empty.
    if (!offsets || offsets->empty())
        return false;
    // The offsets are ordered by column first: most Pylons are out of the columns at once.
    const TilePosition offset = buildingTile - pylonTile;
    // The first and last offsets hold the smallest and largest column. For a Pylon at (10, 10) and
    // a building at (12, 11) the offset is (2, 1), so 2 must lie between them before the set is
    // searched.
    if (offset.x < offsets->begin()->x || offset.x > offsets->rbegin()->x)
        return false;
    return offsets->contains(offset);
}

void BuildingPlacementManager::draw() const
{
    constexpr Color kSpotColour(156);
    auto drawSpot = [&](TilePosition tile, int width, int height) {
        // The tile is turned into pixels, while width and height are passed in pixels: the 64 used
        // for defence spots is two tiles.
        Broodwar->drawBoxMap(32 * tile.x, 32 * tile.y, 32 * tile.x + width, 32 * tile.y + height, kSpotColour);
    };
    for (const auto& [base, tile] : pylonTiles)
        drawSpot(tile, 64, 64);
    for (const auto& [base, tiles] : cannonTiles)
        for (const TilePosition tile : tiles)
            drawSpot(tile, 64, 64);
    for (const auto& [base, tiles] : turretTiles)
        for (const TilePosition tile : tiles)
            drawSpot(tile, 64, 64);
    for (const auto& [base, tile] : creepColonyTiles)
        drawSpot(tile, 64, 64);
    for (const auto& [type, tiles] : storedTiles)
        for (const TilePosition tile : tiles)
            drawSpot(tile, 32 * type.tileWidth(), 32 * type.tileHeight());
}
