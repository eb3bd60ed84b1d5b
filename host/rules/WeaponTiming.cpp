#include "host/rules/WeaponTiming.h"

namespace host {

// Frames from the start of the attack animation to the shot, and projectile speeds, from the game's
// unit scripts and flingy data as best known. Weapons not listed hit one frame after the attack starts.
WeaponTiming weaponTiming(BWAPI::WeaponType weapon)
{
    namespace W = BWAPI::WeaponTypes::Enum;
    namespace B = BWAPI::BulletTypes;
    switch (weapon) {
    case W::Phase_Disruptor: return {7, B::Phase_Disruptor, 10.0}; // the Dragoon's long wind-up
    case W::Psi_Blades: return {2, B::None, 0};
    case W::Claws: return {2, B::None, 0};
    case W::Needle_Spines: return {3, B::None, 0};
    case W::Kaiser_Blades: return {2, B::None, 0};
    case W::Subterranean_Spines: return {2, B::None, 0};
    case W::Subterranean_Tentacle: return {3, B::None, 0};
    case W::STS_Photon_Cannon:
    case W::STA_Photon_Cannon: return {3, B::STA_STS_Cannon_Overlay, 12.0};
    case W::Fragmentation_Grenade: return {1, B::Fragmentation_Grenade, 16.0};
    case W::Gemini_Missiles: return {1, B::Gemini_Missiles, 16.0};
    case W::Hellfire_Missile_Pack: return {1, B::Gemini_Missiles, 16.0};
    case W::Longbolt_Missile: return {1, B::Longbolt_Missile, 16.0};
    case W::Halo_Rockets: return {1, B::Halo_Rockets, 16.0};
    case W::Anti_Matter_Missiles: return {1, B::Anti_Matter_Missile, 16.0};
    case W::Glave_Wurm: return {1, B::Glave_Wurm, 10.0};
    case W::Seeker_Spores: return {1, B::Seeker_Spores, 12.0};
    case W::Acid_Spore: return {1, B::Acid_Spore, 8.0};
    case W::Corrosive_Acid: return {1, B::Corrosive_Acid_Shot, 8.0};
    case W::Pulse_Cannon: return {1, B::Pulse_Cannon, 16.0};
    case W::Phase_Disruptor_Cannon: return {1, B::Phase_Disruptor, 10.0};
    case W::Scarab: return {1, B::None, 0}; // the Scarab flies as a unit of its own
    default: return {};
    }
}

}
