#include "combat/LurkersAndTanks.h"

#include "combat/CombatUnits.h"
#include "combat/MicroManager.h"
#include "combat/Potentials.h"
#include "combat/TacticsManager.h"
#include "combat/TargetScoring.h"
#include "combat/UnitCluster.h"
#include "combat/UnitKinds.h"
#include "combat/UnitPotential.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

using namespace BWAPI;

namespace
{
// Within this edge distance a sieged tank cannot fire, so no enemy may be able to get there.
constexpr int kSiegeMinimumRange = 64;
// The frames a tank needs to siege: enemies that walk under its minimum range sooner forbid it.
constexpr double kSiegeFrames = 70.0;
// A cluster fight with this much of our strength (half supply) at hand covers the tank anyway.
constexpr double kCoveringStrength = 24.0;
// A tank in tank mode sieges for a target only between these edge distances.
constexpr int kSiegeForTargetNear = 160;
constexpr int kSiegeForTargetFar = 384;
// A tank walking to its defence position sieges within this distance of it.
constexpr int kSiegeAtDefenceDistance = 256;
constexpr int kSiegedAtDefenceReach = 128;  // a tank found sieged this near its defence position sieged there

void issueWithoutTarget(Unit unit, UnitCommandType type)
{
    unit->issueCommand(UnitCommand(unit, type, nullptr, Positions::None.x, Positions::None.y, 0));
}

void holdUnlessHolding(Unit unit)
{
    if (unit->getOrder() != Orders::HoldPosition)
        unit->holdPosition();
}

bool siegeResearched()
{
    return Broodwar->self()->hasResearched(TechTypes::Tank_Siege_Mode);
}

void moveByPath(Unit unit, Position position, const LastStep& lastStep)
{
    PathFinder::instance().moveUnit(unit, position, lastStep);
}

int largestExtent(UnitType type)
{
    return std::max({type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()});
}

int groundReach(const UnitInfo& enemy)
{
    if (enemy.type == UnitTypes::Terran_Bunker)
        return weaponRange(enemy.player, WeaponTypes::Gauss_Rifle) + 56;
    if (enemy.type == UnitTypes::Protoss_Carrier || enemy.type == UnitTypes::Protoss_Reaver)
        return 256;
    return weaponRange(enemy.player, enemy.type.groundWeapon());
}

bool canHitGroundType(UnitType type)
{
    return type == UnitTypes::Terran_Bunker || type == UnitTypes::Protoss_Carrier ||
           type == UnitTypes::Protoss_Reaver || type.groundWeapon() != WeaponTypes::None;
}

bool isCoveredByOurForce(Unit tank)
{
    for (const UnitCluster& cluster : TacticsManager::instance().clusters)
    {
        if (cluster.isNear(tank) && cluster.ownTotal >= kCoveringStrength)
            return true;
    }
    return false;
}

// The tank as the safety test reads it, once for all enemy records.
struct TankSpot
{
    Unit unit;
    UnitType type;
    Position position;
};

// Could the enemy walk under the tank's minimum range while it sieges?
bool outrunsSiege(const UnitInfo& enemy, const TankSpot& tank)
{
    const int ring = largestExtent(enemy.type) + largestExtent(tank.type) + kSiegeMinimumRange;
    const int walked = int(topSpeed(enemy.player, enemy.type) * kSiegeFrames + 0.5);
    // A ground path is never shorter than the straight line (measured approximately, and from ring
    // points up to 8 % beyond the ring): enemies that far away need no path search.
    const double straight = enemy.position.getDistance(tank.position);
    if ((straight - 1.08 * ring) / 1.04 - 2.0 >= walked)
        return false;
    return groundDistanceFromRing(ring, enemy.position, tank.position) < walked;
}

bool forbidsSiege(const UnitInfo& enemy, const TankSpot& tank, const ConnectivityGrid& connectivity)
{
    if (enemy.flying)
        return isTypeInWeaponRange(enemy.player, 0, enemy.type, enemy.position, tank.type, tank.position);
    if (!canHitGroundType(enemy.type))
        return false;
    if (!connectivity.isWithinRangeOfComponent(connectivity.componentAt(enemy.position).id, groundReach(enemy),
                                               tank.unit))
        return false;
    if (edgeDistance(enemy.type, enemy.position, tank.type, tank.position) < kSiegeMinimumRange)
        return true;
    if (enemy.type.isWorker() || (enemy.type == UnitTypes::Zerg_Lurker && enemy.burrowed))
        return false;
    return outrunsSiege(enemy, tank);
}

// The value of what splash from a shell destroys.
int splashWorth(Unit enemy)
{
    const UnitType type = enemy->getType();
    int worth = type.supplyRequired();
    if (type == UnitTypes::Terran_Bunker)
        worth += 4 + 2 * InformationManager::instance().bunkerMarineCount(enemy);
    else if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Protoss_Photon_Cannon)
        worth += 6;
    return worth;
}

