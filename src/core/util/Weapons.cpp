/*
 * Decides who can attack what, from how far and with how much damage, for live units and for bare
 * types. Range questions run from unitRange through unitTypeRange to weaponRange, which adds
 * upgrades, and the range tests compare the result with a distance between box edges. Damage
 * questions run from framesToDeath through damagePerFrame to typeDamagePerFrame, which picks the
 * weapon with attackWeapon. Bunkers, Carriers and Reavers branch off at each of these stages, so a
 * change to one of them usually touches several functions. Upgrade levels and Bunker garrisons
 * come from InformationManager, and nothing is stored here.
 */
#include "core/util/Weapons.h"

#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "core/util/UnitBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace BWAPI;

namespace
{
// Bunkers add this much to the reach of the Marines inside.
constexpr int kBunkerRangeBonus = 64;
// Measured from the Bunker's own box, its Marines reach this much beyond their rifle range.
constexpr int kBunkerTypeRangeBonus = 56;
// Ranges in pixels and cooldowns in frames, used in place of a weapon lookup because these two
// types do their damage through the units they launch.
constexpr int kCarrierRange = 256;
constexpr int kReaverRange = 256;
constexpr int kReaverCooldown = 60;
constexpr int kCarrierCooldown = 37;
// The game's "unknown" weapon id: it deals nothing.
constexpr int kUnknownWeaponId = 131;

int upgradeLevel(Player player, UpgradeType upgrade)
{
    return InformationManager::instance().upgradeLevel(player, upgrade);
}

int bunkerMarines(Unit bunker)
{
    return InformationManager::instance().bunkerMarineCount(bunker);
}

bool isBunker(UnitType type)
{
    return type == UnitTypes::Terran_Bunker;
}

// Counts one hit per Interceptor in a volley, with the capacity upgrade raising the full load from
// 4 to 8. The number actually aboard is not consulted.
int carrierHits(Player player)
{
    return upgradeLevel(player, UpgradeTypes::Carrier_Capacity) > 0 ? 8 : 4;
}

bool dealsNothing(WeaponType weapon)
{
    return weapon == WeaponTypes::None || weapon.getID() == kUnknownWeaponId;
}

bool isCompletedAndPowered(Unit unit)
{
    return unit->isCompleted() && unit->isPowered();
}

// Meant for distances measured from a Marine's box at the Bunker's centre, not from the Bunker's
// own larger box; unitTypeRange uses the smaller bonus for that case. A rifle range of 128 gives
// 192 here and 184 there.
int bunkerTypeReach(Player player)
{
    return weaponRange(player, WeaponTypes::Gauss_Rifle) + kBunkerRangeBonus;
}
}

bool isAttackable(Unit unit)
{
    // The type is asked as well, since permanently cloaked types count as hidden whatever the
    // current cloak state says.
    const bool hidden = unit->isCloaked() || unit->isBurrowed() || unit->getType().hasPermanentCloak();
    if (!hidden)
        return true;
    const Player owner = unit->getPlayer();
    // A hidden unit qualifies only when it is an enemy's and detected. Our own and neutral hidden
    // units fail, while a visible unit passes whoever owns it.
    return owner != nullptr && owner->isEnemy(Broodwar->self()) && unit->isDetected();
}

bool canAttack(Unit unit)
{
    const UnitType type = unit->getType();
    // A Bunker is only as armed as its garrison, so an empty one cannot attack.
    if (isBunker(type))
        return bunkerMarines(unit) > 0;
    // Carrier and Reaver are named because a check of their own weapon slots would miss them.
    // Whether they have Interceptors or Scarabs left is not looked at.
    return type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver ||
           type.groundWeapon() != WeaponTypes::None || type.airWeapon() != WeaponTypes::None;
}

bool canAttackUnit(Unit attacker, Unit target)
{
    return canAttackLayer(attacker, target->isFlying());
}

bool canAttackLayer(Unit attacker, bool targetFlies)
{
    const UnitType type = attacker->getType();
    if (isBunker(type))
        return bunkerMarines(attacker) > 0;
    if (type == UnitTypes::Protoss_Carrier)
        return true;
    // Scarabs strike ground targets only.
    if (type == UnitTypes::Protoss_Reaver)
        return !targetFlies;
    return (targetFlies ? type.airWeapon() : type.groundWeapon()) != WeaponTypes::None;
}

int groundMinRange(Unit unit)
{
    const WeaponType weapon = unit->getType().groundWeapon();
    // Zero without a ground weapon keeps the lower bound of the range tests true for attackers
    // that only shoot at air.
    return weapon == WeaponTypes::None ? 0 : weapon.minRange();
}

