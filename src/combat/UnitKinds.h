#pragma once

#include <BWAPI.h>

// Kinds of units as the combat arithmetic groups them.

// Workers, Zealots, Dark Templar, Zerglings and Ultralisks: they must touch what they hit.
bool isMeleeKind(BWAPI::UnitType type);
// A flyer type or a lifted building.
bool isAirUnit(BWAPI::Unit unit);
// Stasis, lockdown or maelstrom keeps the unit out of every fight.
bool isDisabledNow(BWAPI::Unit unit);
// A Bunker with Marines, a Carrier, a Reaver, or a ground weapon.
bool canHitGround(BWAPI::Unit unit);
// A Bunker with Marines, a Carrier, or an air weapon.
bool canHitAir(BWAPI::Unit unit);
// Completed, visible, able to act and not inside a transport.
bool isFreeToAct(BWAPI::Unit unit);