// What one enemy offers a shell's splash, read once per tank instead of once per candidate.
struct SplashVictim
{
    Unit unit = nullptr;
    UnitBox box;
    bool burrowed = false;
    int worth = 0;
};

std::vector<SplashVictim> splashVictims(const std::vector<Unit>& enemies)
{
    std::vector<SplashVictim> victims;
    victims.reserve(enemies.size());
    for (const Unit enemy : enemies)
        victims.push_back({enemy, unitBox(enemy->getType(), enemy->getPosition()), enemy->isBurrowed(), splashWorth(enemy)});
    return victims;
}

// The tank's position clamped into the inner three quarters of the enemy's box: where the shell lands.
Position impactPoint(Unit tank, Unit enemy)
{
    const UnitType type = enemy->getType();
    const Position e = enemy->getPosition();
    const Position t = tank->getPosition();
    return Position(std::clamp(t.x, e.x - (3 * type.dimensionLeft() + 2) / 4, e.x + (3 * type.dimensionRight() + 2) / 4),
                    std::clamp(t.y, e.y - (3 * type.dimensionUp() + 2) / 4, e.y + (3 * type.dimensionDown() + 2) / 4));
}

// Full splash within 10 px of the impact, half within 25, a quarter within 40; burrowed units
// take only the full splash.
double splashScore(Unit tank, const std::vector<SplashVictim>& victims, Position impact)
{
    double score = 0.0;
    for (const SplashVictim& victim : victims)
    {
        const int gap = edgeDistance(victim.box, impact);
        if (gap > 40 || victim.worth < 1)
            continue;
        int divisor = 1;
        if (gap > 10)
        {
            if (victim.burrowed)
                continue;
            divisor = gap <= 25 ? 2 : 4;
        }
        DamageTarget hit(victim.unit);
        hit.applyAttacks(tank->getType(), tank->getPlayer(), 0, divisor);
        if (hit.hitPoints <= 0)
        {
            score += victim.worth;
            continue;
        }
        const UnitType type = victim.unit->getType();
        const double lost = (hit.startShields - hit.shields) + (hit.startHitPoints - hit.hitPoints);
        score += victim.worth * lost / (type.maxHitPoints() + type.maxShields());
    }
    return score;
}

void controlLurker(MicroManager& micro, Unit lurker)
{
    const MicroUnitRecord& record = micro.unitRecords.at(lurker);
    const Position attack = record.attackPosition;
    const Position defence = record.defencePosition;
    const TargetDecision decision = micro.chooseLurkerTarget(lurker);
    const bool fallBack = decision.mayFallBack || !attack.isValid();
    const Unit target = decision.target;

    if (target && !lurker->isBurrowed())
    {
        if (willBeInWeaponRange(lurker, target))
        {
            // Creep to a safer spot still in range before committing to the burrow.
            if (!moveByPotential(lurker, stayInRangePotential(target, lurker->getDistance(target))))
                issueWithoutTarget(lurker, UnitCommandTypes::Burrow);
            return;
        }
        const Position lead = leadPosition(lurker, target);
        moveByPath(lurker, lead, moveFallback(lurker, lead));
        return;
    }
    if (target)
    {
        if (willBeInWeaponRange(lurker, target))
            issueAttack(lurker, target);
        else
            issueWithoutTarget(lurker, UnitCommandTypes::Unburrow);
        return;
    }
    if (lurker->isBurrowed())
    {
        Unit nearest = nullptr;
        int nearestDistance = INT_MAX;
        if (!lurker->isUnderAttack())
        {
            for (const Unit enemy : micro.attackableEnemyUnits)
            {
                const int distance = lurker->getDistance(enemy);
                if (distance < nearestDistance && willBeInWeaponRange(lurker, enemy))
                {
                    nearest = enemy;
                    nearestDistance = distance;
                }
            }
        }
        if (nearest)
            issueAttack(lurker, nearest);
        else
            issueWithoutTarget(lurker, UnitCommandTypes::Unburrow);
        return;
    }
    if (attack == Positions::Unknown)
        moveRandomly(lurker);
    else if (attack.isValid() && decision.mayAdvance)
        moveByPath(lurker, attack, moveFallback(lurker, attack));
    else if (moveByPotential(lurker, stormAvoidPotential()))
        return;
    else if (defence.isValid() && fallBack)
        micro.moveToDefencePosition(lurker, defence);
    else
        holdUnlessHolding(lurker);
}

// isSafeToSiege scans every enemy record; a tank asks at most once per frame.
class SiegeSafety
{
public:
    explicit SiegeSafety(Unit tank) : tank(tank) {}

