#pragma once

#include <BWAPI.h>

#include <optional>
#include <utility>
#include <vector>

// Moves shared by the routines of Templars and spellcasters.

// The two candidates nearest to each other by ground, at most 128 px apart; units without a ground
// path between them also pair (the game finds its own way). The first pair in list order wins a tie.
std::optional<std::pair<BWAPI::Unit, BWAPI::Unit>> closestMergePair(const std::vector<BWAPI::Unit>& candidates);
// Orders the unit to merge with its partner unless it already heads for it.
void meld(BWAPI::Unit unit, BWAPI::Unit partner, BWAPI::TechType merge);
void holdPositionUnlessHolding(BWAPI::Unit unit);
// Does our player have the spell, and does the caster have the energy and no cooldown for it?
bool canCast(BWAPI::Unit caster, BWAPI::TechType tech, int energy);
