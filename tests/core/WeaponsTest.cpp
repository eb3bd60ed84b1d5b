/*
 * Checks the combat helpers for range, damage, cooldown, armour and health against a small
 * simulated game, mostly with expected numbers worked out by hand. Each test puts units into the
 * fixture's world, writes upgrade levels straight into the InformationManager singleton, and then
 * asks the helpers. Players are passed as indices such as world.self and turned into a Player by
 * world.player(). A direct change to a unit's state is followed by world.world.touch() before the
 * next question, and new tests should keep that pair together. Table-driven tests share one
 * fixture across their rows, so those that give upgrades per row clear the levels first.
 */
#include "core/InformationManager.h"
#include "core/Util.h"
#include "core/HelperWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace BWAPI;

namespace
{
// The test framework builds a new fixture for each test, so units added in one test are not in the
// world of the next. Upgrade levels live outside the fixture, in the singleton.
class WeaponsTest : public testing::Test
{
protected:
    // Sets the level instead of adding to it: a second call for the same upgrade replaces the
    // first. The level is stored as given, with no check that the player's race could own the
    // upgrade.
    void giveUpgrade(int player, UpgradeType upgrade, int level = 1)
    {
        InformationManager::instance().upgradeLevels[world.player(player)][upgrade] = level;
    }

    HelperWorld world;
};

// One weapon with at most one upgrade. UpgradeTypes::None means that nothing is given, so the row
// expects the base range.
struct RangeCase
{
    WeaponType weapon;
    UpgradeType upgrade;
    // In pixels, with the upgrade's bonus included: the Gauss Rifle goes from 128 to 128 + 32 =
    // 160.
    int range;
};

TEST_F(WeaponsTest, WeaponRangeGrowsWithRangeUpgrades)
{
    const RangeCase cases[] = {
        {WeaponTypes::Gauss_Rifle, UpgradeTypes::None, 128},
        {WeaponTypes::Gauss_Rifle, UpgradeTypes::U_238_Shells, 160},
        {WeaponTypes::Phase_Disruptor, UpgradeTypes::Singularity_Charge, 192},
        {WeaponTypes::Needle_Spines, UpgradeTypes::Grooved_Spines, 160},
        {WeaponTypes::Hellfire_Missile_Pack, UpgradeTypes::Charon_Boosters, 256},
        // an upgrade of another weapon changes nothing
        {WeaponTypes::Needle_Spines, UpgradeTypes::Singularity_Charge, 128},
    };
    for (const RangeCase& c : cases)
    {
        // Rows must not inherit upgrades. Without this, the Grooved Spines of the fourth row would
        // still be there in the last one, and Needle Spines would reach 160 instead of the
        // expected 128.
        InformationManager::instance().upgradeLevels.clear();
        if (c.upgrade != UpgradeTypes::None)
            giveUpgrade(world.self, c.upgrade);
        EXPECT_EQ(weaponRange(world.player(world.self), c.weapon), c.range) << c.weapon << " with " << c.upgrade;
    }
}

// The last argument of unitTypeRange asks for the range against flyers when true and against
// ground units when false. The answer is -1, not 0, when the type has nothing to hit that layer
// with, so callers must not take it for a very short range.
TEST_F(WeaponsTest, UnitTypeRangeOfTheSpecialAttackers)
{
    const Player self = world.player(world.self);
    // A bunker shoots with the rifle range of the marines inside plus 56 pixels: 128 + 56 = 184
    // here, and 160 + 56 = 216 once the same player has U-238 Shells below.
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Terran_Bunker, false), 128 + 56);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Protoss_Carrier, true), 256);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Protoss_Reaver, false), 256);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Protoss_Reaver, true), -1);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Zerg_Zergling, true), -1);
    // Both upgrades go to one player to show that they don't mix: the Dragoon gains only from the
    // first and the bunker only from the second.
    giveUpgrade(world.self, UpgradeTypes::Singularity_Charge);
    giveUpgrade(world.self, UpgradeTypes::U_238_Shells);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Protoss_Dragoon, false), 192);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Protoss_Dragoon, true), 192);
    EXPECT_EQ(unitTypeRange(self, UnitTypes::Terran_Bunker, true), 160 + 56);
}

