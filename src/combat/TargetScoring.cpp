/*
 * Turns recorded enemies into expected damage per frame against one of our units and folds that
 * into a key that ranks targets. The selection code takes a ThreatenedUnit snapshot, asks
 * targetValue for each candidate's own threat and SpotDanger::at for the sum over the known
 * enemies, then hands both to targetKey, where the smallest key wins. SpotDanger repeats the
 * arithmetic of targetValue from readings taken once per enemy, so a change to one has to be made
 * in the other as well. Those readings point at UnitInfo records and describe the moment they were
 * taken, so they must not outlive either.
 */
#include "combat/TargetScoring.h"

#include "combat/TacticsManager.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <tuple>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();

// Marks a kill that cannot happen; targetKey compares against it by equality, so timeToKill has to
// return exactly this value.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSureHit = 1.0;
constexpr double kUphillHit = 0.53125;       // 136 in 256: shooting up a cliff
constexpr double kLevelHit = 0.99609375;     // 255 in 256
// Has to stay above zero: cheapestTarget drops a candidate it would have to travel to when its
// value is 0.
constexpr double kWorthAHit = 0.000001;      // harmless, but better shot than ignored
constexpr double kSpellcasterThreat = 100.0;
constexpr int kSpellcasterReach = 256;
constexpr int kMedicReach = 64;

// Cliffs count by ground level: two height values make one level.
int groundLevel(Position position)
{
    // Positions are in pixels and the height map is read in 32-pixel tiles. Heights 2 and 3 both
    // give level 1, so a height difference within one level does not count as shooting uphill.
    return Broodwar->getGroundHeight(position.x / 32, position.y / 32) / 2;
}

bool isMeleeFighter(UnitType type)
{
    // Workers are left out, so their hits get the level or uphill chance instead of the sure one.
    return isMeleeKind(type) && !type.isWorker();
}

// The part of a damage rate that hurts the unit now: shields while more than 5 are left.
double damageOnUnit(std::pair<double, double> damage, const ThreatenedUnit& unit)
{
    // The pair holds the rate against shields first and against hit points second, the same order
    // timeToKill unpacks.
    return unit.shielded ? damage.first : damage.second;
}

int marinesInside(const UnitInfo& enemy)
{
    if (enemy.type != UnitTypes::Terran_Bunker || !enemy.unit)
        return 0;
    return informationManager.bunkerMarineCount(enemy.unit);
}

bool isVisibleUnit(const UnitInfo& enemy)
{
    // The null test has to come first, since a record may have no unit behind it.
    return enemy.unit && enemy.unit->exists() && enemy.unit->isVisible();
}

// Suicide attackers on their way hit whatever they are sent at, whatever the range says.
bool isClosingIn(const UnitInfo& enemy)
{
    const UnitType type = enemy.type;
    const bool suicide = type == UnitTypes::Protoss_Scarab || type == UnitTypes::Zerg_Infested_Terran ||
                         type == UnitTypes::Zerg_Scourge || type == UnitTypes::Terran_Vulture_Spider_Mine;
    // Without an order target the attacker is not on its way to anything, and targetValue falls
    // back to the plain range test.
    return suicide && isVisibleUnit(enemy) && enemy.unit->getOrderTarget() != nullptr;
}

bool isArmedAgainst(UnitType type, bool unitIsAir)
{
    // These two have no weapon of their own in the game data, their damage coming from Marines and
    // Interceptors, so the weapon lookup below would call them unarmed.
    if (type == UnitTypes::Terran_Bunker || type == UnitTypes::Protoss_Carrier)
        return true;
    // The Reaver has no weapon entry either, and its Scarabs hit ground units only.
    if (type == UnitTypes::Protoss_Reaver)
        return !unitIsAir;
    return (unitIsAir ? type.airWeapon() : type.groundWeapon()) != WeaponTypes::None;
}

// An unfinished Photon Cannon threatens in proportion to how far it is built.
double buildProgress(const UnitInfo& enemy)
{
    if (enemy.type != UnitTypes::Protoss_Photon_Cannon || enemy.isCompleted())
        return 1.0;
    // Kept as a double so that the division below does not truncate: 300 frames into a total of
    // 750 gives 0.4. The clamp covers a record whose start frame lies ahead or whose total has
    // already run out.
    const double total = enemy.type.buildTime() + completionDelay(enemy.type);
    const double progress = (Broodwar->getFrameCount() - enemy.startFrame) / total;
    return std::clamp(progress, 0.0, 1.0);
}

