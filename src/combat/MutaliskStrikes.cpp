/*
 * Steers Mutalisks in flocks: it chains them into groups, weighs what a volley on a nearby enemy
 * gains against the hit points lost to anti-air fire, and orders the group to strike, regroup,
 * evade or advance. A run first settles what all groups share (defence mode, goal, rally, shooters
 * and threats), because the choices per group read it. Strikes last over several frames in the
 * manager's mutaliskStrikes, and a group picks a new target once no member is still in one. Gain
 * and cost are both in half supply, so their ratio decides.
 */
#include "combat/MutaliskStrikes.h"

#include "combat/RoutineReadings.h"
#include "combat/TacticsManager.h"
#include "combat/TargetScoring.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/TrainingManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>
#include <unordered_map>

using namespace BWAPI;

namespace
{
constexpr UnitType kMutalisk = UnitTypes::Zerg_Mutalisk;
// Every travel time counts this speed, pixels per frame.
constexpr double kMutaliskSpeed = 6.67;
// In half supply, the unit BWAPI counts in, so that losses compare directly with strikeValue.
constexpr int kMutaliskSupply = 4;
constexpr int kMutaliskHitPoints = 120;
// A Carrier's Interceptors keep up this interval between the volleys they fire together.
constexpr int kCarrierInterval = 37;
// Enemies and goals within these distances count for a group.
constexpr int kNearEnemyDistance = 320;
constexpr int kDefenceGoalBorderDistance = 320;
constexpr int kGoalTargetDistance = 240;
constexpr int kEscapeDistance = 128;
constexpr int kRetreatDistance = 200;
constexpr int kAttackPointDistance = 96;
// A flock stays over the only anti-air threat in reach for at most this many volleys to kill it.
constexpr int kMostHoldVolleys = 6;

bool isInsideMap(Position p)
{
    return isPositionInsideMap(p);
}

// Bunkers and Carriers are named because their own type has no air weapon: the Marines and
// Interceptors do the shooting.
bool isAntiAirType(UnitType type)
{
    return type == UnitTypes::Terran_Bunker || type == UnitTypes::Protoss_Carrier ||
           type.airWeapon() != WeaponTypes::None;
}

int bunkerMarines(Unit unit)
{
    return unit->getType() == UnitTypes::Terran_Bunker ? InformationManager::instance().bunkerMarineCount(unit) : 0;
}

bool isCompletedRecord(const UnitInfo& info)
{
    return info.isCompleted();
}

// Adds the unit vector from `from` to `to`; two equal points give no direction and add nothing.
void addDirection(double& x, double& y, Position from, Position to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0)
        return;
    x += dx / length;
    y += dy / length;
}

Position ourStartCentre()
{
    const TilePosition start = Broodwar->self()->getStartLocation();
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    // The start location is the depot's top left tile, and half a tile is 16 px: a depot of 4 by 3
    // tiles adds 64 and 48 px.
    return Position(start.x * 32 + depot.tileWidth() * 16, start.y * 32 + depot.tileHeight() * 16);
}

// What destroying the enemy is worth, in half supply.
double strikeValue(Unit enemy)
{
    const UnitType type = enemy->getType();
    // Buildings need no supply, so defensive ones get their worth from the additions below. A
    // Bunker with 4 Marines is worth 0 + 2 * 4 + 4 = 12, a Photon Cannon 6 and a Missile Turret 3.
    double value = type.supplyRequired();
    if (type == UnitTypes::Terran_Bunker)
        value += 2 * InformationManager::instance().bunkerMarineCount(enemy) + 4;
    else if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Protoss_Photon_Cannon)
        value += 6;
    if (type == UnitTypes::Terran_Missile_Turret || type == UnitTypes::Zerg_Spore_Colony)
        value += 3;
    return value;
}

// What a group of n Mutalisks gains by striking the enemy, in half supply, and whether it kills.
std::pair<double, bool> strikeGain(Unit enemy, int n)
{
    // The volleys are played on a copy of the enemy's state, one attack per Mutalisk, so shields
    // and hit points already lost count towards the kill.
    DamageTarget hit(enemy);
    for (int volley = 0; volley < n; ++volley)
        hit.applyAttacks(kMutalisk, Broodwar->self(), 0, 1);
    const UnitType type = enemy->getType();
    const double value = strikeValue(enemy);
    const bool kills = hit.hitPoints <= 0;
    if (kills)
        return {value, true};
    // Without a kill the gain is the share of full health this volley removes: an enemy worth 4
    // with 120 hit points that loses 30 yields 4 * 30 / 120 = 1. Damage it had before earns
    // nothing.
    const double lost = (hit.startShields - hit.shields) + (hit.startHitPoints - hit.hitPoints);
    return {value * lost / (type.maxShields() + type.maxHitPoints()), false};
}

