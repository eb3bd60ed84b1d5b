/*
 * Sorts our units into one list per kind and the visible enemies into lists of their own, then
 * refreshes three sets of threatening enemies and runs the control routines. collectUnits has to
 * come before update, since the routines work on the lists it fills. Unit records outlive a unit's
 * place on the lists by some frames, and the stall and Dragoon attack records depend on them.
 * baseThreats and enemiesNearMain carry over between frames, with separate distances for joining
 * and leaving, while workerScouts is built afresh.
 */
#include "combat/MicroManager.h"

#include "combat/TacticsManager.h"
#include "combat/UnitCluster.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <climits>
#include <memory>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();
auto& workerManager = WorkerManager::instance();

constexpr int kRecordLifetime = 24;  // frames a unit keeps its record off the lists
// Pixels assumed for a spellcaster whose weapon range comes back negative, so that it still counts
// as a danger to our bases.
constexpr int kSpellcasterReach = 256;

// One walk over the workers, rather than a search for each worker listed.
std::vector<Unit> workersInCombat()
{
    std::vector<Unit> fighting;
    for (const auto& [worker, record] : workerManager.workers)
    {
        // A worker may have no order at all, so the pointer is tested before it is asked.
        if (record.order && record.order->isCombat())
            fighting.push_back(worker);
    }
    return fighting;
}

bool isSpellUnit(UnitType type)
{
    return type == UnitTypes::Spell_Scanner_Sweep || type == UnitTypes::Spell_Dark_Swarm ||
           type == UnitTypes::Spell_Disruption_Web;
}

// False for a unit without a record as well as for one whose recorded position is not a valid map
// position.
bool hasValidRecord(Unit unit)
{
    const auto found = informationManager.allUnits.find(unit);
    return found != informationManager.allUnits.end() && found->second.position.isValid();
}

// A threat set keeps a unit between its join and leave distances.
void applyHysteresis(MicroManager::UnitSet& set, Unit unit, int distance, int join, int leave)
{
    if (distance <= join)
        set.insert(unit);
    else if (distance > leave)
        set.erase(unit);
}

// Hysteresis touches just the units a caller hands in, so a unit that is no longer handed in would
// stay in its set for good without this.
void pruneToValidRecords(MicroManager::UnitSet& set)
{
    std::erase_if(set, [](Unit unit) { return !hasValidRecord(unit); });
}

// Pixels between the member's reach and our territory or our buildings outside it.
int clusterGapToBase(const UnitCluster& cluster, const std::vector<UnitBox>& outlyingBuildings)
{
    // Stays INT_MAX when no member counts, which is beyond any leave distance, so the whole
    // cluster drops out of the threats.
    int gap = INT_MAX;
    for (const UnitInfo* member : cluster.units)
    {
        // No gap is smaller: the other members cannot change it.
        if (gap == 0)
            break;
        if (!member->position.isValid())
            continue;
        int range = unitTypeRange(member->player, member->type, false);
        // Medics are left out here: with a negative range they are skipped below instead of being
        // given a spell reach.
        if (range < 0 && isSpellcaster(member->type) && member->type != UnitTypes::Terran_Medic)
            range = kSpellcasterReach;
        if (range < 0)
            continue;
        // Starts from the distance to our territory; the buildings can only lower it.
        int distance = member->borderDistance;
        const UnitBox box = unitBox(member->type, member->position);
        for (const UnitBox& building : outlyingBuildings)
            distance = std::min(distance, edgeDistance(box, building));
        // A reach beyond the distance counts as touching: 200 px away with a range of 224 gives 0,
        // not -24. At 500 px the same range leaves a gap of 276.
        gap = std::min(gap, std::max(0, distance - range));
    }
    return gap;
}

// A single controlled base is taken even if it is not the main base. With several, or with none,
// it has to be the main base and under our control; otherwise the result is null.
const Terrain::Base* referenceBase()
{
    const auto& baseState = BaseState::instance();
    if (baseState.controlledBases.size() == 1)
        return *baseState.controlledBases.begin();
    if (baseState.controlledBases.contains(baseState.mainBase))
        return baseState.mainBase;
    return nullptr;
}

void drawCountedCircles(const std::map<Position, int>& counts, Color colour)
{
    // The radius grows with the number of units sharing the position, within limits: one unit
    // gives 2, thirty give 20.
    for (const auto& [position, count] : counts)
        Broodwar->drawCircleMap(position, std::clamp(count, 2, 20), colour, true);
}
} // namespace