// The siege cannon's reach is a ring, not a disc. A gap of 20 is too close, 100 lies inside, 384
// is the last pixel that counts and 385 is out.
TEST_F(WeaponsTest, SiegeTankCannotHitInsideItsMinimumRange)
{
    const Player enemy = world.player(world.enemy);
    const UnitType tank = UnitTypes::Terran_Siege_Tank_Siege_Mode;
    const UnitType zergling = UnitTypes::Zerg_Zergling;
    const Position at(800, 800);
    // Turns a gap between the units' edges into a centre position to the right of the tank. The
    // two half widths and the 1 bring the units to a gap of zero, and the rest is free space.
    auto beside = [&](int gap) { return Position(at.x + tank.dimensionRight() + zergling.dimensionLeft() + 1 + gap, at.y); };
    // Asserted first because the checks below mean nothing if the gap handed to beside() is not
    // the distance the helpers measure.
    ASSERT_EQ(edgeDistance(tank, at, zergling, beside(20)), 20);
    EXPECT_FALSE(isTypeInWeaponRange(enemy, 0, tank, at, zergling, beside(20)));
    EXPECT_TRUE(isTypeInWeaponRange(enemy, 0, tank, at, zergling, beside(100)));
    EXPECT_TRUE(isTypeInWeaponRange(enemy, 0, tank, at, zergling, beside(384)));
    EXPECT_FALSE(isTypeInWeaponRange(enemy, 0, tank, at, zergling, beside(385)));
    // The second argument is a margin in pixels added to the outer reach: 385 is within 384 + 1.
    EXPECT_TRUE(isTypeInWeaponRange(enemy, 1, tank, at, zergling, beside(385)));
}

TEST_F(WeaponsTest, InWeaponRangeNeedsACompletedAttackerAndRespectsTheMargin)
{
    const UnitType dragoon = UnitTypes::Protoss_Dragoon;
    const UnitType marine = UnitTypes::Terran_Marine;
    const Position at(800, 800);
    // Centre distance at which the edges are zero pixels apart, so that the number added to it
    // below is the edge distance: 128 is the Dragoon's full range without an upgrade, 129 one
    // pixel too far.
    const int offset = dragoon.dimensionRight() + marine.dimensionLeft() + 1;
    const Unit attacker = world.add(world.self, dragoon, at);
    const Unit near = world.add(world.enemy, marine, {at.x + offset + 128, at.y});
    const Unit far = world.add(world.enemy, marine, {at.x + offset + 129, at.y});

    EXPECT_TRUE(isInWeaponRange(attacker, near, 0));
    EXPECT_FALSE(isInWeaponRange(attacker, far, 0));
    EXPECT_TRUE(isInWeaponRange(attacker, far, 1));
    // The positions passed in decide, not where the units stand: the far marine is judged as if it
    // stood in the near one's place.
    EXPECT_TRUE(isInWeaponRangeAt(attacker, far, at, near->getPosition()));

    // The near marine was in range a moment ago, so completion alone makes the two answers below
    // false.
    world.state(attacker).completed = false;
    world.world.touch();
    EXPECT_FALSE(isInWeaponRange(attacker, near, 0));
    EXPECT_FALSE(willBeInWeaponRange(attacker, near));
}