// How many volleys of the whole group the enemy takes to die; 0 when more than the group would stay for.
int volleysToKill(Unit enemy, int n)
{
    // Damage carries over from round to round on the same copy. Nothing is added for repairs or
    // regeneration between rounds.
    DamageTarget hit(enemy);
    for (int round = 1; round <= kMostHoldVolleys; ++round)
    {
        for (int volley = 0; volley < n; ++volley)
            hit.applyAttacks(kMutalisk, Broodwar->self(), 0, 1);
        if (hit.hitPoints <= 0)
            return round;
    }
    return 0;
}

// The enemy's own entry in the anti-air list when no other shooter reaches the way in from q or the
// attack point a; null otherwise.
const AntiAirShooter* soleShooter(const StrikeContext& context, Unit enemy, Position q, Position a)
{
    const AntiAirShooter* own = nullptr;
    for (const AntiAirShooter& shooter : *context.shooters)
    {
        const Position at = shooter.position;
        // The distance test is needed besides the chord: when the group already stands at its
        // attack point, q and a coincide and the way in has no length, yet a shooter may still
        // cover the spot.
        const bool reaches = chordLength(shooter.reach, q - at, a - at) > 0 || a.getApproxDistance(at) <= shooter.reach;
        if (!reaches)
            continue;
        // One other shooter in reach rules out staying. The result is also null when nobody
        // reaches the way, so null means that there is no case for holding on, not that the enemy
        // is harmless.
        if (shooter.unit != enemy)
            return nullptr;
        own = &shooter;
    }
    return own;
}

// Hit points the group expects to lose flying from q to a, then out to e.
double strikeLoss(const StrikeContext& context, Unit enemy, bool kills, Position q, Position a, Position e)
{
    double loss = 0.0;
    for (const AntiAirShooter& shooter : *context.shooters)
    {
        const Position at = shooter.position;
        const int radius = shooter.reach;
        int exposure = chordLength(radius, q - at, a - at);
        // The way out is charged only when there is an escape point, and an enemy that dies in the
        // volley no longer fires on it. Other shooters are charged for both legs.
        if (e != Positions::None && !(kills && shooter.unit == enemy))
            exposure += chordLength(radius, a - at, e - at);
        if (exposure <= 0)
            continue;
        const int frames = int(exposure / kMutaliskSpeed + 0.5);
        // Rounds up, so a started interval counts as a volley. 200 px inside the reach take 30
        // frames; at an interval of 22 that makes (29 + 22) / 22 = 2 volleys. An exposure too
        // short to fill a frame costs none. The interval must be at least 1, which describeShooter
        // ensures.
        const int volleys = (frames - 1 + shooter.interval) / shooter.interval;
        loss += volleys * shooter.volleyDamage;
    }
    return loss;
}

// The supply the group expects to lose flying in from q to a over the enemy, the only anti-air
// threat in reach, and staying there until its volleys kill it; none when it cannot kill it so.
std::optional<double> holdOnCost(const StrikeContext& context, Unit enemy, Position q, Position a)
{
    const AntiAirShooter* shooter = soleShooter(context, enemy, q, a);
    // The whole group is assumed to fire in each round, so the estimate holds only while all
    // members take part.
    const int rounds = shooter ? volleysToKill(enemy, int(context.group->members.size())) : 0;
    if (rounds == 0)
        return std::nullopt;
    const int flight = int(chordLength(shooter->reach, q - shooter->position, a - shooter->position) / kMutaliskSpeed + 0.5);
    // The first volley is fired on arrival, so only the rounds after it add a cooldown. With 12
    // frames of flight, 3 rounds and a cooldown of 30, the group is under fire for 12 + 2 * 30 =
    // 72 frames. No way out is charged, since the sole shooter is dead by then.
    const int frames = flight + (rounds - 1) * weaponCooldown(Broodwar->self(), kMutalisk.airWeapon());
    const int volleys = (frames - 1 + shooter->interval) / shooter->interval;
    // At least one enemy volley is charged, even if the flight rounds to 0 frames and one round is
    // enough.
    return std::max(1, volleys) * shooter->volleyDamage / kMutaliskHitPoints * kMutaliskSupply;
}

// Ranks a target for chooseTarget, where a lower number wins and 0 means not worth it. The tests
// run from the most wanted kind down and the first match decides, so their order is part of the
// ranking.
int strikeKind(Unit enemy, double cost)
{
    const UnitType type = enemy->getType();
    const Unit building = type == UnitTypes::Terran_SCV ? enemy->getBuildUnit() : nullptr;
    // Anti-air still under construction comes first, while it can be hit for nothing. An SCV
    // building such a structure counts the same at whatever cost evaluateStrike has accepted.
    if ((cost == 0.0 && isAntiAirType(type) && !enemy->isCompleted()) ||
        (building && isAntiAirType(building->getType()) && !building->isCompleted()))
        return 1;
    if (cost == 0.0 && type.isWorker())
        return 2;
    // Units that can hurt the flock, and spellcasters, are worth paying for. Past this point a
    // target must be free: the next test drops the ones that cost something.
    if (isAntiAirType(type) || (type.isSpellcaster() && !type.isBuilding()))
        return 3;
    if (cost > 0.0)
        return 0;
    if ((type == UnitTypes::Terran_Bunker && bunkerMarines(enemy) > 0) || type == UnitTypes::Protoss_Carrier ||
        type == UnitTypes::Protoss_Reaver || type.groundWeapon() != WeaponTypes::None)
        return 4;
    if (isLowPriorityTarget(enemy))
        return 6;
    return 5;
}