int weaponRange(Player player, WeaponType weapon)
{
    int range = weapon.maxRange();
    // Each bonus belongs to one weapon, so at most one branch applies; 32 pixels are one tile. The
    // upgrade is looked up only after its weapon matches.
    if (weapon == WeaponTypes::Gauss_Rifle && upgradeLevel(player, UpgradeTypes::U_238_Shells) > 0)
        range += 32;
    else if (weapon == WeaponTypes::Hellfire_Missile_Pack && upgradeLevel(player, UpgradeTypes::Charon_Boosters) > 0)
        range += 96;
    else if (weapon == WeaponTypes::Needle_Spines && upgradeLevel(player, UpgradeTypes::Grooved_Spines) > 0)
        range += 32;
    else if (weapon == WeaponTypes::Phase_Disruptor && upgradeLevel(player, UpgradeTypes::Singularity_Charge) > 0)
        range += 64;
    return range;
}

int unitTypeRange(Player player, UnitType attackerType, bool targetFlies)
{
    // A type carries no garrison, so the Bunker is taken as manned; unitRange checks the Marines
    // of a real one.
    if (isBunker(attackerType))
        return weaponRange(player, WeaponTypes::Gauss_Rifle) + kBunkerTypeRangeBonus;
    if (attackerType == UnitTypes::Protoss_Carrier)
        return kCarrierRange;
    // Against a flying target the Reaver falls through to its air weapon slot and ends at -1.
    if (attackerType == UnitTypes::Protoss_Reaver && !targetFlies)
        return kReaverRange;
    const WeaponType weapon = targetFlies ? attackerType.airWeapon() : attackerType.groundWeapon();
    return weapon == WeaponTypes::None ? -1 : weaponRange(player, weapon);
}

int unitRange(Unit unit, bool targetFlies)
{
    if (isBunker(unit->getType()) && bunkerMarines(unit) == 0)
        return -1;
    return unitTypeRange(unit->getPlayer(), unit->getType(), targetFlies);
}

bool isInWeaponRange(Unit attacker, Unit target, int margin)
{
    if (!isCompletedAndPowered(attacker))
        return false;
    if (isBunker(attacker->getType()))
    {
        if (bunkerMarines(attacker) == 0)
            return false;
        // The rifles are measured as if a Marine stood at the Bunker's centre, matching the bonus
        // in bunkerTypeReach.
        const int distance = edgeDistance(UnitTypes::Terran_Marine, attacker->getPosition(), target->getType(),
                                          target->getPosition());
        // INT_MAX marks a position off the map and is refused whatever the margin.
        return distance != INT_MAX && distance <= bunkerTypeReach(attacker->getPlayer()) + margin;
    }
    const int distance = target->getDistance(attacker);
    // Both ends count as in range. The minimum matters for weapons such as the sieged tank's,
    // which cannot hit close targets.
    return groundMinRange(attacker) <= distance && distance <= unitRange(attacker, target->isFlying()) + margin;
}

namespace
{
// How far apart the centres of an attacker and a unit in its weapon range (before any margin) may
// be: its longer range plus both half-boxes, none wider than 128 px, and slack for the game's
// approximate distance; never more than the farthest reach of any weapon, a Bunker's included.
int centreReach(Unit attacker)
{
    constexpr int kFarthestReach = 384 + 256;
    if (attacker->getType() == UnitTypes::Terran_Bunker)
        return kFarthestReach;
    // The larger of the two layer ranges is taken because the targets may be of either kind. A
    // range of 192 gives 192 + 256 + 8 = 456, while 384 would give 648 and is cut to 640.
    return std::min(kFarthestReach, std::max(unitRange(attacker, false), unitRange(attacker, true)) + 256 + 8);
}
} // namespace

// Returns false for an empty list. The bound uses the stored positions while the range test reads
// the units themselves, so the positions must be current or a target in range could be skipped.
bool anyInWeaponRange(Unit attacker, const std::vector<UnitAt>& targets, int margin)
{
    const Position here = attacker->getPosition();
    const int bound = centreReach(attacker) + margin;
    return std::any_of(targets.begin(), targets.end(), [&](const UnitAt& target) {
        // Comparing each axis alone is a cheap necessary condition: a target past the bound on one
        // axis is too far, and one inside the square still needs the full test.
        return std::abs(target.position.x - here.x) <= bound && std::abs(target.position.y - here.y) <= bound &&
               isInWeaponRange(attacker, target.unit, margin);
    });
}

