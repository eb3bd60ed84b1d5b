/*
 * Reads weapon properties straight from one data row per weapon, with no state of its own.
 * Numbers, linked types and damage kinds are returned as the row stores them, while the target
 * questions each test one flag in the row's target mask. Every accessor fetches its row anew
 * through the weapon's index.
 */
#include "BWAPI/WeaponType.h"

#include "TypeData.h"

namespace BWAPI {

namespace {
const data::WeaponTypeRow& row(const WeaponType& type)
{
    return data::weaponTypeRow(type.index());
}

// True if any bit of the flag is set in the mask, so a weapon may answer yes to several target
// questions at once.
bool targets(const WeaponType& type, unsigned flag)
{
    return (row(type).targets & flag) != 0;
}
} // namespace

TechType WeaponType::getTech() const { return row(*this).tech; }
UnitType WeaponType::whatUses() const { return row(*this).whatUses; }
int WeaponType::damageAmount() const { return row(*this).damageAmount; }
int WeaponType::damageBonus() const { return row(*this).damageBonus; }
int WeaponType::damageCooldown() const { return row(*this).damageCooldown; }
int WeaponType::damageFactor() const { return row(*this).damageFactor; }
UpgradeType WeaponType::upgradeType() const { return row(*this).upgrade; }
DamageType WeaponType::damageType() const { return row(*this).damageType; }
ExplosionType WeaponType::explosionType() const { return row(*this).explosionType; }
int WeaponType::minRange() const { return row(*this).minRange; }
int WeaponType::maxRange() const { return row(*this).maxRange; }
int WeaponType::innerSplashRadius() const { return row(*this).innerSplashRadius; }
int WeaponType::medianSplashRadius() const { return row(*this).medianSplashRadius; }
int WeaponType::outerSplashRadius() const { return row(*this).outerSplashRadius; }
// Air and ground are separate flags: a weapon can hit both, one or neither, and targetsAir() being
// false does not imply that targetsGround() is true.
bool WeaponType::targetsAir() const { return targets(*this, data::TargetFlag::Air); }
bool WeaponType::targetsGround() const { return targets(*this, data::TargetFlag::Ground); }
bool WeaponType::targetsMechanical() const { return targets(*this, data::TargetFlag::Mechanical); }
bool WeaponType::targetsOrganic() const { return targets(*this, data::TargetFlag::Organic); }
bool WeaponType::targetsNonBuilding() const { return targets(*this, data::TargetFlag::NonBuilding); }
bool WeaponType::targetsNonRobotic() const { return targets(*this, data::TargetFlag::NonRobotic); }
bool WeaponType::targetsTerrain() const { return targets(*this, data::TargetFlag::Terrain); }
bool WeaponType::targetsOrgOrMech() const { return targets(*this, data::TargetFlag::OrgOrMech); }
bool WeaponType::targetsOwn() const { return targets(*this, data::TargetFlag::Own); }

} // namespace BWAPI