// Where the group shoots from: 96 px short of the enemy's box on the way from the centroid.
Position attackPoint(Position centroid, Unit enemy)
{
    // The gap is turned to point from the centroid to the enemy, so centroid + gap is where the
    // boxes would touch. With an enemy 300 px to the left, gap.x becomes -300 and the attack point
    // lies 204 px left of the centroid.
    Position gap = boxesGap(kMutalisk, centroid, enemy->getType(), enemy->getPosition());
    if (enemy->getPosition().x < centroid.x)
        gap.x = -gap.x;
    if (enemy->getPosition().y < centroid.y)
        gap.y = -gap.y;
    // Already close enough: the group shoots from where it is, and the way in has no length.
    if (Position::approxDistance(gap.x, gap.y) <= kAttackPointDistance)
        return centroid;
    return pointTowards(kAttackPointDistance, centroid + gap, centroid);
}

// Where the first member of a flock was sent; the others follow instead of searching their own way.
struct SharedMoves
{
    Position regroup = Positions::None;
    Position advance = Positions::None;
};

// What followStrikes found out about a group. The free members may take a new order this frame;
// allFree turns false as soon as one member goes on with an earlier strike, which keeps the group
// from choosing another target.
struct GroupOrder
{
    bool allFree = true;
    bool spread = false;
    // Frames the slowest free weapon still needs beyond the latency; 0 when all of them will be
    // ready.
    int maxCooldown = 0;
    std::vector<Unit> free;
};

// Lives for one call of controlMutalisks, so its fields are rebuilt each time. What must last
// between frames, the strikes, the intruders and the defence mode, is kept in the MicroManager it
// refers to.
class MutaliskControl
{
public:
    explicit MutaliskControl(MicroManager& micro) : micro(micro) {}

    void run();

private:
    MicroManager& micro;
    Position goal = Positions::None;
    bool defending = false;
    Position rally = Positions::None;
    std::vector<AntiAirShooter> shooters;
    AirThreats threats;

    int updateIntruders();
    void updateDefenceMode(int threatSupply);
    void chooseGoal();
    void chooseRally(const std::vector<MutaliskGroup>& groups);
    void collectShooters();
    void controlGroup(const MutaliskGroup& group);
    GroupOrder followStrikes(const MutaliskGroup& group, int spreadLimit);
    std::optional<StrikeCandidate> chooseTarget(const MutaliskGroup& group, int spreadLimit);
    void commandFree(Unit mutalisk, const MutaliskGroup& group, const std::optional<StrikeCandidate>& target,
                     const GroupOrder& order, Position evade, SharedMoves& shared);
    bool followSafely(Unit mutalisk, Position target, Position& shared);
};

void MutaliskControl::run()
{
    // Strikes of Mutalisks no longer on the list go first, so the map does not keep entries for
    // units that nobody controls.
    std::erase_if(micro.mutaliskStrikes, [this](const auto& entry) {
        return std::find(micro.mutalisks.begin(), micro.mutalisks.end(), entry.first) == micro.mutalisks.end();
    });
    // The order of these steps counts: the intruders' supply feeds the defence mode, the mode
    // decides how the goal is chosen, and the goal picks the group that becomes the rally.
    updateDefenceMode(updateIntruders());
    chooseGoal();

    std::vector<Unit> free;
    for (const Unit mutalisk : micro.mutalisks)
    {
        // Irradiated: take the damage away from the flock.
        if (mutalisk->getIrradiateTimer() != 0)
            issueMove(mutalisk, Position(0, 0));
        else
            free.push_back(mutalisk);
    }
    const std::vector<MutaliskGroup> groups = mutaliskGroups(free);
    chooseRally(groups);
    // Shooters and threats are gathered once for all groups. Shooters come from the attackable
    // enemies and price the strikes; threats come from all enemy units the manager lists and steer
    // the escapes.
    collectShooters();
    threats = AirThreats::collect();
    for (const MutaliskGroup& group : groups)
        controlGroup(group);
}

