#pragma once

#include <BWAPI.h>

#include <utility>
#include <vector>

// Reach, attack and damage questions by the game's rules: weapon per target layer, minimum
// ranges, upgrades, armour, shields, damage types against sizes, and the special attackers
// (a Bunker fires its Marines' rifles, a Carrier its Interceptors, a Reaver its Scarabs).
// Upgrade levels are the highest ever observed (InformationManager::upgradeLevel).

bool isAttackable(BWAPI::Unit unit);
bool canAttack(BWAPI::Unit unit);
bool canAttackUnit(BWAPI::Unit attacker, BWAPI::Unit target);
// The same answer for any target in the layer: only whether the target flies matters.
bool canAttackLayer(BWAPI::Unit attacker, bool targetFlies);
int groundMinRange(BWAPI::Unit unit);

int weaponRange(BWAPI::Player player, BWAPI::WeaponType weapon);
// -1 when the type has no weapon for the target's layer.
int unitTypeRange(BWAPI::Player player, BWAPI::UnitType attackerType, bool targetFlies);
// The layer and the type converted into each other silently would ask another type's range.
int unitTypeRange(BWAPI::Player player, bool targetFlies, BWAPI::UnitType attackerType) = delete;
int unitRange(BWAPI::Unit unit, bool targetFlies);

bool isInWeaponRange(BWAPI::Unit attacker, BWAPI::Unit target, int margin);
bool isInWeaponRangeAt(BWAPI::Unit attacker, BWAPI::Unit target,
                       BWAPI::Position attackerPosition, BWAPI::Position targetPosition);
bool isTypeInWeaponRange(BWAPI::Player player, int margin,
                         BWAPI::UnitType attackerType, BWAPI::Position attackerPosition,
                         BWAPI::UnitType targetType, BWAPI::Position targetPosition);
// A unit with its position, read once for many range tests.
struct UnitAt
{
    BWAPI::Unit unit;
    BWAPI::Position position;
};
// Is some target within the attacker's weapon range plus the margin? Targets whose centres lie
// beyond the attacker's reach are ruled out without a range test.
bool anyInWeaponRange(BWAPI::Unit attacker, const std::vector<UnitAt>& targets, int margin);
// In range once the command latency has passed, both units moving on as they do now.
bool willBeInWeaponRange(BWAPI::Unit attacker, BWAPI::Unit target);

bool isSiegeTank(BWAPI::UnitType type);
bool isSuicideUnit(BWAPI::UnitType type);
bool isSpellcaster(BWAPI::UnitType type);
bool isHealthy(BWAPI::Unit unit);

int weaponCooldown(BWAPI::Player player, BWAPI::WeaponType weapon);
double damageMultiplier(BWAPI::DamageType damageType, BWAPI::UnitSizeType size);
int unitArmor(BWAPI::Player player, BWAPI::UnitType type);

// (shield damage, hit-point damage) per frame.
std::pair<double, double> typeDamagePerFrame(BWAPI::Player attackerPlayer, BWAPI::UnitType attackerType,
                                             BWAPI::UnitType targetType, BWAPI::Player targetPlayer,
                                             int bunkerMarines);
std::pair<double, double> damagePerFrame(BWAPI::Unit attacker, BWAPI::Unit target);
// Frames until the unit dies under the enemies attacking it now; +infinity when none counts.
double framesToDeath(BWAPI::Unit unit);

// The weapon a type fires at a target on the given layer (Reaver: Scarab, Carrier: Interceptor,
// Bunker: Gauss rifle); WeaponTypes::None when it has none.
BWAPI::WeaponType attackWeapon(BWAPI::UnitType attackerType, bool targetFlies);
