/*
 * Describes the game's unit types as typed ids, together with the static facts a program can ask
 * about them: production, cost, size, weapons, movement and category. The macro list is the single
 * source of the numbering for both the enum and the constants. A UnitType stores nothing except
 * its id, so its answers concern the type in general, while the state of one particular unit comes
 * from UnitInterface. Unit, tech, race, upgrade and weapon types refer to one another, so they are
 * forward declared first and their headers are included after the class is complete.
 */
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "BWAPI/Position.h"
#include "BWAPI/Type.h"

// The game's unit type ids, in the game's own numbering.
#define BWAPI_UNIT_TYPE_LIST(X)                \
    X(Terran_Marine, 0)                        \
    X(Terran_Ghost, 1)                         \
    X(Terran_Vulture, 2)                       \
    X(Terran_Goliath, 3)                       \
    X(Terran_Goliath_Turret, 4)                \
    X(Terran_Siege_Tank_Tank_Mode, 5)          \
    X(Terran_Siege_Tank_Tank_Mode_Turret, 6)   \
    X(Terran_SCV, 7)                           \
    X(Terran_Wraith, 8)                        \
    X(Terran_Science_Vessel, 9)                \
    X(Hero_Gui_Montag, 10)                     \
    X(Terran_Dropship, 11)                     \
    X(Terran_Battlecruiser, 12)                \
    X(Terran_Vulture_Spider_Mine, 13)          \
    X(Terran_Nuclear_Missile, 14)              \
    X(Terran_Civilian, 15)                     \
    X(Hero_Sarah_Kerrigan, 16)                 \
    X(Hero_Alan_Schezar, 17)                   \
    X(Hero_Alan_Schezar_Turret, 18)            \
    X(Hero_Jim_Raynor_Vulture, 19)             \
    X(Hero_Jim_Raynor_Marine, 20)              \
    X(Hero_Tom_Kazansky, 21)                   \
    X(Hero_Magellan, 22)                       \
    X(Hero_Edmund_Duke_Tank_Mode, 23)          \
    X(Hero_Edmund_Duke_Tank_Mode_Turret, 24)   \
    X(Hero_Edmund_Duke_Siege_Mode, 25)         \
    X(Hero_Edmund_Duke_Siege_Mode_Turret, 26)  \
    X(Hero_Arcturus_Mengsk, 27)                \
    X(Hero_Hyperion, 28)                       \
    X(Hero_Norad_II, 29)                       \
    X(Terran_Siege_Tank_Siege_Mode, 30)        \
    X(Terran_Siege_Tank_Siege_Mode_Turret, 31) \
    X(Terran_Firebat, 32)                      \
    X(Spell_Scanner_Sweep, 33)                 \
    X(Terran_Medic, 34)                        \
    X(Zerg_Larva, 35)                          \
    X(Zerg_Egg, 36)                            \
    X(Zerg_Zergling, 37)                       \
    X(Zerg_Hydralisk, 38)                      \
    X(Zerg_Ultralisk, 39)                      \
    X(Zerg_Broodling, 40)                      \
    X(Zerg_Drone, 41)                          \
    X(Zerg_Overlord, 42)                       \
    X(Zerg_Mutalisk, 43)                       \
    X(Zerg_Guardian, 44)                       \
    X(Zerg_Queen, 45)                          \
    X(Zerg_Defiler, 46)                        \
    X(Zerg_Scourge, 47)                        \
    X(Hero_Torrasque, 48)                      \
    X(Hero_Matriarch, 49)                      \
    X(Zerg_Infested_Terran, 50)                \
    X(Hero_Infested_Kerrigan, 51)              \
    X(Hero_Unclean_One, 52)                    \
    X(Hero_Hunter_Killer, 53)                  \
    X(Hero_Devouring_One, 54)                  \
    X(Hero_Kukulza_Mutalisk, 55)               \
    X(Hero_Kukulza_Guardian, 56)               \
    X(Hero_Yggdrasill, 57)                     \
    X(Terran_Valkyrie, 58)                     \
    X(Zerg_Cocoon, 59)                         \
    X(Protoss_Corsair, 60)                     \
    X(Protoss_Dark_Templar, 61)                \
    X(Zerg_Devourer, 62)                       \
    X(Protoss_Dark_Archon, 63)                 \
    X(Protoss_Probe, 64)                       \
    X(Protoss_Zealot, 65)                      \
    X(Protoss_Dragoon, 66)                     \
    X(Protoss_High_Templar, 67)                \
    X(Protoss_Archon, 68)                      \
    X(Protoss_Shuttle, 69)                     \
    X(Protoss_Scout, 70)                       \
    X(Protoss_Arbiter, 71)                     \
    X(Protoss_Carrier, 72)                     \
    X(Protoss_Interceptor, 73)                 \
    X(Hero_Dark_Templar, 74)                   \
    X(Hero_Zeratul, 75)                        \
    X(Hero_Tassadar_Zeratul_Archon, 76)        \
    X(Hero_Fenix_Zealot, 77)                   \
    X(Hero_Fenix_Dragoon, 78)                  \
    X(Hero_Tassadar, 79)                       \
    X(Hero_Mojo, 80)                           \
    X(Hero_Warbringer, 81)                     \
    X(Hero_Gantrithor, 82)                     \
    X(Protoss_Reaver, 83)                      \
    X(Protoss_Observer, 84)                    \
    X(Protoss_Scarab, 85)                      \
    X(Hero_Danimoth, 86)                       \
    X(Hero_Aldaris, 87)                        \
    X(Hero_Artanis, 88)                        \
    X(Critter_Rhynadon, 89)                    \
    X(Critter_Bengalaas, 90)                   \
    X(Special_Cargo_Ship, 91)                  \
    X(Special_Mercenary_Gunship, 92)           \
    X(Critter_Scantid, 93)                     \
    X(Critter_Kakaru, 94)                      \
    X(Critter_Ragnasaur, 95)                   \
    X(Critter_Ursadon, 96)                     \
    X(Zerg_Lurker_Egg, 97)                     \
    X(Hero_Raszagal, 98)                       \
    X(Hero_Samir_Duran, 99)                    \
    X(Hero_Alexei_Stukov, 100)                 \
    X(Special_Map_Revealer, 101)               \
    X(Hero_Gerard_DuGalle, 102)                \
    X(Zerg_Lurker, 103)                        \
    X(Hero_Infested_Duran, 104)                \
    X(Spell_Disruption_Web, 105)               \
    X(Terran_Command_Center, 106)              \
    X(Terran_Comsat_Station, 107)              \
    X(Terran_Nuclear_Silo, 108)                \
    X(Terran_Supply_Depot, 109)                \
    X(Terran_Refinery, 110)                    \
    X(Terran_Barracks, 111)                    \
    X(Terran_Academy, 112)                     \
    X(Terran_Factory, 113)                     \
    X(Terran_Starport, 114)                    \
    X(Terran_Control_Tower, 115)               \
    X(Terran_Science_Facility, 116)            \
    X(Terran_Covert_Ops, 117)                  \
    X(Terran_Physics_Lab, 118)                 \
    X(Unused_Terran1, 119)                     \
    X(Terran_Machine_Shop, 120)                \
    X(Unused_Terran2, 121)                     \
    X(Terran_Engineering_Bay, 122)             \
    X(Terran_Armory, 123)                      \
    X(Terran_Missile_Turret, 124)              \
    X(Terran_Bunker, 125)                      \
    X(Special_Crashed_Norad_II, 126)           \
    X(Special_Ion_Cannon, 127)                 \
    X(Powerup_Uraj_Crystal, 128)               \
    X(Powerup_Khalis_Crystal, 129)             \
    X(Zerg_Infested_Command_Center, 130)       \
    X(Zerg_Hatchery, 131)                      \
    X(Zerg_Lair, 132)                          \
    X(Zerg_Hive, 133)                          \
    X(Zerg_Nydus_Canal, 134)                   \
    X(Zerg_Hydralisk_Den, 135)                 \
    X(Zerg_Defiler_Mound, 136)                 \
    X(Zerg_Greater_Spire, 137)                 \
    X(Zerg_Queens_Nest, 138)                   \
    X(Zerg_Evolution_Chamber, 139)             \
    X(Zerg_Ultralisk_Cavern, 140)              \
    X(Zerg_Spire, 141)                         \
    X(Zerg_Spawning_Pool, 142)                 \
    X(Zerg_Creep_Colony, 143)                  \
    X(Zerg_Spore_Colony, 144)                  \
    X(Unused_Zerg1, 145)                       \
    X(Zerg_Sunken_Colony, 146)                 \
    X(Special_Overmind_With_Shell, 147)        \
    X(Special_Overmind, 148)                   \
    X(Zerg_Extractor, 149)                     \
    X(Special_Mature_Chrysalis, 150)           \
    X(Special_Cerebrate, 151)                  \
    X(Special_Cerebrate_Daggoth, 152)          \
    X(Unused_Zerg2, 153)                       \
    X(Protoss_Nexus, 154)                      \
    X(Protoss_Robotics_Facility, 155)          \
    X(Protoss_Pylon, 156)                      \
    X(Protoss_Assimilator, 157)                \
    X(Unused_Protoss1, 158)                    \
    X(Protoss_Observatory, 159)                \
    X(Protoss_Gateway, 160)                    \
    X(Unused_Protoss2, 161)                    \
    X(Protoss_Photon_Cannon, 162)              \
    X(Protoss_Citadel_of_Adun, 163)            \
    X(Protoss_Cybernetics_Core, 164)           \
    X(Protoss_Templar_Archives, 165)           \
    X(Protoss_Forge, 166)                      \
    X(Protoss_Stargate, 167)                   \
    X(Special_Stasis_Cell_Prison, 168)         \
    X(Protoss_Fleet_Beacon, 169)               \
    X(Protoss_Arbiter_Tribunal, 170)           \
    X(Protoss_Robotics_Support_Bay, 171)       \
    X(Protoss_Shield_Battery, 172)             \
    X(Special_Khaydarin_Crystal_Form, 173)     \
    X(Special_Protoss_Temple, 174)             \
    X(Special_XelNaga_Temple, 175)             \
    X(Resource_Mineral_Field, 176)             \
    X(Resource_Mineral_Field_Type_2, 177)      \
    X(Resource_Mineral_Field_Type_3, 178)      \
    X(Unused_Cave, 179)                        \
    X(Unused_Cave_In, 180)                     \
    X(Unused_Cantina, 181)                     \
    X(Unused_Mining_Platform, 182)             \
    X(Unused_Independant_Command_Center, 183)  \
    X(Special_Independant_Starport, 184)       \
    X(Unused_Independant_Jump_Gate, 185)       \
    X(Unused_Ruins, 186)                       \
    X(Unused_Khaydarin_Crystal_Formation, 187) \
    X(Resource_Vespene_Geyser, 188)            \
    X(Special_Warp_Gate, 189)                  \
    X(Special_Psi_Disrupter, 190)              \
    X(Unused_Zerg_Marker, 191)                 \
    X(Unused_Terran_Marker, 192)               \
    X(Unused_Protoss_Marker, 193)              \
    X(Special_Zerg_Beacon, 194)                \
    X(Special_Terran_Beacon, 195)              \
    X(Special_Protoss_Beacon, 196)             \
    X(Special_Zerg_Flag_Beacon, 197)           \
    X(Special_Terran_Flag_Beacon, 198)         \
    X(Special_Protoss_Flag_Beacon, 199)        \
    X(Special_Power_Generator, 200)            \
    X(Special_Overmind_Cocoon, 201)            \
    X(Spell_Dark_Swarm, 202)                   \
    X(Special_Floor_Missile_Trap, 203)         \
    X(Special_Floor_Hatch, 204)                \
    X(Special_Upper_Level_Door, 205)           \
    X(Special_Right_Upper_Level_Door, 206)     \
    X(Special_Pit_Door, 207)                   \
    X(Special_Right_Pit_Door, 208)             \
    X(Special_Floor_Gun_Trap, 209)             \
    X(Special_Wall_Missile_Trap, 210)          \
    X(Special_Wall_Flame_Trap, 211)            \
    X(Special_Right_Wall_Missile_Trap, 212)    \
    X(Special_Right_Wall_Flame_Trap, 213)      \
    X(Special_Start_Location, 214)             \
    X(Powerup_Flag, 215)                       \
    X(Powerup_Young_Chrysalis, 216)            \
    X(Powerup_Psi_Emitter, 217)                \
    X(Powerup_Data_Disk, 218)                  \
    X(Powerup_Khaydarin_Crystal, 219)          \
    X(Powerup_Mineral_Cluster_Type_1, 220)     \
    X(Powerup_Mineral_Cluster_Type_2, 221)     \
    X(Powerup_Protoss_Gas_Orb_Type_1, 222)     \
    X(Powerup_Protoss_Gas_Orb_Type_2, 223)     \
    X(Powerup_Zerg_Gas_Sac_Type_1, 224)        \
    X(Powerup_Zerg_Gas_Sac_Type_2, 225)        \
    X(Powerup_Terran_Gas_Tank_Type_1, 226)     \
    X(Powerup_Terran_Gas_Tank_Type_2, 227)     \
    X(None, 228)                               \
    X(AllUnits, 229)                           \
    X(Men, 230)                                \
    X(Buildings, 231)                          \
    X(Factories, 232)                          \
    X(Unknown, 233)