// Enemies inside our territory that once stood out of reach of all our colonies; returns their supply.
int MutaliskControl::updateIntruders()
{
    const InformationManager& information = InformationManager::instance();
    std::vector<Unit> colonies;
    for (const UnitInfo* own : information.myUnits)
    {
        if ((own->type == UnitTypes::Zerg_Sunken_Colony || own->type == UnitTypes::Zerg_Spore_Colony) &&
            isCompletedRecord(*own))
            colonies.push_back(own->unit);
    }
    std::vector<Unit> inside;
    for (const UnitInfo* enemy : information.enemyUnits)
    {
        if (isInsideMap(enemy->position) && enemy->borderDistance == 0)
            inside.push_back(enemy->unit);
    }
    for (const Unit enemy : inside)
    {
        const bool covered = std::any_of(colonies.begin(), colonies.end(),
                                         [enemy](Unit colony) { return isInWeaponRange(colony, enemy, 0); });
        // An enemy found uncovered once stays an intruder even if it later walks into a colony's
        // range. It is dropped when it leaves our territory or our records.
        if (!covered)
            micro.intruders.insert(enemy);
    }
    // Must come before the sum, so that departed enemies do not count as a threat.
    pruneUnitSet(micro.intruders, inside);

    int threatSupply = 0;
    for (const Unit intruder : micro.intruders)
        threatSupply += intruder->getType().supplyRequired();
    return threatSupply;
}

// The mode asks whether the rest of the army can hold without the flock, so the Mutalisks are
// taken out of both strengths. An army of 60 with 9 completed Mutalisks counts as 60 - 36 = 24.
void MutaliskControl::updateDefenceMode(int threatSupply)
{
    const TacticsManager& tactics = TacticsManager::instance();
    const int mutalisks = TrainingManager::instance().unitCounts[kMutalisk].completed;
    // Mutalisks out of the tallies (in Stasis, say) would make these negative and the mode stick.
    const int armyAndDefence = std::max(0, tactics.ownArmyAndDefence - kMutaliskSupply * mutalisks);
    const int armySupply = std::max(0, tactics.ownArmySupply - kMutaliskSupply * mutalisks);
    micro.mutaliskDefence =
        nextMutaliskDefence(micro.mutaliskDefence, armyAndDefence, armySupply, tactics.enemyNearOffence, threatSupply);
}

void MutaliskControl::chooseGoal()
{
    defending = false;
    // The attack position stands unless a detected enemy near our border replaces it. In defence
    // mode without such an enemy, defending stays false and the flock goes on the offensive.
    goal = TacticsManager::instance().getAttackPosition(true);
    if (!micro.mutaliskDefence)
        return;
    const UnitInfo* nearest = nullptr;
    for (const UnitInfo* enemy : InformationManager::instance().enemyUnits)
    {
        if (!isInsideMap(enemy->position) || enemy->borderDistance > kDefenceGoalBorderDistance)
            continue;
        // Whether a unit out of sight is detected cannot be read from the game, so its type
        // decides: one with a permanent cloak is passed over.
        const bool detected = enemy->unit->exists() ? enemy->unit->isDetected() : !enemy->type.hasPermanentCloak();
        if (!detected)
            continue;
        if (!nearest || std::tuple(enemy->borderDistance, enemy->unit->getID()) <
                            std::tuple(nearest->borderDistance, nearest->unit->getID()))
            nearest = enemy;
    }
    if (nearest)
    {
        goal = nearest->position;
        defending = true;
    }
}

// The largest group, then the one nearest the goal, leads; the others join it.
void MutaliskControl::chooseRally(const std::vector<MutaliskGroup>& groups)
{
    rally = Positions::None;
    if (!isInsideMap(goal) || groups.empty())
        return;
    // The size is negated so that the smallest key is the largest group. The id of the front
    // member settles ties, so the lead does not depend on the order of the list.
    const auto key = [this](const MutaliskGroup& group) {
        return std::tuple(-int(group.members.size()), group.centroid.getApproxDistance(goal),
                          group.members.front()->getID());
    };
    const MutaliskGroup* lead = &groups.front();
    for (const MutaliskGroup& group : groups)
    {
        if (key(group) < key(*lead))
            lead = &group;
    }
    // commandFree recognises the lead group by comparing its centroid with this exact value, so it
    // must stay an unrounded copy.
    rally = lead->centroid;
}

void MutaliskControl::collectShooters()
{
    shooters.clear();
    for (const Unit enemy : micro.attackableEnemyUnits)
    {
        // Neither an unfinished nor an unpowered building can fire, so it adds nothing to the cost
        // of a strike.
        if (!enemy->isCompleted() || !enemy->isPowered())
            continue;
        if (enemy->getType() == UnitTypes::Terran_Bunker && bunkerMarines(enemy) == 0)
            continue;
        const int range = unitTypeRange(enemy->getPlayer(), enemy->getType(), true);
        if (range > 0)
            shooters.push_back(describeShooter(enemy, range));
    }
}

