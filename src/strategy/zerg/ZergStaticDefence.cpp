// Sunken Colonies at the border bases, Spore Colonies against air, the answer to an enemy left
// with lifted buildings only, and the tests the build orders share.
#include "strategy/zerg/ZergStrategy.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "core/util/Geometry.h"
#include "core/util/Weapons.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/UnitMix.h"
#include "economy/WorkerManager.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"
#include "map/terrain/Base.h"
#include "strategy/BuildSteps.h"
#include "strategy/zerg/ZergManagers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

using namespace BWAPI;
using namespace UnitTypes;
using namespace steps;
using namespace zerg;

namespace
{
// The top-left tile of a building's footprint from its centre.
TilePosition footprintTile(const UnitInfo& record)
{
    // A tile is 32 pixels, so 16 per tile is half the width. A colony two tiles wide centred at x
    // 320 gives (320 - 32) / 32 = 9 and covers tiles 9 and 10.
    return TilePosition((record.position.x - 16 * record.type.tileWidth()) / 32,
                        (record.position.y - 16 * record.type.tileHeight()) / 32);
}

bool holdsOwn(TilePosition tile, UnitType type, bool completedOnly)
{
    const UnitInfo* building = UnitGrid::instance().buildingAt(tile.x, tile.y);
    return building && building->player == Broodwar->self() && building->type == type &&
           (!completedOnly || building->isCompleted());
}

// A stored colony tile a Sunken Colony can still grow on: every tile of its block has creep,
// carries no finished Sunken nor any Spore of ours, and lies out of the enemy's ground fire.
bool isUsableColonyTile(TilePosition tile)
{
    const auto& threat = ThreatGrid::instance().groundThreat;
    for (int dy = 0; dy < 2; ++dy)
    {
        for (int dx = 0; dx < 2; ++dx)
        {
            const TilePosition at(tile.x + dx, tile.y + dy);
            // Only finished Sunken Colonies rule a tile out, because requestSunkens adds the
            // finished ones separately. One still growing is missing from that number, so its tile
            // has to stay usable or the wanted total would drop while it grows.
            if (holdsOwn(at, Zerg_Sunken_Colony, true) || holdsOwn(at, Zerg_Spore_Colony, false))
                return false;
            if (!Broodwar->hasCreep(at))
                return false;
            // The contains test keeps the lookup inside the grid for blocks at the map's edge.
            if (threat.contains(at.x, at.y) && threat.at(at.x, at.y) > 0)
                return false;
        }
    }
    return true;
}

// A Spore Colony can still go on the base's colony spot: none there yet, and no Sunken holds it.
bool lacksSpore(const Terrain::Base* base, const DefenceRequest& request)
{
    // A base without a chosen spot counts as not lacking, so it cannot cause an Evolution Chamber
    // to be built for a Spore Colony that has no place.
    const auto spot = placement.creepColonyTiles.find(base);
    if (spot == placement.creepColonyTiles.end() || request.sporePlanned || request.sporeExists)
        return false;
    return !holdsOwn(spot->second, Zerg_Sunken_Colony, false);
}

int shieldsNow(const UnitInfo& record)
{
    // For other races, and for units in view, the stored value is used as it stands. A record
    // without a unit counts as unseen.
    if (record.type.getRace() != Races::Protoss || (record.unit && record.unit->isVisible()))
        return record.shields;
    // Shields regenerate 7/256 a frame while unseen.
    const int regained = (Broodwar->getFrameCount() - record.lastSeenFrame) * 7 / 256;
    // With 10 shields last seen 256 frames ago the estimate is 10 + 7 = 17, capped at the type's
    // maximum. Integer division means nothing is added during the first 36 frames.
    return std::min(record.type.maxShields(), record.shields + regained);
}
} // namespace

int ZergStrategy::requestCreepTiles(const Terrain::Base* base, int n)
{
    // A map without a natural has no tiles to give there.
    if (!base)
        return 0;
    const int granted = placement.findCreepColonyTiles(base, n);
    // The entry made here also tells requestSunkens that this base is already counted, so it tops
    // the number up instead of counting the standing colonies.
    creepTilesByBase[base] += granted;
    return granted;
}

