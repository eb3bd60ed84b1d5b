#pragma once

#include "core/util/UnitBoxes.h"

#include <BWAPI.h>

#include <functional>
#include <vector>

struct UnitInfo;

// One candidate position of one own unit, scored by a potential: the terms below add to `value`
// (positive attracts, negative repels) and a potential may set it to -infinity to forbid the spot.
// Other units are always judged where they will be once the command latency has passed.
struct UnitPotential
{
    BWAPI::Unit unit = nullptr;
    BWAPI::Position position = BWAPI::Positions::None;       // the candidate
    BWAPI::Position startPosition = BWAPI::Positions::None;  // where the climb started
    double value = 0.0;

    UnitPotential() = default;
    UnitPotential(BWAPI::Unit unit, BWAPI::Position position, BWAPI::Position startPosition, double value = 0.0)
        : unit(unit), position(position), startPosition(startPosition), value(value)
    {
    }

    // Pushes out of an octagon of radius margin around the other unit's box.
    void repelFrom(double weight, BWAPI::Unit other, int margin);
    // weight x the box-to-box distance; a negative weight attracts.
    void addDistanceTo(double weight, BWAPI::Unit other);
    // Keeps out of the weapon reach of every listed unit that can act and hit us.
    void repelFromThreats(double weight, const std::vector<BWAPI::Unit>& units, int extraMargin);
    void repelFromFriends(const std::vector<BWAPI::Unit>& units, BWAPI::Unit except, int margin);
    // repelFrom for every listed unit but `except`, looking only at those near the climb.
    void repelFromEach(double weight, const std::vector<BWAPI::Unit>& units, BWAPI::Unit except, int margin);
    void avoidStorms();
    void avoidEmpTargets();
    void avoidBuildings();
    // Holds the unit just inside its own range, or pulls it under an enemy's minimum range.
    void kite(const std::vector<BWAPI::Unit>& enemies);

    bool isMoved() const { return position != startPosition; }

    // What the terms read of another unit, taken once per climb (the game does not change while a
    // unit's candidates are scored) and, for other players' units, once per routine.
    struct Description
    {
        BWAPI::Unit unit = nullptr;
        BWAPI::UnitType type;
        bool onMap = false;      // its predicted position lies inside the map
        UnitBox box;             // at its predicted position
        bool canAct = false;
        bool canMove = false;
        int range = -1;          // its range against us
        bool flying = false;
        int groundMinRange = 0;
    };

private:
    // The square around a threat's box that its repulsion fills.
    struct ThreatZone
    {
        UnitBox box;
        int margin = 0;
        Octagon octagon{0};  // of radius margin
    };
    // A climb stays within 16 steps of its start, so units that cannot reach that square are left
    // out once per list instead of at every candidate.
    struct NearbyUnits
    {
        const std::vector<BWAPI::Unit>* list = nullptr;
        std::vector<BWAPI::Unit> content;  // the list as it was filtered
        int reach = 0;
        std::vector<Description> nearby;
        // The threats among them whose zones the climb can enter, for the extra margin given.
        bool zonesTaken = false;
        int zonesMargin = 0;
        std::vector<ThreatZone> zones;
    };
    std::vector<NearbyUnits> nearbyUnits;
    std::vector<const UnitInfo*> nearbyBuildings;
    bool buildingsCollected = false;
    std::vector<BWAPI::Position> storms;
    bool stormsCollected = false;
    std::vector<BWAPI::Position> empTargets;
    bool empTargetsCollected = false;
    // Our unit's box at the candidate, which every term of the candidate reads.
    BWAPI::UnitType ownType = BWAPI::UnitTypes::None;
    BWAPI::Position ownBoxPosition = BWAPI::Positions::None;
    UnitBox ownBoxCache;

    NearbyUnits& unitsWithin(const std::vector<BWAPI::Unit>& units, int reach);
    const std::vector<ThreatZone>& threatZonesWithin(const std::vector<BWAPI::Unit>& units, int extraMargin);
    Description describe(BWAPI::Unit other) const;
    BWAPI::UnitType ownUnitType();
    const UnitBox& ownBox();
    bool isNearStart() const;
    void repelFromBox(double weight, const UnitBox& box, int margin);
    void repelFromZone(double weight, const ThreatZone& zone);
    void repelFromBox(double weight, const Description& other, int margin);
    void addDistanceToBox(double weight, const Description& other);
};

using Potential = std::function<void(UnitPotential&)>;

// Whether a storm lies near enough for a climb from the unit to feel it: away from every storm a climb
// over the storm potential never moves the unit.
bool isStormWithinClimb(BWAPI::Unit unit, const std::vector<BWAPI::Position>& storms);

// Hill-climbs from the unit's predicted position over the potential and orders a move to the best
// spot found. False, with no command, when nothing beats staying (also for an empty potential).
bool moveByPotential(BWAPI::Unit unit, Potential potential);