GroupOrder MutaliskControl::followStrikes(const MutaliskGroup& group, int spreadLimit)
{
    GroupOrder order;
    for (const Unit mutalisk : group.members)
    {
        // An order takes effect after the latency, so a weapon that cools down by then counts as
        // ready now.
        const bool ready = mutalisk->getAirWeaponCooldown() <= latency();
        const auto entry = micro.mutaliskStrikes.find(mutalisk);
        if (entry != micro.mutaliskStrikes.end())
        {
            MutaliskStrike& strike = entry->second;
            // Fired records that the weapon was ready during the strike. If it is cooling again,
            // the shot has left and the strike is over. The expiry frame ends strikes that never
            // get to shoot.
            if ((strike.fired && !ready) || frame() >= strike.expiryFrame || !strike.target->exists())
                micro.mutaliskStrikes.erase(entry);
            else
            {
                if (ready && willBeInWeaponRange(mutalisk, strike.target))
                    issueAttack(mutalisk, strike.target);
                else
                    issueMove(mutalisk, strike.target->getPosition());
                strike.fired = strike.fired || ready;
                order.allFree = false;
            }
        }
        // Looked up again after the erase above, so a member whose strike has just ended can get a
        // new order in the same frame.
        if (!micro.mutaliskStrikes.contains(mutalisk))
        {
            order.free.push_back(mutalisk);
            order.maxCooldown = std::max(order.maxCooldown, mutalisk->getAirWeaponCooldown() - latency());
        }
        if (mutalisk->getPosition().getApproxDistance(group.centroid) > spreadLimit)
            order.spread = true;
    }
    return order;
}

std::optional<StrikeCandidate> MutaliskControl::chooseTarget(const MutaliskGroup& group, int spreadLimit)
{
    std::vector<Unit> near;
    int hunters = 0;
    for (const Unit enemy : micro.attackableEnemyUnits)
    {
        if (enemy->getDistance(group.centroid) > kNearEnemyDistance)
            continue;
        near.push_back(enemy);
        if (enemy->getType() == UnitTypes::Zerg_Mutalisk || enemy->getType() == UnitTypes::Zerg_Scourge)
            ++hunters;
    }
    // Enemy Mutalisks and Scourge can hunt the flock down, so a group smaller than their number
    // takes no target: 4 members facing 5 of them pick none, while 5 may.
    if (near.empty() || int(group.members.size()) < hunters)
        return std::nullopt;

    StrikeContext context{&group, spreadLimit, &shooters, goal, defending, &threats, {}};
    // Predicted once per group and reused for every enemy weighed; the order must match
    // group.members, as evaluateStrike reads both by index.
    for (const Unit member : group.members)
        context.predictedMembers.push_back(predictPosition(member, latency()));
    std::optional<StrikeCandidate> best;
    // The smallest key wins: the kind first, then kills before mere damage, then the better ratio,
    // the shorter distance and the lower id. A false sorts before a true, hence !c.kills.
    const auto key = [&group](const StrikeCandidate& c) {
        return std::tuple(c.kind, !c.kills, -c.ratio, c.target->getDistance(group.centroid), c.target->getID());
    };
    for (const Unit enemy : near)
    {
        const std::optional<StrikeCandidate> candidate = evaluateStrike(context, enemy);
        if (candidate && (!best || key(*candidate) < key(*best)))
            best = candidate;
    }
    return best;
}

void MutaliskControl::controlGroup(const MutaliskGroup& group)
{
    // Larger flocks need more room: up to 5 members may stray 16 px from the centroid, 12 members
    // 36 px.
    const int spreadLimit = std::max(16, 3 * int(group.members.size()));
    const GroupOrder order = followStrikes(group, spreadLimit);
    std::optional<StrikeCandidate> target;
    // The gain is computed for a volley of the whole group, so no target is chosen while some
    // members are busy with an earlier strike.
    if (order.allFree)
        target = chooseTarget(group, spreadLimit);
    const Position evade = threats.escapePoint(group.centroid, spreadLimit);
    SharedMoves shared;
    for (const Unit mutalisk : order.free)
        commandFree(mutalisk, group, target, order, evade, shared);
}

