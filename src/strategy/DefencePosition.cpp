/*
 * Works out where the army stands when it defends and what kind of stand that is.
 * Strategy::chooseChokepoint grows a territory from the defended base and stores an exit from it
 * in chokepoint and territoryAreas. Strategy::updateDefencePosition reads both, so it has to run
 * afterwards, and writes defenceKind and defencePosition. It tries a reserved proxy site first,
 * then the chokepoint if assessChokepoint accepts it, moved behind a wall or Bunker where there is
 * one, and finally the mineral line. The threat tests read the unit records of InformationManager,
 * which include enemies remembered but out of sight.
 */
#include "strategy/DefencePosition.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "core/util/Numbers.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/Gap.h"
#include "economy/TrainingManager.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Neutral.h"
#include "strategy/OpponentModel.h"
#include "strategy/Strategy.h"

#include <algorithm>
#include <climits>

using namespace BWAPI;

namespace
{
Position nearestWalkable(Position position, int radius)
{
    return WalkabilityGrid::instance().nearestWalkable(position, radius);
}

Position mapCentre()
{
    // The map size is in build tiles of 32 pixels, so a factor of 16 gives half of it in pixels:
    // 128 tiles put the centre at 2048.
    return Position(Broodwar->mapWidth() * 16, Broodwar->mapHeight() * 16);
}

int completedBuildings(UnitType type)
{
    auto& requests = BuildingManager::instance().buildingRequests;
    const auto found = requests.find(type);
    return found == requests.end() ? 0 : found->second.completed;
}

int completedUnits(UnitType type)
{
    auto& counts = TrainingManager::instance().unitCounts;
    const auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second.completed;
}

bool hasChargedComsat()
{
    for (const auto record : InformationManager::instance().myUnits)
    {
        // 50 energy pays for one Scanner Sweep, so a Comsat Station below that cannot reveal
        // anything right now.
        if (record->type == UnitTypes::Terran_Comsat_Station && record->unit->exists() &&
            record->unit->getEnergy() >= 50)
            return true;
    }
    return false;
}

// Our only detection is static and cannot follow the army.
bool isDetectionStaticOnly()
{
    const bool cannonsOnly = completedBuildings(UnitTypes::Protoss_Photon_Cannon) > 0 &&
                             completedUnits(UnitTypes::Protoss_Observer) == 0;
    // A charged Comsat Station counts as mobile detection, because a sweep can be cast wherever
    // the army is.
    const bool turretsOnly = completedBuildings(UnitTypes::Terran_Missile_Turret) > 0 &&
                             completedUnits(UnitTypes::Terran_Science_Vessel) == 0 && !hasChargedComsat();
    return cannonsOnly || turretsOnly;
}

bool enemyHasCloakedAttackers()
{
    const auto& information = InformationManager::instance();
    return information.enemyExists(UnitTypes::Protoss_Dark_Templar) || information.enemyExists(UnitTypes::Zerg_Lurker);
}

bool isMeleeType(UnitType type)
{
    return type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
           type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk;
}

// The reach of an enemy outside our territory that makes the chokepoint unsafe; -1 to ignore it.
int threatReach(const UnitInfo& record)
{
    int reach = unitTypeRange(record.player, record.type, false);
    // A negative range means no usable weapon. Mobile spellcasters get 256 pixels instead, so that
    // they still count; Medics and buildings stay negative and the caller skips them.
    if (reach < 0 && isSpellcaster(record.type) && !record.type.isBuilding() && record.type != UnitTypes::Terran_Medic)
        reach = 256;
    return reach;
}

bool completedAt(const UnitInfo& record)
{
    // The live unit is asked while it is accessible; otherwise the recorded completion frame has
    // to decide.
    if (record.unit && record.unit->exists())
        return record.unit->isCompleted();
    return Broodwar->getFrameCount() >= record.completionFrame();
}

Position tileCentre(TilePosition tile, int widthTiles, int heightTiles)
{
    // Adds half the footprint to the top left corner: a 4x3 building at tile (10, 20) has its
    // centre at (320 + 64, 640 + 48) = (384, 688).
    return Position(tile.x * 32 + widthTiles * 16, tile.y * 32 + heightTiles * 16);
}

// The point of the box nearest to the point.
Position clampIntoBox(Position point, const UnitBox& box)
{
    return Position(std::clamp(point.x, box.left, box.right), std::clamp(point.y, box.top, box.bottom));
}

bool isBorderInnerArea(const Terrain::Base* base)
{
    return base && BaseState::instance().border.innerAreas.contains(base->GetArea());
}
} // namespace