// The lists are filled before the stale records go, so that every unit listed now already carries
// this frame's stamp. groundUnits is put together last, as it copies three finished lists.
void MicroManager::collectUnits()
{
    clearUnitLists();
    const std::vector<Unit> combatWorkers = workersInCombat();
    const int frame = Broodwar->getFrameCount();
    // The own records come in unit id order, as the micro records are kept: each record is
    // looked for just after the last one.
    auto hint = unitRecords.begin();
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (!listOwnUnit(*info, combatWorkers))
            continue;
        // An existing record is left as it is, so what it holds from earlier frames survives; only
        // a newly listed unit gets a fresh one.
        const auto record = unitRecords.try_emplace(hint, info->unit);
        record->second.unit = info->unit;
        record->second.lastListedFrame = frame;
        hint = std::next(record);
    }
    eraseStaleRecords();
    collectEnemyUnits();
    collectEnemiesInReach();
    groundUnits = combatUnits;
    groundUnits.insert(groundUnits.end(), lurkers.begin(), lurkers.end());
    groundUnits.insert(groundUnits.end(), siegeTanks.begin(), siegeTanks.end());
}

// A new unit list has to be named here too, or its units would be added again on every call.
void MicroManager::clearUnitLists()
{
    for (auto* list : {&transports, &overlords, &combatUnits, &darkTemplars, &lurkers, &siegeTanks,
                       &corsairsAndValkyries, &mutalisks, &observers, &arbiters, &scienceVessels, &highTemplars,
                       &defilers, &medics, &darkArchons, &comsats, &liftedBuildings, &groundUnits})
        list->clear();
}

// The return value decides whether the unit gets a micro record. Buildings return false even when
// they are put on a list, so they have none.
bool MicroManager::listOwnUnit(const UnitInfo& info, const std::vector<Unit>& combatWorkers)
{
    const Unit unit = info.unit;
    const UnitType type = info.type;
    if (!unit)
        return false;
    if (type.isBuilding())
    {
        if (!unit->isCompleted())
            return false;
        if (type == UnitTypes::Terran_Comsat_Station)
            comsats.push_back(unit);
        else if (unit->isLifted())
            liftedBuildings.push_back(unit);
        return false;
    }
    if (!isFreeToAct(unit))
        return false;

    // The order of the tests matters. The last branch takes any armed type, so armed kinds with a
    // list of their own, such as Mutalisks, and those that get none, such as Interceptors, must be
    // caught before it. Carriers and Reavers are named there because their own types have no
    // weapon.
    std::vector<Unit>* list = nullptr;
    if (type.isWorker())
        list = std::ranges::find(combatWorkers, unit) != combatWorkers.end() ? &combatUnits : nullptr;
    else if (type == UnitTypes::Protoss_Dark_Templar)
        list = &darkTemplars;
    else if (type == UnitTypes::Zerg_Lurker)
        list = &lurkers;
    else if (isSiegeTank(type))
        list = &siegeTanks;
    else if (type == UnitTypes::Terran_Science_Vessel)
        list = &scienceVessels;
    else if (type == UnitTypes::Terran_Dropship || type == UnitTypes::Protoss_Shuttle)
        list = &transports;
    else if (type == UnitTypes::Terran_Medic)
        list = &medics;
    else if (type == UnitTypes::Zerg_Overlord)
        list = &overlords;
    else if (type == UnitTypes::Zerg_Mutalisk)
        list = &mutalisks;
    else if (type == UnitTypes::Zerg_Defiler)
        list = &defilers;
    else if (type == UnitTypes::Terran_Valkyrie || type == UnitTypes::Protoss_Corsair)
        list = &corsairsAndValkyries;
    else if (type == UnitTypes::Protoss_Dark_Archon)
        list = &darkArchons;
    else if (type == UnitTypes::Protoss_High_Templar)
        list = &highTemplars;
    else if (type == UnitTypes::Protoss_Arbiter)
        list = &arbiters;
    else if (type == UnitTypes::Protoss_Observer)
        list = &observers;
    // Interceptors, Scarabs and Spider Mines act on their own.
    else if (type == UnitTypes::Protoss_Interceptor || type == UnitTypes::Protoss_Scarab ||
             type == UnitTypes::Terran_Vulture_Spider_Mine)
        list = nullptr;
    else if (type.groundWeapon() != WeaponTypes::None || type.airWeapon() != WeaponTypes::None ||
             type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver)
        list = &combatUnits;
    // Workers without a combat order end here, as do unarmed types without a branch, such as
    // Queens.
    if (!list)
        return false;
    list->push_back(unit);
    return true;
}

