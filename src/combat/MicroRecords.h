#pragma once

#include <BWAPI.h>

#include "core/util/UnitBoxes.h"

#include <climits>
#include <vector>

struct UnitInfo;

namespace Terrain
{
class Base;
}

// Per-unit records that MicroManager keeps between frames, and the casts it remembers until the
// game shows their effect. Each map of them is keyed by the own unit and ordered by unit id.

// Where the strategy wants one controlled unit to attack or defend.
struct MicroUnitRecord
{
    int lastListedFrame = -1;  // a unit keeps its record for 24 frames off the lists
    BWAPI::Unit unit = nullptr;
    BWAPI::Position attackPosition = BWAPI::Positions::None;
    BWAPI::Position defencePosition = BWAPI::Positions::None;
    bool forceAttack = false;    // attack whatever the unit meets
    bool inFormation = false;    // the defence position is the unit's own formation spot
    bool pressAttack = false;    // press on to the attack position, ignoring enemies far from it
    BWAPI::Unit assignedUnit = nullptr;  // the Shield Battery the unit is using
};

// When a Dragoon's shot leaves: the attack animation must not be cut by a new command.
struct DragoonAttackRecord
{
    BWAPI::Unit unit = nullptr;
    int attackFrame = -1;  // -1: no attack under way

    void update(BWAPI::Unit u);
    bool isAttacking() const;
};

// Notices a unit stuck in its attack animation while it should be moving.
struct StallRecord
{
    BWAPI::Unit unit = nullptr;
    int attackFrame = -1;  // -1: none
    BWAPI::Position lastPosition = BWAPI::Positions::None;

    void update(BWAPI::Unit u);
};

// The current target of one combat unit and what it may do without one.
struct TargetChoice
{
    BWAPI::Unit target = nullptr;
    int chosenFrame = -1;
    int changedFrame = -1;
    bool mayAdvance = true;
    bool mayFallBack = true;  // also: a Marine may enter a Bunker

    // Target choices are refreshed every other frame, half the units on each.
    bool needsRefresh(BWAPI::Unit unit) const;
};

// A Vulture walking to its defence position to lay a Spider Mine there.
struct MineApproach
{
    BWAPI::Position position = BWAPI::Positions::None;
    int frame = -1;  // from this frame on it lays the mine
};

// A Siege Tank walking to its defence position in tank mode, or sieged there.
struct SiegeApproach
{
    BWAPI::Position position = BWAPI::Positions::None;
    int frame = -1;  // from this frame on it sieges there
};

// The job of one Shuttle or Dropship.
struct DropTask
{
    int state = 0;  // 0 idle, 1 load, 2 drop, 3 timed load, 4 timed wait, 5 timed drop, 6 Reaver
    BWAPI::Position target = BWAPI::Positions::None;
    BWAPI::Unit cargoUnit = nullptr;  // the Reaver of state 6
    BWAPI::UnitType cargoType = BWAPI::UnitTypes::None;
};

// The job of one Overlord.
struct DetectorTask
{
    int kind = 0;  // 0 idle, 1 scout a start base, 2 map centre, 3 watch a base, 4 detect, 5 blocked site
    const Terrain::Base* base = nullptr;
    BWAPI::Position target = BWAPI::Positions::None;
};

// The job of one Observer.
struct ObserverTask
{
    bool scouting = true;  // false: it is the army's detector
    BWAPI::Position target = BWAPI::Positions::None;
    int deadline = 0;
};

// Where a Corsair or Valkyrie roams while nothing is in sight.
struct RoamTarget
{
    BWAPI::Position position{0, 0};
    int deadline = 0;
};

// One Mutalisk carrying out a strike.
struct MutaliskStrike
{
    BWAPI::Unit target = nullptr;
    bool fired = false;  // the weapon was ready during the strike
    int expiryFrame = 0;
};

// A spell ordered on a unit and not yet seen to take effect.
struct PendingCast
{
    BWAPI::Unit caster = nullptr;
    int expiryFrame = 0;
    BWAPI::Unit target = nullptr;
};

// A spell ordered on a spot and not yet seen to take effect.
struct PendingAreaCast
{
    BWAPI::Unit caster = nullptr;
    int expiryFrame = 0;
    BWAPI::Position position = BWAPI::Positions::None;
};

// A Spider Mine ordered and not yet laid.
struct PendingMine
{
    BWAPI::Unit vulture = nullptr;
    int expiryFrame = 0;
    BWAPI::Position position = BWAPI::Positions::None;
};

// How one unit takes part in an exchange of fire, read once for the many pairs it is weighed in:
// none of it changes while the bot's frame runs.
struct FireReach
{
    BWAPI::UnitType type;
    UnitBox box;
    bool flying = false;
    bool burrowed = false;
    bool hitsAir = false;
    bool hitsGround = false;
    int airRange = -1;         // against a flyer; -1 without a weapon for it
    int groundRange = -1;
};

// What the choice of targets reads of one attackable enemy: the same for every unit weighing it.
struct EnemyStanding
{
    bool workerScout = false;
    bool inReach = false;      // reaching our buildings or workers
    bool baseThreat = false;
    bool nearMain = false;
    bool atBorder = false;     // inside our territory, or a Photon Cannon near its border
    FireReach fire;
};

// What the target choice of one unit decided.
struct TargetDecision
{
    bool mayFallBack = true;
    bool mayAdvance = true;
    BWAPI::Unit target = nullptr;
};

// The enemies one unit may engage, with the movement flags that go with them.
struct EngagementDecision
{
    bool mayFallBack = true;
    bool mayAdvance = true;
    std::vector<BWAPI::Unit> candidates;
};

// Where a unit would shoot an enemy from, and how far it walks to get there.
struct AttackSpot
{
    int pathLength = 0;  // 0: it can shoot from where it stands
    BWAPI::Position position = BWAPI::Positions::None;
};

// One enemy around a raiding Dark Templar.
struct SurroundingEnemy
{
    const UnitInfo* info = nullptr;
    int framesUntilComplete = INT_MIN;  // INT_MIN for a completed unit
};

// The enemies around one Dark Templar that the raid planner weighs.
struct RaidSurroundings
{
    std::vector<SurroundingEnemy> threats;
    std::vector<SurroundingEnemy> detectors;
    std::vector<SurroundingEnemy> targets;
};