// Regroup, strike, evade, advance or idle: the first that applies.
void MutaliskControl::commandFree(Unit mutalisk, const MutaliskGroup& group,
                                  const std::optional<StrikeCandidate>& target, const GroupOrder& order,
                                  Position evade, SharedMoves& shared)
{
    // The lead group's centroid is the rally itself, so it passes this test by and goes on to
    // strike. When no safe way to the rally is found, the member also falls through to the choices
    // below.
    if (isInsideMap(rally) && group.centroid != rally && goal != Positions::Unknown)
    {
        // The flock shares the first member's way to the lead group, as it does on the advance:
        // a safe move per Mutalisk costs too much in a large fight.
        if (isInsideMap(shared.regroup))
        {
            issueMove(mutalisk, shared.regroup);
            return;
        }
        if (followSafely(mutalisk, rally, shared.regroup))
            return;
    }

    // Over the only threat in reach, which it kills, the flock keeps firing instead of falling back.
    if (target && target->holdsOn)
    {
        issueAttack(mutalisk, target->target);
        return;
    }
    // The distance the flock flies while its slowest weapon cools down. A strike starts only if
    // the nearest member has at least that far to go: 15 frames make 100 px, so at 80 px the group
    // does not set out yet.
    const int cooldownDistance = int(order.maxCooldown * kMutaliskSpeed);
    if (target && target->nearestDistance >= cooldownDistance)
    {
        // A scattered flock would arrive piecemeal and not deliver the volley that was paid for,
        // so it gathers at the centroid first.
        if (order.spread)
        {
            issueMove(mutalisk, group.centroid);
            return;
        }
        const bool ready = mutalisk->getAirWeaponCooldown() <= latency();
        if (ready && willBeInWeaponRange(mutalisk, target->target))
            issueAttack(mutalisk, target->target);
        else
            issueMove(mutalisk, target->target->getPosition());
        // Allows half as much again as the direct flight, plus 24 frames: a target 200 px away
        // gives 45 + 24 = 69 frames before followStrikes gives the strike up.
        const int flight = int(target->nearestDistance * 1.5 / kMutaliskSpeed + 0.5);
        micro.mutaliskStrikes[mutalisk] = {target->target, ready, frame() + 24 + flight};
        return;
    }
    if (evade != Positions::None)
    {
        issueMove(mutalisk, evade);
        return;
    }
    if (isInsideMap(goal))
    {
        if (isInsideMap(shared.advance))
        {
            issueMove(mutalisk, shared.advance);
            return;
        }
        if (followSafely(mutalisk, goal, shared.advance))
            return;
    }
    // Reached when nothing above applied. The idle check avoids sending a stop again each frame.
    if (goal == Positions::Unknown)
        moveRandomly(mutalisk);
    else if (!mutalisk->isIdle())
        mutalisk->issueCommand(UnitCommand::stop(mutalisk));
}
// Returns whether a safe move was found. The destination is read back from the unit's last command
// and shared only if that was a plain move; otherwise the next member searches for itself.
bool MutaliskControl::followSafely(Unit mutalisk, Position target, Position& shared)
{
    if (!micro.moveSafely(mutalisk, target))
        return false;
    const UnitCommand last = mutalisk->getLastCommand();
    if (last.getType() == UnitCommandTypes::Move)
        shared = last.getTargetPosition();
    return true;
}
} // namespace

void MicroManager::controlMutalisks()
{
    const RoutineReadings readings;
    MutaliskControl(*this).run();
}

std::vector<std::vector<Unit>> chainedGroups(const std::vector<Unit>& units, int distance)
{
    // Every pair is compared: each unit's box is read from the game once.
    std::unordered_map<Unit, UnitBox> boxes;
    for (const Unit unit : units)
        boxes.emplace(unit, unitBox(unit->getType(), unit->getPosition()));

    MicroManager::UnitSet remaining(units.begin(), units.end());
    std::vector<std::vector<Unit>> groups;
    // Grows one group at a time by flood fill, so nearness is passed on: with a distance of 32,
    // units 30 px apart in a row form one group even if its ends are far from each other. Each
    // unit lands in exactly one group, and no group is empty.
    while (!remaining.empty())
    {
        std::vector<Unit>& group = groups.emplace_back();
        MicroManager::UnitSet frontier{*remaining.begin()};
        while (!frontier.empty())
        {
            const Unit first = *frontier.begin();
            frontier.erase(frontier.begin());
            // Taken out before the scan, so a unit is not compared with itself or added again.
            // Units waiting in the frontier are still in remaining, which is why the scan checks
            // for them.
            remaining.erase(first);
            for (const Unit other : remaining)
            {
                if (!frontier.contains(other) && edgeDistance(boxes.at(other), boxes.at(first)) <= distance)
                    frontier.insert(other);
            }
            group.push_back(first);
        }
    }
    return groups;
}

std::vector<MutaliskGroup> mutaliskGroups(const std::vector<Unit>& mutalisks)
{
    std::vector<MutaliskGroup> groups;
    for (std::vector<Unit>& members : chainedGroups(mutalisks, 32))
    {
        MutaliskGroup& group = groups.emplace_back();
        group.members = std::move(members);
        std::vector<std::pair<Unit, Position>> places;
        int sumX = 0;
        int sumY = 0;
        for (const Unit member : group.members)
        {
            const Position position = member->getPosition();
            places.emplace_back(member, position);
            sumX += position.x;
            sumY += position.y;
        }
        // At least 1, since chainedGroups returns no empty group, so the division is defined.
        const int count = int(group.members.size());
        group.centroid = Position(sumX / count, sumY / count);
        // Nearest the centroid first, by the game's distance from the member's box.
        std::vector<std::tuple<int, int, Unit>> order;
        for (const auto& [member, position] : places)
            order.emplace_back(edgeDistance(unitBox(member->getType(), position), group.centroid), member->getID(),
                               member);
        std::sort(order.begin(), order.end());
        // The sorted order is written back because callers rely on it: chooseRally takes the front
        // member's id, and the first free member finds the way that the rest follow.
        for (size_t i = 0; i < order.size(); ++i)
            group.members[i] = std::get<2>(order[i]);
    }
    return groups;
}

