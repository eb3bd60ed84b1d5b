#pragma once

#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <map>
#include <utility>
#include <vector>

// Where and when each enemy unit of one kind was first seen, to estimate when the enemy produced
// it: the time it needed to walk from its producer (or the enemy start) is taken off.
class UnitTimingTracker
{
public:
    struct Sighting
    {
        BWAPI::Position position = BWAPI::Positions::None;
        int frame = -1;
        BWAPI::UnitType type = BWAPI::UnitTypes::None;
    };

    BWAPI::UnitType referenceType; // the building that produces the tracked units
    std::map<BWAPI::Unit, Sighting, UnitIdLess> sightings;

    explicit UnitTimingTracker(BWAPI::UnitType referenceType) : referenceType(referenceType) {}

    // Notes the unit's first sighting; later calls for the same unit change nothing.
    void add(BWAPI::Unit unit);
    // The estimated production frames of the sighted units, earliest first.
    std::vector<int> estimateProductionFrames() const;

private:
    // Ground distances between points that rarely change (first sightings, buildings, bases):
    // path queries are the costly part of the estimate and it runs every frame.
    mutable std::map<std::pair<BWAPI::Position, BWAPI::Position>, int> distanceCache;

    int cachedGroundDistance(BWAPI::Position from, BWAPI::Position to) const;
};
