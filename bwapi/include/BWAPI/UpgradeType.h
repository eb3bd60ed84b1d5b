/*
 * Gives every upgrade an enum value and a constant, both expanded from one list so that the two
 * cannot drift apart. UpgradeType is built from an id, and its methods answer what the upgrade
 * costs, who researches it and who benefits. The ids have gaps (17 is followed by 19, and 54 by
 * 60), so walk allUpgradeTypes() instead of counting. The headers of the returned types come last,
 * once UpgradeType is complete.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's upgrade type ids, in the game's own numbering.
#define BWAPI_UPGRADE_TYPE_LIST(X) \
    X(Terran_Infantry_Armor, 0)    \
    X(Terran_Vehicle_Plating, 1)   \
    X(Terran_Ship_Plating, 2)      \
    X(Zerg_Carapace, 3)            \
    X(Zerg_Flyer_Carapace, 4)      \
    X(Protoss_Ground_Armor, 5)     \
    X(Protoss_Air_Armor, 6)        \
    X(Terran_Infantry_Weapons, 7)  \
    X(Terran_Vehicle_Weapons, 8)   \
    X(Terran_Ship_Weapons, 9)      \
    X(Zerg_Melee_Attacks, 10)      \
    X(Zerg_Missile_Attacks, 11)    \
    X(Zerg_Flyer_Attacks, 12)      \
    X(Protoss_Ground_Weapons, 13)  \
    X(Protoss_Air_Weapons, 14)     \
    X(Protoss_Plasma_Shields, 15)  \
    X(U_238_Shells, 16)            \
    X(Ion_Thrusters, 17)           \
    X(Titan_Reactor, 19)           \
    X(Ocular_Implants, 20)         \
    X(Moebius_Reactor, 21)         \
    X(Apollo_Reactor, 22)          \
    X(Colossus_Reactor, 23)        \
    X(Ventral_Sacs, 24)            \
    X(Antennae, 25)                \
    X(Pneumatized_Carapace, 26)    \
    X(Metabolic_Boost, 27)         \
    X(Adrenal_Glands, 28)          \
    X(Muscular_Augments, 29)       \
    X(Grooved_Spines, 30)          \
    X(Gamete_Meiosis, 31)          \
    X(Metasynaptic_Node, 32)       \
    X(Singularity_Charge, 33)      \
    X(Leg_Enhancements, 34)        \
    X(Scarab_Damage, 35)           \
    X(Reaver_Capacity, 36)         \
    X(Gravitic_Drive, 37)          \
    X(Sensor_Array, 38)            \
    X(Gravitic_Boosters, 39)       \
    X(Khaydarin_Amulet, 40)        \
    X(Apial_Sensors, 41)           \
    X(Gravitic_Thrusters, 42)      \
    X(Carrier_Capacity, 43)        \
    X(Khaydarin_Core, 44)          \
    X(Argus_Jewel, 47)             \
    X(Argus_Talisman, 49)          \
    X(Caduceus_Reactor, 51)        \
    X(Chitinous_Plating, 52)       \
    X(Anabolic_Synthesis, 53)      \
    X(Charon_Boosters, 54)         \
    X(Upgrade_60, 60)              \
    X(None, 61)                    \
    X(Unknown, 62)

namespace BWAPI {
// Declaring these is enough for the return types below; code that calls those methods needs the
// full headers included at the end.
class Race;
class UnitType;

namespace UpgradeTypes {
namespace Enum {
enum Enum {
// Turns X(Ion_Thrusters, 17) into "Ion_Thrusters = 17,".
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_UPGRADE_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace UpgradeTypes

class UpgradeType : public Type<UpgradeType, UpgradeTypes::Enum::Unknown> {
public:
    // Not explicit, so an int or enum value converts by itself. The default is None (61), because
    // id 0 is a real upgrade, Terran_Infantry_Armor.
    constexpr UpgradeType(int id = UpgradeTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);

    Race getRace() const;
    // Level n costs price + (n - 1) * factor and takes time + (n - 1) * timeFactor frames.
    int mineralPrice(int level = 1) const;
    // The step for each level above the first: with a price of 100 and a factor of 75, level 3
    // costs 100 + 2 * 75 = 250.
    int mineralPriceFactor() const;
    int gasPrice(int level = 1) const;
    int gasPriceFactor() const;
    int upgradeTime(int level = 1) const;
    int upgradeTimeFactor() const;
    int maxRepeats() const;
    UnitType whatUpgrades() const;
    UnitType whatsRequired(int level = 1) const;
    const std::set<UnitType>& whatUses() const;
};

namespace UpgradeTypes {
// Being inline, each constant is one object shared by all the sources that include this header.
#define BWAPI_CONSTANT(name, id) inline constexpr UpgradeType name{Enum::name};
BWAPI_UPGRADE_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named upgrade type, None and Unknown included.
const std::set<UpgradeType>& allUpgradeTypes();
} // namespace UpgradeTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::UpgradeType);

// The types returned above, included last because they refer back to this one.
#include "BWAPI/Race.h"
#include "BWAPI/UnitType.h"