// Multiplies damage rate, splash, hit chance and build progress. Where the unit stands now, a
// visible enemy is read live, which lets Dark Swarm count; for another spot or an unseen enemy the
// recorded type and position serve. A rate of 2.0 with splash 1.5 shot uphill gives 2.0 * 1.5 *
// 0.53125 = 1.59375.
double damageValue(const ThreatenedUnit& unit, const UnitInfo& enemy, Position spot)
{
    const double damage = damageOnUnit(
        typeDamagePerFrame(enemy.player, enemy.type, unit.type, unit.player, marinesInside(enemy)), unit);
    double value;
    if (spot == unit.position && isVisibleUnit(enemy))
        value = damage * splashFactor(unit.air, enemy.unit->getType()) * hitChance(enemy.unit, unit.unit);
    else
    {
        double chance = kLevelHit;
        if (isMeleeFighter(enemy.type))
            chance = kSureHit;
        else if (groundLevel(enemy.position) < groundLevel(spot))
            chance = kUphillHit;
        value = damage * splashFactor(unit.flying, enemy.type) * chance;
    }
    return value * buildProgress(enemy);
}

// A Medic is worth what it keeps alive, unless another Medic would do the same.
double medicValue(const ThreatenedUnit& unit, const UnitInfo& medic, Position spot)
{
    const UnitCluster* cluster = medic.unit ? tacticsManager.getCluster(medic.unit) : nullptr;
    if (!cluster)
        return 0.0;
    // Excludes the Medic itself, which would otherwise count as the second Medic and make the
    // result zero.
    const auto isClose = [&medic](const UnitInfo* other) {
        return other != &medic && edgeDistance(medic.type, medic.position, other->type, other->position) <= kMedicReach;
    };
    double value = 0.0;
    for (const UnitInfo* member : cluster->units)
    {
        if (!isClose(member))
            continue;
        // Drops whatever has been summed so far: two Marines worth 0.4 each make 0.8, but a second
        // Medic in reach turns that into 0. It also keeps the targetValue call below from coming
        // back into this function.
        if (member->type == UnitTypes::Terran_Medic)
            return 0.0;
        if (member->type.isOrganic())
            value += targetValue(unit, *member, spot);
    }
    return value;
}

double spellcasterValue(const ThreatenedUnit& unit, const UnitInfo& caster, Position spot)
{
    int reach = unitTypeRange(caster.player, caster.type, unit.air);
    // -1 means no range against this layer, so a default reach in pixels stands in for it.
    if (reach == -1)
        reach = kSpellcasterReach;
    const bool inReach = edgeDistance(unit.type, spot, caster.type, caster.position) <= reach;
    return inReach ? kSpellcasterThreat : 0.0;
}

// A Shuttle may carry a Reaver once the enemy has shown one.
double shuttleValue(const ThreatenedUnit& unit, const UnitInfo& shuttle, Position spot)
{
    const UnitType reaver = UnitTypes::Protoss_Reaver;
    // The range test places a Reaver at the Shuttle's recorded position, as if it had just been
    // dropped there; whether this Shuttle really carries one is not checked.
    if (!informationManager.enemyTypeSeen(reaver) ||
        !isTypeInWeaponRange(shuttle.player, 0, reaver, shuttle.position, unit.type, spot))
        return 0.0;
    const double damage = damageOnUnit(typeDamagePerFrame(shuttle.player, reaver, unit.type, unit.player, 0), unit);
    return kLevelHit * splashFactor(unit.air, reaver) * damage;
}

// A worker or suicide unit in our reach is worth a shot, barely.
double harmlessValue(const ThreatenedUnit& unit, const UnitInfo& enemy, Position spot)
{
    // The range test runs the other way round here: whether our unit reaches the enemy, not
    // whether the enemy reaches us.
    bool hittable;
    if (spot == unit.position && isVisibleUnit(enemy))
        hittable = willBeInWeaponRange(unit.unit, enemy.unit);
    else
        hittable = isTypeInWeaponRange(Broodwar->self(), 0, unit.type, spot, enemy.type, enemy.position);
    return hittable ? kWorthAHit : 0.0;
}

// Frames to kill at the unit's damage rate and hit chance; infinite when it cannot hurt the target.
double timeToKill(Unit unit, Unit enemy)
{
    const double chance = hitChance(unit, enemy);
    if (chance == 0.0)
        return kInfinity;
    // Shields and hit points wear down at different rates, so each is divided by its own. 40 hit
    // points at 2.0 and 20 shields at 4.0 take 20 + 5 = 25 frames, or about 47 at the uphill
    // chance of 0.53125.
    const auto [shieldRate, hitPointRate] = damagePerFrame(unit, enemy);
    if (shieldRate <= 0.0 || hitPointRate <= 0.0)
        return kInfinity;
    return (enemy->getHitPoints() / hitPointRate + enemy->getShields() / shieldRate) / chance;
}
} // namespace

