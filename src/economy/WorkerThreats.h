#pragma once

#include <BWAPI.h>

struct UnitCluster;

// Which units the worker code fears and fights, and which own units count as hurt.

// A Bunker with Marines inside, a Carrier, a Reaver, or a type with a ground weapon.
bool isArmed(BWAPI::Unit unit);
// Armed, or a spellcaster that is not a building.
bool isArmedOrCaster(BWAPI::Unit unit);
// The worker's own health test: below half its hit points without shields, below full with them.
bool isBadlyHurt(BWAPI::Unit unit);
// Under attack: any worker, or another unit that is badly hurt.
bool isHurtOwnUnit(BWAPI::Unit unit);
// In a cluster that none of our engaged units can beat; a unit in no cluster is no threat.
bool isUnansweredThreat(BWAPI::Unit enemy);
// None of our engaged non-workers can hit the enemy worker or is a mobile armed unit.
bool isWorkerUnchallenged(const UnitCluster& cluster, BWAPI::Unit enemyWorker);
