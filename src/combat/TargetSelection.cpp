#include "combat/MicroManager.h"

#include "combat/TacticsManager.h"
#include "combat/TargetScoring.h"
#include "combat/UnitCluster.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/terrain/ChokePoint.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();
auto& connectivityGrid = ConnectivityGrid::instance();

constexpr int kPressedAttackReach = 320;   // enemies farther from a pressed attack position are ignored
constexpr int kMineChaseReach = 320;       // a Spider Mine chasing something this close is fought
constexpr int kBorderCannonReach = 320;    // a Photon Cannon this close to our border is fought
constexpr int kTerritoryChokeReach = 320;  // standing this close to a border chokepoint counts as inside
constexpr int kArrivalGap = 32;            // a reserve unit this close to the group position has arrived
constexpr int kUnderFireMargin = 64;       // an enemy this far beyond its reach of the unit is about to strike
constexpr int kDefenceArrival = 128;       // a unit this close to its defence position has nowhere safer to go

const UnitInfo* recordOf(Unit unit)
{
    const auto found = informationManager.allUnits.find(unit);
    return found == informationManager.allUnits.end() ? nullptr : &found->second;
}

// The first element with the smallest key; null for an empty list.
template <class Key>
Unit firstSmallest(const std::vector<Unit>& units, Key key)
{
    Unit best = nullptr;
    decltype(key(units.front())) bestKey{};
    for (const Unit unit : units)
    {
        auto current = key(unit);
        if (!best || current < bestKey)
        {
            best = unit;
            bestKey = current;
        }
    }
    return best;
}

bool isHarassedByWorkerHunt(UnitType type)
{
    return type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
           type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk || type == UnitTypes::Terran_Wraith ||
           type == UnitTypes::Terran_Vulture || type == UnitTypes::Terran_Marine;
}

int completedSporeColonies()
{
    const auto& requests = BuildingManager::instance().buildingRequests;
    const auto found = requests.find(UnitTypes::Zerg_Spore_Colony);
    return found == requests.end() ? 0 : found->second.completed;
}

FireReach fireReachOf(Unit unit)
{
    FireReach reach;
    reach.type = unit->getType();
    reach.box = unitBox(reach.type, unit->getPosition());
    reach.flying = unit->isFlying();
    reach.burrowed = unit->isBurrowed();
    reach.hitsAir = canAttackLayer(unit, true);
    reach.hitsGround = canAttackLayer(unit, false);
    reach.airRange = unitRange(unit, true);
    reach.groundRange = unitRange(unit, false);
    return reach;
}

// The enemy has the unit in reach, or nearly, and the unit can hit it back: a unit under such fire
// answers it rather than let it strike for free. A burrowed Lurker keeps its own rule: hit, it moves.
bool firesOn(const FireReach& enemy, const FireReach& unit)
{
    return !unit.burrowed && (unit.flying ? enemy.hitsAir : enemy.hitsGround) &&
           (enemy.flying ? unit.hitsAir : unit.hitsGround) &&
           edgeDistance(unit.box, enemy.box) <= (unit.flying ? enemy.airRange : enemy.groundRange) + kUnderFireMargin;
}

// A falling-back unit that stands at its defence position, or has none, has nowhere safer to go.
bool hasNowhereSaferToGo(Unit unit, const MicroUnitRecord& record)
{
    return !record.defencePosition.isValid() || unit->getDistance(record.defencePosition) <= kDefenceArrival;
}

bool isGathering(Unit unit)
{
    return unit->isGatheringMinerals() || unit->isGatheringGas();
}

// Inside our territory, or a Photon Cannon close to its border: fought without an attack position.
bool standsAtOurBorder(Unit enemy)
{
    const UnitInfo* info = recordOf(enemy);
    if (!info)
        return false;
    return info->borderDistance == 0 ||
           (info->type == UnitTypes::Protoss_Photon_Cannon && info->borderDistance <= kBorderCannonReach);
}