namespace BWAPI {
// Incomplete types are enough for declaring return values and references to sets. Code that calls
// these methods needs the full definitions, which the includes at the end supply.
class Race;
class WeaponType;
class UpgradeType;
class TechType;
class UnitSizeType;

namespace UnitTypes {
namespace Enum {
// The ids are written out in the list instead of being counted, so reordering its rows changes no
// value. They are the game's own numbers, so an existing id must not be renumbered.
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_UNIT_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace UnitTypes

// With Unknown at 233 the default count is 234. Passing isValid() does not prove that an id is a
// real unit: None (228) and the group entries AllUnits, Men, Buildings and Factories (229 to 232)
// lie inside the range as well. Code that walks over ids or over allUnitTypes() has to leave those
// out itself.
class UnitType : public Type<UnitType, UnitTypes::Enum::Unknown> {
public:
    // Converts from int implicitly, and the base converts back, so ids and types mix freely. The
    // price is that the compiler accepts a comparison between a UnitType and another id class,
    // which then compares bare numbers. The default is None, since id 0 is a real unit,
    // Terran_Marine.
    constexpr UnitType(int id = UnitTypes::Enum::None) : Type(id) {}

    // Reached through getName(), which passes index(); the id is therefore within 0 to 233 on that
    // path, and an out-of-range type is looked up as Unknown.
    static const std::string& nameOf(int id);

