#pragma once

#include <BWAPI.h>

#include <set>
#include <vector>

namespace Terrain
{
class Area;
}

// Questions the build orders of every race ask many times a frame; all are cheap reads of the
// managers' tallies.

// Own supply in whole units; one more once any worker died, so every step comes one supply early.
int currentSupply();
// Own workers, complete or in production; one more once any worker died.
int currentWorkerCount();

// The enemy army near us outweighs ours, air-to-air units counted only up to the enemy's air.
bool isArmyOutmatched();
// The same with our static defence counted and the enemy's air near us.
bool isOutmatched();

bool enemyHasLurkerTech();
bool isDarkTemplarThreat();

// No refinery of ours exists or is planned, and no geyser is free for one.
bool noGasAvailable();

// Keeps the tiles whose centre lies in one of the areas, in their order; returns the new end.
std::vector<BWAPI::TilePosition>::iterator keepTilesInAreas(std::vector<BWAPI::TilePosition>& tiles,
                                                           const std::set<const Terrain::Area*>& areas);