// What decides, for one unit, which enemies are worth engaging; read once for all the enemies weighed.
class EngagementRules
{
public:
    EngagementRules(Unit unit, const MicroUnitRecord& record)
        : unit(unit), type(unit->getType()), fire(fireReachOf(unit)), record(record),
          attackPosition(record.attackPosition), attacking(attackPosition.isValid()),
          proxyPylonReserved(BuildingPlacementManager::instance().reservedPylonTile.isValid())
    {
    }

    bool accepts(Unit enemy, const EnemyStanding& standing) const;
    // Cornered, the unit still answers the fire of an enemy that has it in reach.
    bool isUnderFireFrom(const EnemyStanding& standing) const { return firesOn(standing.fire, fire); }

private:
    Unit unit;
    UnitType type;
    FireReach fire;
    const MicroUnitRecord& record;
    Position attackPosition;
    bool attacking;
    bool proxyPylonReserved;

    bool isHopelessChase(Unit enemy, const EnemyStanding& standing) const;
    bool isEngagedAnyway(Unit enemy, const EnemyStanding& standing) const;
};

Unit chooseReserveTarget(MicroManager& micro, Unit unit);
std::vector<Unit> fightableTargets(MicroManager& micro, Unit unit, const std::vector<Unit>& candidates, int component);
bool enoughScourgesOnTheWay(MicroManager& micro, Unit scourge, Unit enemy);
Unit cheapestTarget(MicroManager& micro, Unit unit, const std::vector<Unit>& fightable);
Unit weakestBlockingBuilding(Unit unit, Unit target, const std::vector<Unit>& fightable, int component);
Unit workerInsteadOfHarmlessBuilding(Unit unit, Unit target, const std::vector<Unit>& fightable);
} // namespace

bool isInsideOwnTerritory(Unit unit)
{
    const auto& baseState = BaseState::instance();
    if (const Terrain::Area* area = areaAt(unit->getPosition()); area && baseState.controlledAreas.contains(area))
        return true;
    return std::any_of(baseState.border.chokePoints.begin(), baseState.border.chokePoints.end(),
                       [unit](const Terrain::ChokePoint* chokepoint) {
                           return unit->getDistance(chokepointCenter(chokepoint)) <= kTerritoryChokeReach;
                       });
}

TargetDecision MicroManager::chooseTarget(Unit unit)
{
    TargetDecision decision;
    MicroUnitRecord& record = unitRecords[unit];
    record.unit = unit;
    if (attackGroupUnits.contains(unit))
        return decision;
    if (attackGroupReserve.contains(unit))
    {
        decision.target = chooseReserveTarget(*this, unit);
        return decision;
    }
    EngagementDecision engagement = engageableTargets(unit, record);
    decision.mayFallBack = engagement.mayFallBack;
    decision.mayAdvance = engagement.mayAdvance;
    decision.target = unit->getType() == UnitTypes::Protoss_Reaver ? chooseReaverTarget(unit, engagement.candidates)
                                                                    : chooseBestTarget(unit, engagement.candidates);
    return decision;
}

namespace
{
// A reserve unit fights only what the guarded defences cannot cover; with nothing left near the
// group position it has arrived and leaves the reserve.
Unit chooseReserveTarget(MicroManager& micro, Unit unit)
{
    std::vector<Unit> candidates;
    for (const Unit enemy : micro.attackableEnemyUnits)
    {
        const bool covered = std::any_of(micro.attackGroupEnemies.begin(), micro.attackGroupEnemies.end(), [enemy](Unit guard) {
            const UnitInfo* info = recordOf(guard);
            return info && isTypeInWeaponRange(info->player, 32, info->type, info->position, enemy->getType(),
                                               enemy->getPosition());
        });
        if (!covered)
            candidates.push_back(enemy);
    }
    if (!candidates.empty())
        return micro.chooseBestTarget(unit, candidates);
    if (edgeDistance(UnitTypes::Protoss_Nexus, micro.attackGroupPosition, unit->getType(), unit->getPosition()) < kArrivalGap)
        micro.attackGroupReserve.erase(unit);
    return nullptr;
}
} // namespace