bool TargetKey::operator<(const TargetKey& other) const
{
    // A later field matters only when the earlier ones are equal, and false sorts before true. So
    // a low-priority target loses even to one of infinite cost, and the last two fields settle
    // equal costs, infinite ones included.
    return std::tie(lowPriority, carrierMustTravel, cost, notCurrent, orderRank) <
           std::tie(other.lowPriority, other.carrierMustTravel, other.cost, other.notCurrent, other.orderRank);
}

bool isLowPriorityTarget(Unit enemy)
{
    const UnitType type = enemy->getType();
    return type == UnitTypes::Protoss_Interceptor || type == UnitTypes::Zerg_Egg ||
           type == UnitTypes::Zerg_Lurker_Egg || type == UnitTypes::Zerg_Larva || enemy->getDefenseMatrixTimer() > 0;
}

int orderRank(Unit unit, Unit enemy)
{
    return unit->getOrderTarget() == enemy ? INT_MIN : enemy->getID();
}

ThreatenedUnit::ThreatenedUnit(Unit unit)
    : unit(unit), type(unit->getType()), player(unit->getPlayer()), position(unit->getPosition()),
      air(isAirUnit(unit)), flying(unit->isFlying()), shielded(unit->getShields() > 5)
{
}

double targetValue(Unit unit, const UnitInfo& enemy, Position spot)
{
    return targetValue(ThreatenedUnit(unit), enemy, spot);
}

// Medics, spellcasters and Shuttles are sorted out before the weapon test, because their worth
// does not come from a weapon and the test could write them off as harmless. Out of reach, an
// armed enemy is worth 0 unless it is a worker or suicide unit.
double targetValue(const ThreatenedUnit& unit, const UnitInfo& enemy, Position spot)
{
    const UnitType type = enemy.type;
    if (type == UnitTypes::Terran_Medic)
        return medicValue(unit, enemy, spot);
    if (isSpellcaster(type))
        return spellcasterValue(unit, enemy, spot);
    if (type == UnitTypes::Protoss_Shuttle)
        return shuttleValue(unit, enemy, spot);
    if (!isArmedAgainst(type, unit.air))
        return 0.0;
    if (isClosingIn(enemy) || isTypeInWeaponRange(enemy.player, 0, type, enemy.position, unit.type, spot))
        return damageValue(unit, enemy, spot);
    if (type.isWorker() || isSuicideUnit(type))
        return harmlessValue(unit, enemy, spot);
    return 0.0;
}

SpotDanger::SpotDanger(const ThreatenedUnit& unit, const std::vector<UnitInfo*>& enemies) : unit(unit)
{
    auto list = std::make_shared<std::vector<Threat>>();
    list->reserve(enemies.size());
    for (const UnitInfo* enemy : enemies)
    {
        const UnitType type = enemy->type;
        Threat threat{enemy, false, false, {}, 0, 0, 0, false, false, 0.0, 0.0};
        // Has to admit only enemies that targetValue would pass to damageValue or harmlessValue by
        // range alone. A new special case there needs excluding here too, or at() will weigh it as
        // an ordinary shooter.
        threat.plain = type != UnitTypes::Terran_Medic && !isSpellcaster(type) && type != UnitTypes::Protoss_Shuttle &&
                       type != UnitTypes::Terran_Bunker && isArmedAgainst(type, unit.air) && !isClosingIn(*enemy);
        if (threat.plain)
        {
            threat.onMap = isPositionInsideMap(enemy->position);
            threat.box = unitBox(type, enemy->position);
            const WeaponType ground = type.groundWeapon();
            threat.minRange = ground == WeaponTypes::None ? 0 : ground.minRange();
            threat.range = unitTypeRange(enemy->player, type, unit.type.isFlyer());
            threat.level = groundLevel(enemy->position);
            threat.melee = isMeleeFighter(type);
            threat.harmless = type.isWorker() || isSuicideUnit(type);
            // The Marine count is 0 because Bunkers are not plain. The hit chance stays out, since
            // it depends on the height of the spot.
            threat.damage = damageOnUnit(typeDamagePerFrame(enemy->player, type, unit.type, unit.player, 0), unit) *
                            splashFactor(unit.flying, type);
            threat.progress = buildProgress(*enemy);
        }
        list->push_back(threat);
    }
    threats = std::move(list);
}

// Shares the list instead of copying it, while keeping its own unit for the test of where it
// stands. Nothing here checks the match, so call isSameKind first.
SpotDanger::SpotDanger(const ThreatenedUnit& unit, const SpotDanger& sameKind) : unit(unit), threats(sameKind.threats)
{
}

bool SpotDanger::isSameKind(const ThreatenedUnit& other) const
{
    // Each field compared here feeds a stored reading: whether the threat is plain, its range, its
    // splash or which damage rate applies. A reading that depends on something else of the unit
    // needs that added here.
    return other.type == unit.type && other.player == unit.player && other.air == unit.air &&
           other.flying == unit.flying && other.shielded == unit.shielded;
}