void MicroManager::eraseStaleRecords()
{
    const int frame = Broodwar->getFrameCount();
    // A unit last listed at frame 100 keeps its record through frame 124 and loses it from frame
    // 125. A short absence from the lists therefore does not wipe its record.
    std::erase_if(unitRecords,
                  [frame](const auto& entry) { return entry.second.lastListedFrame + kRecordLifetime < frame; });
    // Stall and Dragoon attack records live as long as the unit's own record: a dead or lost
    // unit's would otherwise stay for the whole game.
    const auto hasNoUnitRecord = [this](const auto& entry) { return !unitRecords.contains(entry.first); };
    // Both calls look at unitRecords, so they have to follow its own cleanup.
    std::erase_if(stallRecords, hasNoUnitRecord);
    std::erase_if(dragoonAttackRecords, hasNoUnitRecord);
}

void MicroManager::collectEnemyUnits()
{
    enemyUnits.clear();
    attackableEnemyUnits.clear();
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        const Unit unit = info->unit;
        if (!unit || !unit->exists() || !unit->isVisible() || isSpellUnit(unit->getType()))
            continue;
        // Unfinished units are skipped, but unfinished buildings stay, as they can already be shot
        // at.
        if (!unit->isCompleted() && !unit->getType().isBuilding())
            continue;
        enemyUnits.push_back(unit);
        // attackableEnemyUnits is thus a subset of enemyUnits: an enemy in stasis is still seen,
        // but not offered as a target.
        if (isAttackable(unit) && unit->getStasisTimer() == 0 && !unit->isInvincible())
            attackableEnemyUnits.push_back(unit);
    }
}

void MicroManager::collectEnemiesInReach()
{
    enemiesInReach.clear();
    std::vector<Unit> attackers;
    for (const Unit enemy : attackableEnemyUnits)
    {
        // Unfinished or unpowered enemies, such as a Photon Cannon without a Pylon, cannot fire
        // and are left out.
        if (enemy->isCompleted() && enemy->isPowered())
            attackers.push_back(enemy);
    }
    // Most frames no enemy can attack: only then are our units read.
    if (attackers.empty())
        return;
    // Positions are read once: every enemy is held against every target.
    std::vector<UnitAt> buildings;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (info->type.isBuilding() && info->unit)
            buildings.push_back({info->unit, info->unit->getPosition()});
    }
    std::vector<UnitAt> workers;
    for (const auto& [worker, record] : workerManager.workers)
    {
        // Scouting workers do not count, so an enemy that reaches nothing but a scout stays out of
        // the set. Workers without an order do count.
        if (!record.order || !record.order->isScouting())
            workers.push_back({worker, worker->getPosition()});
    }
    for (const Unit enemy : attackers)
    {
        if (anyInWeaponRange(enemy, buildings, 0) || anyInWeaponRange(enemy, workers, 32))
            enemiesInReach.insert(enemy);
    }
}

void MicroManager::update()
{
    updateThreats();
    runRoutines();
}

void MicroManager::updateThreats()
{
    updateBaseThreats();
    updateEnemiesNearMain();
    updateWorkerScouts();
}

// Enemies whose reach touches our territory, or our buildings outside it, join the base threats;
// they leave once 320 px away. In between they keep what they had.
void MicroManager::updateBaseThreats()
{
    // Without clusters there is no gap to measure, so earlier threats stay as long as their
    // records hold a valid position.
    if (tacticsManager.clusters.empty())
    {
        pruneToValidRecords(baseThreats);
        return;
    }
    std::vector<UnitBox> outlyingBuildings;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        // Buildings inside our territory need no box, because a member's border distance already
        // covers them.
        if (info->type.isBuilding() && info->borderDistance > 0 && info->position.isValid())
            outlyingBuildings.push_back(unitBox(info->type, info->position));
    }
    for (const UnitCluster& cluster : tacticsManager.clusters)
    {
        // One gap serves the whole cluster: a single member in reach makes all of them threats. At
        // a gap of 276 those already in the set stay and the others do not join; at 320 all of
        // them leave.
        const int gap = clusterGapToBase(cluster, outlyingBuildings);
        for (const UnitInfo* member : cluster.units)
            applyHysteresis(baseThreats, member->unit, gap, 0, 319);
    }
    // Members that have left every cluster are not visited above; they go here once their record
    // is gone or its position is invalid.
    pruneToValidRecords(baseThreats);
}

void MicroManager::updateEnemiesNearMain()
{
    const Terrain::Base* base = referenceBase();
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        // Without a reference base only the reserved build spots count. If there are none of those
        // either, the distance stays INT_MAX and the enemy is dropped.
        const int toBase = base ? edgeDistance(info->type, info->position, depot, base->Center()) : INT_MAX;
        const int distance = std::min(toBase, distanceToReservedBuildSpots(*info));
        // Photon Cannons have to be closer than other enemies. At 300 px a cannon is dropped while
        // another enemy joins; at 250 px a cannon keeps the standing it had.
        if (info->type == UnitTypes::Protoss_Photon_Cannon)
            applyHysteresis(enemiesNearMain, info->unit, distance, 224, 288);
        else
            applyHysteresis(enemiesNearMain, info->unit, distance, 320, 384);
    }
    // The loop does not check positions, so this has to come after it to take out enemies whose
    // position is not valid.
    pruneToValidRecords(enemiesNearMain);
}