bool isInWeaponRangeAt(Unit attacker, Unit target, Position attackerPosition, Position targetPosition)
{
    if (!isCompletedAndPowered(attacker))
        return false;
    if (isBunker(attacker->getType()))
    {
        if (bunkerMarines(attacker) == 0)
            return false;
        // An off-map position gives INT_MAX, which exceeds the reach and so fails.
        return edgeDistance(UnitTypes::Terran_Marine, attackerPosition, target->getType(), targetPosition) <=
               bunkerTypeReach(attacker->getPlayer());
    }
    const int distance = edgeDistance(target->getType(), targetPosition, attacker->getType(), attackerPosition);
    // With no margin added, a range of -1 fails every distance, so a target in a layer the
    // attacker cannot hit is refused.
    return groundMinRange(attacker) <= distance && distance <= unitRange(attacker, target->isFlying());
}

// Works from types and positions alone, for units that need not exist; completion, power and
// garrison are therefore not checked.
bool isTypeInWeaponRange(Player player, int margin, UnitType attackerType, Position attackerPosition,
                         UnitType targetType, Position targetPosition)
{
    if (isBunker(attackerType))
        return edgeDistance(UnitTypes::Terran_Marine, attackerPosition, targetType, targetPosition) <=
               bunkerTypeReach(player);
    const int distance = edgeDistance(targetType, targetPosition, attackerType, attackerPosition);
    const WeaponType ground = attackerType.groundWeapon();
    const int minRange = ground == WeaponTypes::None ? 0 : ground.minRange();
    const int range = unitTypeRange(player, attackerType, targetType.isFlyer());
    // The minimum range comes from the ground weapon, and the margin stretches only the far end.
    return distance != INT_MAX && minRange <= distance && distance <= range + margin;
}

bool willBeInWeaponRange(Unit attacker, Unit target)
{
    if (!isCompletedAndPowered(attacker))
        return false;
    const int frames = Broodwar->getRemainingLatencyFrames();
    // Both units are predicted by the same number of frames, so the distance is the one expected
    // when an order given now takes effect.
    return isInWeaponRangeAt(attacker, target, predictPosition(attacker, frames), predictPosition(target, frames));
}

bool isSiegeTank(UnitType type)
{
    return type == UnitTypes::Terran_Siege_Tank_Tank_Mode || type == UnitTypes::Terran_Siege_Tank_Siege_Mode;
}

// These types are used up by their own attack, so framesToDeath does not treat them as lasting
// sources of damage.
bool isSuicideUnit(UnitType type)
{
    return type == UnitTypes::Terran_Vulture_Spider_Mine || type == UnitTypes::Zerg_Scourge ||
           type == UnitTypes::Zerg_Infested_Terran || type == UnitTypes::Protoss_Scarab;
}

bool isSpellcaster(UnitType type)
{
    // Buildings with energy, such as a Comsat Station, are left out.
    return type.isSpellcaster() && !type.isBuilding();
}

bool isHealthy(Unit unit)
{
    const UnitType type = unit->getType();
    // Without shields, half the hit points suffice, rounded down: a maximum of 45 passes from 22.
    // Types with shields need full hit points, and the state of the shields is ignored.
    if (type.maxShields() < 1)
        return unit->getHitPoints() >= type.maxHitPoints() / 2;
    return unit->getHitPoints() == type.maxHitPoints();
}

int weaponCooldown(Player player, WeaponType weapon)
{
    if (weapon == WeaponTypes::None)
        return 0;
    const int cooldown = weapon.damageCooldown();
    // Adrenal Glands double the attack rate of Claws, so a cooldown of 8 becomes 4.
    if (weapon == WeaponTypes::Claws && upgradeLevel(player, UpgradeTypes::Adrenal_Glands) > 0)
        return cooldown / 2;
    return cooldown;
}

// Explosive damage favours large targets and concussive damage small ones; other damage types and
// sizes keep the full amount. The factor applies to hit points only, since shields take full
// damage from every type.
double damageMultiplier(DamageType damageType, UnitSizeType size)
{
    if (damageType == DamageTypes::Explosive)
    {
        if (size == UnitSizeTypes::Small)
            return 0.5;
        if (size == UnitSizeTypes::Medium)
            return 0.75;
        return 1.0;
    }
    if (damageType == DamageTypes::Concussive)
    {
        if (size == UnitSizeTypes::Medium)
            return 0.5;
        if (size == UnitSizeTypes::Large)
            return 0.25;
        return 1.0;
    }
    return 1.0;
}

int unitArmor(Player player, UnitType type)
{
    int armor = type.armor() + upgradeLevel(player, type.armorUpgrade());
    // Chitinous Plating comes on top of the ordinary armour levels, while the Torrasque has the
    // same two points without any upgrade.
    if (type == UnitTypes::Zerg_Ultralisk && upgradeLevel(player, UpgradeTypes::Chitinous_Plating) > 0)
        armor += 2;
    if (type == UnitTypes::Hero_Torrasque)
        armor += 2;
    return armor;
}

