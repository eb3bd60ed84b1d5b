#pragma once

#include <BWAPI.h>

#include "core/util/UnitBoxes.h"

#include <memory>
#include <vector>

struct UnitInfo;

// The cost model of target choice: what an enemy threatens at a spot, how sure a hit is, how much
// splash a weapon adds, and the key that ranks one candidate against another.

// One candidate with the threat it poses where the unit would shoot it from.
struct ScoredTarget
{
    double value = 0.0;   // the candidate's own threat to the unit at the spot
    double danger = 0.0;  // the summed threat of every known enemy at the spot
    BWAPI::Unit target = nullptr;
    BWAPI::Position position = BWAPI::Positions::None;  // the spot
    int pathLength = 0;
};

// Smaller wins, field by field. The cost is never NaN, so the order is total.
struct TargetKey
{
    bool lowPriority = false;
    bool carrierMustTravel = false;
    double cost = 0.0;
    bool notCurrent = true;
    int orderRank = 0;

    bool operator<(const TargetKey& other) const;
};

// Interceptors, Eggs, Larvae and units under Defensive Matrix are shot last.
bool isLowPriorityTarget(BWAPI::Unit enemy);
// Ties go to the enemy the unit already shoots, then to the lowest id.
int orderRank(BWAPI::Unit unit, BWAPI::Unit enemy);

// What the threat arithmetic reads of our unit, read once for the many enemies and spots weighed.
struct ThreatenedUnit
{
    explicit ThreatenedUnit(BWAPI::Unit unit);

    BWAPI::Unit unit;
    BWAPI::UnitType type;
    BWAPI::Player player;
    BWAPI::Position position;
    bool air;        // a flyer type or lifted
    bool flying;     // as the game reports it
    bool shielded;   // more than 5 shields left: hits land on the shields
};

// Damage per frame the recorded enemy would deal to the unit standing at the spot; 0 when none.
double targetValue(BWAPI::Unit unit, const UnitInfo& enemy, BWAPI::Position spot);
double targetValue(const ThreatenedUnit& unit, const UnitInfo& enemy, BWAPI::Position spot);

// The summed targetValue of the enemies at each spot one unit weighs, with what does not depend on
// the spot read once: for most enemies a spot costs a box distance.
class SpotDanger
{
public:
    SpotDanger(const ThreatenedUnit& unit, const std::vector<UnitInfo*>& enemies);
    // For another unit that weighs every enemy alike (isSameKind): the enemies are not read again.
    SpotDanger(const ThreatenedUnit& unit, const SpotDanger& sameKind);

    // Same type and player, same layer, and hit on the same part: what does not depend on the spot
    // is the same for every enemy.
    bool isSameKind(const ThreatenedUnit& other) const;
    double at(BWAPI::Position spot) const;

private:
    // An armed enemy whose threat is its damage while the spot lies within its reach; the others
    // are weighed by targetValue itself.
    struct Threat
    {
        const UnitInfo* enemy;
        bool plain;
        bool onMap;
        UnitBox box;
        int minRange;
        int range;
        int level;
        bool melee;
        bool harmless;       // a worker or suicide unit, still worth a shot out of its reach
        double damage;       // with splash, before the hit chance
        double progress;     // of an unfinished Photon Cannon
    };
    ThreatenedUnit unit;
    std::shared_ptr<const std::vector<Threat>> threats;
};
double hitChance(BWAPI::Unit attacker, BWAPI::Unit target);
double splashFactor(bool targetIsAir, BWAPI::UnitType attackerType);
TargetKey targetKey(BWAPI::Unit unit, BWAPI::Unit current, int changedFrame, const ScoredTarget& scored);

// A cell from which a Reaver's Scarab reaches a target, with what a Scarab fired there would do.
struct ScarabSpot
{
    BWAPI::Unit target = nullptr;
    BWAPI::Position position = BWAPI::Positions::None;
    int pathLength = 0;
    int killValue = 0;  // supply (half units, plus a value for defences) the Scarab would kill
    int damage = 0;     // shields and hit points it would take from what survives
};

// Plays one Scarab hit on the victim, its damage divided by the divisor, into the spot's totals.
void addScarabHit(ScarabSpot& spot, BWAPI::Unit reaver, BWAPI::Unit victim, int divisor);
