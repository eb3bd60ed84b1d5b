/*
 * Gives the BWAPI unit, upgrade and tech types of the Protoss short names at compile time. Being
 * inline, the constants have one definition shared by all files that include them. They hold no
 * state and need no set-up call.
 */
#pragma once

#include <BWAPI.h>

// Short names of the Protoss types, so that the build orders read like their rows.
namespace ProtossTypes
{
// As constexpr values these are ready before any code runs, so static tables in other files can
// use them whatever the order of initialisation.
inline constexpr BWAPI::UnitType Pylon = BWAPI::UnitTypes::Protoss_Pylon;
inline constexpr BWAPI::UnitType Gateway = BWAPI::UnitTypes::Protoss_Gateway;
inline constexpr BWAPI::UnitType Assimilator = BWAPI::UnitTypes::Protoss_Assimilator;
inline constexpr BWAPI::UnitType Core = BWAPI::UnitTypes::Protoss_Cybernetics_Core;
inline constexpr BWAPI::UnitType Forge = BWAPI::UnitTypes::Protoss_Forge;
inline constexpr BWAPI::UnitType Cannon = BWAPI::UnitTypes::Protoss_Photon_Cannon;
inline constexpr BWAPI::UnitType Nexus = BWAPI::UnitTypes::Protoss_Nexus;
inline constexpr BWAPI::UnitType Citadel = BWAPI::UnitTypes::Protoss_Citadel_of_Adun;
inline constexpr BWAPI::UnitType Archives = BWAPI::UnitTypes::Protoss_Templar_Archives;
inline constexpr BWAPI::UnitType Robo = BWAPI::UnitTypes::Protoss_Robotics_Facility;
inline constexpr BWAPI::UnitType Observatory = BWAPI::UnitTypes::Protoss_Observatory;
inline constexpr BWAPI::UnitType Bay = BWAPI::UnitTypes::Protoss_Robotics_Support_Bay;
inline constexpr BWAPI::UnitType Stargate = BWAPI::UnitTypes::Protoss_Stargate;
inline constexpr BWAPI::UnitType Probe = BWAPI::UnitTypes::Protoss_Probe;
inline constexpr BWAPI::UnitType Zealot = BWAPI::UnitTypes::Protoss_Zealot;
inline constexpr BWAPI::UnitType Dragoon = BWAPI::UnitTypes::Protoss_Dragoon;
inline constexpr BWAPI::UnitType DarkTemplar = BWAPI::UnitTypes::Protoss_Dark_Templar;
inline constexpr BWAPI::UnitType HighTemplar = BWAPI::UnitTypes::Protoss_High_Templar;
inline constexpr BWAPI::UnitType Archon = BWAPI::UnitTypes::Protoss_Archon;
inline constexpr BWAPI::UnitType Observer = BWAPI::UnitTypes::Protoss_Observer;
inline constexpr BWAPI::UnitType Shuttle = BWAPI::UnitTypes::Protoss_Shuttle;
inline constexpr BWAPI::UnitType Reaver = BWAPI::UnitTypes::Protoss_Reaver;
inline constexpr BWAPI::UnitType Corsair = BWAPI::UnitTypes::Protoss_Corsair;

// Ground and Air are the weapon upgrades, not armour; both have three levels, while Range, Legs
// and Gravitic have one.
inline constexpr BWAPI::UpgradeType Ground = BWAPI::UpgradeTypes::Protoss_Ground_Weapons;
inline constexpr BWAPI::UpgradeType Air = BWAPI::UpgradeTypes::Protoss_Air_Weapons;
// Singularity Charge lengthens the Dragoon's attack.
inline constexpr BWAPI::UpgradeType Range = BWAPI::UpgradeTypes::Singularity_Charge;
inline constexpr BWAPI::UpgradeType Legs = BWAPI::UpgradeTypes::Leg_Enhancements;
// This is the Shuttle's speed upgrade, not the Observer's Gravitic Boosters.
inline constexpr BWAPI::UpgradeType Gravitic = BWAPI::UpgradeTypes::Gravitic_Drive;
// Storm is a TechType: it is researched, has no levels and cannot be passed where an UpgradeType
// is expected.
inline constexpr BWAPI::TechType Storm = BWAPI::TechTypes::Psionic_Storm;
} // namespace ProtossTypes
