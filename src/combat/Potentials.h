#pragma once

#include "combat/UnitPotential.h"
#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <functional>
#include <map>
#include <vector>

// The potentials the unit routines move by, and the last steps they hand to path moves. Lists
// captured by reference belong to MicroManager or the caller and must outlive the move.

using LastStep = std::function<void()>;

Potential stormAvoidPotential();
Potential weightedRepelPotential(std::map<BWAPI::Unit, int, UnitIdLess> weights);
// Keeps the unit within `limit` of the target, away from threats, drawn to the target when safe.
Potential stayInRangePotential(BWAPI::Unit target, int limit);
Potential siegeRangePotential(BWAPI::Unit target, int innerLimit, int outerLimit);
// Kites the unit against the enemies around it, spreading out where splash reaches and keeping
// off low ground; with repelGroup also out of the attack group's enemies' reach.
Potential combatPotential(BWAPI::Unit target, const std::vector<BWAPI::Unit>& enemies,
                          const std::vector<BWAPI::Unit>& friends, bool repelGroup);
Potential tankCombatPotential(BWAPI::Unit target, const std::vector<BWAPI::Unit>& enemies,
                              const std::vector<BWAPI::Unit>& friends);
Potential threatFleePotential(const std::vector<BWAPI::Unit>& enemies);
// Drifts towards the point and spreads out from the siblings (the unit's own kind).
Potential spreadPotential(BWAPI::Position point, const std::vector<BWAPI::Unit>& siblings);
Potential approachPotential(BWAPI::Position point);

LastStep moveFallback(BWAPI::Unit unit, BWAPI::Position position);
LastStep attackOrMoveFallback(BWAPI::Unit unit, BWAPI::Unit target, BWAPI::Position position);
LastStep throttledMoveFallback(BWAPI::Unit unit, BWAPI::Position position);
LastStep tankAttackOrMoveFallback(BWAPI::Unit unit, BWAPI::Unit target, BWAPI::Position position);
LastStep followFallback(BWAPI::Unit unit, BWAPI::Unit other);
LastStep attackOrChaseFallback(BWAPI::Unit unit, BWAPI::Unit target);
