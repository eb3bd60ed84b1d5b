/*
 * Gives BWAPI's Terran unit types shorter names, so that build orders can pass them straight to
 * calls that take a UnitType. They are constants of the same type and value as the originals, so
 * both spellings compare equal and can be mixed.
 */
#pragma once

#include <BWAPI.h>

// Short names of the Terran types, so that the build orders read like their rows.
namespace TerranTypes
{
// Being inline, these constants can sit in a header that several source files include without
// causing duplicate definitions.
inline constexpr BWAPI::UnitType CommandCenter = BWAPI::UnitTypes::Terran_Command_Center;
inline constexpr BWAPI::UnitType Depot = BWAPI::UnitTypes::Terran_Supply_Depot;
inline constexpr BWAPI::UnitType Refinery = BWAPI::UnitTypes::Terran_Refinery;
inline constexpr BWAPI::UnitType Barracks = BWAPI::UnitTypes::Terran_Barracks;
inline constexpr BWAPI::UnitType Academy = BWAPI::UnitTypes::Terran_Academy;
inline constexpr BWAPI::UnitType EngineeringBay = BWAPI::UnitTypes::Terran_Engineering_Bay;
inline constexpr BWAPI::UnitType Bunker = BWAPI::UnitTypes::Terran_Bunker;
inline constexpr BWAPI::UnitType Turret = BWAPI::UnitTypes::Terran_Missile_Turret;
inline constexpr BWAPI::UnitType Comsat = BWAPI::UnitTypes::Terran_Comsat_Station;
inline constexpr BWAPI::UnitType Factory = BWAPI::UnitTypes::Terran_Factory;
inline constexpr BWAPI::UnitType MachineShop = BWAPI::UnitTypes::Terran_Machine_Shop;
inline constexpr BWAPI::UnitType Armory = BWAPI::UnitTypes::Terran_Armory;
inline constexpr BWAPI::UnitType Starport = BWAPI::UnitTypes::Terran_Starport;
inline constexpr BWAPI::UnitType ControlTower = BWAPI::UnitTypes::Terran_Control_Tower;
inline constexpr BWAPI::UnitType ScienceFacility = BWAPI::UnitTypes::Terran_Science_Facility;
// The Physics Lab and the Covert Ops are both add-ons of a Science Facility, which holds one at a
// time, so having both takes two facilities.
inline constexpr BWAPI::UnitType PhysicsLab = BWAPI::UnitTypes::Terran_Physics_Lab;
inline constexpr BWAPI::UnitType CovertOps = BWAPI::UnitTypes::Terran_Covert_Ops;
inline constexpr BWAPI::UnitType SCV = BWAPI::UnitTypes::Terran_SCV;
inline constexpr BWAPI::UnitType Marine = BWAPI::UnitTypes::Terran_Marine;
inline constexpr BWAPI::UnitType Firebat = BWAPI::UnitTypes::Terran_Firebat;
inline constexpr BWAPI::UnitType Medic = BWAPI::UnitTypes::Terran_Medic;
inline constexpr BWAPI::UnitType Ghost = BWAPI::UnitTypes::Terran_Ghost;
inline constexpr BWAPI::UnitType Vulture = BWAPI::UnitTypes::Terran_Vulture;
inline constexpr BWAPI::UnitType Tank = BWAPI::UnitTypes::Terran_Siege_Tank_Tank_Mode; // the one trained
// BWAPI changes a tank's type when it sieges, so a count of Tank alone misses sieged ones: with 2
// mobile and 3 sieged it gives 2, not 5. Totals have to add both types.
inline constexpr BWAPI::UnitType SiegedTank = BWAPI::UnitTypes::Terran_Siege_Tank_Siege_Mode;
inline constexpr BWAPI::UnitType Goliath = BWAPI::UnitTypes::Terran_Goliath;
inline constexpr BWAPI::UnitType Wraith = BWAPI::UnitTypes::Terran_Wraith;
inline constexpr BWAPI::UnitType Dropship = BWAPI::UnitTypes::Terran_Dropship;
inline constexpr BWAPI::UnitType Valkyrie = BWAPI::UnitTypes::Terran_Valkyrie;
inline constexpr BWAPI::UnitType Vessel = BWAPI::UnitTypes::Terran_Science_Vessel;
inline constexpr BWAPI::UnitType Battlecruiser = BWAPI::UnitTypes::Terran_Battlecruiser;
} // namespace TerranTypes