    Race getRace() const;

    // Production: the builder and how many of it a build consumes (2 High Templar for an Archon).
    const std::pair<UnitType, int>& whatBuilds() const;
    // The key is a needed type and the value is how many of it. The map is ordered by id, because
    // UnitType compares through its conversion to int.
    const std::map<UnitType, int>& requiredUnits() const;
    // The result is a value, not a pointer, so a type that needs no tech is expressed by
    // TechTypes::None. A Lurker, for example, depends on Lurker_Aspect.
    TechType requiredTech() const;
    TechType cloakingTech() const;
    // Returned by const reference, here and in the other set getters, so copy the set before
    // changing it. The reference also lets the declaration compile while TechType is still
    // incomplete.
    const std::set<TechType>& abilities() const;
    const std::set<UpgradeType>& upgrades() const;
    UpgradeType armorUpgrade() const;
    // The opposite direction to whatBuilds(): that one leads from a product to its maker, this one
    // from a maker to its products. A maker can have many products, hence a set here and a single
    // pair there.
    const std::set<UnitType>& buildsWhat() const;
    // Pairs with TechType::whatResearches(), which leads from the tech back to the building.
    const std::set<TechType>& researchesWhat() const;
    const std::set<UpgradeType>& upgradesWhat() const;
    // Ask this of the later form: Zerg_Lair.isSuccessorOf(Zerg_Hatchery), not the reverse. It
    // matters for requirements, since a Lair or Hive still does the work of the Hatchery it grew
    // from and an exact id comparison would miss it.
    bool isSuccessorOf(UnitType type) const;