const Terrain::Base* defendedBase()
{
    const auto& baseState = BaseState::instance();
    const auto& controlled = baseState.controlledBases;
    if (controlled.size() == 1)
        return *controlled.begin();
    if (baseState.mainBase && controlled.contains(baseState.mainBase))
        return baseState.mainBase;
    // Reached with several bases and no controlled main, or with no base, when the loop does not
    // run and null is returned. Starting at -1 lets a base at distance 0 win, and the strict
    // comparison keeps the first of equals.
    const Terrain::Base* farthest = nullptr;
    int farthestDistance = -1;
    for (const auto base : controlled)
    {
        const int distance = mapCentre().getApproxDistance(base->Center());
        if (distance > farthestDistance)
        {
            farthest = base;
            farthestDistance = distance;
        }
    }
    return farthest;
}

void Strategy::chooseChokepoint()
{
    // Cleared before the early returns, so a frame without a base or border area leaves no
    // chokepoint from an earlier frame behind.
    chokepoint = nullptr;
    territoryAreas.clear();
    const auto base = defendedBase();
    if (!base)
        return;
    const auto territory = reachableAreasWithin(base->GetArea(), BaseState::instance().plannedAreas);
    const AreaBorder border(territory);
    const Terrain::Area* nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const auto area : border.innerAreas)
    {
        const auto top = area->Top();
        // Top() is in walk tiles of 8 pixels, hence the scaling. A negative ground distance marks
        // an area that cannot be reached, which the next test drops.
        const int distance = groundDistance(base->Center(), Position(top.x * 8, top.y * 8));
        if (distance >= 0 && distance < nearestDistance)
        {
            nearest = area;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return;
    // Among the exits of the nearest border area the widest unblocked one wins: with widths 96
    // (blocked), 80 and 64 the result is the one of 80. Neighbours inside the territory are
    // skipped, since a passage between two of our own areas is no way out.
    int widestWidth = -1;
    for (const auto neighbour : nearest->AccessibleNeighbours())
    {
        if (territory.contains(neighbour))
            continue;
        const auto found = nearest->ChokePointsByArea().find(neighbour);
        if (found == nearest->ChokePointsByArea().end())
            continue;
        for (const auto candidate : found->second)
        {
            const int width = chokepointWidth(candidate);
            if (!candidate->Blocked() && width > widestWidth)
            {
                chokepoint = candidate;
                widestWidth = width;
            }
        }
    }
    territoryAreas = territory;
}

void Strategy::updateDefencePosition()
{
    const auto& placement = BuildingPlacementManager::instance();
    // The order is the priority: Pylon (2x2 tiles), then the two Barracks (4x3). A centre computed
    // from an invalid tile is never used, because the loop checks the tile first.
    const std::pair<TilePosition, Position> proxies[] = {
        {placement.reservedPylonTile, tileCentre(placement.reservedPylonTile, 2, 2)},
        {placement.reservedBarracksTiles[0], tileCentre(placement.reservedBarracksTiles[0], 4, 3)},
        {placement.reservedBarracksTiles[1], tileCentre(placement.reservedBarracksTiles[1], 4, 3)},
    };
    for (const auto& [tile, centre] : proxies)
    {
        if (!tile.isValid())
            continue;
        const auto position = nearestWalkable(centre, 256);
        if (position.isValid())
        {
            defenceKind = AtProxy;
            defencePosition = position;
            return;
        }
    }

    // The fallback state. The branches below overwrite it only when they find something better,
    // and an invalid position is caught at the end.
    defenceKind = AtBase;
    defencePosition = Positions::None;
    const auto base = defendedBase();
    if (chokepoint)
    {
        auto centre = chokepointCenter(chokepoint);
        // The geometric centre may lie on unwalkable ground. If nothing walkable is found within
        // 128 pixels, the raw centre is kept.
        const auto walkable = nearestWalkable(centre, 128);
        if (walkable.isValid())
            centre = walkable;
        if (centre.isValid())
        {
            defenceKind = assessChokepoint(territoryAreas, chokepoint);
            if (defenceKind == AtBase)
                defencePosition = baseDefencePosition(base);
            else
            {
                // A wall spot replaces the verdict of assessChokepoint, even the bodily block.
                // With AtWall set, Strategy::updatePositions forms no line across the chokepoint.
                const auto wall = wallDefencePosition(centre);
                if (wall.isValid())
                {
                    defenceKind = AtWall;
                    defencePosition = wall;
                }
                else
                    defencePosition = centre;
            }
        }
    }
    // Catches a missing chokepoint, an invalid centre and a base that gave no spot. The main
    // serves when no base is controlled; without a main either, the position stays None.
    if (!defencePosition.isValid())
        defencePosition = baseDefencePosition(base ? base : BaseState::instance().mainBase);
}

int assessChokepoint(const std::set<const Terrain::Area*>& territory, const Terrain::ChokePoint* chokepoint)
{
    const auto centre = chokepointCenter(chokepoint);
    // Away from our cannons or turrets the army could not see cloaked attackers, so it stays at
    // the base unless static detection reaches the chokepoint.
    if (isDetectionStaticOnly() && enemyHasCloakedAttackers() && !isStaticDetectionCovering(centre))
        return 0;

    const auto [lineStart, lineEnd] = Gap::fromChokePoint(chokepoint).centerLine();
    const auto self = Broodwar->self();
    // Race 0 is Zerg. Its melee units outside the territory do not count against holding unless we
    // are Terran.
    const bool ignoreMelee = OpponentModel::instance().enemyRace == 0 && self->getRace() != Races::Terran;
    bool bad = false;
    // The short circuit below increments this for workers alone: the first two pass, the third
    // makes the chokepoint bad. Another kind of holding threat inside does so at once.
    int workers = 0;
    bool darkTemplar = false;
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        if (!isHoldingThreat(*record))
            continue;
        const auto type = record->type;
        const auto position = record->position;
        const auto area = areaAtWalk(position.x / 8, position.y / 8);
        if (area && territory.contains(area))
        {
            // A worker or two scouting inside are no reason to leave the chokepoint.
            if (!type.isWorker() || ++workers >= 3)
                bad = true;
            continue;
        }
        if (type == UnitTypes::Protoss_Dark_Templar)
            darkTemplar = true;
        if (type == UnitTypes::Terran_SCV || (ignoreMelee && isMeleeType(type)))
            continue;
        const int reach = threatReach(*record);
        if (reach < 0)
            continue;
        // Either test is enough. An enemy with a reach of 128 counts when its box is less than 256
        // pixels from the centre, or its position less than 160 from the centre line.
        if (distanceToBox(type, position, centre) < reach + 128 ||
            distanceToSegment(lineStart, lineEnd, position) < reach + 32)
            bad = true;
    }
    // Tested before bad, so an undetected Dark Templar outside leads to a bodily block even when
    // other enemies make the chokepoint unsafe.
    if (darkTemplar && !hasDetector() && !isStaticDetectionCovering(centre))
        return 2;
    return bad ? 0 : 1;
}