EngagementDecision MicroManager::engageableTargets(Unit unit)
{
    return engageableTargets(unit, unitRecords[unit]);
}

EngagementDecision MicroManager::engageableTargets(Unit unit, const MicroUnitRecord& record)
{
    EngagementDecision decision;
    const EngagementRules rules(unit, record);
    const bool listed = attackableEnemyStandings.size() == attackableEnemyUnits.size();
    std::vector<EnemyStanding> standings;  // per candidate
    for (std::size_t i = 0; i < attackableEnemyUnits.size(); ++i)
    {
        const Unit enemy = attackableEnemyUnits[i];
        EnemyStanding read;
        const EnemyStanding& standing = listed ? attackableEnemyStandings[i] : (read = standingOf(enemy));
        if (!rules.accepts(enemy, standing))
            continue;
        decision.candidates.push_back(enemy);
        standings.push_back(standing);
    }
    if (record.forceAttack)
        return decision;

    const bool melee = isMeleeKind(unit->getType());
    const bool reaver = unit->getType() == UnitTypes::Protoss_Reaver;
    // Only asked whether it holds an enemy: sorted by address.
    std::vector<Unit> excluded;
    bool retreat = false;
    for (const UnitCluster& cluster : tacticsManager.clusters)
    {
        if (cluster.isWinnableFor(unit))
            continue;
        if (cluster.isInOuterBand(unit))
        {
            // Hold at the edge of its reach, shooting only what comes into ours.
            decision.mayFallBack = decision.mayAdvance = false;
            if (noMemberThreatensBase(cluster))
            {
                for (const UnitInfo* member : cluster.units)
                {
                    if (melee || !member->unit || !willBeInWeaponRange(unit, member->unit))
                        excluded.push_back(member->unit);
                }
            }
        }
        else if (cluster.isNear(unit))
        {
            decision.mayAdvance = false;
            decision.mayFallBack = true;
            retreat = true;
            break;
        }
        else if (noMemberThreatensBase(cluster))
        {
            for (const UnitInfo* member : cluster.units)
                excluded.push_back(member->unit);
        }
    }
    std::sort(excluded.begin(), excluded.end());

    const Position attackPosition = record.attackPosition;
    const bool cornered = retreat && hasNowhereSaferToGo(unit, record);
    const auto dropped = [&](Unit enemy, const EnemyStanding& standing) {
        if (standing.nearMain || (reaver && willBeInWeaponRange(unit, enemy)))
            return false;
        if (retreat)
            return !(cornered && rules.isUnderFireFrom(standing));
        return std::binary_search(excluded.begin(), excluded.end(), enemy) &&
               !(attackPosition.isValid() && attackPosition == enemy->getPosition());
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < decision.candidates.size(); ++i)
    {
        if (!dropped(decision.candidates[i], standings[i]))
            decision.candidates[kept++] = decision.candidates[i];
    }
    decision.candidates.resize(kept);
    return decision;
}

std::pair<bool, bool> MicroManager::movementFlags(Unit unit)
{
    if (unitRecords[unit].forceAttack)
        return {true, true};
    bool mayFallBack = true;
    bool mayAdvance = true;
    for (const UnitCluster& cluster : tacticsManager.clusters)
    {
        if (cluster.isWinnableFor(unit))
        {
            const auto gap = cluster.gapByUnit.find(unit);
            if (gap != cluster.gapByUnit.end() && gap->second == 0)
                return {true, false};
        }
        else if (cluster.isInOuterBand(unit))
            mayFallBack = mayAdvance = false;
        else if (cluster.isNear(unit))
            return {true, false};
    }
    return {mayFallBack, mayAdvance};
}

bool MicroManager::isEngageable(Unit unit, Unit enemy)
{
    return EngagementRules(unit, unitRecords[unit]).accepts(enemy, standingOf(enemy));
}