// The bound on centre distances only spares range tests: around the edge of the reach, in a
// straight line and on the diagonal, the answer is the range test's for every margin.
TEST_F(WeaponsTest, AnyInWeaponRangeAnswersAsTheRangeTestAroundTheReach)
{
    struct Attacker
    {
        UnitType type;
        UnitType target;
    };
    // The pairs cover ground and air targets, a weapon with a minimum range, one whose range grows
    // by an upgrade, and a melee attacker. The large targets put much distance between centre and
    // edge, which is where a bound on centre distances could go wrong.
    const Attacker attackers[] = {
        {UnitTypes::Protoss_Photon_Cannon, UnitTypes::Zerg_Ultralisk},
        {UnitTypes::Protoss_Photon_Cannon, UnitTypes::Terran_Battlecruiser},
        {UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitTypes::Zerg_Ultralisk},
        {UnitTypes::Terran_Goliath, UnitTypes::Terran_Battlecruiser},
        {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Zergling},
    };
    const Position at(1024, 1024);
    for (const Attacker& attacker : attackers)
    {
        const Unit unit = world.add(world.enemy, attacker.type, at);
        // Of these pairs, only the Goliath's missiles against the Battlecruiser gain range from
        // this.
        giveUpgrade(world.enemy, UpgradeTypes::Charon_Boosters);
        for (int step = 0; step < 80; ++step)
        {
            // Offsets run from 0 to 634 in uneven steps, so they don't stay on multiples of 8:
            // step 6 gives 48 + 6 = 54 and step 7 gives 56 + 0 = 56.
            const int offset = 8 * step + step % 7;
            for (const Position position : {Position(at.x + offset, at.y), Position(at.x - offset, at.y + offset)})
            {
                // Targets of earlier steps stay in the world. They don't disturb the result,
                // because anyInWeaponRange is handed the list of targets to look at.
                const Unit target = world.add(world.self, attacker.target, position);
                for (const int margin : {-32, 0, 32})
                {
                    const bool inRange = isInWeaponRange(unit, target, margin);
                    // The expected value is the other helper's answer, so this proves that the two
                    // agree, not that either is right. The fixed distances in the tests above
                    // cover that.
                    EXPECT_EQ(anyInWeaponRange(unit, {{target, target->getPosition()}}, margin), inRange)
                        << attacker.type << " at " << position << " margin " << margin;
                }
            }
        }
    }
}

// Whether an attack is possible depends on the target's layer: the Overlord flies, the Drone is on
// the ground. Distance plays no part, as several of the pairs that pass are hundreds of pixels
// apart.
TEST_F(WeaponsTest, CanAttackUnitByTargetLayer)
{
    const Unit reaver = world.add(world.self, UnitTypes::Protoss_Reaver, {300, 300});
    const Unit carrier = world.add(world.self, UnitTypes::Protoss_Carrier, {300, 400});
    const Unit zergling = world.add(world.self, UnitTypes::Zerg_Zergling, {300, 500});
    const Unit marine = world.add(world.self, UnitTypes::Terran_Marine, {300, 600});
    const Unit bunker = world.add(world.self, UnitTypes::Terran_Bunker, {500, 300});
    const Unit overlord = world.add(world.enemy, UnitTypes::Zerg_Overlord, {700, 300});
    const Unit drone = world.add(world.enemy, UnitTypes::Zerg_Drone, {700, 500});

    EXPECT_FALSE(canAttackUnit(reaver, overlord));
    EXPECT_TRUE(canAttackUnit(reaver, drone));
    EXPECT_TRUE(canAttackUnit(carrier, overlord));
    EXPECT_FALSE(canAttackUnit(zergling, overlord));
    EXPECT_TRUE(canAttackUnit(marine, overlord));
    EXPECT_FALSE(canAttackUnit(bunker, drone));
    EXPECT_FALSE(canAttack(bunker));
    // The bunker has no attack of its own until someone is inside. Passengers are stored as unit
    // ids, not as Unit pointers, hence the lookup through the view.
    world.state(bunker).loadedUnits.push_back(world.view->unitIdOf(marine));
    world.world.touch();
    EXPECT_TRUE(canAttackUnit(bunker, drone));
    EXPECT_TRUE(canAttack(bunker));
}

// One attacker type against one target type, with at most one upgrade on each side. A level counts
// only if its upgrade is not None, and the number of marines matters only for the bunker row.
struct DamageCase
{
    const char* name;
    UnitType attacker;
    UpgradeType attackerUpgrade;
    int attackerLevel;
    UnitType target;
    UpgradeType targetUpgrade;
    int targetLevel;
    int marines;
    // Damage per frame while shields take the hits. Plasma Shields levels are subtracted, but
    // armour and the size factor don't apply: the rifle against level 2 gives (6 - 2) / 15.
    double shieldDamage;
    // Damage per frame once hit points take the hits. Armour comes off before the size factor: a
    // grenade on a Dragoon does (20 - 1) * 0.25 = 4.75 every 30 frames. Armour can't bring a hit
    // below half a point: an Ultralisk with 1 + 6 armour still loses 0.5 to a rifle hit of 6.
    double hitPointDamage;
};

