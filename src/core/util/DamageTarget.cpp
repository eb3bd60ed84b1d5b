/*
 * Plays simulated attacks against a copy of a unit's shields and hit points, leaving the unit in
 * the game untouched. The constructor reads the unit once and takes upgrade levels from
 * InformationManager. Each applyAttacks call then lowers shields and hitPoints further, so
 * successive calls add up, while startShields and startHitPoints keep the values to compare with.
 * Hit points are not held at zero and may end up negative.
 */
#include "core/util/DamageTarget.h"

#include "core/InformationManager.h"
#include "core/util/Weapons.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
constexpr int kUnknownWeaponId = 131;
}

DamageTarget::DamageTarget(Unit unit)
{
    const UnitType type = unit->getType();
    const Player owner = unit->getPlayer();
    startShields = shields = unit->getShields();
    startHitPoints = hitPoints = unit->getHitPoints();
    shieldArmor = type.maxShields() >= 1
                      ? InformationManager::instance().upgradeLevel(owner, UpgradeTypes::Protoss_Plasma_Shields)
                      : 0;
    armor = unitArmor(owner, type);
    sizeType = type.size().getID();
    flying = type.isFlyer() || unit->isLifted();
}

void DamageTarget::applyAttacks(UnitType attackerType, Player attackerPlayer, int bunkerMarines, int divisor)
{
    const WeaponType weapon = attackWeapon(attackerType, flying);
    if (weapon == WeaponTypes::None || weapon.getID() == kUnknownWeaponId)
        return;

    const InformationManager& information = InformationManager::instance();
    double damage = weapon.damageFactor() *
                    (weapon.damageAmount() + weapon.damageBonus() * information.upgradeLevel(attackerPlayer, weapon.upgradeType()));
    // A divisor of 0 or 1 leaves the damage whole.
    if (divisor > 1)
        damage /= divisor;

    int volleys = flying ? attackerType.maxAirHits() : attackerType.maxGroundHits();
    if (attackerType == UnitTypes::Protoss_Reaver)
        volleys = 1;
    else if (attackerType == UnitTypes::Protoss_Carrier)
        volleys = information.upgradeLevel(attackerPlayer, UpgradeTypes::Carrier_Capacity) > 0 ? 8 : 4;
    else if (attackerType == UnitTypes::Terran_Bunker)
        volleys = bunkerMarines;

    const DamageType damageType = weapon.damageType();
    const bool ignoresArmor = damageType == DamageTypes::Ignore_Armor;
    const double sizeFactor = damageMultiplier(damageType, UnitSizeType(sizeType));
    for (int volley = 0; volley < volleys; ++volley)
    {
        double onShields = 0.0;
        double rest = damage;
        // Shields absorb first, unaffected by the size factor, and what is left meets armor. With
        // shields 5, shieldArmor 1, armor 1 and damage 20, the hit is 19: shields take 5, 14
        // remain, and 13 times sizeFactor comes off the hit points. Shields below 1 count as gone.
        if (shields >= 1)
        {
            const double hit = ignoresArmor ? damage : std::max(damage - shieldArmor, 0.5);
            onShields = std::min(shields, hit);
            shields -= onShields;
            rest = hit - onShields;
        }
        if (!ignoresArmor)
            rest = std::max(rest - armor, 0.0);
        // A hit that reaches hit points directly always takes at least half a point.
        const double onHitPoints = sizeFactor * rest;
        hitPoints -= (onShields == 0.0 && onHitPoints < 0.5) ? 0.5 : onHitPoints;
    }
}