EnemyStanding MicroManager::standingOf(Unit enemy) const
{
    EnemyStanding standing;
    standing.workerScout = workerScouts.contains(enemy);
    standing.inReach = enemiesInReach.contains(enemy);
    standing.baseThreat = baseThreats.contains(enemy);
    standing.nearMain = enemiesNearMain.contains(enemy);
    standing.atBorder = standsAtOurBorder(enemy);
    standing.fire = fireReachOf(enemy);
    return standing;
}

void MicroManager::listAttackableEnemyStandings()
{
    attackableEnemyStandings.clear();
    for (const Unit enemy : attackableEnemyUnits)
        attackableEnemyStandings.push_back(standingOf(enemy));
}

namespace
{
bool EngagementRules::accepts(Unit enemy, const EnemyStanding& standing) const
{
    if (attacking && record.pressAttack && enemy->getDistance(attackPosition) > kPressedAttackReach)
        return connectivityGrid.bordersTwoComponents(enemy) && isInWeaponRange(unit, enemy, 0);
    // Hydralisks leave Corsairs to the Spore Colonies unless they can shoot at once.
    if (attacking && type == UnitTypes::Zerg_Hydralisk && enemy->getType() == UnitTypes::Protoss_Corsair &&
        completedSporeColonies() > 0 && !willBeInWeaponRange(unit, enemy))
        return false;
    if (attacking || attackPosition == Positions::Unknown)
        return !isHopelessChase(enemy, standing);
    if (proxyPylonReserved && isHopelessChase(enemy, standing))
        return false;
    if (isEngagedAnyway(enemy, standing))
        return true;
    if (!record.inFormation || !record.defencePosition.isValid())
        return false;
    // Holding a formation spot: only what it can hit from there.
    const Position predicted = predictPosition(enemy, Broodwar->getRemainingLatencyFrames());
    return isInWeaponRangeAt(unit, enemy, record.defencePosition, predicted);
}

// A scout we will not have in range, far away, as fast as us or out of our reach.
bool EngagementRules::isHopelessChase(Unit enemy, const EnemyStanding& standing) const
{
    if (!standing.workerScout || willBeInWeaponRange(unit, enemy))
        return false;
    if (unit->getDistance(enemy) > type.sightRange())
        return true;
    if (unit->getPlayer()->topSpeed(type) <= 1.1 * enemy->getPlayer()->topSpeed(enemy->getType()))
        return true;
    return !unit->isFlying() && enemy->isFlying();
}

// Enemies fought without an attack position: what a Reaver will hit, a Spider Mine after us,
// enemies in our territory or reaching it, enemies that have the unit in reach, and base threats
// unless the unit holds a formation.
bool EngagementRules::isEngagedAnyway(Unit enemy, const EnemyStanding& standing) const
{
    if (standing.inReach || firesOn(standing.fire, fire))
        return true;
    if (!record.inFormation && standing.baseThreat)
        return true;
    if (type == UnitTypes::Protoss_Reaver && willBeInWeaponRange(unit, enemy))
        return true;
    if (standing.fire.type == UnitTypes::Terran_Vulture_Spider_Mine && enemy->getOrderTarget() &&
        enemy->getDistance(unit) <= kMineChaseReach)
        return true;
    return standing.atBorder;
}
} // namespace

Unit MicroManager::chooseBestTarget(Unit unit, const std::vector<Unit>& candidates)
{
    // Most units most of the time have nothing to weigh.
    if (candidates.empty())
        return nullptr;
    const int component = connectivityGrid.componentAt(unit->getPosition()).id;
    const std::vector<Unit> fightable = fightableTargets(*this, unit, candidates, component);

    Unit target = cheapestTarget(*this, unit, fightable);
    if (!target)
        target = firstSmallest(fightable, [unit](Unit enemy) {
            return std::make_tuple(isLowPriorityTarget(enemy), unit->getDistance(enemy), orderRank(unit, enemy));
        });
    if (!target)
        return nullptr;
    target = weakestBlockingBuilding(unit, target, fightable, component);
    target = preferRepairer(unit, target);
    return workerInsteadOfHarmlessBuilding(unit, target, fightable);
}