    // This and the figures below belong to the type. The object knows no owner, so a player's
    // upgrades or the current damage of a unit cannot show here; current hit points come from
    // UnitInterface::getHitPoints().
    int maxHitPoints() const;
    int maxShields() const;
    int maxEnergy() const;
    int armor() const;
    int mineralPrice() const;
    int gasPrice() const;
    // At the Fastest game speed a frame lasts 42 ms, so 600 frames come to about 25 seconds.
    int buildTime() const; // frames
    int supplyRequired() const; // half units: a Zergling is 1, a Marine 2
    // Counted in the same half units as supplyRequired(). A Supply Depot, shown in the game as 8,
    // therefore gives 16, enough for 8 Marines at 2 each.
    int supplyProvided() const;
    int spaceRequired() const; // transport slots; 255 when it cannot be carried
    // Measured in the same slots as spaceRequired(). A Dropship offers 8, so the 255 that marks a
    // unit as not transportable fails an ordinary "does it fit" comparison without a special case.
    int spaceProvided() const;
    int buildScore() const;
    int destroyScore() const;
    // Weapon damage depends on this class. An explosive hit does half damage to a Small unit, so
    // 20 points count as 10 before armor and shields are considered.
    UnitSizeType size() const;

    int tileWidth() const;
    // Uses TilePosition as an extent, not a place on the map. A Command Center gives {4, 3}, a
    // footprint of 128 by 96 pixels. Calling tileHeight() before its declaration is fine, because
    // member bodies are compiled once the class is complete.
    TilePosition tileSize() const { return {tileWidth(), tileHeight()}; }
    int tileHeight() const;
    // Pixel extents from the centre; the box spans [x - left, x + right] inclusive.
    int dimensionLeft() const;
    // The extents need not be equal on opposite sides, so the position is not always the middle of
    // the box. Both ends count: extents of 8 to the left and 8 to the right of x = 100 cover
    // pixels 92 to 108, which is 17 pixels and not 16.
    int dimensionUp() const;
    int dimensionRight() const;
    int dimensionDown() const;
    int width() const;
    int height() const;