bool isStaticDetectionCovering(Position point)
{
    const auto race = Broodwar->self()->getRace();
    if (race != Races::Protoss && race != Races::Terran)
        return false;
    for (const auto record : InformationManager::instance().myUnits)
    {
        if (record->type != UnitTypes::Protoss_Photon_Cannon && record->type != UnitTypes::Terran_Missile_Turret)
            continue;
        // The range is measured from the edge of the building, not its centre.
        if (completedAt(*record) && record->detectionRange() >= distanceToBox(record->type, record->position, point))
            return true;
    }
    return false;
}

bool isHoldingThreat(const UnitInfo& record)
{
    if (!record.position.isValid())
        return false;
    const auto type = record.type;
    const auto unit = record.unit;
    const bool exists = unit && unit->exists();
    // A lambda, so that the wall geometry is computed only for enemies that already passed the
    // cheaper type tests.
    const auto wallKeepsOut = [&] {
        return BuildingPlacementManager::instance().isFfeWallComplete() && isAtFfeWall(record);
    };
    if (exists && unit->isVisible() && type != UnitTypes::Terran_Medic)
    {
        // Bunkers, Carriers and Reavers have no ground weapon of their own in BWAPI, so they are
        // named here. A Bunker counts only with Marines known to be inside. Medics are excluded
        // above because they would pass as spellcasters.
        const bool armed = (type == UnitTypes::Terran_Bunker && InformationManager::instance().bunkerMarineCount(unit) > 0) ||
                           type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver ||
                           type.groundWeapon() != WeaponTypes::None || isSpellcaster(type);
        if (armed && !wallKeepsOut())
            return true;
    }
    // Needs no visibility: a Lurker recorded as burrowed stays a threat at its last known
    // position.
    if (type == UnitTypes::Zerg_Lurker && record.burrowed && !wallKeepsOut())
        return true;
    if (!exists)
        return false;
    // Transports can carry an attack past the chokepoint.
    return type == UnitTypes::Protoss_Shuttle || type == UnitTypes::Terran_Dropship ||
           (type == UnitTypes::Zerg_Overlord &&
            InformationManager::instance().upgradeLevel(record.player, UpgradeTypes::Ventral_Sacs) > 0);
}

