/*
 * Keeps the bullet types in a single macro list that is expanded twice, first into plain
 * enumerators and then into typed constants, so names and ids cannot drift apart. A new entry in
 * the list reaches both.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's bullet type ids, in the game's own numbering.
#define BWAPI_BULLET_TYPE_LIST(X)    \
    X(Melee, 0)                      \
    X(Fusion_Cutter_Hit, 141)        \
    X(Gauss_Rifle_Hit, 142)          \
    X(C_10_Canister_Rifle_Hit, 143)  \
    X(Gemini_Missiles, 144)          \
    X(Fragmentation_Grenade, 145)    \
    X(Longbolt_Missile, 146)         \
    X(Unused_Lockdown, 147)          \
    X(ATS_ATA_Laser_Battery, 148)    \
    X(Burst_Lasers, 149)             \
    X(Arclite_Shock_Cannon_Hit, 150) \
    X(EMP_Missile, 151)              \
    X(Dual_Photon_Blasters_Hit, 152) \
    X(Particle_Beam_Hit, 153)        \
    X(Anti_Matter_Missile, 154)      \
    X(Pulse_Cannon, 155)             \
    X(Psionic_Shockwave_Hit, 156)    \
    X(Psionic_Storm, 157)            \
    X(Yamato_Gun, 158)               \
    X(Phase_Disruptor, 159)          \
    X(STA_STS_Cannon_Overlay, 160)   \
    X(Sunken_Colony_Tentacle, 161)   \
    X(Venom_Unused, 162)             \
    X(Acid_Spore, 163)               \
    X(Plasma_Drip_Unused, 164)       \
    X(Glave_Wurm, 165)               \
    X(Seeker_Spores, 166)            \
    X(Queen_Spell_Carrier, 167)      \
    X(Plague_Cloud, 168)             \
    X(Consume, 169)                  \
    X(Ensnare, 170)                  \
    X(Needle_Spine_Hit, 171)         \
    X(Invisible, 172)                \
    X(Optical_Flare_Grenade, 201)    \
    X(Halo_Rockets, 202)             \
    X(Subterranean_Spines, 203)      \
    X(Corrosive_Acid_Shot, 204)      \
    X(Corrosive_Acid_Hit, 205)       \
    X(Neutron_Flare, 206)            \
    X(None, 209)                     \
    X(Unknown, 210)

namespace BWAPI {

namespace BulletTypes {
namespace Enum {
enum Enum {
// Turns X(Yamato_Gun, 158) into "Yamato_Gun = 158,". The ids have gaps, so they are not usable as
// consecutive indexes.
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_BULLET_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace BulletTypes

class BulletType : public Type<BulletType, BulletTypes::Enum::Unknown> {
public:
    // Not explicit, so a plain int id converts to a BulletType by itself; without an argument the
    // type is None, 209, not Melee, 0.
    constexpr BulletType(int id = BulletTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace BulletTypes {
// The constants need the complete class, so the namespace is reopened after it. The enumerators
// sit in their own Enum namespace, which lets a constant carry the same name.
#define BWAPI_CONSTANT(name, id) inline constexpr BulletType name{Enum::name};
BWAPI_BULLET_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named bullet type, None and Unknown included.
const std::set<BulletType>& allBulletTypes();
} // namespace BulletTypes

} // namespace BWAPI

// Placed outside namespace BWAPI, hence the qualified name.
BWAPI_TYPE_HASH(BWAPI::BulletType);