    int seekRange() const;
    int sightRange() const;
    // Ground and air weapons are separate queries because a unit may have one, both or neither.
    // Choose by whether the target is in the air, and expect WeaponTypes::None for a missing
    // weapon.
    WeaponType groundWeapon() const;
    int maxGroundHits() const;
    WeaponType airWeapon() const;
    int maxAirHits() const;
    // A double because speeds are often not whole pixels; rounding it to an int would build up an
    // error over many frames.
    double topSpeed() const; // pixels per frame
    int acceleration() const;
    // Divide by 256 before comparing it with pixel values such as width(): a result of 512 means 2
    // pixels.
    int haltDistance() const; // 1/256 pixel
    int turnRadius() const;

    bool canProduce() const;
    bool canAttack() const;
    bool canMove() const;
    bool isFlyer() const;
    bool regeneratesHP() const;
    bool isSpellcaster() const;
    // Covers types that are cloaked all the time, such as the Observer and Dark Templar. Types
    // that switch cloaking on and off fall under isCloakable(), so a check for possible cloaking
    // has to ask both.
    bool hasPermanentCloak() const;
    // A property of the type. UnitInterface has a query of the same name for one particular unit,
    // which is the one to ask about a unit in play.
    bool isInvincible() const;
    bool isOrganic() const;
    bool isMechanical() const;
    bool isRobotic() const;
    bool isDetector() const;
    bool isResourceContainer() const;
    // More than one type can qualify within a race: Hatchery, Lair and Hive all do for Zerg.
    // Race::getResourceDepot() returns a single type, so use this check rather than comparing with
    // that value.
    bool isResourceDepot() const;
    // The gas buildings of the three races: Refinery, Extractor and Assimilator. The bare Vespene
    // Geyser is a different type that such a building is placed on.
    bool isRefinery() const;
    // One type per race: SCV (7), Drone (41) and Probe (64).
    bool isWorker() const;
    bool requiresPsi() const;
    bool requiresCreep() const;
    // True for Zerglings and Scourge, which hatch in pairs. Count both when planning supply: a
    // Zergling is 1 half unit, so one egg needs 2, which the game shows as 1.
    bool isTwoUnitsInOneEgg() const;
    // Tells whether the type is able to burrow. Whether a unit is underground at the moment is
    // UnitInterface::isBurrowed().
    bool isBurrowable() const;
    bool isCloakable() const;
    bool isBuilding() const;
    // The attached part, such as a Comsat Station. The building it attaches to, here the Command
    // Center, is the one for which canBuildAddon() holds.
    bool isAddon() const;
    // Says that the type can lift off, not that a building is in the air;
    // UnitInterface::isLifted() gives the current state.
    bool isFlyingBuilding() const;
    bool isNeutral() const;
    bool isHero() const;
    bool isPowerup() const;
    bool isBeacon() const;
    bool isFlagBeacon() const;
    bool isSpecialBuilding() const;
    // Some spells exist in the game as units with ids of their own, such as Spell_Scanner_Sweep
    // (33) and Spell_Dark_Swarm (202). Code that counts or targets units usually has to filter
    // them out.
    bool isSpell() const;
    bool producesCreep() const;
    bool producesLarva() const;
    // Mineral fields come in three types, ids 176 to 178. Comparing with Resource_Mineral_Field
    // alone would miss the other two.
    bool isMineralField() const;
    bool isCritter() const;
    bool canBuildAddon() const;
};

namespace UnitTypes {
// Being inline, each constant is one object shared by the whole program, and being constexpr it
// can be used in constant expressions. The enumerator of the same name remains available as
// UnitTypes::Enum::name, for instance in case labels.
#define BWAPI_CONSTANT(name, id) inline constexpr UnitType name{Enum::name};
BWAPI_UNIT_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named unit type, None and Unknown included.
const std::set<UnitType>& allUnitTypes();
} // namespace UnitTypes

} // namespace BWAPI

// The hash uses the raw id, not index(). Two out-of-range ids such as 300 and 400 both read as
// Unknown, yet remain different keys because equality also compares the raw ids.
BWAPI_TYPE_HASH(BWAPI::UnitType);

// The types returned above, included last because they refer back to this one.
#include "BWAPI/Race.h"
#include "BWAPI/TechType.h"
#include "BWAPI/UnitSizeType.h"
#include "BWAPI/UpgradeType.h"
#include "BWAPI/WeaponType.h"