void MicroManager::updateWorkerScouts()
{
    workerScouts.clear();
    const auto& opponentModel = OpponentModel::instance();
    // Against a cannon rush the set stays empty, so no enemy worker is taken for a mere scout.
    if (opponentModel.enemyOpeningName(opponentModel.enemyOpening) == "P_cannonrush")
        return;
    for (const UnitCluster& cluster : tacticsManager.clusters)
    {
        // Two workers together are scouts; three workers, or a worker beside a Zealot, are not.
        const bool scouts = cluster.units.size() <= 2 &&
                            std::all_of(cluster.units.begin(), cluster.units.end(),
                                        [](const UnitInfo* member) { return member->type.isWorker(); });
        if (!scouts)
            continue;
        for (const UnitInfo* member : cluster.units)
            workerScouts.insert(member->unit);
    }
}

void MicroManager::runRoutines()
{
    controlTransports();
    controlOverlords();
    controlCombatUnits();
    controlDarkTemplars();
    controlLurkers();
    controlSiegeTanks();
    controlCorsairsValkyries();
    controlMutalisks();
    controlObservers();
    controlArbiters();
    controlScienceVessels();
    controlHighTemplars();
    controlDefilers();
    controlMedics();
    controlDarkArchons();
    controlComsats();
    controlLiftedBuildings();
    // Runs after the routines, so what expires here is gone for them from the next update on.
    expireSpellMemory();
}

void MicroManager::drawTargets() const
{
    std::map<Position, int> attackCounts;
    std::map<Position, int> defenceCounts;
    for (const auto& [unit, record] : unitRecords)
    {
        if (record.attackPosition.isValid())
            ++attackCounts[record.attackPosition];
        if (record.defencePosition.isValid())
            ++defenceCounts[record.defencePosition];
    }
    drawCountedCircles(attackCounts, Color(111));
    drawCountedCircles(defenceCounts, Color(117));
    // Without a valid position for the attack group, neither its enemies nor its units are drawn.
    if (!attackGroupPosition.isValid())
        return;
    for (const Unit enemy : attackGroupEnemies)
    {
        // Enemies are drawn from their records, which may hold a position while the unit itself is
        // out of sight.
        const auto found = informationManager.allUnits.find(enemy);
        if (found != informationManager.allUnits.end())
            Broodwar->drawCircleMap(found->second.position, 20, Color(165), true);
    }
    Broodwar->drawCircleMap(attackGroupPosition, 20, Color(165), true);
    for (const Unit unit : attackGroupUnits)
        Broodwar->drawCircleMap(unit->getPosition(), 10, Color(165), true);
    for (const Unit unit : attackGroupReserve)
        Broodwar->drawCircleMap(unit->getPosition(), 10, Color(165), false);
}

// True for an empty cluster. The answer is as fresh as the last updateThreats, which fills the set
// read here.
bool MicroManager::noMemberThreatensBase(const UnitCluster& cluster) const
{
    return std::none_of(cluster.units.begin(), cluster.units.end(),
                        [this](const UnitInfo* member) { return baseThreats.contains(member->unit); });
}

int distanceToReservedBuildSpots(const UnitInfo& info)
{
    const auto& placement = BuildingPlacementManager::instance();
    const TilePosition pylon = placement.reservedPylonTile;
    // A valid Pylon spot settles the result, and the Barracks spots are then not looked at. A
    // Pylon covers 2 by 2 tiles, so its centre lies one tile in: tile (10, 20) gives (352, 672).
    if (pylon.isValid())
        return edgeDistance(info.type, info.position, UnitTypes::Protoss_Pylon,
                            Position((pylon.x + 1) * 32, (pylon.y + 1) * 32));
    int distance = INT_MAX;
    for (const TilePosition barracks : placement.reservedBarracksTiles)
    {
        // A Barracks covers 4 by 3 tiles, 128 by 96 px, so its centre lies 64 px right and 48 px
        // down: tile (10, 20) gives (384, 688).
        if (barracks.isValid())
            distance = std::min(distance, edgeDistance(info.type, info.position, UnitTypes::Terran_Barracks,
                                                       Position((barracks.x + 2) * 32, barracks.y * 32 + 48)));
    }
    return distance;
}
