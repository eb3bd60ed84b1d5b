#pragma once

#include <BWAPI.h>

#include <climits>

namespace Terrain
{
class Area;
}

// What the bot remembers of one unit, own, neutral or enemy, seen now or before.
// InformationManager refreshes it every frame the unit is visible; between sightings the
// estimates below stand in for what cannot be seen.
struct UnitInfo
{
    BWAPI::Unit unit = nullptr;      // the unit, also the record's key
    BWAPI::Player player = nullptr;  // owner at the last update
    int firstSeenFrame = -1;
    int startFrame = -1;             // estimated start of production or construction
    int stasisUntilFrame = -1;
    int lockdownUntilFrame = -1;
    int maelstromUntilFrame = -1;
    int hitPoints = 0;
    int shields = 0;
    int lastSeenFrame = 0;
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    BWAPI::Position position{0, 0};  // Positions::Unknown once the spot was seen empty
    bool flying = false;             // a flyer type or a lifted building
    bool burrowed = false;
    int positionExpiryFrame = INT_MAX;  // an unseen unit whose spot is visible is gone from it from this frame on
    const Terrain::Area* area = nullptr;
    int borderDistance = 0;          // pixels to the border of the planned territory; 0 inside
    int locatedTerritory = -1;       // the territory revision area and borderDistance were computed for

    // Everything below, from the visible unit.
    void update(BWAPI::Unit u);
    // What the unit shows now, without area and borderDistance.
    void refresh(BWAPI::Unit u);
    // Sets area and borderDistance from the position.
    void locate();

    int completionFrame() const;
    bool isCompleted() const;
    bool isDisabled() const;
    int estimatedHitPoints() const;
    BWAPI::TilePosition tilePosition() const;
    int detectionRange() const;
    // Recomputes the distance that update() stores in borderDistance.
    int computeBorderDistance() const;
};

// Frames between the end of a building's build time and the moment the game counts it complete.
int completionDelay(BWAPI::UnitType type);

// Estimated frame at which a visible unit's production or construction began.
int estimateStartFrame(BWAPI::Unit unit);

// Orders units by their id, so every walk over records is repeatable.
struct UnitIdLess
{
    bool operator()(BWAPI::Unit a, BWAPI::Unit b) const { return a->getID() < b->getID(); }
};
