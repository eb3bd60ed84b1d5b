/*
 * Defines the row layouts of the static type tables, the flag bits that go with them and the
 * lookup functions that hand rows out by reference. A row refers to other types by enum value
 * rather than by class object, so it stays plain data that a positional initializer can fill. Four
 * tables are read by index, while production rows come as one whole vector.
 */
#pragma once

#include <vector>

#include "BWAPI/DamageType.h"
#include "BWAPI/ExplosionType.h"
#include "BWAPI/Order.h"
#include "BWAPI/Race.h"
#include "BWAPI/TechType.h"
#include "BWAPI/UnitSizeType.h"
#include "BWAPI/UnitType.h"
#include "BWAPI/UpgradeType.h"
#include "BWAPI/WeaponType.h"

// The game's static tables, one row per type, indexed by id. Only the type classes read them.
namespace BWAPI::data {

// The game's own unit flag word.
namespace UnitFlag {
// Each value is a single bit, so a row can combine them with | and a test with & picks one out:
// Building | Addon is 0x3. The values skip some bits, such as 0x100 and 0x800, and must not be
// renumbered to close the gaps, as they mirror the game's word.
enum : unsigned {
    Building = 0x1,
    Addon = 0x2,
    Flyer = 0x4,
    Worker = 0x8,
    Subunit = 0x10,
    FlyingBuilding = 0x20,
    Hero = 0x40,
    RegeneratesHP = 0x80,
    Cloakable = 0x200,
    TwoUnitsInOneEgg = 0x400,
    ResourceDepot = 0x1000,
    ResourceContainer = 0x2000,
    Robotic = 0x4000,
    Detector = 0x8000,
    Organic = 0x10000,
    RequiresCreep = 0x20000,
    RequiresPsi = 0x80000,
    Burrowable = 0x100000,
    Spellcaster = 0x200000,
    PermanentCloak = 0x400000,
    Powerup = 0x800000,
    CanMove = 0x8000000,
    Invincible = 0x10000000,
    Mechanical = 0x20000000,
    ProducesUnits = 0x40000000,
};
} // namespace UnitFlag

// The game's weapon target flags.
namespace TargetFlag {
// These share numbers with UnitFlag but not meaning: 0x4 is Mechanical here and Flyer there.
enum : unsigned {
    Air = 0x1,
    Ground = 0x2,
    Mechanical = 0x4,
    Organic = 0x8,
    NonBuilding = 0x10,
    NonRobotic = 0x20,
    Terrain = 0x40,
    OrgOrMech = 0x80,
    Own = 0x100,
};
} // namespace TargetFlag

struct UnitTypeRow {
    UnitTypes::Enum::Enum type;
    Races::Enum::Enum race;
    int hitPoints;
    int shields;
    int energy;
    int armor;
    UpgradeTypes::Enum::Enum armorUpgrade;
    int mineralPrice;
    int gasPrice;
    int buildTime;
    int supplyRequired;
    int supplyProvided;
    int spaceRequired;
    int spaceProvided;
    int buildScore;
    int destroyScore;
    UnitSizeTypes::Enum::Enum size;
    int tileWidth;
    int tileHeight;
    int left;
    int up;
    int right;
    int down;
    int seekRange;
    int sightRange;
    WeaponTypes::Enum::Enum groundWeapon;
    int maxGroundHits;
    WeaponTypes::Enum::Enum airWeapon;
    int maxAirHits;
    double topSpeed;
    int acceleration;
    int haltDistance;
    int turnRadius;
    unsigned flags;
};

// With no lookup by index, the type field is what tells which unit a row describes.
struct ProductionRow {
    UnitTypes::Enum::Enum type;
    UnitTypes::Enum::Enum builder;
    int builderCount;
    std::vector<UnitTypes::Enum::Enum> requiredBesidesBuilder;
    TechTypes::Enum::Enum requiredTech;
};

struct WeaponTypeRow {
    WeaponTypes::Enum::Enum type;
    TechTypes::Enum::Enum tech;
    UnitTypes::Enum::Enum whatUses;
    int damageAmount;
    int damageBonus;
    int damageCooldown;
    int damageFactor;
    UpgradeTypes::Enum::Enum upgrade;
    DamageTypes::Enum::Enum damageType;
    ExplosionTypes::Enum::Enum explosionType;
    int minRange;
    int maxRange;
    int innerSplashRadius;
    int medianSplashRadius;
    int outerSplashRadius;
    unsigned targets;
};

struct UpgradeTypeRow {
    UpgradeTypes::Enum::Enum type;
    Races::Enum::Enum race;
    int mineralPrice;
    int mineralPriceFactor;
    int gasPrice;
    int gasPriceFactor;
    int upgradeTime;
    int upgradeTimeFactor;
    int maxRepeats;
    UnitTypes::Enum::Enum whatUpgrades;
    // An initializer with fewer than three values leaves the rest at enum value 0 rather than
    // setting them to None.
    UnitTypes::Enum::Enum requiredForLevel[3];
    std::vector<UnitTypes::Enum::Enum> whatUses;
};

// Rows are filled by position, so the field order here is the column order of the table. Swapping
// two int fields would still compile and quietly exchange, say, minerals and gas.
struct TechTypeRow {
    TechTypes::Enum::Enum type;
    Races::Enum::Enum race;
    int mineralPrice;
    int gasPrice;
    int researchTime;
    int energyCost;
    UnitTypes::Enum::Enum whatResearches;
    WeaponTypes::Enum::Enum weapon;
    bool targetsUnit;
    bool targetsPosition;
    Orders::Enum::Enum order;
    UnitTypes::Enum::Enum requiredUnit;
    std::vector<UnitTypes::Enum::Enum> whatUses;
};

// Row of a valid or Unknown id: callers pass Type::index().
const UnitTypeRow& unitTypeRow(int index);
const std::vector<ProductionRow>& productionRows();
const WeaponTypeRow& weaponTypeRow(int index);
const UpgradeTypeRow& upgradeTypeRow(int index);
const TechTypeRow& techTypeRow(int index);

} // namespace BWAPI::data