// With perBase 0 no new tiles are sought, but tiles stored earlier still get their Sunken
// Colonies.
void ZergStrategy::requestSunkens(int perBase)
{
    const AreaBorder border(baseState.controlledAreas);
    const auto& inner = border.innerAreas;
    // Counts and stored tiles of bases outside the inner areas are dropped together. A count left
    // without its tiles would keep a regained base from getting new ones.
    std::erase_if(creepTilesByBase, [&](const auto& entry) { return !inner.contains(entry.first->GetArea()); });
    keepTilesInAreas(placement.storedTiles[Zerg_Creep_Colony], inner);

    for (const Terrain::Base* base : baseState.controlledBases)
    {
        if (!inner.contains(base->GetArea()))
            continue;
        // This test has to come before the subscript below, which would create a zero entry and
        // hide that the base was never counted.
        if (!creepTilesByBase.contains(base))
            creepTilesByBase[base] = countStandingColonies(base);
        int& tiles = creepTilesByBase[base];
        // Only the shortfall is asked for: with perBase 2 and one tile known, one more. If
        // placement finds none, the count stays and the next call tries again.
        if (tiles < perBase)
            tiles += placement.findCreepColonyTiles(base, perBase - tiles);
    }

    // Each colony eats a Drone: keep ten.
    const int spareDrones = all(Zerg_Drone) + existing(Zerg_Creep_Colony) - 10;
    // Creep Colonies are added back because their Drone is already spent. With 14 Drones, one
    // Creep Colony, three usable tiles and two finished Sunken Colonies, 5 are spare and 2 + 3 = 5
    // are wanted. Below ten the spare number turns negative, and the target falls under the
    // finished count, so no Drone is given up.
    wantFirst(Zerg_Sunken_Colony, done(Zerg_Sunken_Colony) + std::min(usableColonyTiles(), spareDrones));
}

int ZergStrategy::usableColonyTiles() const
{
    const auto stored = placement.storedTiles.find(Zerg_Creep_Colony);
    if (stored == placement.storedTiles.end())
        return 0;
    // Tiles are judged anew in each call, so one under enemy fire drops out and returns when the
    // fire is gone.
    return static_cast<int>(std::ranges::count_if(stored->second, isUsableColonyTile));
}

// Colonies already standing at a base that the placement does not know: their tiles are stored,
// so they count as the base's tiles.
int ZergStrategy::countStandingColonies(const Terrain::Base* base)
{
    // These are the spots that Spore Colonies use. A colony standing on one is skipped, so it is
    // not taken for a Sunken Colony's place.
    std::set<TilePosition> spots;
    for (const auto& [spotBase, tile] : placement.creepColonyTiles)
        spots.insert(tile);
    int standing = 0;
    for (const UnitInfo* record : information.myUnits)
    {
        if ((record->type != Zerg_Creep_Colony && record->type != Zerg_Sunken_Colony) ||
            record->area != base->GetArea())
            continue;
        const TilePosition tile = footprintTile(*record);
        if (spots.contains(tile))
            continue;
        ++standing;
        // Nothing here checks for duplicates. The caller runs this only for a base without an
        // entry, which keeps a tile from being stored twice.
        placement.storedTiles[Zerg_Creep_Colony].push_back(tile);
    }
    return standing;
}

bool ZergStrategy::requestSporesAtBases()
{
    bool lacking = false;
    // These bare subscripts are not idle: they create the request entry for the type if there is
    // none yet.
    buildings.buildingRequests[Zerg_Spore_Colony];
    buildings.buildingRequests[Zerg_Creep_Colony];
    for (const Terrain::Base* base : baseState.controlledBases)
    {
        DefenceRequest& request = buildings.defenceRequests[base];
        if (!request.sporeExists && !request.sporePlanned)
            request.sporeWanted = true;
        if (!request.creepExists && !request.creepPlanned)
            request.creepWanted = true;
        // The requests above are made before this test, so every controlled base gets its own even
        // when an earlier one was already found lacking.
        lacking = lacking || lacksSpore(base, request);
    }
    // Spore Colonies need an Evolution Chamber.
    if (lacking)
        wantFirst(Zerg_Evolution_Chamber, 1);
    return lacking;
}

