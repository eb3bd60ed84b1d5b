/*
 * Describes weapons as values built from an id, with an enum, named constants and queries for
 * their combat figures. One list feeds both the enum and the constants, so a weapon added there
 * appears in both. The ids have gaps (13 is followed by 15, and 116 by 130), so code that walks
 * the weapons should go through allWeaponTypes() rather than count from zero. The figures belong
 * to the weapon alone; PlayerInterface combines them with a player's upgrade levels. The headers
 * of the returned types are included at the end, after WeaponType is complete.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's weapon type ids, in the game's own numbering.
#define BWAPI_WEAPON_TYPE_LIST(X)              \
    X(Gauss_Rifle, 0)                          \
    X(Gauss_Rifle_Jim_Raynor, 1)               \
    X(C_10_Canister_Rifle, 2)                  \
    X(C_10_Canister_Rifle_Sarah_Kerrigan, 3)   \
    X(Fragmentation_Grenade, 4)                \
    X(Fragmentation_Grenade_Jim_Raynor, 5)     \
    X(Spider_Mines, 6)                         \
    X(Twin_Autocannons, 7)                     \
    X(Hellfire_Missile_Pack, 8)                \
    X(Twin_Autocannons_Alan_Schezar, 9)        \
    X(Hellfire_Missile_Pack_Alan_Schezar, 10)  \
    X(Arclite_Cannon, 11)                      \
    X(Arclite_Cannon_Edmund_Duke, 12)          \
    X(Fusion_Cutter, 13)                       \
    X(Gemini_Missiles, 15)                     \
    X(Burst_Lasers, 16)                        \
    X(Gemini_Missiles_Tom_Kazansky, 17)        \
    X(Burst_Lasers_Tom_Kazansky, 18)           \
    X(ATS_Laser_Battery, 19)                   \
    X(ATA_Laser_Battery, 20)                   \
    X(ATS_Laser_Battery_Hero, 21)              \
    X(ATA_Laser_Battery_Hero, 22)              \
    X(ATS_Laser_Battery_Hyperion, 23)          \
    X(ATA_Laser_Battery_Hyperion, 24)          \
    X(Flame_Thrower, 25)                       \
    X(Flame_Thrower_Gui_Montag, 26)            \
    X(Arclite_Shock_Cannon, 27)                \
    X(Arclite_Shock_Cannon_Edmund_Duke, 28)    \
    X(Longbolt_Missile, 29)                    \
    X(Yamato_Gun, 30)                          \
    X(Nuclear_Strike, 31)                      \
    X(Lockdown, 32)                            \
    X(EMP_Shockwave, 33)                       \
    X(Irradiate, 34)                           \
    X(Claws, 35)                               \
    X(Claws_Devouring_One, 36)                 \
    X(Claws_Infested_Kerrigan, 37)             \
    X(Needle_Spines, 38)                       \
    X(Needle_Spines_Hunter_Killer, 39)         \
    X(Kaiser_Blades, 40)                       \
    X(Kaiser_Blades_Torrasque, 41)             \
    X(Toxic_Spores, 42)                        \
    X(Spines, 43)                              \
    X(Acid_Spore, 46)                          \
    X(Acid_Spore_Kukulza, 47)                  \
    X(Glave_Wurm, 48)                          \
    X(Glave_Wurm_Kukulza, 49)                  \
    X(Seeker_Spores, 52)                       \
    X(Subterranean_Tentacle, 53)               \
    X(Suicide_Infested_Terran, 54)             \
    X(Suicide_Scourge, 55)                     \
    X(Parasite, 56)                            \
    X(Spawn_Broodlings, 57)                    \
    X(Ensnare, 58)                             \
    X(Dark_Swarm, 59)                          \
    X(Plague, 60)                              \
    X(Consume, 61)                             \
    X(Particle_Beam, 62)                       \
    X(Psi_Blades, 64)                          \
    X(Psi_Blades_Fenix, 65)                    \
    X(Phase_Disruptor, 66)                     \
    X(Phase_Disruptor_Fenix, 67)               \
    X(Psi_Assault, 69)                         \
    X(Psionic_Shockwave, 70)                   \
    X(Psionic_Shockwave_TZ_Archon, 71)         \
    X(Dual_Photon_Blasters, 73)                \
    X(Anti_Matter_Missiles, 74)                \
    X(Dual_Photon_Blasters_Mojo, 75)           \
    X(Anti_Matter_Missiles_Mojo, 76)           \
    X(Phase_Disruptor_Cannon, 77)              \
    X(Phase_Disruptor_Cannon_Danimoth, 78)     \
    X(Pulse_Cannon, 79)                        \
    X(STS_Photon_Cannon, 80)                   \
    X(STA_Photon_Cannon, 81)                   \
    X(Scarab, 82)                              \
    X(Stasis_Field, 83)                        \
    X(Psionic_Storm, 84)                       \
    X(Warp_Blades_Zeratul, 85)                 \
    X(Warp_Blades_Hero, 86)                    \
    X(Platform_Laser_Battery, 92)              \
    X(Independant_Laser_Battery, 93)           \
    X(Twin_Autocannons_Floor_Trap, 96)         \
    X(Hellfire_Missile_Pack_Wall_Trap, 97)     \
    X(Flame_Thrower_Wall_Trap, 98)             \
    X(Hellfire_Missile_Pack_Floor_Trap, 99)    \
    X(Neutron_Flare, 100)                      \
    X(Disruption_Web, 101)                     \
    X(Restoration, 102)                        \
    X(Halo_Rockets, 103)                       \
    X(Corrosive_Acid, 104)                     \
    X(Mind_Control, 105)                       \
    X(Feedback, 106)                           \
    X(Optical_Flare, 107)                      \
    X(Maelstrom, 108)                          \
    X(Subterranean_Spines, 109)                \
    X(Warp_Blades, 111)                        \
    X(C_10_Canister_Rifle_Samir_Duran, 112)    \
    X(C_10_Canister_Rifle_Infested_Duran, 113) \
    X(Dual_Photon_Blasters_Artanis, 114)       \
    X(Anti_Matter_Missiles_Artanis, 115)       \
    X(C_10_Canister_Rifle_Alexei_Stukov, 116)  \
    X(None, 130)                               \
    X(Unknown, 131)

namespace BWAPI {
// An incomplete type may be named as a return type in a declaration, so these suffice for the
// class below. A caller needs the full definitions, which the includes at the end bring in.
class TechType;
class UnitType;
class UpgradeType;
class DamageType;
class ExplosionType;

namespace WeaponTypes {
namespace Enum {
// Unscoped, so its values become int without a cast, which the constructor's default argument and
// the constants below rely on. The enclosing namespaces keep names such as None from clashing with
// those of the other types.
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    // Each entry expands to an enumerator with an explicit value, such as "Gauss_Rifle = 0,", so
    // reordering the list leaves the ids unchanged.
    BWAPI_WEAPON_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace WeaponTypes

// The base receives the class itself and the Unknown id as template arguments, so the list has to
// keep its Unknown entry for this to compile.
class WeaponType : public Type<WeaponType, WeaponTypes::Enum::Unknown> {
public:
    // Not explicit, so an int or enum value is accepted wherever a WeaponType is expected. Without
    // an argument the result is None (130) rather than id 0, which is Gauss_Rifle.
    constexpr WeaponType(int id = WeaponTypes::Enum::None) : Type(id) {}

    // Static and keyed by id, so a name can be looked up without a WeaponType object.
    static const std::string& nameOf(int id);

    TechType getTech() const;
    UnitType whatUses() const;
    // The figure for one hit before upgrades. PlayerInterface::damage adds the bonus for each
    // level, then multiplies by damageFactor(): an amount of 10, a bonus of 1 and a factor of 2 at
    // level 3 give (10 + 3) * 2 = 26.
    int damageAmount() const;
    int damageBonus() const; // added per level of upgradeType()
    // Takes no account of upgrades; PlayerInterface::weaponDamageCooldown halves it for a Zergling
    // with Adrenal_Glands.
    int damageCooldown() const; // frames
    int damageFactor() const; // hits per attack
    // Names the upgrade whose level PlayerInterface::damage multiplies by damageBonus().
    UpgradeType upgradeType() const;
    DamageType damageType() const;
    ExplosionType explosionType() const;
    int minRange() const; // pixels
    // Before upgrades; PlayerInterface::weaponMaxRange adds the extra reach a player has
    // researched.
    int maxRange() const;
    int innerSplashRadius() const;
    int medianSplashRadius() const;
    int outerSplashRadius() const;
    bool targetsAir() const;
    bool targetsGround() const;
    bool targetsMechanical() const;
    bool targetsOrganic() const;
    bool targetsNonBuilding() const;
    bool targetsNonRobotic() const;
    bool targetsTerrain() const;
    bool targetsOrgOrMech() const;
    bool targetsOwn() const;
};

namespace WeaponTypes {
// Enum::name resolves inside WeaponTypes, so WeaponTypes::Lockdown is a WeaponType while
// WeaponTypes::Enum::Lockdown is the bare value. The inline keyword lets many sources include this
// header and share one object per constant.
#define BWAPI_CONSTANT(name, id) inline constexpr WeaponType name{Enum::name};
BWAPI_WEAPON_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named weapon type, None and Unknown included.
const std::set<WeaponType>& allWeaponTypes();
} // namespace WeaponTypes

} // namespace BWAPI

// Used after the namespace has closed, hence the qualified name.
BWAPI_TYPE_HASH(BWAPI::WeaponType);

// The types returned above, included last because they refer back to this one.
#include "BWAPI/DamageType.h"
#include "BWAPI/ExplosionType.h"
#include "BWAPI/TechType.h"
#include "BWAPI/UnitType.h"
#include "BWAPI/UpgradeType.h"
