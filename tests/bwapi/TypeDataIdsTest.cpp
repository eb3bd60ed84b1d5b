/*
 * Checks that the BWAPI type classes keep the game's own numbers and names, on which any code that
 * stores an id or exchanges one with the game depends. Some checks run at compile time, since the
 * constants must also work in case labels and static assertions. The tests then compare ids with a
 * table, names with literal strings, and default or out-of-range values with None and Unknown. The
 * last ones cover streaming, hashing, the collections of all values, text codes and palette
 * colours. They need no running game and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "BWAPI/BulletType.h"
#include "BWAPI/Color.h"
#include "BWAPI/DamageType.h"
#include "BWAPI/ExplosionType.h"
#include "BWAPI/GameType.h"
#include "BWAPI/Order.h"
#include "BWAPI/PlayerType.h"
#include "BWAPI/Race.h"
#include "BWAPI/TechType.h"
#include "BWAPI/UnitCommandType.h"
#include "BWAPI/UnitSizeType.h"
#include "BWAPI/UnitType.h"
#include "BWAPI/UpgradeType.h"
#include "BWAPI/WeaponType.h"

using namespace BWAPI;

namespace {

// Constants are usable where the compiler needs a value.
static_assert(UnitTypes::Protoss_Pylon == 156);
// These hold only while getID(), isValid() and the comparisons stay constexpr; a broken one stops
// the build instead of failing a test.
static_assert(UnitTypes::Terran_Marine.getID() == 0);
static_assert(Orders::HoldPosition == Orders::Enum::HoldPosition);
// None is a real entry with its own id, so it counts as valid. A validity check therefore does not
// rule out None; compare with None for that.
static_assert(WeaponTypes::None.isValid() && !UnitType(-1).isValid());

// One row of the id table. Plain int fields let units, weapons, orders and the other types share
// one array, as each converts implicitly to its id.
struct IdCase {
    std::string name; // the value's getName()
    int id;
    int expected;
};

// Ids are unique only within one type: 0 is the Marine among units, the Gauss Rifle among weapons
// and Zerg among races. A bare number means nothing without its type.
TEST(TypeDataIds, GameNumberingAndNames)
{
    // Each row names its constant twice, once for the message and once for the id, and both must
    // be the same constant or a failure reports the wrong name. None and Unknown sit at the end of
    // the numbering, not at 0 or -1. They are neighbours for weapons (130, 131) and races (7, 8),
    // but for units the group values AllUnits to Factories, 229 to 232, lie between None at 228
    // and Unknown at 233.
    const IdCase cases[] = {
        {UnitTypes::Terran_Marine.getName(), UnitTypes::Terran_Marine, 0},
        {UnitTypes::Terran_Goliath.getName(), UnitTypes::Terran_Goliath, 3},
        {UnitTypes::Terran_Siege_Tank_Siege_Mode.getName(), UnitTypes::Terran_Siege_Tank_Siege_Mode, 30},
        {UnitTypes::Terran_Medic.getName(), UnitTypes::Terran_Medic, 34},
        {UnitTypes::Zerg_Larva.getName(), UnitTypes::Zerg_Larva, 35},
        {UnitTypes::Zerg_Egg.getName(), UnitTypes::Zerg_Egg, 36},
        {UnitTypes::Zerg_Ultralisk.getName(), UnitTypes::Zerg_Ultralisk, 39},
        {UnitTypes::Zerg_Drone.getName(), UnitTypes::Zerg_Drone, 41},
        {UnitTypes::Zerg_Scourge.getName(), UnitTypes::Zerg_Scourge, 47},
        {UnitTypes::Zerg_Cocoon.getName(), UnitTypes::Zerg_Cocoon, 59},
        {UnitTypes::Protoss_Dark_Templar.getName(), UnitTypes::Protoss_Dark_Templar, 61},
        {UnitTypes::Protoss_Dark_Archon.getName(), UnitTypes::Protoss_Dark_Archon, 63},
        {UnitTypes::Protoss_Probe.getName(), UnitTypes::Protoss_Probe, 64},
        {UnitTypes::Protoss_Archon.getName(), UnitTypes::Protoss_Archon, 68},
        {UnitTypes::Protoss_Carrier.getName(), UnitTypes::Protoss_Carrier, 72},
        {UnitTypes::Protoss_Reaver.getName(), UnitTypes::Protoss_Reaver, 83},
        {UnitTypes::Protoss_Observer.getName(), UnitTypes::Protoss_Observer, 84},
        {UnitTypes::Zerg_Lurker_Egg.getName(), UnitTypes::Zerg_Lurker_Egg, 97},
        {UnitTypes::Zerg_Lurker.getName(), UnitTypes::Zerg_Lurker, 103},
        {UnitTypes::Terran_Command_Center.getName(), UnitTypes::Terran_Command_Center, 106},
        {UnitTypes::Terran_Refinery.getName(), UnitTypes::Terran_Refinery, 110},
        {UnitTypes::Terran_Barracks.getName(), UnitTypes::Terran_Barracks, 111},
        {UnitTypes::Terran_Missile_Turret.getName(), UnitTypes::Terran_Missile_Turret, 124},
        {UnitTypes::Terran_Bunker.getName(), UnitTypes::Terran_Bunker, 125},
        {UnitTypes::Zerg_Hatchery.getName(), UnitTypes::Zerg_Hatchery, 131},
        {UnitTypes::Zerg_Lair.getName(), UnitTypes::Zerg_Lair, 132},
        {UnitTypes::Zerg_Hive.getName(), UnitTypes::Zerg_Hive, 133},
        {UnitTypes::Zerg_Creep_Colony.getName(), UnitTypes::Zerg_Creep_Colony, 143},
        {UnitTypes::Zerg_Spore_Colony.getName(), UnitTypes::Zerg_Spore_Colony, 144},
        {UnitTypes::Zerg_Sunken_Colony.getName(), UnitTypes::Zerg_Sunken_Colony, 146},
        {UnitTypes::Zerg_Extractor.getName(), UnitTypes::Zerg_Extractor, 149},
        {UnitTypes::Protoss_Nexus.getName(), UnitTypes::Protoss_Nexus, 154},
        {UnitTypes::Protoss_Pylon.getName(), UnitTypes::Protoss_Pylon, 156},
        {UnitTypes::Protoss_Assimilator.getName(), UnitTypes::Protoss_Assimilator, 157},
        {UnitTypes::Protoss_Gateway.getName(), UnitTypes::Protoss_Gateway, 160},
        {UnitTypes::Protoss_Photon_Cannon.getName(), UnitTypes::Protoss_Photon_Cannon, 162},
        {UnitTypes::Protoss_Stargate.getName(), UnitTypes::Protoss_Stargate, 167},
        {UnitTypes::Resource_Mineral_Field.getName(), UnitTypes::Resource_Mineral_Field, 176},
        {UnitTypes::Resource_Mineral_Field_Type_2.getName(), UnitTypes::Resource_Mineral_Field_Type_2, 177},
        {UnitTypes::Resource_Mineral_Field_Type_3.getName(), UnitTypes::Resource_Mineral_Field_Type_3, 178},
        {UnitTypes::Resource_Vespene_Geyser.getName(), UnitTypes::Resource_Vespene_Geyser, 188},
        {UnitTypes::Special_Pit_Door.getName(), UnitTypes::Special_Pit_Door, 207},
        {UnitTypes::Special_Right_Pit_Door.getName(), UnitTypes::Special_Right_Pit_Door, 208},
        {UnitTypes::None.getName(), UnitTypes::None, 228},
        {UnitTypes::AllUnits.getName(), UnitTypes::AllUnits, 229},
        {UnitTypes::Men.getName(), UnitTypes::Men, 230},
        {UnitTypes::Buildings.getName(), UnitTypes::Buildings, 231},
        {UnitTypes::Factories.getName(), UnitTypes::Factories, 232},
        {UnitTypes::Unknown.getName(), UnitTypes::Unknown, 233},
        {WeaponTypes::Gauss_Rifle.getName(), WeaponTypes::Gauss_Rifle, 0},
        {WeaponTypes::Pulse_Cannon.getName(), WeaponTypes::Pulse_Cannon, 79},
        {WeaponTypes::Scarab.getName(), WeaponTypes::Scarab, 82},
        {WeaponTypes::None.getName(), WeaponTypes::None, 130},
        {WeaponTypes::Unknown.getName(), WeaponTypes::Unknown, 131},
        {UpgradeTypes::Terran_Infantry_Armor.getName(), UpgradeTypes::Terran_Infantry_Armor, 0},
        {UpgradeTypes::Carrier_Capacity.getName(), UpgradeTypes::Carrier_Capacity, 43},
        {UpgradeTypes::None.getName(), UpgradeTypes::None, 61},
        {TechTypes::Stim_Packs.getName(), TechTypes::Stim_Packs, 0},
        {TechTypes::Lurker_Aspect.getName(), TechTypes::Lurker_Aspect, 32},
        {TechTypes::None.getName(), TechTypes::None, 44},
        {TechTypes::Nuclear_Strike.getName(), TechTypes::Nuclear_Strike, 46},
        {Races::Zerg.getName(), Races::Zerg, 0},
        {Races::Terran.getName(), Races::Terran, 1},
        {Races::Protoss.getName(), Races::Protoss, 2},
        {Races::None.getName(), Races::None, 7},
        {Races::Unknown.getName(), Races::Unknown, 8},
        {Orders::Die.getName(), Orders::Die, 0},
        {Orders::Stop.getName(), Orders::Stop, 1},
        {Orders::Guard.getName(), Orders::Guard, 2},
        {Orders::Move.getName(), Orders::Move, 6},
        {Orders::AttackUnit.getName(), Orders::AttackUnit, 10},
        {Orders::Repair.getName(), Orders::Repair, 34},
        {Orders::BuildingLand.getName(), Orders::BuildingLand, 71},
        {Orders::HarvestGas.getName(), Orders::HarvestGas, 83},
        {Orders::MoveToMinerals.getName(), Orders::MoveToMinerals, 85},
        {Orders::ReturnMinerals.getName(), Orders::ReturnMinerals, 90},
        {Orders::HoldPosition.getName(), Orders::HoldPosition, 107},
        {Orders::None.getName(), Orders::None, 189},
        {UnitCommandTypes::Attack_Move.getName(), UnitCommandTypes::Attack_Move, 0},
        {UnitCommandTypes::Attack_Unit.getName(), UnitCommandTypes::Attack_Unit, 1},
        {UnitCommandTypes::Build.getName(), UnitCommandTypes::Build, 2},
        {UnitCommandTypes::Build_Addon.getName(), UnitCommandTypes::Build_Addon, 3},
        {UnitCommandTypes::Morph.getName(), UnitCommandTypes::Morph, 5},
        {UnitCommandTypes::Research.getName(), UnitCommandTypes::Research, 6},
        {UnitCommandTypes::Upgrade.getName(), UnitCommandTypes::Upgrade, 7},
        {UnitCommandTypes::Move.getName(), UnitCommandTypes::Move, 10},
        {UnitCommandTypes::Repair.getName(), UnitCommandTypes::Repair, 17},
        {UnitCommandTypes::Right_Click_Unit.getName(), UnitCommandTypes::Right_Click_Unit, 31},
        {UnitCommandTypes::Cancel_Construction.getName(), UnitCommandTypes::Cancel_Construction, 33},
        {BulletTypes::EMP_Missile.getName(), BulletTypes::EMP_Missile, 151},
        {BulletTypes::Psionic_Storm.getName(), BulletTypes::Psionic_Storm, 157},
        {PlayerTypes::Computer.getName(), PlayerTypes::Computer, 1},
        {GameTypes::Free_For_All.getName(), GameTypes::Free_For_All, 3},
        {GameTypes::Team_Free_For_All.getName(), GameTypes::Team_Free_For_All, 12},
        {DamageTypes::Explosive.getName(), DamageTypes::Explosive, 1},
        {DamageTypes::Concussive.getName(), DamageTypes::Concussive, 2},
        {DamageTypes::Ignore_Armor.getName(), DamageTypes::Ignore_Armor, 4},
        {ExplosionTypes::Radial_Splash.getName(), ExplosionTypes::Radial_Splash, 2},
        {ExplosionTypes::Enemy_Splash.getName(), ExplosionTypes::Enemy_Splash, 3},
        {UnitSizeTypes::Small.getName(), UnitSizeTypes::Small, 1},
        {UnitSizeTypes::Large.getName(), UnitSizeTypes::Large, 3},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong id. The name
    // is only printed here, not checked.
    for (const auto& c : cases) {
        EXPECT_EQ(c.id, c.expected) << c.name;
    }
}

// Names carry the race prefix and underscores of the constant, but not its namespace.
TEST(TypeDataIds, NamesAreTheGameNames)
{
    EXPECT_EQ(UnitTypes::Protoss_Pylon.getName(), "Protoss_Pylon");
    EXPECT_EQ(UnitTypes::Terran_Marine.getName(), "Terran_Marine");
    EXPECT_EQ(UnitTypes::None.getName(), "None");
    EXPECT_EQ(UnitTypes::Unknown.getName(), "Unknown");
    EXPECT_EQ(Orders::HoldPosition.getName(), "HoldPosition");
    EXPECT_EQ(WeaponTypes::Gauss_Rifle.getName(), "Gauss_Rifle");
}

TEST(TypeDataIds, DefaultIsNoneAndOutOfRangeReadsAsUnknown)
{
    // A default value must be None and not id 0, because 0 is a real entry: a zeroed UnitType
    // would be a Terran Marine and a zeroed Race would be Zerg.
    EXPECT_EQ(UnitType(), UnitTypes::None);
    EXPECT_EQ(Race(), Races::None);
    EXPECT_EQ(WeaponType(), WeaponTypes::None);
    EXPECT_EQ(TechType(), TechTypes::None);
    EXPECT_EQ(Order(), Orders::None);

    // An id outside the range can still be held in a UnitType; it is neither refused nor turned
    // into None, so callers have to ask isValid().
    const UnitType bad(-5);
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(bad.getName(), "Unknown");
    EXPECT_EQ(UnitType(100000).getName(), "Unknown");
    // Unknown itself is a valid entry, number 233. The name "Unknown" alone thus does not show
    // that an id is out of range.
    EXPECT_TRUE(UnitTypes::Unknown.isValid());
    // Ids the game leaves unused read as Unknown and are not listed.
    EXPECT_EQ(WeaponType(14).getName(), "Unknown");
    // The listing skips such a gap although 14 lies between the valid ids 0 and 130, so looping
    // over allWeaponTypes() differs from counting ids upwards.
    EXPECT_EQ(WeaponTypes::allWeaponTypes().count(WeaponType(14)), 0u);
}

TEST(TypeDataIds, StreamsPrintNamesAndSwitchUsesEnums)
{
    std::ostringstream out;
    // The types also convert to int, so without their own stream operator this would print numbers
    // such as 41 for the Drone.
    out << UnitTypes::Zerg_Drone << ' ' << Races::Protoss;
    EXPECT_EQ(out.str(), "Zerg_Drone Protoss");

    // The switch converts the type to its integral value, and a case label may be either the raw
    // enumerator or the type constant. The two labels use one form each to prove that both compile
    // and match.
    const auto kind = [](UnitType type) {
        switch (type) {
        case UnitTypes::Enum::Protoss_Pylon:
            return 1;
        case UnitTypes::Terran_Supply_Depot:
            return 2;
        default:
            return 0;
        }
    };
    EXPECT_EQ(kind(UnitTypes::Protoss_Pylon), 1);
    EXPECT_EQ(kind(UnitTypes::Terran_Supply_Depot), 2);
    EXPECT_EQ(kind(UnitTypes::Zerg_Overlord), 0);
    // Hashing a type equals hashing its id, here 156, so types can be keys of unordered
    // containers.
    EXPECT_EQ(std::hash<UnitType>{}(UnitTypes::Protoss_Pylon), std::hash<int>{}(156));
}

TEST(TypeDataIds, CollectionsListEveryNamedValue)
{
    // Units run from 0 to 233, which makes 234 entries, and races from 0 to 8, which makes 9. The
    // special values None and Unknown are therefore counted, and a loop over a collection meets
    // them too.
    EXPECT_EQ(UnitTypes::allUnitTypes().size(), 234u);
    EXPECT_EQ(Races::allRaces().size(), 9u);
    EXPECT_EQ(Orders::allOrders().size(), 191u);
    EXPECT_EQ(UnitCommandTypes::allUnitCommandTypes().size(), 46u);
    // Nuclear Strike has id 46, above None at 44, so a range that ended at None would lose it.
    EXPECT_EQ(TechTypes::allTechTypes().count(TechTypes::Nuclear_Strike), 1u);
    EXPECT_TRUE(TechTypes::Nuclear_Strike.isValid());
}

TEST(TypeDataIds, TextCodesAndColours)
{
    std::ostringstream out;
    // A text code goes into the stream as a single control byte and not as the digits of its
    // number.
    out << Text::Red << "x";
    // The hex escape ends before the second x, which is no hex digit, so this literal is two
    // characters long: byte 6 and the letter.
    EXPECT_EQ(out.str(), std::string("\x06x"));
    // A colour's id is its index in the game's palette, not a packed RGB value.
    EXPECT_EQ(Colors::Red.getID(), 111);
    EXPECT_EQ(Colors::Green.getID(), 117);
    EXPECT_EQ(Colors::Blue.getID(), 165);
    EXPECT_EQ(Colors::White.getID(), 255);
    EXPECT_EQ(Color(255, 255, 255), Colors::White);
    // An RGB triple is mapped to a palette entry, so this slightly different red also becomes
    // index 111. Distinct triples can compare equal, and the exact components are not kept.
    EXPECT_EQ(Color(250, 10, 10), Colors::Red);
}

} // namespace