namespace
{
// The candidates the unit can hurt and get at, less those enough Scourges already fly at.
std::vector<Unit> fightableTargets(MicroManager& micro, Unit unit, const std::vector<Unit>& candidates, int component)
{
    const UnitType type = unit->getType();
    const bool melee = isMeleeKind(type);
    const bool air = isAirUnit(unit);
    std::vector<Unit> fightable;
    for (const Unit enemy : candidates)
    {
        if (enemy->getStasisTimer() != 0 || !canAttackUnit(unit, enemy))
            continue;
        if (melee && !connectivityGrid.touchesComponent(component, enemy))
            continue;
        if (!melee && !air &&
            !connectivityGrid.isWithinRangeOfComponent(component, unitRange(unit, isAirUnit(enemy)), enemy))
            continue;
        if (type == UnitTypes::Zerg_Scourge && enoughScourgesOnTheWay(micro, unit, enemy))
            continue;
        fightable.push_back(enemy);
    }
    return fightable;
}

bool enoughScourgesOnTheWay(MicroManager& micro, Unit scourge, Unit enemy)
{
    const auto assigned = micro.scourgeTargets.find(enemy);
    if (assigned == micro.scourgeTargets.end())
        return false;
    const std::vector<Unit>& scourges = assigned->second;
    if (std::find(scourges.begin(), scourges.end(), scourge) != scourges.end())
        return false;
    const auto [shieldRate, hitPointRate] = damagePerFrame(scourge, enemy);
    // A Scourge that cannot hurt the target never makes enough of them.
    if (hitPointRate <= 0.0 || (enemy->getShields() > 0 && shieldRate <= 0.0))
        return false;
    const double shieldHits = enemy->getShields() > 0 ? enemy->getShields() / shieldRate : 0.0;
    const int needed = static_cast<int>(std::ceil(enemy->getHitPoints() / hitPointRate + shieldHits + 0.5));
    return needed <= static_cast<int>(scourges.size());
}
} // namespace

namespace
{
// While combat units are controlled, units of one kind share the reading of the enemies.
SpotDanger spotDangerFor(MicroManager& micro, const ThreatenedUnit& threatened)
{
    if (!micro.sharingReadings)
        return SpotDanger(threatened, informationManager.enemyUnits);
    const auto same = std::find_if(micro.spotDangers.begin(), micro.spotDangers.end(),
                                   [&threatened](const SpotDanger& danger) { return danger.isSameKind(threatened); });
    if (same != micro.spotDangers.end())
        return SpotDanger(threatened, *same);
    return micro.spotDangers.emplace_back(threatened, informationManager.enemyUnits);
}

// The candidate whose killing costs the least damage taken, by the cost model; null when no
// candidate can be shot from a reachable spot.
Unit cheapestTarget(MicroManager& micro, Unit unit, const std::vector<Unit>& fightable)
{
    const ThreatenedUnit threatened(unit);
    const Position here = threatened.position;
    std::vector<ScoredTarget> scored;
    for (const auto& [enemy, spot] : micro.attackSpots(unit, fightable))
    {
        const UnitInfo* info = recordOf(enemy);
        if (!info)
            continue;
        if (spot.pathLength == 0)
        {
            scored.push_back({targetValue(threatened, *info, here), 0.0, enemy, spot.position, 0});
            continue;
        }
        const double value = targetValue(threatened, *info, spot.position);
        if (value > 0.0)
            scored.push_back({value, 0.0, enemy, spot.position, spot.pathLength});
    }
    if (scored.empty())
        return nullptr;

    const SpotDanger danger = spotDangerFor(micro, threatened);
    const double base = danger.at(here);
    for (ScoredTarget& candidate : scored)
        candidate.danger = candidate.pathLength == 0 ? base : std::max(base, danger.at(candidate.position));

    const TargetChoice* choice = nullptr;
    if (const auto found = micro.targetChoices.find(unit); found != micro.targetChoices.end())
        choice = &found->second;
    const Unit current = choice ? choice->target : nullptr;
    const int changedFrame = choice ? choice->changedFrame : -1;
    const ScoredTarget* best = nullptr;
    TargetKey bestKey;
    for (const ScoredTarget& candidate : scored)
    {
        const TargetKey key = targetKey(unit, current, changedFrame, candidate);
        if (!best || key < bestKey)
        {
            best = &candidate;
            bestKey = key;
        }
    }
    return best->target;
}
} // namespace