// Takes a snapshot that can answer for many points. Units that are disabled, unfinished or
// unpowered are left out, as they cannot fire at present.
AirThreats AirThreats::collect()
{
    MicroManager& micro = MicroManager::instance();
    AirThreats threats;
    for (const Unit threat : micro.enemyUnits)
    {
        if (!threat->isCompleted() || isDisabledNow(threat) || !threat->isPowered())
            continue;
        const int range = unitRange(threat, true);
        if (range > 0)
            threats.shooters.push_back({threat->getType(), threat->getPosition(), range});
    }
    threats.storms = micro.getStormPositions();
    return threats;
}

Position AirThreats::escapePoint(Position p, int margin) const
{
    double x = 0.0;
    double y = 0.0;
    int count = 0;
    for (const Shooter& shooter : shooters)
    {
        // A threat counts before its range is entered: with a margin of 16 and a range of 224 it
        // does so below 16 + 224 + 32 = 272 px between the boxes.
        if (edgeDistance(kMutalisk, p, shooter.type, shooter.position) >= margin + shooter.range + 32)
            continue;
        // A threat standing exactly at p gives no direction but still counts.
        addDirection(x, y, shooter.position, p);
        ++count;
    }
    for (const Position storm : storms)
    {
        if (distanceToBox(kMutalisk, p, storm) >= margin + 80)
            continue;
        addDirection(x, y, storm, p);
        ++count;
    }
    // None tells callers that nothing threatens p, so no evasion is needed and strikeLoss charges
    // no way out.
    if (count == 0)
        return Positions::None;

    double dirX = x / count;
    double dirY = y / count;
    const int farX = (Broodwar->mapWidth() - 2) * 32;
    const int farY = (Broodwar->mapHeight() - 2) * 32;
    // Points back inward and is 0 away from the edges. At x = 20 it is 44; on a map 128 tiles wide
    // farX is 4032, so x = 4050 gives -18.
    const int edgeX = p.x < 64 ? 64 - p.x : (p.x > farX ? farX - p.x : 0);
    const int edgeY = p.y < 64 ? 64 - p.y : (p.y > farY ? farY - p.y : 0);
    if (edgeX != 0 || edgeY != 0)
    {
        // Away from the threats, and off the map's edge where a flyer gets cornered.
        const double edgeLength = std::sqrt(double(edgeX) * edgeX + double(edgeY) * edgeY);
        const double threatLength = std::sqrt(dirX * dirX + dirY * dirY);
        // Both parts are scaled to length 1 first, so the edge weighs as much as all threats
        // together. If the threats cancel out, only the edge part remains.
        dirX = edgeX / edgeLength + (threatLength > 0.0 ? dirX / threatLength : 0.0);
        dirY = edgeY / edgeLength + (threatLength > 0.0 ? dirY / threatLength : 0.0);
    }
    double length = std::sqrt(dirX * dirX + dirY * dirY);
    if (length < 1e-9)
    {
        // The threats cancel out: fall back home.
        dirX = 0.0;
        dirY = 0.0;
        addDirection(dirX, dirY, p, ourStartCentre());
        length = std::sqrt(dirX * dirX + dirY * dirY);
        // p is our own start centre, so home gives no direction either, and p itself is the
        // answer.
        if (length < 1e-9)
            return Position(p).makeValid();
    }
    Position result(p.x + int(kEscapeDistance * dirX / length + 0.5), p.y + int(kEscapeDistance * dirY / length + 0.5));
    return result.makeValid();
}

// Gathers the threats anew on each call. For many points in one frame, a shared AirThreats saves
// that work.
Position escapePoint(Position p, int margin)
{
    return AirThreats::collect().escapePoint(p, margin);
}

void pruneUnitSet(MicroManager::UnitSet& set, const std::vector<Unit>& list)
{
    std::erase_if(set, [&list](Unit unit) { return std::find(list.begin(), list.end(), unit) == list.end(); });
}

