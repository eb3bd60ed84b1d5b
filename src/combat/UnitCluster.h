#pragma once

#include "core/UnitIdMap.h"
#include "core/UnitInfo.h"
#include "core/util/UnitBoxes.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

// Own units and their gaps to a cluster, in unit id order.
using UnitGaps = UnitIdMap<int>;

// What a cluster reads of one own unit; gathered once a frame for all clusters.
struct OwnCombatant
{
    BWAPI::Unit unit = nullptr;
    int id = -1;
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    BWAPI::Position position = BWAPI::Positions::None;  // its transport's while loaded
    bool air = false;                                   // it (or its transport) flies
    bool armed = false;                                 // canAttack
    UnitBox box;
};

// One group of known enemy units with the fight arithmetic of both sides around it. Strengths are
// supply (half units) weighted by health, plus a value for static defence. Built complete by the
// constructor once per frame and never changed afterwards.
struct UnitCluster
{
    std::vector<const UnitInfo*> units;
    // Own unit -> pixels between it and the nearest reach of a member; units no member reaches have none.
    UnitGaps gapByUnit;
    std::vector<std::pair<BWAPI::Unit, int>> sortedGaps;  // by gap, then unit id
    double enemyArmy = 0.0;            // non-workers
    double enemyRangedGround = 0.0;    // non-workers on the ground, melee kinds excluded
    double enemyAntiAir = 0.0;
    double enemyFlyingAntiAir = 0.0;
    double enemyFlying = 0.0;
    std::set<BWAPI::Unit, UnitIdLess> engagedUnits;  // own units counted in the own strengths
    double ownTotal = 0.0;
    double ownAirToGround = 0.0;
    double ownAirToAir = 0.0;          // air units that can only hit air
    double ownGround = 0.0;
    double ownRangedGround = 0.0;
    bool medicsSuffice = false;        // the Medics' energy covers what our bio units miss
    BWAPI::Position frontPosition = BWAPI::Positions::None;  // member nearest to our armed ground units
    bool forceEngage = false;          // fight whatever the strengths say

    UnitCluster() = default;
    explicit UnitCluster(const std::vector<const UnitInfo*>& members);
    UnitCluster(const std::vector<const UnitInfo*>& members, const std::vector<OwnCombatant>& own);

    // Our completed, visible units that are not disabled, in unit id order.
    static std::vector<OwnCombatant> gatherOwnUnits();

    bool isWinnableFor(BWAPI::Unit unit) const;
    bool isNear(BWAPI::Unit unit) const;         // gap below 256
    bool isInOuterBand(BWAPI::Unit unit) const;  // gap 224 to 255

private:
    struct OwnGap
    {
        const OwnCombatant* unit;
        int gap;
    };

    // In the order of own, which is unit id order.
    std::vector<OwnGap> computeGaps(const std::vector<OwnCombatant>& own);
    // By gap, then unit id.
    void sortGaps(std::vector<OwnGap>& gaps);
    void computeOwnStrength(const std::vector<OwnGap>& gaps);
    void computeEnemyStrength();
    void applyCloakRule();
    void computeForceEngage();
    void applyTerrainFactor();
};