// Game facts: Gauss Rifle 6 damage every 15 frames; Fragmentation Grenade 20 concussive every 30;
// Arclite Cannon 30 explosive every 37; Phase Disruptor 20 explosive every 30; Claws 5 every 8;
// Scarab 100; Interceptors 6 a hit. Zealot armour 1 (small), Dragoon 1 (large), Ultralisk 1
// (large), Hydralisk 0 (medium), Zergling 0 (small).
const DamageCase kDamageCases[] = {
    {"rifle on zergling", UnitTypes::Terran_Marine, UpgradeTypes::None, 0, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 6 / 15.0, 6 / 15.0},
    {"rifle on zealot", UnitTypes::Terran_Marine, UpgradeTypes::None, 0, UnitTypes::Protoss_Zealot, UpgradeTypes::None, 0, 0, 6 / 15.0, 5 / 15.0},
    {"upgraded rifle", UnitTypes::Terran_Marine, UpgradeTypes::Terran_Infantry_Weapons, 1, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 7 / 15.0, 7 / 15.0},
    {"plasma shields", UnitTypes::Terran_Marine, UpgradeTypes::None, 0, UnitTypes::Protoss_Zealot, UpgradeTypes::Protoss_Plasma_Shields, 2, 0, 4 / 15.0, 5 / 15.0},
    {"chitinous plating", UnitTypes::Terran_Marine, UpgradeTypes::None, 0, UnitTypes::Zerg_Ultralisk, UpgradeTypes::Chitinous_Plating, 1, 0, 6 / 15.0, 3 / 15.0},
    {"armour floor of half", UnitTypes::Terran_Marine, UpgradeTypes::None, 0, UnitTypes::Zerg_Ultralisk, UpgradeTypes::Zerg_Carapace, 6, 0, 6 / 15.0, 0.5 / 15.0},
    {"concussive on large", UnitTypes::Terran_Vulture, UpgradeTypes::None, 0, UnitTypes::Protoss_Dragoon, UpgradeTypes::None, 0, 0, 20 / 30.0, 19 * 0.25 / 30.0},
    {"concussive on medium", UnitTypes::Terran_Vulture, UpgradeTypes::None, 0, UnitTypes::Zerg_Hydralisk, UpgradeTypes::None, 0, 0, 20 / 30.0, 20 * 0.5 / 30.0},
    {"concussive on small", UnitTypes::Terran_Vulture, UpgradeTypes::None, 0, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 20 / 30.0, 20 / 30.0},
    {"explosive on small", UnitTypes::Terran_Siege_Tank_Tank_Mode, UpgradeTypes::None, 0, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 30 / 37.0, 15 / 37.0},
    {"explosive on medium", UnitTypes::Terran_Siege_Tank_Tank_Mode, UpgradeTypes::None, 0, UnitTypes::Zerg_Hydralisk, UpgradeTypes::None, 0, 0, 30 / 37.0, 22.5 / 37.0},
    {"explosive on large", UnitTypes::Protoss_Dragoon, UpgradeTypes::None, 0, UnitTypes::Zerg_Ultralisk, UpgradeTypes::None, 0, 0, 20 / 30.0, 19 / 30.0},
    {"adrenal glands", UnitTypes::Zerg_Zergling, UpgradeTypes::Adrenal_Glands, 1, UnitTypes::Terran_Marine, UpgradeTypes::None, 0, 0, 5 / 4.0, 5 / 4.0},
    {"reaver on ground", UnitTypes::Protoss_Reaver, UpgradeTypes::None, 0, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 100 / 60.0, 100 / 60.0},
    {"reaver on air", UnitTypes::Protoss_Reaver, UpgradeTypes::None, 0, UnitTypes::Zerg_Overlord, UpgradeTypes::None, 0, 0, 0.0, 0.0},
    {"carrier", UnitTypes::Protoss_Carrier, UpgradeTypes::None, 0, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 24 / 37.0, 24 / 37.0},
    {"carrier capacity", UnitTypes::Protoss_Carrier, UpgradeTypes::Carrier_Capacity, 1, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 0, 48 / 37.0, 48 / 37.0},
    {"bunker of three", UnitTypes::Terran_Bunker, UpgradeTypes::None, 0, UnitTypes::Zerg_Zergling, UpgradeTypes::None, 0, 3, 18 / 15.0, 18 / 15.0},
    {"no weapon", UnitTypes::Protoss_Probe, UpgradeTypes::None, 0, UnitTypes::Zerg_Overlord, UpgradeTypes::None, 0, 0, 0.0, 0.0},
};

