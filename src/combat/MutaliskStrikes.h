#pragma once

#include "combat/MicroManager.h"

#include <BWAPI.h>

#include <optional>
#include <vector>

// Mutalisks within 32 px of one another, flying as one flock.
struct MutaliskGroup
{
    std::vector<BWAPI::Unit> members;  // nearest to the centroid first, ties by unit id
    BWAPI::Position centroid = BWAPI::Positions::None;
};

// What a Mutalisk flees from: the enemies that can shoot it and the storms, read once a frame.
class AirThreats
{
public:
    static AirThreats collect();

    // The point 128 px from p away from the threats and storms within margin of it;
    // Positions::None when nothing threatens p.
    BWAPI::Position escapePoint(BWAPI::Position p, int margin) const;

private:
    struct Shooter
    {
        BWAPI::UnitType type;
        BWAPI::Position position;
        int range = 0;
    };
    std::vector<Shooter> shooters;
    std::vector<BWAPI::Position> storms;
};

// An enemy that can shoot Mutalisks, with what one of its volleys does to one.
struct AntiAirShooter
{
    BWAPI::Unit unit = nullptr;
    int range = 0;             // against air
    int interval = 1;          // frames between volleys
    double volleyDamage = 0.0; // to a Mutalisk, after its armour
    BWAPI::Position position;
    int reach = 0;             // from its centre to a Mutalisk's centre that it can hit
};

struct StrikeCandidate
{
    BWAPI::Unit target = nullptr;
    int kind = 0;             // 1 to 6, lower preferred
    bool kills = false;       // the group's volley destroys the target
    double ratio = 0.0;       // gain over expected loss
    int nearestDistance = 0;  // from the nearest member to the attack point
    bool holdsOn = false;     // the group stays over the target, firing, until it dies
};

// What a group weighs a strike on one enemy against.
struct StrikeContext
{
    const MutaliskGroup* group = nullptr;
    int spreadLimit = 16;
    const std::vector<AntiAirShooter>* shooters = nullptr;
    BWAPI::Position goal = BWAPI::Positions::None;
    bool defending = false;
    const AirThreats* threats = nullptr;
    std::vector<BWAPI::Position> predictedMembers;  // where the members are once the latency has passed
};

std::vector<MutaliskGroup> mutaliskGroups(const std::vector<BWAPI::Unit>& mutalisks);
// The units split into chains, each unit within `distance` of another of its chain; chains and
// their members come in the order of a flood from the lowest unit id left.
std::vector<std::vector<BWAPI::Unit>> chainedGroups(const std::vector<BWAPI::Unit>& units, int distance);

BWAPI::Position escapePoint(BWAPI::Position p, int margin);

void pruneUnitSet(MicroManager::UnitSet& set, const std::vector<BWAPI::Unit>& list);

AntiAirShooter describeShooter(BWAPI::Unit shooter, int range);

// The strike the group would make on the enemy; none when it is not worth its losses.
std::optional<StrikeCandidate> evaluateStrike(const StrikeContext& context, BWAPI::Unit enemy);

// Defence mode switches with hysteresis on our army (half supply, without Mutalisks), the enemy
// offence near us and the supply of intruders.
bool nextMutaliskDefence(bool defending, int armyAndDefence, int armySupply, int nearOffence, int threatSupply);