bool isAtFfeWall(const UnitInfo& record)
{
    const auto& wall = BuildingPlacementManager::instance().ffeWall;
    if (!wall)
        return false;
    const auto type = record.type;
    const auto position = record.position;
    const auto near = [&](UnitType buildingType, Position centre) {
        // Distances are whole pixels between edges, so up to 48 still counts as standing at the
        // building.
        return edgeDistance(type, position, buildingType, centre) < 49;
    };
    // The Pylon is optional in a wall layout. Its centre is one tile in from the corner: tile (10,
    // 10) gives (352, 352). The offsets below likewise are half of the 4x3 Gateway and the 3x2
    // Forge.
    if (wall->pylon.isValid() &&
        near(UnitTypes::Protoss_Pylon, Position((wall->pylon.x + 1) * 32, (wall->pylon.y + 1) * 32)))
        return true;
    if (near(UnitTypes::Protoss_Gateway, Position((wall->gateway.x + 2) * 32, wall->gateway.y * 32 + 48)))
        return true;
    if (near(UnitTypes::Protoss_Forge, Position(wall->forge.x * 32 + 48, (wall->forge.y + 1) * 32)))
        return true;
    for (const auto& gap : wall->gaps)
    {
        const Position gapCentre((gap.x1 + gap.x2) / 2, (gap.y1 + gap.y2) / 2);
        // The tolerance grows with the opening: a gap 64 pixels wide accepts enemies up to 32 + 32
        // = 64 pixels from its centre.
        if (distanceToBox(type, position, gapCentre) <= gap.width() / 2 + 32)
            return true;
    }
    return false;
}

Position wallDefencePosition(Position point)
{
    const auto& placement = BuildingPlacementManager::instance();
    const auto& mainWall = placement.terranMainWall;
    // A wall serves only while its base lies in an inner border area; once the border has moved
    // past it, standing there would guard nothing. The result may still be invalid, which the
    // caller checks.
    if (mainWall && mainWall->insidePosition.isValid() && placement.isTerranWallComplete(false) &&
        isBorderInnerArea(mainWall->base))
        return nearestWalkable(mainWall->insidePosition, 128);
    const auto& naturalWall = placement.terranNaturalWall;
    if (naturalWall && naturalWall->insidePosition.isValid() && isBorderInnerArea(naturalWall->base))
        return nearestWalkable(naturalWall->insidePosition, 128);
    if (BuildingManager::instance().countExisting(UnitTypes::Terran_Bunker) < 1)
        return Positions::None;
    for (const auto record : InformationManager::instance().myUnits)
    {
        // The first Bunker on our border within 320 pixels of the point is used.
        if (record->type != UnitTypes::Terran_Bunker || record->borderDistance != 0 ||
            distanceToBox(record->type, record->position, point) > 320)
            continue;
        const auto bunker = record->position;
        // The second box has no size, so the gap runs from the Bunker's edge to the point and its
        // signs give the direction. With sx = 1 and sy = 0 the spot is 64 pixels left of the
        // Bunker at the same height.
        const Gap gap(UnitBox{bunker.x - 32, bunker.y - 24, bunker.x + 32, bunker.y + 16},
                      UnitBox{point.x, point.y, point.x, point.y});
        const int sx = sign(gap.x2 - gap.x1);
        const int sy = sign(gap.y2 - gap.y1);
        // Behind the bunker as seen from the chokepoint.
        return nearestWalkable(Position(bunker.x - 64 * sx, bunker.y - 52 * sy), 128);
    }
    return Positions::None;
}

Position baseDefencePosition(const Terrain::Base* base)
{
    if (!base)
        return Positions::None;
    const auto centre = base->Center();
    Position sum(0, 0);
    int count = 0;
    for (const auto mineral : base->Minerals())
    {
        // Clamping the depot centre into the box of a patch gives the point of that patch nearest
        // to the depot.
        sum += clampIntoBox(centre, unitBox(mineral->Type(), mineral->Pos()));
        ++count;
    }
    Position position = Positions::None;
    // With fewer than two patches there is no line to stand at; the test also keeps the division
    // below from a zero count.
    if (count >= 2)
    {
        const Position average(sum.x / count, sum.y / count);
        const auto depot = unitBox(Broodwar->self()->getRace().getResourceDepot(), centre);
        // The spot is halfway between the average mineral point and the nearest depot edge: with
        // the average at (100, 300) and the edge at (200, 300) it is (150, 300).
        const auto nearDepot = clampIntoBox(average, depot);
        position = nearestWalkable(Position((average.x + nearDepot.x) / 2, (average.y + nearDepot.y) / 2), 128);
    }
    if (!position.isValid())
        position = nearestWalkable(centre, 256);
    // Last resort, so a base that is not null yields its own centre rather than an invalid
    // position.
    if (!position.isValid())
        position = centre;
    return position;
}