    bool operator()()
    {
        if (!answered)
        {
            safe = isSafeToSiege(tank);
            answered = true;
        }
        return safe;
    }

private:
    Unit tank;
    bool answered = false;
    bool safe = false;
};

struct TankTarget
{
    Unit target = nullptr;
    bool advance = true;
    bool fallBack = true;
};

TankTarget chooseTankTarget(MicroManager& micro, Unit tank, Position attack)
{
    if (const Unit sieged = micro.siegedTankInReach(tank))
        return {sieged, true, true};
    TargetChoice& choice = micro.targetChoices[tank];
    if (choice.needsRefresh(tank))
    {
        const TargetDecision decision = micro.chooseTarget(tank);
        if (decision.target != choice.target)
            choice.changedFrame = frame();
        choice.target = decision.target;
        choice.mayAdvance = decision.mayAdvance;
        choice.mayFallBack = decision.mayFallBack;
        choice.chosenFrame = frame();
    }
    return {choice.target, choice.mayAdvance, choice.mayFallBack || !attack.isValid()};
}

void fightInTankMode(MicroManager& micro, Unit tank, Unit target, SiegeSafety& safeToSiege)
{
    const int distance = tank->getDistance(target);
    if (distance > kSiegeForTargetNear && distance <= kSiegeForTargetFar && siegeResearched() && safeToSiege())
    {
        if (!moveByPotential(tank, siegeRangePotential(target, kSiegeForTargetNear, distance)))
            issueWithoutTarget(tank, UnitCommandTypes::Siege);
        return;
    }
    const int cooldown = isAirUnit(target) ? tank->getAirWeaponCooldown() : tank->getGroundWeaponCooldown();
    if (cooldown > latency())
    {
        std::vector<Unit> enemies;
        std::vector<Unit> friends;
        micro.findNearbyUnits(enemies, friends, tank);
        moveByPotential(tank, tankCombatPotential(target, enemies, friends));
        return;
    }
    const Position lead = leadPosition(tank, target);
    moveByPath(tank, lead, tankAttackOrMoveFallback(tank, target, lead));
}

// Walks to the defence position and sieges there once the walk should be over; the deadline of
// an approach to the same spot only ever comes earlier.
void approachDefencePosition(MicroManager& micro, Unit tank, Position defence, const SiegeApproach& old,
                             SiegeApproach& approach, SiegeSafety& safeToSiege)
{
    const int distance = tank->getDistance(defence);
    if (distance < kSiegeAtDefenceDistance && siegeResearched() && safeToSiege())
    {
        int deadline = frame() + int(distance * 1.5 / tank->getType().topSpeed() + 0.5);
        if (old.position == defence)
            deadline = std::min(deadline, old.frame);
        approach = {defence, deadline};
        if (frame() >= deadline)
        {
            issueWithoutTarget(tank, UnitCommandTypes::Siege);
            return;
        }
    }
    micro.moveToDefencePosition(tank, defence);
}

void controlTankMode(MicroManager& micro, Unit tank, const MicroUnitRecord& record, SiegeApproach& approach)
{
    const SiegeApproach old = approach;
    approach = SiegeApproach();
    SiegeSafety safeToSiege(tank);
    const Position attack = record.attackPosition;
    const Position defence = record.defencePosition;
    const TankTarget choice = chooseTankTarget(micro, tank, attack);

    if (choice.target)
        fightInTankMode(micro, tank, choice.target, safeToSiege);
    else if (attack == Positions::Unknown)
        moveRandomly(tank);
    else if (attack.isValid() && choice.advance)
    {
        if (record.pressAttack)
            micro.moveAlongPath(tank, attack);
        else
            moveByPath(tank, attack, moveFallback(tank, attack));
    }
    else if (moveByPotential(tank, stormAvoidPotential()))
        return;
    else if (defence.isValid() && choice.fallBack)
        approachDefencePosition(micro, tank, defence, old, approach, safeToSiege);
    else if (siegeResearched() && safeToSiege())
        issueWithoutTarget(tank, UnitCommandTypes::Siege);  // nothing to do: siege where it stands
    else
        holdUnlessHolding(tank);
}

bool attackOrderInFlight(Unit tank)
{
    return tank->getLastCommand().getType() == UnitCommandTypes::Attack_Unit &&
           tank->getLastCommandFrame() + latency() > frame();
}

