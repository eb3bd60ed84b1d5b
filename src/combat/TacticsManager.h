#pragma once

#include "combat/UnitCluster.h"
#include "core/Singleton.h"
#include "core/UnitIdMap.h"
#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <climits>
#include <map>
#include <set>
#include <vector>

namespace Terrain
{
class Base;
}

// Enemy supply summed over records, in half units; "near" is within 320 px of our border.
struct SupplyTally
{
    int workers = 0;
    int army = 0;
    int air = 0;
    int defence = 0;
    int nearWorkers = 0;
    int nearArmy = 0;
    int nearAir = 0;

    void add(const UnitInfo& info, int defenceValue);
};

// Sums up both armies for everybody else, groups the enemy into clusters and remembers where
// the enemy starts. All supplies are half units.
class TacticsManager : public Singleton<TacticsManager>
{
    friend class Singleton<TacticsManager>;

public:
    bool perPlayerTallies = false; // count the enemy per player and take the largest
    // The last frame an enemy building was known: the search looks over the enemy's main once more
    // after it, not again and again.
    int lastBuildingKnownFrame = INT_MIN + 1;
    int ownWorkerSupply = 0;
    int ownArmySupply = 0;
    int ownArmyAndDefence = 0;
    int ownAntiAirSupply = 0;
    int enemyWorkerSupply = 0;
    int enemyArmySupply = 0;
    int maxEnemyArmySupply = 0;
    int enemyArmyAndDefence = 0;
    int enemyAirSupply = 0;
    int enemyNearOffence = 0;
    int enemyNearAirSupply = 0;
    std::vector<UnitCluster> clusters;
    UnitIdMap<UnitCluster*> clusterOfUnit;
    std::set<BWAPI::Unit, UnitIdLess> activeDefences; // own armed buildings in contact with the enemy
    const Terrain::Base* enemyMainBase = nullptr;
    int enemyMainFrame = -1;
    const Terrain::Base* enemyNaturalBase = nullptr;

    // Update stage, in frame order.
    void updateOwnSupply();
    void updateEnemySupply();
    void updateLastBuildingKnown();
    void updateActiveDefences();
    void updateClusters();
    void drawClusters() const;

    UnitCluster* getCluster(BWAPI::Unit unit) const;
    // Where the enemy started, as far as it is known or predicted; Positions::None otherwise.
    BWAPI::Position getEnemyStartPosition() const;
    // The unseen start base the enemy most likely holds; null when none is left.
    const Terrain::Base* predictEnemyStartBase() const;
    std::vector<const Terrain::Base*> getPossibleEnemyStartBases() const;
    // Positions::Unknown when nothing is known; the unit should then search.
    BWAPI::Position getAttackPosition(bool allowUnseenStartBase) const;
    // Where to look for enemy buildings once none is known: first a square of the enemy's main not
    // seen since the last enemy building was known, nearest its start; then the centre of a base never seen (in the bases' order), leaving out bases we plan to hold and those the ground from our main
    // does not reach; then a square of that ground, searched from the enemy's start outward (see
    // SearchGrid::stalest); Positions::Unknown when all of it was seen lately.
    BWAPI::Position getSearchPosition() const;
    BWAPI::Position getEnemyMineralLinePosition() const;
    // Would the enemy army reach our border before production (half units per minute) answers it?
    bool isEnemyArmyAhead(double productionPerMinute) const;
    bool isEnemyArmyAheadOfProduction() const;

private:
    TacticsManager() = default;
};

// Counts over our completed units.
bool hasDetector();
int antiAirScore();
