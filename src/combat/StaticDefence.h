#pragma once

#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <set>
#include <utility>
#include <vector>

// Whether our fast ground units can overrun a lone forward static defence (or a pair covering
// each other) that does not reach the enemy's main depot.

// The enemy's forward defences as seen from its start position; empty unless exactly one, or two
// of one kind (not Bunkers) covering each other, stand out of reach of that position.
std::vector<BWAPI::Unit> forwardStaticDefences(BWAPI::Position enemyStart);

// A race through the defences' fire: do the attackers lose at most half (only Bunkers) or 40% of
// their hit points and shields?
bool winsAgainstDefences(const std::vector<BWAPI::Unit>& defences, const std::set<BWAPI::Unit, UnitIdLess>& attackers);

// The type and top-left tile of the first landed enemy building recorded exactly at the position.
std::pair<BWAPI::UnitType, BWAPI::TilePosition> enemyBuildingAt(BWAPI::Position position);

// Is the point within 5 px of the line across an unblocked chokepoint?
bool isOnChokepointLine(BWAPI::Position position);

// Where a Vulture may lay a Spider Mine: away from other mines, resources and our base depots.
// Built on first use and kept for one call of the combat-unit routine.
class MineSpotTest
{
public:
    bool accepts(int margin, BWAPI::Position position);

private:
    bool collected = false;
    std::vector<BWAPI::Position> minePositions;
    std::vector<const UnitInfo*> resources;

    void collect();
};