void controlSiegeMode(MicroManager& micro, Unit tank, const MicroUnitRecord& record, SiegeApproach& approach)
{
    const Position attack = record.attackPosition;
    const Position defence = record.defencePosition;
    const auto [mayFallBack, advance] = micro.movementFlags(tank);
    bool fallBack = mayFallBack || !attack.isValid();
    // A tank sieged at its defence position is where it should be: it keeps choosing targets. One
    // found sieged right by it (sieged there before this routine knew it) is there too: unsieging
    // would only walk it back to siege again.
    if (defence.isValid() && !approach.position.isValid() && tank->getDistance(defence) <= kSiegedAtDefenceReach)
        approach = {defence, frame()};
    if (approach.position.isValid() && approach.position == defence)
        fallBack = false;
    if (!advance && fallBack)
        return;
    if (tank->getGroundWeaponCooldown() > latency() || attackOrderInFlight(tank))
        return;

    const std::vector<SiegeTarget> targets = siegeTargets(tank, micro.attackableEnemyUnits);
    if (const SiegeTarget* best = bestSiegeTarget(targets))
    {
        issueAttack(tank, best->target);
        return;
    }
    if (attack == Positions::Unknown || (attack.isValid() && advance) || (defence.isValid() && fallBack))
    {
        issueWithoutTarget(tank, UnitCommandTypes::Unsiege);
        approach = SiegeApproach();
    }
    else if (!tank->isIdle())
        issueWithoutTarget(tank, UnitCommandTypes::Stop);
}
} // namespace

TargetDecision MicroManager::chooseLurkerTarget(Unit lurker)
{
    const EngagementDecision engagement = engageableTargets(lurker);
    const ConnectivityGrid& connectivity = ConnectivityGrid::instance();
    const int component = connectivity.componentAt(lurker->getPosition()).id;

    Unit best = nullptr;
    std::tuple<bool, int, int> bestKey;
    for (const Unit enemy : engagement.candidates)
    {
        if (enemy->getStasisTimer() != 0 || !canAttackUnit(lurker, enemy))
            continue;
        // Only enemies a Lurker walking in its own ground component can get within range of.
        const int range = unitTypeRange(lurker->getPlayer(), lurker->getType(), isAirUnit(enemy));
        if (!connectivity.isWithinRangeOfComponent(component, range, enemy))
            continue;
        const std::tuple<bool, int, int> key{isLowPriorityTarget(enemy), lurker->getDistance(enemy),
                                             orderRank(lurker, enemy)};
        if (!best || key < bestKey)
        {
            best = enemy;
            bestKey = key;
        }
    }
    return {engagement.mayFallBack, engagement.mayAdvance, best};
}

void MicroManager::controlLurkers()
{
    for (const Unit lurker : lurkers)
        controlLurker(*this, lurker);
}

void MicroManager::controlSiegeTanks()
{
    std::erase_if(siegeApproaches, [this](const auto& entry) {
        return std::find(siegeTanks.begin(), siegeTanks.end(), entry.first) == siegeTanks.end();
    });
    for (const Unit tank : siegeTanks)
    {
        if (unitsBeingLoaded.contains(tank))
            continue;
        // A tank changing mode takes no command until the change is done.
        if (tank->getOrder() == Orders::Sieging || tank->getOrder() == Orders::Unsieging)
            continue;
        const MicroUnitRecord& record = unitRecords.at(tank);
        SiegeApproach& approach = siegeApproaches[tank];
        if (tank->isSieged())
            controlSiegeMode(*this, tank, record, approach);
        else
            controlTankMode(*this, tank, record, approach);
    }
}

bool isSafeToSiege(Unit tank)
{
    if (isCoveredByOurForce(tank))
        return true;
    const ConnectivityGrid& connectivity = ConnectivityGrid::instance();
    const TankSpot spot{tank, tank->getType(), tank->getPosition()};
    for (const UnitInfo* enemy : InformationManager::instance().enemyUnits)
    {
        if (enemy->position.isValid() && forbidsSiege(*enemy, spot, connectivity))
            return false;
    }
    return true;
}

std::vector<SiegeTarget> siegeTargets(Unit tank, const std::vector<Unit>& enemies)
{
    std::vector<SiegeTarget> targets;
    std::vector<SplashVictim> victims;
    for (const Unit enemy : enemies)
    {
        if (!willBeInWeaponRange(tank, enemy))
            continue;
        const int distance = tank->getDistance(enemy);
        if (distance < kSiegeMinimumRange)
            continue;
        if (victims.empty())
            victims = splashVictims(enemies);
        targets.push_back({enemy, distance, splashScore(tank, victims, impactPoint(tank, enemy))});
    }
    return targets;
}

const SiegeTarget* bestSiegeTarget(const std::vector<SiegeTarget>& targets)
{
    const SiegeTarget* best = nullptr;
    for (const SiegeTarget& candidate : targets)
    {
        if (!best || std::tuple(-candidate.score, candidate.distance, candidate.target->getID()) <
                         std::tuple(-best->score, best->distance, best->target->getID()))
            best = &candidate;
    }
    return best;
}
