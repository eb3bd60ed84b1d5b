/*
 * Compares the unit and race getters of BWAPI with known game values, then tests the whole unit
 * list for inner agreement. Table-driven tests cover cost, size, motion, combat and race data;
 * each loops over its rows and compares getter by getter. Flags and production links are checked
 * one by one on chosen units. Two tests walk allUnitTypes() and use rules instead of stored
 * numbers, so they also reach units that no table names. No state passes between the tests, and a
 * failed EXPECT lets the remaining checks go on.
 */
#include <gtest/gtest.h>

#include "BWAPI/Race.h"
#include "BWAPI/UnitType.h"

using namespace BWAPI;

namespace {

// Supply is counted doubled, so that a Zergling, half a supply point in the game, can be the
// integer 1. A Marine is then 2, and the 16 of a Supply Depot stands for 8 points. Build times are
// in game frames.
struct CostCase {
    UnitType type;
    int minerals;
    int gas;
    int buildTime;
    int supplyRequired;
    int supplyProvided;
};

TEST(TypeDataUnit, CostsBuildTimesAndSupply)
{
    const CostCase cases[] = {
        {UnitTypes::Terran_Marine, 50, 0, 360, 2, 0},
        {UnitTypes::Terran_SCV, 50, 0, 300, 2, 0},
        {UnitTypes::Terran_Siege_Tank_Tank_Mode, 150, 100, 750, 4, 0},
        {UnitTypes::Terran_Battlecruiser, 400, 300, 2000, 12, 0},
        {UnitTypes::Terran_Command_Center, 400, 0, 1800, 0, 20},
        {UnitTypes::Terran_Supply_Depot, 100, 0, 600, 0, 16},
        {UnitTypes::Terran_Barracks, 150, 0, 1200, 0, 0},
        {UnitTypes::Terran_Bunker, 100, 0, 450, 0, 0},
        {UnitTypes::Zerg_Drone, 50, 0, 300, 2, 0},
        {UnitTypes::Zerg_Zergling, 50, 0, 420, 1, 0},
        {UnitTypes::Zerg_Overlord, 100, 0, 600, 0, 16},
        {UnitTypes::Zerg_Mutalisk, 100, 100, 600, 4, 0},
        {UnitTypes::Zerg_Lurker, 50, 100, 600, 4, 0},
        {UnitTypes::Zerg_Hatchery, 300, 0, 1800, 0, 2},
        {UnitTypes::Zerg_Spawning_Pool, 200, 0, 1200, 0, 0},
        {UnitTypes::Zerg_Sunken_Colony, 50, 0, 300, 0, 0},
        {UnitTypes::Protoss_Probe, 50, 0, 300, 2, 0},
        {UnitTypes::Protoss_Zealot, 100, 0, 600, 4, 0},
        {UnitTypes::Protoss_Dragoon, 125, 50, 750, 4, 0},
        {UnitTypes::Protoss_Carrier, 350, 250, 2100, 12, 0},
        {UnitTypes::Protoss_Nexus, 400, 0, 1800, 0, 18},
        {UnitTypes::Protoss_Pylon, 100, 0, 450, 0, 16},
        {UnitTypes::Protoss_Gateway, 150, 0, 900, 0, 0},
        {UnitTypes::Protoss_Photon_Cannon, 150, 0, 750, 0, 0},
    };
    for (const auto& c : cases) {
        // The trace adds the unit's name to each failure in this pass; without it a mismatch would
        // show two numbers but not the row they came from.
        SCOPED_TRACE(c.type.getName());
        EXPECT_EQ(c.type.mineralPrice(), c.minerals);
        EXPECT_EQ(c.type.gasPrice(), c.gas);
        EXPECT_EQ(c.type.buildTime(), c.buildTime);
        EXPECT_EQ(c.type.supplyRequired(), c.supplyRequired);
        EXPECT_EQ(c.type.supplyProvided(), c.supplyProvided);
    }
}

// The tile size is the footprint on the build grid, while the other four fields are pixel
// distances from the unit's centre to each edge. The two are independent: a Marine takes one tile
// but is far smaller than 32 pixels.
struct BoxCase {
    UnitType type;
    int tileWidth;
    int tileHeight;
    int left;
    int up;
    int right;
    int down;
};

TEST(TypeDataUnit, TileSizesAndPixelDimensions)
{
    // Boxes need not be centred, so each side has its own number. The Missile Turret reaches 32
    // pixels up but 16 down, and a swapped pair of columns would show up in rows like that one.
    const BoxCase cases[] = {
        {UnitTypes::Terran_Marine, 1, 1, 8, 9, 8, 10},
        {UnitTypes::Protoss_Dark_Templar, 1, 1, 12, 6, 11, 19},
        {UnitTypes::Terran_Siege_Tank_Siege_Mode, 1, 1, 16, 16, 15, 15},
        {UnitTypes::Protoss_Dragoon, 1, 1, 15, 15, 16, 16},
        {UnitTypes::Terran_Command_Center, 4, 3, 58, 41, 58, 41},
        {UnitTypes::Terran_Supply_Depot, 3, 2, 38, 22, 38, 26},
        {UnitTypes::Terran_Barracks, 4, 3, 48, 40, 56, 32},
        {UnitTypes::Terran_Factory, 4, 3, 56, 40, 56, 40},
        {UnitTypes::Terran_Bunker, 3, 2, 32, 24, 32, 16},
        {UnitTypes::Terran_Missile_Turret, 2, 2, 16, 32, 16, 16},
        {UnitTypes::Zerg_Hatchery, 4, 3, 49, 32, 49, 32},
        {UnitTypes::Zerg_Creep_Colony, 2, 2, 24, 24, 23, 23},
        {UnitTypes::Protoss_Nexus, 4, 3, 56, 39, 56, 39},
        {UnitTypes::Protoss_Pylon, 2, 2, 16, 12, 16, 20},
        {UnitTypes::Protoss_Gateway, 4, 3, 48, 32, 48, 40},
        {UnitTypes::Protoss_Photon_Cannon, 2, 2, 20, 16, 20, 16},
        {UnitTypes::Protoss_Forge, 3, 2, 36, 24, 36, 20},
        {UnitTypes::Resource_Mineral_Field, 2, 1, 32, 16, 31, 15},
        {UnitTypes::Resource_Vespene_Geyser, 4, 2, 64, 32, 63, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        EXPECT_EQ(c.type.tileWidth(), c.tileWidth);
        EXPECT_EQ(c.type.tileHeight(), c.tileHeight);
        EXPECT_EQ(c.type.dimensionLeft(), c.left);
        EXPECT_EQ(c.type.dimensionUp(), c.up);
        EXPECT_EQ(c.type.dimensionRight(), c.right);
        EXPECT_EQ(c.type.dimensionDown(), c.down);
    }
    // Width counts the centre pixel as well as both sides. For the sieged tank that is 16 + 15 + 1
    // = 32, and for the Marine below 8 + 8 + 1 = 17, both from the table above.
    EXPECT_EQ(UnitTypes::Terran_Siege_Tank_Siege_Mode.width(), 32);
    EXPECT_EQ(UnitTypes::Zerg_Zergling.width(), 16);
    EXPECT_EQ(UnitTypes::Protoss_Zealot.width(), 23);
    EXPECT_EQ(UnitTypes::Terran_Siege_Tank_Siege_Mode.height(), 32);
    EXPECT_EQ(UnitTypes::Terran_Marine.width(), 17);
}

// Rows for SpeedsAndMobility further down. topSpeed is in pixels per frame, and canMove and
// isFlyer are separate because a type can count as a flyer and still be unable to move.
struct MotionCase {
    UnitType type;
    double topSpeed;
    int acceleration;
    bool canMove;
    bool isFlyer;
};

TEST(TypeDataUnit, FlyerBoxes)
{
    // Kept local since these rows need just the overall size; flying is expected of each row, so
    // it has no column.
    struct FlyerCase {
        UnitType type;
        int width;
        int height;
    };
    const FlyerCase cases[] = {
        {UnitTypes::Protoss_Carrier, 64, 64},
        {UnitTypes::Zerg_Mutalisk, 44, 44},
        {UnitTypes::Terran_Wraith, 38, 30},
        {UnitTypes::Protoss_Corsair, 36, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        EXPECT_EQ(c.type.width(), c.width);
        EXPECT_EQ(c.type.height(), c.height);
        EXPECT_TRUE(c.type.isFlyer());
    }
}

// A flyer decelerates at its acceleration, so it needs about v^2 / 2a (in 1/256 px) to stop.
TEST(TypeDataUnit, FlyersHaltDistanceMatchesSpeedAndAcceleration)
{
    for (const UnitType type : UnitTypes::allUnitTypes()) {
        // Leaves out types the formula cannot describe. Zerg_Cocoon, for one, is a flyer that
        // cannot move and has acceleration 0, which would make the divisor below zero. An
        // acceleration of 1 is skipped too.
        if (!type.isFlyer() || !type.canMove() || type.acceleration() <= 1) {
            continue;
        }
        SCOPED_TRACE(type.getName());
        // Speed is scaled from pixels to 1/256 pixel per frame, the unit acceleration and halt
        // distance are compared in.
        const double speed = type.topSpeed() * 256.0;
        // For the Observer, 3.33 * 256 = 852.48, squared about 726722, divided by 2 * 33 gives
        // about 11011, or some 43 pixels.
        const double expected = speed * speed / (2.0 * type.acceleration());
        // The tolerance is relative, 5 percent of the expected distance, so that slow and fast
        // flyers are judged alike; for the Observer it is about 550.
        EXPECT_NEAR(type.haltDistance(), expected, expected * 0.05);
    }
}

TEST(TypeDataUnit, SpeedsAndMobility)
{
    // The immobile rows at the end matter most: they show that speed and acceleration are both 0
    // when canMove is false. Zerg_Cocoon is the one row that flies without moving, so neither flag
    // can be derived from the other.
    const MotionCase cases[] = {
        {UnitTypes::Terran_Marine, 4.0, 1, true, false},
        {UnitTypes::Terran_Vulture, 6.4, 100, true, false},
        {UnitTypes::Terran_SCV, 4.92, 67, true, false},
        {UnitTypes::Zerg_Zergling, 5.49, 1, true, false},
        {UnitTypes::Zerg_Drone, 4.92, 67, true, false},
        {UnitTypes::Zerg_Mutalisk, 6.67, 67, true, true},
        {UnitTypes::Zerg_Overlord, 0.83, 27, true, true},
        {UnitTypes::Protoss_Probe, 4.92, 67, true, false},
        {UnitTypes::Protoss_Dragoon, 5.0, 1, true, false},
        {UnitTypes::Protoss_Dark_Templar, 4.92, 1, true, false},
        {UnitTypes::Protoss_Observer, 3.33, 33, true, true},
        {UnitTypes::Terran_Siege_Tank_Siege_Mode, 0.0, 0, false, false},
        {UnitTypes::Zerg_Egg, 0.0, 0, false, false},
        {UnitTypes::Zerg_Cocoon, 0.0, 0, false, true},
        {UnitTypes::Protoss_Pylon, 0.0, 0, false, false},
        {UnitTypes::Zerg_Hatchery, 0.0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        // EXPECT_DOUBLE_EQ accepts a difference of at most 4 units in the last place. A speed such
        // as 6.67 kept as a float and then widened to double would therefore fail here.
        EXPECT_DOUBLE_EQ(c.type.topSpeed(), c.topSpeed);
        EXPECT_EQ(c.type.acceleration(), c.acceleration);
        EXPECT_EQ(c.type.canMove(), c.canMove);
        EXPECT_EQ(c.type.isFlyer(), c.isFlyer);
    }
}

// Ground and air weapons are stored apart: a Marine has the same weapon in both fields, a Goliath
// has two different ones, and None marks a target class the unit cannot hit with a weapon of its
// own.
struct CombatCase {
    UnitType type;
    int hitPoints;
    int shields;
    int armor;
    int sightRange;
    WeaponType groundWeapon;
    WeaponType airWeapon;
};

TEST(TypeDataUnit, DurabilitySightAndWeapons)
{
    const CombatCase cases[] = {
        {UnitTypes::Terran_Marine, 40, 0, 0, 224, WeaponTypes::Gauss_Rifle, WeaponTypes::Gauss_Rifle},
        {UnitTypes::Terran_Siege_Tank_Tank_Mode, 150, 0, 1, 320, WeaponTypes::Arclite_Cannon, WeaponTypes::None},
        {UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, 0, 1, 320, WeaponTypes::Arclite_Shock_Cannon,
         WeaponTypes::None},
        {UnitTypes::Terran_Goliath, 125, 0, 1, 256, WeaponTypes::Twin_Autocannons, WeaponTypes::Hellfire_Missile_Pack},
        {UnitTypes::Terran_Bunker, 350, 0, 1, 320, WeaponTypes::None, WeaponTypes::None},
        {UnitTypes::Zerg_Zergling, 35, 0, 0, 160, WeaponTypes::Claws, WeaponTypes::None},
        {UnitTypes::Zerg_Hydralisk, 80, 0, 0, 192, WeaponTypes::Needle_Spines, WeaponTypes::Needle_Spines},
        {UnitTypes::Zerg_Lurker, 125, 0, 1, 256, WeaponTypes::Subterranean_Spines, WeaponTypes::None},
        {UnitTypes::Zerg_Overlord, 200, 0, 0, 288, WeaponTypes::None, WeaponTypes::None},
        {UnitTypes::Protoss_Zealot, 100, 60, 1, 224, WeaponTypes::Psi_Blades, WeaponTypes::None},
        {UnitTypes::Protoss_Dragoon, 100, 80, 1, 256, WeaponTypes::Phase_Disruptor, WeaponTypes::Phase_Disruptor},
        {UnitTypes::Protoss_Reaver, 100, 80, 0, 320, WeaponTypes::None, WeaponTypes::None},
        {UnitTypes::Protoss_Carrier, 300, 150, 4, 352, WeaponTypes::None, WeaponTypes::None},
        {UnitTypes::Protoss_Interceptor, 40, 40, 0, 192, WeaponTypes::Pulse_Cannon, WeaponTypes::Pulse_Cannon},
        {UnitTypes::Protoss_Observer, 40, 20, 0, 288, WeaponTypes::None, WeaponTypes::None},
        {UnitTypes::Protoss_Photon_Cannon, 100, 100, 0, 352, WeaponTypes::STS_Photon_Cannon,
         WeaponTypes::STA_Photon_Cannon},
        {UnitTypes::Zerg_Sunken_Colony, 300, 0, 2, 320, WeaponTypes::Subterranean_Tentacle, WeaponTypes::None},
        {UnitTypes::Zerg_Spore_Colony, 400, 0, 0, 320, WeaponTypes::None, WeaponTypes::Seeker_Spores},
        {UnitTypes::Terran_Missile_Turret, 200, 0, 0, 352, WeaponTypes::None, WeaponTypes::Longbolt_Missile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        EXPECT_EQ(c.type.maxHitPoints(), c.hitPoints);
        EXPECT_EQ(c.type.maxShields(), c.shields);
        EXPECT_EQ(c.type.armor(), c.armor);
        EXPECT_EQ(c.type.sightRange(), c.sightRange);
        EXPECT_EQ(c.type.groundWeapon(), c.groundWeapon);
        EXPECT_EQ(c.type.airWeapon(), c.airWeapon);
    }
    EXPECT_EQ(UnitTypes::Protoss_Zealot.maxGroundHits(), 2);
    // The Reaver and the Carrier have None for both weapons in the table above, yet they must
    // count as able to attack. canAttack() therefore cannot be reduced to a test for a weapon; the
    // Observer shows the opposite case.
    EXPECT_TRUE(UnitTypes::Protoss_Reaver.canAttack());
    EXPECT_TRUE(UnitTypes::Protoss_Carrier.canAttack());
    EXPECT_FALSE(UnitTypes::Protoss_Observer.canAttack());
}

TEST(TypeDataUnit, FlagWordBitsTheBotReads)
{
    EXPECT_TRUE(UnitTypes::Zerg_Zergling.isTwoUnitsInOneEgg());
    EXPECT_TRUE(UnitTypes::Zerg_Scourge.isTwoUnitsInOneEgg());
    // The negative checks in this test guard against a getter that answers true for each type,
    // which the positive ones alone would let through.
    EXPECT_FALSE(UnitTypes::Zerg_Hydralisk.isTwoUnitsInOneEgg());
    for (const UnitType depot : {UnitTypes::Terran_Command_Center, UnitTypes::Protoss_Nexus, UnitTypes::Zerg_Hatchery,
                                 UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hive}) {
        // Without a trace in this loop, the streamed type is what names the failing unit.
        EXPECT_TRUE(depot.isResourceDepot()) << depot;
        EXPECT_TRUE(depot.isBuilding()) << depot;
    }
    for (const UnitType worker : {UnitTypes::Terran_SCV, UnitTypes::Protoss_Probe, UnitTypes::Zerg_Drone}) {
        EXPECT_TRUE(worker.isWorker()) << worker;
    }
    EXPECT_TRUE(UnitTypes::Terran_Comsat_Station.isAddon());
    // The flag tells that the type is able to lift off, not that it is in the air: as a building,
    // Barracks must still report canMove() as false in EveryUnitTypeIsConsistent.
    EXPECT_TRUE(UnitTypes::Terran_Barracks.isFlyingBuilding());
    EXPECT_TRUE(UnitTypes::Protoss_Gateway.requiresPsi());
    EXPECT_FALSE(UnitTypes::Protoss_Nexus.requiresPsi());
    EXPECT_TRUE(UnitTypes::Zerg_Spawning_Pool.requiresCreep());
    EXPECT_FALSE(UnitTypes::Zerg_Hatchery.requiresCreep());
    EXPECT_TRUE(UnitTypes::Protoss_Dark_Templar.hasPermanentCloak());
    EXPECT_TRUE(UnitTypes::Protoss_Observer.hasPermanentCloak());
    EXPECT_TRUE(UnitTypes::Protoss_Observer.isDetector());
    EXPECT_TRUE(UnitTypes::Terran_Science_Vessel.isSpellcaster());
    EXPECT_TRUE(UnitTypes::Resource_Mineral_Field_Type_3.isMineralField());
    EXPECT_TRUE(UnitTypes::Resource_Vespene_Geyser.isResourceContainer());
    EXPECT_TRUE(UnitTypes::Zerg_Extractor.isRefinery());
    EXPECT_TRUE(UnitTypes::Critter_Kakaru.isCritter());
    EXPECT_TRUE(UnitTypes::Critter_Kakaru.isNeutral());
    EXPECT_TRUE(UnitTypes::Zerg_Lair.producesLarva());
    EXPECT_TRUE(UnitTypes::Zerg_Sunken_Colony.producesCreep());
    EXPECT_TRUE(UnitTypes::Terran_Factory.canBuildAddon());
}

TEST(TypeDataUnit, ProductionAndRequirements)
{
    // whatBuilds() gives the source type and how many of it are used up or needed. An Archon takes
    // two High Templar, hence the 2; the checks below look at the type alone.
    EXPECT_EQ(UnitTypes::Protoss_Archon.whatBuilds(), std::make_pair(UnitTypes::Protoss_High_Templar, 2));
    EXPECT_EQ(UnitTypes::Zerg_Lair.whatBuilds().first, UnitTypes::Zerg_Hatchery);
    EXPECT_EQ(UnitTypes::Zerg_Sunken_Colony.whatBuilds().first, UnitTypes::Zerg_Creep_Colony);
    EXPECT_EQ(UnitTypes::Terran_Machine_Shop.whatBuilds().first, UnitTypes::Terran_Factory);
    // An Infested Command Center comes from infesting an existing building, not from production,
    // so there is no builder.
    EXPECT_EQ(UnitTypes::Zerg_Infested_Command_Center.whatBuilds().first, UnitTypes::None);
    EXPECT_EQ(UnitTypes::Zerg_Lurker.requiredTech(), TechTypes::Lurker_Aspect);
    EXPECT_EQ(UnitTypes::Terran_Ghost.cloakingTech(), TechTypes::Personnel_Cloaking);

    // requiredUnits() holds the builder along with the tech prerequisites: the Gateway makes the
    // Dragoon and the Cybernetics Core unlocks it. Whole maps are compared, so an extra entry
    // fails as surely as a missing one.
    const std::map<UnitType, int> dragoon{{UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}};
    EXPECT_EQ(UnitTypes::Protoss_Dragoon.requiredUnits(), dragoon);
    // The Larva is the builder here and is listed like any other requirement.
    const std::map<UnitType, int> zergling{{UnitTypes::Zerg_Larva, 1}, {UnitTypes::Zerg_Spawning_Pool, 1}};
    EXPECT_EQ(UnitTypes::Zerg_Zergling.requiredUnits(), zergling);

    // These lookups run from the unit to what it offers. Each result is a set of types, so count()
    // can be only 0 or 1.
    EXPECT_EQ(UnitTypes::Protoss_Gateway.buildsWhat().count(UnitTypes::Protoss_Zealot), 1u);
    EXPECT_EQ(UnitTypes::Terran_Academy.researchesWhat().count(TechTypes::Stim_Packs), 1u);
    EXPECT_EQ(UnitTypes::Terran_Academy.upgradesWhat().count(UpgradeTypes::U_238_Shells), 1u);
    EXPECT_EQ(UnitTypes::Terran_Marine.abilities().count(TechTypes::Stim_Packs), 1u);
    EXPECT_EQ(UnitTypes::Protoss_Dragoon.upgrades().count(UpgradeTypes::Singularity_Charge), 1u);
    EXPECT_EQ(UnitTypes::Protoss_Dragoon.armorUpgrade(), UpgradeTypes::Protoss_Ground_Armor);

    // Succession must carry across more than one step, as a Hive grows from a Lair and a Lair from
    // a Hatchery. It also runs one way, which the last check of this group confirms.
    EXPECT_TRUE(UnitTypes::Zerg_Hive.isSuccessorOf(UnitTypes::Zerg_Hatchery));
    EXPECT_TRUE(UnitTypes::Terran_Siege_Tank_Siege_Mode.isSuccessorOf(UnitTypes::Terran_Siege_Tank_Tank_Mode));
    EXPECT_FALSE(UnitTypes::Zerg_Hatchery.isSuccessorOf(UnitTypes::Zerg_Hive));
}

TEST(TypeDataUnit, RacesNameTheirBasicTypes)
{
    struct RaceCase {
        Race race;
        UnitType worker;
        UnitType depot;
        UnitType refinery;
        UnitType transport;
        UnitType supply;
    };
    // The Overlord fills two columns because it both carries units and provides supply. The last
    // two rows cover races without units: Races::None, and the id 42, which names no race and must
    // still give None from each getter instead of failing.
    const RaceCase cases[] = {
        {Races::Zerg, UnitTypes::Zerg_Drone, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Extractor,
         UnitTypes::Zerg_Overlord, UnitTypes::Zerg_Overlord},
        {Races::Terran, UnitTypes::Terran_SCV, UnitTypes::Terran_Command_Center, UnitTypes::Terran_Refinery,
         UnitTypes::Terran_Dropship, UnitTypes::Terran_Supply_Depot},
        {Races::Protoss, UnitTypes::Protoss_Probe, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Assimilator,
         UnitTypes::Protoss_Shuttle, UnitTypes::Protoss_Pylon},
        {Races::None, UnitTypes::None, UnitTypes::None, UnitTypes::None, UnitTypes::None, UnitTypes::None},
        {Race(42), UnitTypes::None, UnitTypes::None, UnitTypes::None, UnitTypes::None, UnitTypes::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race.getName());
        EXPECT_EQ(c.race.getWorker(), c.worker);
        EXPECT_EQ(c.race.getResourceDepot(), c.depot);
        // getCenter() is another name for the resource depot, so it shares that column.
        EXPECT_EQ(c.race.getCenter(), c.depot);
        EXPECT_EQ(c.race.getRefinery(), c.refinery);
        EXPECT_EQ(c.race.getTransport(), c.transport);
        EXPECT_EQ(c.race.getSupplyProvider(), c.supply);
    }
    EXPECT_EQ(UnitTypes::Zerg_Drone.getRace(), Races::Zerg);
    EXPECT_EQ(UnitTypes::Resource_Mineral_Field.getRace(), Races::None);
}

// Every row read through the interface is self-consistent; catches a row shifted in the table.
TEST(TypeDataUnit, EveryUnitTypeIsConsistent)
{
    for (const UnitType type : UnitTypes::allUnitTypes()) {
        SCOPED_TRACE(type.getName());
        EXPECT_FALSE(type.getName().empty());
        // A type whose name lookup fell through to "Unknown" fails here; just the Unknown entry
        // itself may carry that name.
        EXPECT_TRUE(type == UnitTypes::Unknown || type.getName() != "Unknown");
        // Both edges and the centre pixel count, so a Command Center is 58 + 58 + 1 = 117 pixels
        // wide.
        EXPECT_EQ(type.width(), type.dimensionLeft() + type.dimensionRight() + 1);
        EXPECT_EQ(type.height(), type.dimensionUp() + type.dimensionDown() + 1);
        // Add-on boxes reach past their footprint towards the parent building.
        if (type.isBuilding() && !type.isAddon()) {
            // A build tile is 32 pixels on each side. The Command Center, 4 by 3 tiles, has 128 by
            // 96 pixels to hold its box of 117 by 83.
            EXPECT_GE(type.tileWidth() * 32, type.width());
            EXPECT_GE(type.tileHeight() * 32, type.height());
        }
        if (type.isBuilding()) {
            EXPECT_FALSE(type.canMove());
        }
        const auto [builder, count] = type.whatBuilds();
        // Types that nothing produces, such as the Infested Command Center, report None and have
        // no links to follow.
        if (builder != UnitTypes::None) {
            EXPECT_TRUE(builder.isValid());
            EXPECT_GE(count, 1);
            // The link has to hold both ways: if a Gateway is what builds a Zealot, the Zealot
            // must be in the Gateway's list.
            EXPECT_EQ(builder.buildsWhat().count(type), 1u);
            // The count must match in both places, so the Archon's 2 High Templar appear in its
            // requirements too. at() throws if the builder is missing from the map, which ends
            // this test at that type rather than moving on to the next.
            EXPECT_EQ(type.requiredUnits().at(builder), count);
            EXPECT_EQ(builder.getRace(), type.getRace());
        }
        for (const auto& [required, number] : type.requiredUnits()) {
            EXPECT_TRUE(required.isValid());
            EXPECT_GE(number, 1);
        }
        // The guard is needed because WeaponTypes::None targets neither ground nor air and would
        // fail the check.
        if (type.groundWeapon() != WeaponTypes::None) {
            EXPECT_TRUE(type.groundWeapon().targetsGround());
        }
        if (type.airWeapon() != WeaponTypes::None) {
            EXPECT_TRUE(type.airWeapon().targetsAir());
        }
        // Shields belong to Protoss units. Types of other races, neutral ones included, are left
        // unchecked.
        if (type.getRace() == Races::Zerg || type.getRace() == Races::Terran) {
            EXPECT_EQ(type.maxShields(), 0);
        }
    }
}

} // namespace