// The same sum, enemy by enemy, as targetValue gives; where the unit stands the visible enemies in
// reach are weighed as they are, so targetValue weighs those.
double SpotDanger::at(Position spot) const
{
    double sum = 0.0;
    const bool here = spot == unit.position;
    const bool spotOnMap = isPositionInsideMap(spot);
    const UnitBox spotBox = unitBox(unit.type, spot);
    const int spotLevel = spotOnMap ? groundLevel(spot) : 0;
    for (const Threat& threat : *threats)
    {
        if (!threat.plain)
        {
            sum += targetValue(unit, *threat.enemy, spot);
            continue;
        }
        // INT_MAX stands for no distance, so an enemy or spot off the map is out of reach, and the
        // level 0 given to an off-map spot is not used.
        const int distance = threat.onMap && spotOnMap ? edgeDistance(spotBox, threat.box) : INT_MAX;
        const bool inReach = distance != INT_MAX && threat.minRange <= distance && distance <= threat.range;
        if (here && inReach)
            sum += targetValue(unit, *threat.enemy, spot);
        else if (inReach)
        {
            double chance = kLevelHit;
            if (threat.melee)
                chance = kSureHit;
            else if (threat.level < spotLevel)
                chance = kUphillHit;
            sum += threat.damage * chance * threat.progress;
        }
        else if (threat.harmless)
            sum += targetValue(unit, *threat.enemy, spot);
    }
    return sum;
}

double hitChance(Unit attacker, Unit target)
{
    const UnitType type = attacker->getType();
    // Returns before the swarm and cliff tests, so those apply to ranged ground attackers, workers
    // among them.
    if (isMeleeFighter(type) || isAirUnit(attacker) || type == UnitTypes::Protoss_Reaver)
        return kSureHit;
    if (target->isUnderDarkSwarm())
        return 0.0;
    if (groundLevel(attacker->getPosition()) < groundLevel(target->getPosition()))
        return kUphillHit;
    return kLevelHit;
}

double splashFactor(bool targetIsAir, UnitType attackerType)
{
    // The Scarab is named outright because the Reaver's own type lists no weapon.
    const WeaponType weapon =
        attackerType == UnitTypes::Protoss_Reaver ? WeaponTypes::Scarab : attackWeapon(attackerType, targetIsAir);
    if (weapon == WeaponTypes::None || weapon == WeaponTypes::Unknown)
        return 1.0;
    if (weapon.explosionType() == ExplosionTypes::Radial_Splash)
        return 2.5;
    if (weapon.explosionType() == ExplosionTypes::Enemy_Splash)
        return 1.5;
    return 1.0;
}

TargetKey targetKey(Unit unit, Unit current, int changedFrame, const ScoredTarget& scored)
{
    const Unit enemy = scored.target;
    const int latency = Broodwar->getRemainingLatencyFrames();
    // With the target changed at frame 1000 and a latency of 5, frame 1003 still owes 2 switch
    // frames and frame 1005 none; a new target owes all 5.
    const bool isCurrent = enemy == current;
    // The current target has already paid part of the delay of turning to it.
    const int switchFrames =
        isCurrent ? std::max(0, changedFrame + latency - Broodwar->getFrameCount()) : latency;

    // Damage taken on the way: danger 2.0 over 400 pixels at speed 4 with 5 switch frames costs
    // 2.0 * 105 = 210. A unit that cannot move pays infinity.
    double travel = 0.0;
    if (scored.pathLength > 0 && scored.danger > 0.0)
    {
        const double speed = Broodwar->self()->topSpeed(unit->getType());
        travel = speed > 0.0 ? scored.danger * (scored.pathLength / speed + switchFrames) : kInfinity;
    }

    // The switch delay is added here only for a target shot from where the unit stands, since
    // travel already includes it otherwise. With danger 3, value 1 and 30 frames to kill, the cost
    // is (3 - 1) * 30 = 60 plus travel.
    double killFrames = timeToKill(unit, enemy);
    if (scored.pathLength == 0)
        killFrames += switchFrames;
    // What the other enemies deal while we kill this one; a target we cannot kill costs everything.
    double cost = killFrames == kInfinity ? kInfinity : (scored.danger - scored.value) * killFrames + travel;
    // NaN compares false with everything, so the winner would depend on the order of the
    // candidates.
    if (std::isnan(cost))
        cost = kInfinity;

    TargetKey key;
    key.lowPriority = isLowPriorityTarget(enemy);
    // Puts a target the Carrier can attack from where it is ahead of one it must fly to, whatever
    // the costs.
    key.carrierMustTravel = unit->getType() == UnitTypes::Protoss_Carrier && scored.pathLength > 0;
    key.cost = cost;
    key.notCurrent = !isCurrent;
    key.orderRank = orderRank(unit, enemy);
    return key;
}