bool ZergStrategy::defendAgainstAirUnits()
{
    // The buildings that produce flyers are listed too, so the defence can start before the first
    // flyer is seen. The result tells whether a base still lacks a Spore Colony, not whether air
    // units were seen: false can also mean that all is in place.
    for (const UnitType type : {Protoss_Corsair, Protoss_Scout, Protoss_Stargate, Terran_Wraith, Terran_Valkyrie,
                                Terran_Starport, Terran_Control_Tower})
        if (enemyExists(type))
            return requestSporesAtBases();
    return false;
}

bool ZergStrategy::defendAgainstMutalisks()
{
    // Our own Mutalisks are on their way and answer theirs.
    if ((existing(Zerg_Lair) > 0 || planned(Zerg_Spire) > 0) && all(Zerg_Mutalisk) == 0)
        return false;
    // A Spire counts only when complete, but a Mutalisk or Scourge is proof enough even if no
    // Spire was ever seen.
    if (information.enemyCompletedExists(Zerg_Spire) || enemyExists(Zerg_Mutalisk) || enemyExists(Zerg_Scourge))
        return requestSporesAtBases();
    return false;
}

void ZergStrategy::counterLiftedBuildings()
{
    const int zerglings = training.extraCount(Zerg_Zergling);
    // Two ways in: 50 by this count when the known enemy buildings all float, or 100 whatever the
    // enemy has left.
    if (!((zerglings >= 50 && enemyHasOnlyLiftedBuildings()) || zerglings >= 100))
        return;
    if (all(Zerg_Mutalisk) >= 6)
        return;
    // Only flyers reach floating buildings.
    workers.gasFirst = true;
    workers.gasWorkerLimit = -1;
    // Extractor, Lair and Spire are named in the order in which the tech needs them.
    for (const UnitType type : {Zerg_Extractor, Zerg_Lair, Zerg_Spire})
        wantFirst(type, 1);
    if (all(Zerg_Drone) < 10)
    {
        trainOnly(Zerg_Drone);
        return;
    }
    if (done(Zerg_Spire) == 0)
        return;
    // Whatever was asked of the Larvae earlier in the pass is discarded, so this has to run after
    // the plan that filled the mix.
    clearLarvaMix();
    // A Mutalisk costs 100 minerals and 100 gas. While gas is short, a pair of Zerglings for 50 is
    // bought only from 150 minerals, which leaves the Mutalisk's 100 untouched.
    if (Broodwar->self()->gas() >= 100)
        train(Zerg_Mutalisk);
    else if (Broodwar->self()->minerals() >= 150)
        train(Zerg_Zergling);
}

bool ZergStrategy::needsArmyNow()
{
    const auto& tactics = TacticsManager::instance();
    // The anti-air part is taken off our army first. A tie counts as danger: 30 against an enemy
    // maximum of 30 returns true, while from 40 on this test no longer applies.
    const int own = tactics.ownArmySupply - antiAirScore();
    if (own < 40 && own <= tactics.maxEnemyArmySupply)
        return true;
    if (isArmyOutmatched())
        return true;
    // A local mix is used so that the real larva mix stays as it is. It only serves to estimate
    // the supply that Zerglings from the finished Hatcheries could add.
    UnitMix zerglings(Zerg_Larva);
    setMainUnitMix(zerglings, Zerg_Zergling);
    return tactics.isEnemyArmyAhead(zerglings.resourceRates(done(Zerg_Hatchery)).supply);
}

