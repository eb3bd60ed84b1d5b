/*
 * Compares weapon getters with known values and then checks the weapon list against itself and
 * against the unit data. Two tables supply the expected damage, range, target and splash numbers,
 * and single checks cover the links from a weapon to its upgrade, tech and user. The closing test
 * walks allWeaponTypes() with ordering and link rules, so it also reaches weapons that the tables
 * leave out. The tests are independent of one another.
 */
#include <gtest/gtest.h>

#include "BWAPI/UnitType.h"
#include "BWAPI/WeaponType.h"

using namespace BWAPI;

namespace {

// Ranges are in pixels, so 224 is 7 tiles of 32. Damage and factor are separate numbers:
// Psi_Blades is listed as 8 with factor 2, not as 16.
struct WeaponCase {
    WeaponType weapon;
    int damage;
    int bonus;
    int cooldown;
    int factor;
    int minRange;
    int maxRange;
    DamageType damageType;
    ExplosionType explosion;
    bool air;
    bool ground;
};

TEST(TypeDataWeapon, DamageCooldownRangeAndTargets)
{
    // Arclite_Shock_Cannon is the one row with a minimum range, 64, so it is the row that would
    // expose a minRange() that gives 0 for each weapon. The None row fixes the neutral answers,
    // zeros and no targets, that callers get for a unit without a weapon.
    const WeaponCase cases[] = {
        {WeaponTypes::Gauss_Rifle, 6, 1, 15, 1, 0, 128, DamageTypes::Normal, ExplosionTypes::Normal, true, true},
        {WeaponTypes::C_10_Canister_Rifle, 10, 1, 22, 1, 0, 224, DamageTypes::Concussive, ExplosionTypes::Normal, true,
         true},
        {WeaponTypes::Fragmentation_Grenade, 20, 2, 30, 1, 0, 160, DamageTypes::Concussive, ExplosionTypes::Normal,
         false, true},
        {WeaponTypes::Hellfire_Missile_Pack, 10, 2, 22, 2, 0, 160, DamageTypes::Explosive, ExplosionTypes::Normal,
         true, false},
        {WeaponTypes::Arclite_Cannon, 30, 3, 37, 1, 0, 224, DamageTypes::Explosive, ExplosionTypes::Normal, false,
         true},
        {WeaponTypes::Arclite_Shock_Cannon, 70, 5, 75, 1, 64, 384, DamageTypes::Explosive,
         ExplosionTypes::Radial_Splash, false, true},
        {WeaponTypes::Flame_Thrower, 16, 1, 22, 1, 0, 32, DamageTypes::Concussive, ExplosionTypes::Enemy_Splash, false,
         true},
        {WeaponTypes::Claws, 5, 1, 8, 1, 0, 15, DamageTypes::Normal, ExplosionTypes::Normal, false, true},
        {WeaponTypes::Needle_Spines, 10, 1, 15, 1, 0, 128, DamageTypes::Explosive, ExplosionTypes::Normal, true, true},
        {WeaponTypes::Glave_Wurm, 9, 1, 30, 1, 0, 96, DamageTypes::Normal, ExplosionTypes::Normal, true, true},
        {WeaponTypes::Subterranean_Spines, 20, 2, 37, 1, 0, 192, DamageTypes::Normal, ExplosionTypes::Enemy_Splash,
         false, true},
        {WeaponTypes::Subterranean_Tentacle, 40, 0, 32, 1, 0, 224, DamageTypes::Explosive, ExplosionTypes::Normal,
         false, true},
        {WeaponTypes::Psi_Blades, 8, 1, 22, 2, 0, 15, DamageTypes::Normal, ExplosionTypes::Normal, false, true},
        {WeaponTypes::Phase_Disruptor, 20, 2, 30, 1, 0, 128, DamageTypes::Explosive, ExplosionTypes::Normal, true,
         true},
        {WeaponTypes::Pulse_Cannon, 6, 1, 1, 1, 0, 128, DamageTypes::Normal, ExplosionTypes::Normal, true, true},
        {WeaponTypes::STS_Photon_Cannon, 20, 0, 22, 1, 0, 224, DamageTypes::Normal, ExplosionTypes::Normal, false,
         true},
        {WeaponTypes::Scarab, 100, 25, 1, 1, 0, 128, DamageTypes::Normal, ExplosionTypes::Enemy_Splash, false, true},
        {WeaponTypes::Psionic_Storm, 14, 0, 45, 1, 0, 288, DamageTypes::Ignore_Armor, ExplosionTypes::Radial_Splash,
         true, true},
        {WeaponTypes::None, 0, 0, 0, 0, 0, 0, DamageTypes::None, ExplosionTypes::None, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon.getName());
        EXPECT_EQ(c.weapon.damageAmount(), c.damage);
        EXPECT_EQ(c.weapon.damageBonus(), c.bonus);
        EXPECT_EQ(c.weapon.damageCooldown(), c.cooldown);
        EXPECT_EQ(c.weapon.damageFactor(), c.factor);
        EXPECT_EQ(c.weapon.minRange(), c.minRange);
        EXPECT_EQ(c.weapon.maxRange(), c.maxRange);
        EXPECT_EQ(c.weapon.damageType(), c.damageType);
        EXPECT_EQ(c.weapon.explosionType(), c.explosion);
        // Air and ground are checked apart since neither follows from the other:
        // Hellfire_Missile_Pack hits air alone, Fragmentation_Grenade ground alone.
        EXPECT_EQ(c.weapon.targetsAir(), c.air);
        EXPECT_EQ(c.weapon.targetsGround(), c.ground);
    }
}

struct SplashCase {
    WeaponType weapon;
    int inner;
    int median;
    int outer;
};

TEST(TypeDataWeapon, SplashRadii)
{
    // Radii grow outwards but may be equal, as the 20, 20, 20 of Subterranean_Spines shows. A
    // weapon without splash, such as Gauss_Rifle, has 0 for each.
    const SplashCase cases[] = {
        {WeaponTypes::Arclite_Shock_Cannon, 10, 25, 40},
        {WeaponTypes::Scarab, 20, 40, 60},
        {WeaponTypes::Spider_Mines, 50, 75, 100},
        {WeaponTypes::Flame_Thrower, 15, 20, 25},
        {WeaponTypes::Psionic_Shockwave, 3, 15, 30},
        {WeaponTypes::Subterranean_Spines, 20, 20, 20},
        {WeaponTypes::Gauss_Rifle, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon.getName());
        EXPECT_EQ(c.weapon.innerSplashRadius(), c.inner);
        EXPECT_EQ(c.weapon.medianSplashRadius(), c.median);
        EXPECT_EQ(c.weapon.outerSplashRadius(), c.outer);
    }
}

TEST(TypeDataWeapon, UpgradesTechsAndUsers)
{
    EXPECT_EQ(WeaponTypes::Gauss_Rifle.upgradeType(), UpgradeTypes::Terran_Infantry_Weapons);
    EXPECT_EQ(WeaponTypes::Claws.upgradeType(), UpgradeTypes::Zerg_Melee_Attacks);
    EXPECT_EQ(WeaponTypes::Scarab.upgradeType(), UpgradeTypes::Scarab_Damage);
    EXPECT_EQ(WeaponTypes::Phase_Disruptor.whatUses(), UnitTypes::Protoss_Dragoon);
    EXPECT_EQ(WeaponTypes::Psionic_Storm.getTech(), TechTypes::Psionic_Storm);
    // An ordinary weapon has no tech behind it; EveryWeaponIsConsistent relies on this None to
    // tell it from an ability.
    EXPECT_EQ(WeaponTypes::Gauss_Rifle.getTech(), TechTypes::None);
    EXPECT_TRUE(WeaponTypes::Lockdown.targetsMechanical());
    EXPECT_TRUE(WeaponTypes::Consume.targetsOwn());
    EXPECT_TRUE(WeaponTypes::Spider_Mines.targetsNonBuilding());
    EXPECT_TRUE(WeaponTypes::Psionic_Storm.targetsTerrain());
}

// Each unit's own weapon names that unit (or the unit it shares the weapon with) as its user.
TEST(TypeDataWeapon, EveryWeaponIsConsistent)
{
    for (const WeaponType weapon : WeaponTypes::allWeaponTypes()) {
        SCOPED_TRACE(weapon.getName());
        // The second argument is the name that is not allowed. For each weapon other than Unknown
        // that is "Unknown", so an entry with no name of its own fails.
        EXPECT_NE(weapon.getName(), weapon == WeaponTypes::Unknown ? "" : "Unknown");
        EXPECT_LE(weapon.minRange(), weapon.maxRange());
        // Equal radii must pass, both for weapons without splash and for those with one radius
        // throughout, hence LE and not LT.
        EXPECT_LE(weapon.innerSplashRadius(), weapon.medianSplashRadius());
        EXPECT_LE(weapon.medianSplashRadius(), weapon.outerSplashRadius());
        const UnitType user = weapon.whatUses();
        // Weapons that belong to a tech are cast as abilities, so their user need not hold them as
        // its ground or air weapon. Weapons with no user have nothing to compare.
        if (weapon.getTech() == TechTypes::None && user != UnitTypes::None) {
            // One matching slot is enough: Arclite_Cannon is a ground weapon only, while
            // Phase_Disruptor fills both slots of the Dragoon.
            EXPECT_TRUE(user.groundWeapon() == weapon || user.airWeapon() == weapon) << user;
        }
    }
}

} // namespace