TEST_F(WeaponsTest, TypeDamagePerFrameByTheGameRules)
{
    for (const DamageCase& c : kDamageCases)
    {
        // Upgrades would otherwise pile up from row to row. Infantry Weapons from the third row
        // would turn the 4 / 15 of the Plasma Shields row into 5 / 15.
        InformationManager::instance().upgradeLevels.clear();
        // The enemy always attacks and the own player is the target, so attack upgrades and armour
        // upgrades go to different players.
        if (c.attackerUpgrade != UpgradeTypes::None)
            giveUpgrade(world.enemy, c.attackerUpgrade, c.attackerLevel);
        if (c.targetUpgrade != UpgradeTypes::None)
            giveUpgrade(world.self, c.targetUpgrade, c.targetLevel);
        // The two rates are alternatives, not parts of a sum: each says what the attacker does per
        // frame if all its hits land on that layer. A target without shields therefore still gets
        // a shield rate.
        const auto [shields, hitPoints] = typeDamagePerFrame(world.player(world.enemy), c.attacker, c.target,
                                                             world.player(world.self), c.marines);
        EXPECT_NEAR(shields, c.shieldDamage, 1e-9) << c.name;
        EXPECT_NEAR(hitPoints, c.hitPointDamage, 1e-9) << c.name;
    }
}

// For an enemy bunker whose crew has not been observed, four marines are assumed. That makes 4 * 6
// = 24 damage every 15 frames, and the Zergling has no armour to lower it.
TEST_F(WeaponsTest, EnemyBunkerWithoutSamplesCountsFourMarines)
{
    const Unit bunker = world.add(world.enemy, UnitTypes::Terran_Bunker, {1500, 1500});
    const Unit zergling = world.add(world.self, UnitTypes::Zerg_Zergling, {1600, 1500});
    EXPECT_EQ(InformationManager::instance().bunkerMarineCount(bunker), 4);
    const auto [shields, hitPoints] = damagePerFrame(bunker, zergling);
    EXPECT_NEAR(shields, 24 / 15.0, 1e-9);
    EXPECT_NEAR(hitPoints, 24 / 15.0, 1e-9);
}

TEST_F(WeaponsTest, MultipliersAndCooldowns)
{
    // Explosive damage loses strength on small targets and concussive damage on large ones, while
    // normal damage stays whole. These factors scale damage to hit points only.
    EXPECT_EQ(damageMultiplier(DamageTypes::Explosive, UnitSizeTypes::Small), 0.5);
    EXPECT_EQ(damageMultiplier(DamageTypes::Explosive, UnitSizeTypes::Medium), 0.75);
    EXPECT_EQ(damageMultiplier(DamageTypes::Explosive, UnitSizeTypes::Large), 1.0);
    EXPECT_EQ(damageMultiplier(DamageTypes::Concussive, UnitSizeTypes::Small), 1.0);
    EXPECT_EQ(damageMultiplier(DamageTypes::Concussive, UnitSizeTypes::Medium), 0.5);
    EXPECT_EQ(damageMultiplier(DamageTypes::Concussive, UnitSizeTypes::Large), 0.25);
    EXPECT_EQ(damageMultiplier(DamageTypes::Normal, UnitSizeTypes::Large), 1.0);

    const Player enemy = world.player(world.enemy);
    EXPECT_EQ(weaponCooldown(enemy, WeaponTypes::Claws), 8);
    giveUpgrade(world.enemy, UpgradeTypes::Adrenal_Glands);
    EXPECT_EQ(weaponCooldown(enemy, WeaponTypes::Claws), 4);
    // A missing weapon has a cooldown of zero, so code that divides damage by the cooldown must
    // check for it first.
    EXPECT_EQ(weaponCooldown(enemy, WeaponTypes::None), 0);

    EXPECT_EQ(unitArmor(enemy, UnitTypes::Zerg_Ultralisk), 1);
    giveUpgrade(world.enemy, UpgradeTypes::Chitinous_Plating);
    giveUpgrade(world.enemy, UpgradeTypes::Zerg_Carapace, 2);
    // The bonuses add up: 1 base armour, 2 from Chitinous Plating and 2 from two levels of
    // Carapace.
    EXPECT_EQ(unitArmor(enemy, UnitTypes::Zerg_Ultralisk), 5);
}