WeaponType attackWeapon(UnitType attackerType, bool targetFlies)
{
    if (attackerType == UnitTypes::Protoss_Reaver)
        return targetFlies ? attackerType.airWeapon() : WeaponTypes::Scarab;
    if (attackerType == UnitTypes::Protoss_Carrier)
        return WeaponTypes::Pulse_Cannon;
    if (isBunker(attackerType))
        return WeaponTypes::Gauss_Rifle;
    return targetFlies ? attackerType.airWeapon() : attackerType.groundWeapon();
}

// Armour comes off each hit before the size factor and the number of hits apply. Take 10 explosive
// damage, two hits and a cooldown of 20 against a small target with 2 armour: shields lose 10 * 2
// / 20 = 1.0 per frame and hit points (10 - 2) * 2 * 0.5 / 20 = 0.4.
std::pair<double, double> typeDamagePerFrame(Player attackerPlayer, UnitType attackerType, UnitType targetType,
                                             Player targetPlayer, int bunkerMarines)
{
    const bool targetFlies = targetType.isFlyer();
    const WeaponType weapon = attackWeapon(attackerType, targetFlies);
    if (dealsNothing(weapon))
        return {0.0, 0.0};

    const double base = weapon.damageFactor() *
                        (weapon.damageAmount() + weapon.damageBonus() * upgradeLevel(attackerPlayer, weapon.upgradeType()));
    double shieldPart = base;
    double hitPointPart = base;
    // Damage that ignores armour skips the shield upgrade as well as the armour.
    if (weapon.damageType() != DamageTypes::Ignore_Armor)
    {
        if (targetType.maxShields() > 0)
            shieldPart -= upgradeLevel(targetPlayer, UpgradeTypes::Protoss_Plasma_Shields);
        hitPointPart -= unitArmor(targetPlayer, targetType);
    }
    // The game never lets armour bring a hit below half a point.
    shieldPart = std::max(shieldPart, 0.5);
    hitPointPart = std::max(hitPointPart, 0.5);

    // The hit counts and cooldowns of the special attackers replace the values of the type and
    // weapon.
    int hits = targetFlies ? attackerType.maxAirHits() : attackerType.maxGroundHits();
    int cooldown = weaponCooldown(attackerPlayer, weapon);
    if (attackerType == UnitTypes::Protoss_Reaver)
    {
        hits = 1;
        cooldown = kReaverCooldown;
    }
    else if (attackerType == UnitTypes::Protoss_Carrier)
    {
        hits = carrierHits(attackerPlayer);
        cooldown = kCarrierCooldown;
    }
    else if (isBunker(attackerType))
        hits = 1;

    shieldPart *= hits;
    hitPointPart *= hits * damageMultiplier(weapon.damageType(), targetType.size());
    // A weapon fires at most once a frame, so a zero cooldown counts as one.
    cooldown = std::max(cooldown, 1);
    // Each Marine inside fires its own rifle; the count has no effect for other attackers.
    const double volleys = isBunker(attackerType) ? bunkerMarines : 1;
    return {shieldPart * volleys / cooldown, hitPointPart * volleys / cooldown};
}

std::pair<double, double> damagePerFrame(Unit attacker, Unit target)
{
    const int marines = isBunker(attacker->getType()) ? bunkerMarines(attacker) : 0;
    return typeDamagePerFrame(attacker->getPlayer(), attacker->getType(), target->getType(), target->getPlayer(),
                              marines);
}

double framesToDeath(Unit unit)
{
    double shieldDamage = 0.0;
    double hitPointDamage = 0.0;
    for (Unit attacker : Broodwar->enemies().getUnits())
    {
        const UnitType type = attacker->getType();
        // Suicide attackers and Interceptors are gone or counted through their Carrier.
        if (isSuicideUnit(type) || type == UnitTypes::Protoss_Interceptor)
            continue;
        // Only enemies attacking this very unit from within range count; those still approaching
        // add nothing.
        if (!attacker->isAttacking() || attacker->getOrderTarget() != unit || !isInWeaponRange(attacker, unit, 0))
            continue;
        const auto [shields, hitPoints] = damagePerFrame(attacker, unit);
        shieldDamage += shields;
        hitPointDamage += hitPoints;
    }
    // Returning here also keeps the divisions below from dividing by zero.
    if (shieldDamage <= 0.0 || hitPointDamage <= 0.0)
        return std::numeric_limits<double>::infinity();
    // Shields and hit points wear down one after the other, so their times add up: 60 shields at 2
    // per frame and 100 hit points at 1 per frame last 30 + 100 = 130 frames.
    return unit->getHitPoints() / hitPointDamage + unit->getShields() / shieldDamage;
}