namespace
{
// A building that blocks a passage: open the weakest blocker, preferably one on our side.
Unit weakestBlockingBuilding(Unit unit, Unit target, const std::vector<Unit>& fightable, int component)
{
    if (!connectivityGrid.bordersTwoComponents(target))
        return target;
    std::vector<Unit> blockers;
    std::copy_if(fightable.begin(), fightable.end(), std::back_inserter(blockers),
                 [](Unit enemy) { return connectivityGrid.bordersTwoComponents(enemy); });
    const Unit blocker = firstSmallest(blockers, [unit, component](Unit enemy) {
        return std::make_tuple(enemy->getHitPoints() + enemy->getShields(), -connectivityGrid.ringCount(enemy, component),
                               orderRank(unit, enemy));
    });
    return blocker ? blocker : target;
}
} // namespace

namespace
{
// Melee units and light raiders hit workers rather than a building that cannot shoot back.
Unit workerInsteadOfHarmlessBuilding(Unit unit, Unit target, const std::vector<Unit>& fightable)
{
    if (!isHarassedByWorkerHunt(unit->getType()) || !target->getType().isBuilding() || canAttackUnit(target, unit) ||
        isInsideOwnTerritory(target))
        return target;
    const auto isCandidate = [&fightable](Unit enemy) {
        return std::find(fightable.begin(), fightable.end(), enemy) != fightable.end();
    };
    // Keep on the worker it already hits, as long as that worker is still a candidate.
    const Unit orderTarget = unit->getOrderTarget();
    if (orderTarget && orderTarget->getType().isWorker() && isCandidate(orderTarget))
        return orderTarget;

    const Terrain::Area* area = areaAt(unit->getPosition());
    std::vector<Unit> workers;
    for (const Unit enemy : fightable)
    {
        const UnitInfo* info = recordOf(enemy);
        if (enemy->getType().isWorker() && info && info->area == area)
            workers.push_back(enemy);
    }
    const Unit worker = firstSmallest(workers, [unit](Unit enemy) {
        return std::make_tuple(!isGathering(enemy), unit->getDistance(enemy), orderRank(unit, enemy));
    });
    return worker ? worker : target;
}
} // namespace

Unit MicroManager::preferRepairer(Unit unit, Unit target)
{
    if (!target)
        return nullptr;
    const UnitType type = target->getType();
    if (type.isBuilding() && !target->isCompleted())
    {
        const Unit builder = target->getBuildUnit();
        if (builder && builder->getType() == UnitTypes::Terran_SCV && connectivityGrid.isReachable(unit, builder))
            return builder;
    }
    if (type.getRace() != Races::Terran || !type.isMechanical() || type.isWorker())
        return target;
    std::vector<Unit> repairers;
    for (const Unit enemy : attackableEnemyUnits)
    {
        if (enemy->getType() == UnitTypes::Terran_SCV && enemy->getOrder() == Orders::Repair &&
            enemy->getOrderTarget() == target && connectivityGrid.isReachable(unit, enemy))
            repairers.push_back(enemy);
    }
    // One repairer is not worth the switch; two or more out-heal our damage.
    if (repairers.size() < 2)
        return target;
    return firstSmallest(repairers, [unit](Unit enemy) { return unit->getDistance(enemy); });
}