// One round of attacks against a target described by plain numbers. Unlike DamageCase, no cooldown
// is involved: the results are the points left, not a rate.
struct VolleyCase
{
    const char* name;
    UnitType attacker;
    int marines;
    // By how much each hit is divided when an attack is shared. A rifle hit of 6 with a divisor of
    // 2 takes 35 hit points down to 32.
    int divisor;
    double shields;
    double hitPoints;
    int shieldArmor;
    int armor;
    // The size class as a number: 1 is small and takes full concussive damage, 3 is large and
    // takes a quarter.
    int size;
    bool flying;
    double shieldsAfter;
    double hitPointsAfter;
};

// A hit that breaks the shields carries its rest over to the hit points, where armour and size
// apply to that rest only. A rifle hit of 6 on 2 shields leaves 4, less 1 armour makes 3, so 97 of
// 100 remain. A tank shell of 30 on 10 shields leaves 20, halved on a small target to 10, so 90
// remain. Carriers and bunkers land several separate hits: four of 6 leave 76, three of 6 leave
// 82.
const VolleyCase kVolleyCases[] = {
    {"rifle scratches shields only", UnitTypes::Terran_Marine, 0, 1, 60, 100, 0, 1, 1, false, 54, 100},
    {"rifle breaks through the last shields", UnitTypes::Terran_Marine, 0, 1, 2, 100, 0, 1, 1, false, 0, 97},
    {"armour above the hit leaves half a point", UnitTypes::Terran_Marine, 0, 1, 0, 100, 0, 10, 3, false, 0, 99.5},
    {"shared attack", UnitTypes::Terran_Marine, 0, 2, 0, 35, 0, 0, 1, false, 0, 32},
    {"shield armour", UnitTypes::Terran_Marine, 0, 1, 60, 100, 2, 1, 1, false, 56, 100},
    {"concussive on large", UnitTypes::Terran_Vulture, 0, 1, 0, 100, 0, 1, 3, false, 0, 95.25},
    {"explosive on small", UnitTypes::Terran_Siege_Tank_Tank_Mode, 0, 1, 0, 35, 0, 0, 1, false, 0, 20},
    {"explosive rest after shields at size factor", UnitTypes::Terran_Siege_Tank_Tank_Mode, 0, 1, 10, 100, 0, 0, 1, false, 0, 90},
    {"interceptors four volleys", UnitTypes::Protoss_Carrier, 0, 1, 0, 100, 0, 0, 1, false, 0, 76},
    {"bunker volleys per marine", UnitTypes::Terran_Bunker, 3, 1, 0, 100, 0, 0, 1, false, 0, 82},
    {"empty bunker", UnitTypes::Terran_Bunker, 0, 1, 0, 100, 0, 0, 1, false, 0, 100},
    {"reaver on a flyer", UnitTypes::Protoss_Reaver, 0, 1, 0, 100, 0, 0, 3, true, 0, 100},
};

TEST_F(WeaponsTest, ApplyAttacksPlaysVolleysAgainstShieldsAndArmour)
{
    for (const VolleyCase& c : kVolleyCases)
    {
        // A new target for each row, because applyAttacks takes the damage off the object itself.
        DamageTarget target;
        target.shields = target.startShields = c.shields;
        target.hitPoints = target.startHitPoints = c.hitPoints;
        target.shieldArmor = c.shieldArmor;
        target.armor = c.armor;
        target.sizeType = c.size;
        target.flying = c.flying;
        target.applyAttacks(c.attacker, world.player(world.enemy), c.marines, c.divisor);
        EXPECT_DOUBLE_EQ(target.shields, c.shieldsAfter) << c.name;
        EXPECT_DOUBLE_EQ(target.hitPoints, c.hitPointsAfter) << c.name;
    }
}

