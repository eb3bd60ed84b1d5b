/*
 * Works out a player's effective unit and weapon figures by starting from the type's base value
 * and applying the upgrades that player has. Two switch tables map a unit type to its speed or
 * energy upgrade, and the other bonuses are tested where they apply. Nothing is cached, so each
 * call reflects the upgrade levels at that moment.
 */
#include <BWAPI/Player.h>

namespace BWAPI
{
namespace
{
// Any level above zero counts, which suits bonuses that do not grow with the level.
bool upgraded(const PlayerInterface& p, UpgradeType up) { return p.getUpgradeLevel(up) > 0; }

// The speed upgrade of a type, or None.
UpgradeType speedUpgrade(UnitType type)
{
    switch (type) {
    case UnitTypes::Enum::Terran_Vulture: return UpgradeTypes::Ion_Thrusters;
    case UnitTypes::Enum::Zerg_Overlord: return UpgradeTypes::Pneumatized_Carapace;
    case UnitTypes::Enum::Zerg_Zergling: return UpgradeTypes::Metabolic_Boost;
    case UnitTypes::Enum::Zerg_Hydralisk: return UpgradeTypes::Muscular_Augments;
    case UnitTypes::Enum::Zerg_Ultralisk: return UpgradeTypes::Anabolic_Synthesis;
    case UnitTypes::Enum::Protoss_Zealot: return UpgradeTypes::Leg_Enhancements;
    case UnitTypes::Enum::Protoss_Shuttle: return UpgradeTypes::Gravitic_Drive;
    case UnitTypes::Enum::Protoss_Observer: return UpgradeTypes::Gravitic_Boosters;
    case UnitTypes::Enum::Protoss_Scout: return UpgradeTypes::Gravitic_Thrusters;
    default: return UpgradeTypes::None;
    }
}

// The energy upgrade of a type, or None.
UpgradeType energyUpgrade(UnitType type)
{
    switch (type) {
    case UnitTypes::Enum::Terran_Ghost: return UpgradeTypes::Moebius_Reactor;
    case UnitTypes::Enum::Terran_Science_Vessel: return UpgradeTypes::Titan_Reactor;
    case UnitTypes::Enum::Terran_Wraith: return UpgradeTypes::Apollo_Reactor;
    case UnitTypes::Enum::Terran_Battlecruiser: return UpgradeTypes::Colossus_Reactor;
    case UnitTypes::Enum::Terran_Medic: return UpgradeTypes::Caduceus_Reactor;
    case UnitTypes::Enum::Zerg_Queen: return UpgradeTypes::Gamete_Meiosis;
    case UnitTypes::Enum::Zerg_Defiler: return UpgradeTypes::Metasynaptic_Node;
    case UnitTypes::Enum::Protoss_Corsair: return UpgradeTypes::Argus_Jewel;
    case UnitTypes::Enum::Protoss_Dark_Archon: return UpgradeTypes::Argus_Talisman;
    case UnitTypes::Enum::Protoss_High_Templar: return UpgradeTypes::Khaydarin_Amulet;
    case UnitTypes::Enum::Protoss_Arbiter: return UpgradeTypes::Khaydarin_Core;
    default: return UpgradeTypes::None;
    }
}
}

int PlayerInterface::maxEnergy(UnitType type) const
{
    const UpgradeType up = energyUpgrade(type);
    // The None test comes first, so types without an energy upgrade skip the level lookup. With
    // the upgrade, a base of 200 becomes 250.
    return type.maxEnergy() + (up != UpgradeTypes::None && upgraded(*this, up) ? 50 : 0);
}

double PlayerInterface::topSpeed(UnitType type) const
{
    double speed = type.topSpeed();
    const UpgradeType up = speedUpgrade(type);
    // Types without a researched speed upgrade leave here, so the minimum below never applies to
    // them.
    if (up == UpgradeTypes::None || !upgraded(*this, up)) return speed;
    // The Scout gains a fixed amount, about 1.67, and the others half their speed again. Dividing
    // by 256.0 matters: in integers 427 / 256 would be 1.
    speed = type == UnitTypes::Protoss_Scout ? speed + 427 / 256.0 : speed * 1.5;
    // An upgraded unit moves at no less than about 3.33: a base of 2.0 gives 3.0 and is raised,
    // while 4.0 gives 6.0 and stays.
    return speed < 853 / 256.0 ? 853 / 256.0 : speed;
}

int PlayerInterface::weaponMaxRange(WeaponType weapon) const
{
    int range = weapon.maxRange();
    // Ranges are in pixels, so 32 turns 128 into 160. The tests name exact weapons, so variants
    // such as Gauss_Rifle_Jim_Raynor get no bonus.
    if (weapon == WeaponTypes::Gauss_Rifle && upgraded(*this, UpgradeTypes::U_238_Shells)) range += 32;
    if (weapon == WeaponTypes::Needle_Spines && upgraded(*this, UpgradeTypes::Grooved_Spines)) range += 32;
    if (weapon == WeaponTypes::Phase_Disruptor && upgraded(*this, UpgradeTypes::Singularity_Charge)) range += 64;
    if (weapon == WeaponTypes::Hellfire_Missile_Pack && upgraded(*this, UpgradeTypes::Charon_Boosters)) range += 96;
    return range;
}

int PlayerInterface::sightRange(UnitType type) const
{
    // The upgrade replaces the base sight range with 352 rather than adding to it.
    if ((type == UnitTypes::Terran_Ghost && upgraded(*this, UpgradeTypes::Ocular_Implants)) ||
        (type == UnitTypes::Zerg_Overlord && upgraded(*this, UpgradeTypes::Antennae)) ||
        (type == UnitTypes::Protoss_Observer && upgraded(*this, UpgradeTypes::Sensor_Array)) ||
        (type == UnitTypes::Protoss_Scout && upgraded(*this, UpgradeTypes::Apial_Sensors)))
        return 11 * 32;
    return type.sightRange();
}

int PlayerInterface::weaponDamageCooldown(UnitType type) const
{
    // Looks only at the ground weapon, even for types that also have an air weapon.
    const int cooldown = type.groundWeapon().damageCooldown();
    // Integer division rounds down, so 15 would become 7.
    if (type == UnitTypes::Zerg_Zergling && upgraded(*this, UpgradeTypes::Adrenal_Glands)) return cooldown / 2;
    return cooldown;
}

int PlayerInterface::armor(UnitType type) const
{
    // Each level adds one point. An Ultralisk with base 1, level 3 and Chitinous_Plating ends at 1
    // + 3 + 2 = 6.
    int armor = type.armor() + getUpgradeLevel(type.armorUpgrade());
    if (type == UnitTypes::Zerg_Ultralisk && upgraded(*this, UpgradeTypes::Chitinous_Plating)) armor += 2;
    return armor;
}

int PlayerInterface::damage(WeaponType weapon) const
{
    // The bonus is added before multiplying, so it counts for every hit: (20 + 2 * 3) * 2 = 52.
    return (weapon.damageAmount() + weapon.damageBonus() * getUpgradeLevel(weapon.upgradeType())) * weapon.damageFactor();
}

bool PlayerInterface::hasUnitTypeRequirement(UnitType type, int amount) const
{
    // None means nothing is required, so it passes whatever the amount.
    if (type == UnitTypes::None) return true;
    // Units still under construction do not count.
    return completedUnitCount(type) >= amount;
}
}
