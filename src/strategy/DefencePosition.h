#pragma once

#include <BWAPI.h>

#include <set>

namespace Terrain
{
class Area;
class Base;
class ChokePoint;
} // namespace Terrain

struct UnitInfo;

// Where the army gathers when it defends: which base, which chokepoint out of the territory,
// whether that chokepoint can be held, and the spot behind a wall or at the mineral line.

// The one controlled base, else the main when controlled, else the controlled base farthest from
// the map centre; null when we control no base.
const Terrain::Base* defendedBase();

// 0: do not hold the chokepoint, 1: hold it, 2: hold it bodily against Dark Templar we cannot see.
int assessChokepoint(const std::set<const Terrain::Area*>& territory, const Terrain::ChokePoint* chokepoint);
// A completed Photon Cannon or Missile Turret of ours detects the point.
bool isStaticDetectionCovering(BWAPI::Position point);
// An enemy that can hurt units standing at our chokepoint.
bool isHoldingThreat(const UnitInfo& record);
// The enemy stands at our forge fast-expand wall, where the wall keeps it out.
bool isAtFfeWall(const UnitInfo& record);

// Behind our Terran wall or Bunker as seen from the point; Positions::None when there is none.
BWAPI::Position wallDefencePosition(BWAPI::Position point);
// Between the resource depot and the mineral line of the base.
BWAPI::Position baseDefencePosition(const Terrain::Base* base);
