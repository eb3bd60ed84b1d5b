#pragma once

#include <BWAPI.h>

// Helpers of the combat-unit routine that other routines and tests reach directly.

// Where a unit heads to attack the target: the target itself, or, while it is still out of
// reach, where it will be shortly, when that lies ahead of the unit and the target can stand there.
BWAPI::Position leadPosition(BWAPI::Unit unit, BWAPI::Unit target);

// Orders the Marine into the first own Bunker with room near the defence position, when the
// Marine is near it too; false when no Bunker was chosen.
bool enterBunker(BWAPI::Unit marine, BWAPI::Position defencePosition);