TEST_F(WeaponsTest, DamageTargetReadsTheUnit)
{
    // Upgrades come before the target is built, since its armour values are filled in by the
    // constructor. Shield armour is the Plasma Shields level, and armour is the Zealot's own 1
    // plus one level.
    giveUpgrade(world.self, UpgradeTypes::Protoss_Plasma_Shields, 2);
    giveUpgrade(world.self, UpgradeTypes::Protoss_Ground_Armor, 1);
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {500, 500});
    const DamageTarget target(zealot);
    EXPECT_EQ(target.shields, 60);
    EXPECT_EQ(target.hitPoints, 100);
    EXPECT_EQ(target.shieldArmor, 2);
    EXPECT_EQ(target.armor, 2);
    EXPECT_EQ(target.sizeType, 1);
    EXPECT_FALSE(target.flying);
}

// Attackers are added one after another to the same Zealot, so each expectation also covers those
// placed before.
TEST_F(WeaponsTest, FramesToDeathSumsTheAttackersInRange)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    // Infinity, not zero or a large number, stands for a unit that nobody is hurting.
    EXPECT_TRUE(std::isinf(framesToDeath(zealot)));

    const Unit scourge = world.add(world.enemy, UnitTypes::Zerg_Scourge, {1000, 1030});
    // An attacker is marked both as attacking and with the Zealot as its order target. The Scourge
    // can hit flyers only, so it changes nothing although it is close and aimed at the Zealot.
    world.state(scourge).attacking = true;
    world.state(scourge).orderTarget = world.view->unitIdOf(zealot);
    world.world.touch();
    EXPECT_TRUE(std::isinf(framesToDeath(zealot)));

    const Unit marine = world.add(world.enemy, UnitTypes::Terran_Marine, {1080, 1000});
    world.state(marine).attacking = true;
    world.state(marine).orderTarget = world.view->unitIdOf(zealot);
    world.world.touch();
    // 100 hit points at 5/15 a frame and 60 shields at 6/15 a frame.
    EXPECT_NEAR(framesToDeath(zealot), 300.0 + 150.0, 1e-9);
}

TEST_F(WeaponsTest, AttackabilityAndHealth)
{
    // Cloaked units are attackable only as detected enemies; own ones never count.
    const Unit observer = world.add(world.self, UnitTypes::Protoss_Observer, {700, 700});
    EXPECT_FALSE(isAttackable(observer));
    const Unit marineInSight = world.add(world.enemy, UnitTypes::Terran_Marine, {700, 800});
    EXPECT_TRUE(isAttackable(marineInSight));

    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {500, 500});
    EXPECT_TRUE(isHealthy(zealot));
    // One lost hit point is enough for a Zealot to stop being healthy, even with its shields
    // untouched.
    world.state(zealot).hitPoints = 99;
    world.world.touch();
    EXPECT_FALSE(isHealthy(zealot));

    const Unit marine = world.add(world.self, UnitTypes::Terran_Marine, {500, 600});
    // The marine is held to a softer rule: half of its 40 hit points still counts as healthy, and
    // one less does not.
    world.state(marine).hitPoints = 20;
    world.world.touch();
    EXPECT_TRUE(isHealthy(marine));
    world.state(marine).hitPoints = 19;
    world.world.touch();
    EXPECT_FALSE(isHealthy(marine));

    EXPECT_TRUE(isSuicideUnit(UnitTypes::Zerg_Scourge));
    EXPECT_FALSE(isSuicideUnit(UnitTypes::Zerg_Zergling));
    EXPECT_TRUE(isSiegeTank(UnitTypes::Terran_Siege_Tank_Siege_Mode));
    EXPECT_TRUE(isSpellcaster(UnitTypes::Protoss_High_Templar));
    EXPECT_FALSE(isSpellcaster(UnitTypes::Protoss_Nexus));
}
}
