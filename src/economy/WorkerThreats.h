#pragma once

#include <BWAPI.h>

#include <map>
#include <vector>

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
// The same for every enemy of one cluster: one step asks once per cluster and keeps the answers.
class ClusterAnswers
{
public:
    bool isUnansweredThreat(BWAPI::Unit enemy);

private:
    std::map<const UnitCluster*, bool> unanswered;
};
// None of our engaged non-workers can hit the enemy worker or is a mobile armed unit.
bool isWorkerUnchallenged(const UnitCluster& cluster, BWAPI::Unit enemyWorker);

// The own and enemy units within the radius of each centre, as Game::getUnitsInRadius finds them
// (box to point) but without neutral units, which these steps never count. Each unit's box is
// read once for all centres: the game's unit queries are the costly part of the worker defence.
std::vector<BWAPI::Unitset> ownAndEnemyUnitsNear(const std::vector<BWAPI::Position>& centres, int radius);
BWAPI::Unitset ownAndEnemyUnitsNear(BWAPI::Position centre, int radius);
