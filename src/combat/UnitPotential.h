#pragma once

#include <BWAPI.h>

#include <functional>
#include <vector>

// One candidate position of one own unit, scored by a potential: the terms below add to `value`
// (positive attracts, negative repels) and a potential may set it to -infinity to forbid the spot.
// Other units are always judged where they will be once the command latency has passed.
struct UnitPotential
{
    BWAPI::Unit unit = nullptr;
    BWAPI::Position position = BWAPI::Positions::None;       // the candidate
    BWAPI::Position startPosition = BWAPI::Positions::None;  // where the climb started
    double value = 0.0;

    // Pushes out of an octagon of radius margin around the other unit's box.
    void repelFrom(double weight, BWAPI::Unit other, int margin);
    // weight x the box-to-box distance; a negative weight attracts.
    void addDistanceTo(double weight, BWAPI::Unit other);
    // Keeps out of the weapon reach of every listed unit that can act and hit us.
    void repelFromThreats(double weight, const std::vector<BWAPI::Unit>& units, int extraMargin);
    void repelFromFriends(const std::vector<BWAPI::Unit>& units, BWAPI::Unit except, int margin);
    void avoidStorms();
    void avoidEmpTargets();
    void avoidBuildings();
    // Holds the unit just inside its own range, or pulls it under an enemy's minimum range.
    void kite(const std::vector<BWAPI::Unit>& enemies);

    bool isMoved() const { return position != startPosition; }
};

using Potential = std::function<void(UnitPotential&)>;

// Hill-climbs from the unit's predicted position over the potential and orders a move to the best
// spot found. False, with no command, when nothing beats staying (also for an empty potential).
bool moveByPotential(BWAPI::Unit unit, Potential potential);