void ZergStrategy::scoutWhenLingsArrive()
{
    const auto& tactics = TacticsManager::instance();
    const auto enemyStarts = tactics.getPossibleEnemyStartBases();
    // A lifted building does not count, since it may float far from the enemy's base.
    const bool enemyFound = std::ranges::any_of(information.enemyUnits, [](const UnitInfo* record) {
        return record->type.isBuilding() && !record->flying;
    });
    if (enemyFound || tactics.enemyMainBase || enemyStarts.size() <= 1)
    {
        workers.stopScouting();
        return;
    }
    if (existing(Zerg_Spawning_Pool) <= 0 || !baseState.mainBase)
        return;
    const auto pool = std::ranges::find_if(information.myUnits,
                                           [](const UnitInfo* record) { return record->type == Zerg_Spawning_Pool; });
    if (pool == information.myUnits.end())
        return;

    // Zerglings hatch 420 frames after the Pool and run at 5.49 pixels a frame, Drones at 4.92;
    // both with a tenth to spare.
    const Position home = baseState.mainBase->Center();
    std::vector<Position> starts;
    for (const Terrain::Base* base : enemyStarts)
        starts.push_back(base->Center());
    // The enemy's start is still unknown, so the Zerglings' run is measured to the waypoint shared
    // by the ways to all candidates.
    const int lingPath = groundDistance(home, PathFinder::instance().commonWaypoint(home, starts));
    // For a path of 2745 pixels, 2745 * 1.1 / 5.49 gives 550 frames, so the arrival is 970 frames
    // after the Pool completes.
    const int arrival = (*pool)->completionFrame() + 420 + static_cast<int>(lingPath * 1.1 / 5.49 + 0.5);
    std::optional<int> travel;
    for (const Terrain::Base* base : baseState.startBasesToScout(false))
    {
        const int distance = groundDistance(home, base->Center());
        // A negative distance means no way on the ground; such a start is left out. If none
        // remains, travel stays empty and no scout goes.
        if (distance < 0)
            continue;
        const int frames = static_cast<int>(distance * 1.1 / 4.92 + 0.5);
        travel = travel ? std::min(*travel, frames) : frames;
    }
    // The Drone leaves once its trip to the nearest start takes longer than the time left: 910
    // frames of travel with 900 left sends it, 950 left does not. The result of scout is stored,
    // so a failed attempt is repeated in the next call.
    if (travel && arrival - Broodwar->getFrameCount() < *travel && !workers.scoutSent)
        workers.scoutSent = workers.scout();
}

// Damage lowers the hit points, so a building under attack can fall back below the threshold.
bool ZergStrategy::almostComplete(UnitType type, int minHitPoints)
{
    for (const Unit unit : Broodwar->self()->getUnits())
        if (unit->getType() == type && !unit->isCompleted() && unit->getHitPoints() >= minHitPoints)
            return true;
    return false;
}

int ZergStrategy::scourgeNeeded()
{
    static const std::set<UnitType> targets = {Terran_Wraith, Terran_Battlecruiser, Terran_Science_Vessel,
                                               Terran_Valkyrie, Protoss_Shuttle, Protoss_Corsair,
                                               Protoss_Scout, Protoss_Carrier, Protoss_Arbiter};
    int needed = 0;
    for (const UnitInfo* record : information.enemyUnits)
    {
        if (!targets.contains(record->type))
            continue;
        const auto [shieldDamage, hitPointDamage] =
            typeDamagePerFrame(Broodwar->self(), Zerg_Scourge, record->type, record->player, 0);
        // Skips targets that Scourge cannot hurt and keeps the division below from dividing by
        // zero.
        if (hitPointDamage <= 0.0)
            continue;
        double hits = record->estimatedHitPoints() / hitPointDamage;
        if (const int shields = shieldsNow(*record); shields > 0 && shieldDamage > 0.0)
            hits += shields / shieldDamage;
        // Shield and hit point shares are summed as fractions and rounded once per target, with
        // half a hit to spare: exactly 2.0 hits become 2.5 and then 3 Scourge.
        needed += static_cast<int>(std::ceil(hits + 0.5));
    }
    return needed;
}

bool ZergStrategy::enemyHasOnlyLiftedBuildings()
{
    bool anyBuilding = false;
    for (const UnitInfo* record : information.enemyUnits)
    {
        if (!record->type.isBuilding())
            continue;
        if (!record->flying)
            return false;
        anyBuilding = true;
    }
    // With no enemy building known the answer is false, so an enemy not yet found is not mistaken
    // for one that has lifted off.
    return anyBuilding;
}