AntiAirShooter describeShooter(Unit shooter, int range)
{
    const UnitType type = shooter->getType();
    const Player owner = shooter->getPlayer();
    int interval = kCarrierInterval;
    if (type == UnitTypes::Terran_Bunker)
        interval = weaponCooldown(owner, UnitTypes::Terran_Marine.airWeapon());  // its Marines fire
    else if (type != UnitTypes::Protoss_Carrier)
        interval = weaponCooldown(owner, type.airWeapon());

    // Plays one volley on a model Mutalisk with our current carapace level. The damage is read
    // back as the negative of its hit points, which needs a default DamageTarget to start at 0.
    DamageTarget mutalisk;
    mutalisk.armor = InformationManager::instance().upgradeLevel(Broodwar->self(), UpgradeTypes::Zerg_Flyer_Carapace);
    mutalisk.sizeType = UnitSizeTypes::Small.getID();
    mutalisk.flying = true;
    mutalisk.applyAttacks(type, owner, bunkerMarines(shooter), 1);
    // Turns a range measured from the shooter's edge into a radius around its centre, using its
    // widest side, because the chord tests treat each shooter as a circle.
    const int reach = std::max({type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()}) +
                      22 + range;
    // An interval of 0 would divide by zero: such a shooter fires every frame at most.
    return {shooter, range, std::max(1, interval), -mutalisk.hitPoints, shooter->getPosition(), reach};
}

// Weighs one enemy for the group: it sets the way in and out, compares gain with loss, then
// filters by kind and by distance from the goal. An empty result means that the enemy is not to be
// struck.
std::optional<StrikeCandidate> evaluateStrike(const StrikeContext& context, Unit enemy)
{
    const MutaliskGroup& group = *context.group;
    const int n = int(group.members.size());
    const Position q = group.centroid;
    const Position a = attackPoint(q, enemy);
    // The escape is sought from the attack point, not from the centroid, since the group leaves
    // from there.
    Position e = context.threats ? context.threats->escapePoint(a, context.spreadLimit)
                                 : escapePoint(a, context.spreadLimit);
    // Only the direction of the escape point is kept, and the way out is stretched to 200 px. If
    // it equals a there is no direction to stretch.
    if (e != Positions::None && e != a)
        e = pointTowards(kRetreatDistance, a, e);

    auto [gain, kills] = strikeGain(enemy, n);
    // Hit points become supply: an expected loss of 60 is half a Mutalisk, 60 / 120 * 4 = 2.
    double cost = strikeLoss(context, enemy, kills, q, a, e) / kMutaliskHitPoints * kMutaliskSupply;
    double ratio = gain / std::max(1e-6, cost);
    const double threshold = kills ? 1.0 : 1.25;
    bool holdsOn = false;
    // A kill must earn back its cost, mere damage a quarter more: a gain of 4.5 at a cost of 4
    // gives 1.125, enough only for a kill. Groups below 3 strike only where it costs nothing.
    if (!((ratio >= threshold && n >= 3) || cost == 0.0))
    {
        // One volley does not pay for the way in and out, but the flock may stay and finish the only
        // threat in reach: then it pays the way in and the volleys it takes while it fires.
        const std::optional<double> holdCost = n >= 3 ? holdOnCost(context, enemy, q, a) : std::nullopt;
        if (!holdCost || strikeValue(enemy) < *holdCost)
            return std::nullopt;
        holdsOn = true;
        kills = true;
        cost = *holdCost;
        // The full value counts now, because staying ends in a kill; the gain of the single volley
        // no longer matters.
        ratio = strikeValue(enemy) / std::max(1e-6, cost);
    }

    const int kind = strikeKind(enemy, cost);
    if (kind == 0)
        return std::nullopt;
    // Kinds from 4 on do not threaten the flock, so they are struck only within 240 px of the goal
    // and do not draw it off its way.
    if (kind >= 4 && (!context.goal.isValid() || enemy->getDistance(context.goal) >= kGoalTargetDistance))
        return std::nullopt;
    // While defending, the flock must not chase enemies away from our border; one without a record
    // has no known border distance and is refused too.
    if (context.defending)
    {
        const auto& records = InformationManager::instance().allUnits;
        const auto record = records.find(enemy);
        if (record == records.end() || record->second.borderDistance > kDefenceGoalBorderDistance)
            return std::nullopt;
    }

    int nearest = INT_MAX;
    for (std::size_t i = 0; i < group.members.size(); ++i)
    {
        const Position predicted = i < context.predictedMembers.size() ? context.predictedMembers[i]
                                                                       : predictPosition(group.members[i], latency());
        // The member that arrives first sets the distance, which commandFree compares with the
        // slowest weapon's cooldown.
        nearest = std::min(nearest, predicted.getApproxDistance(a));
    }
    return StrikeCandidate{enemy, kind, kills, ratio, nearest, holdsOn};
}

// The limits for entering and leaving lie apart, so the mode does not flicker. With 16 of our own
// against 18 it turns on, and it stays on until the offence falls to 8 or we reach 40. Against an
// army supply of 10, intruders worth 11 turn it on, and they must drop to 5 before it can end.
bool nextMutaliskDefence(bool defending, int armyAndDefence, int armySupply, int nearOffence, int threatSupply)
{
    if (defending)
        return !((armyAndDefence >= 40 || nearOffence <= armyAndDefence / 2) && threatSupply <= armySupply / 2);
    return (armyAndDefence <= 20 && nearOffence > armyAndDefence) || threatSupply > armySupply;
}
