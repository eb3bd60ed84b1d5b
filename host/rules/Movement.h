#pragma once
#include "host/World.h"
#include "host/rules/GroundPaths.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Walking and flying. Ground units follow paths around terrain and buildings, flyers go straight;
// speed builds up by the type's acceleration to its top speed (with speed upgrades).
class Movement
{
public:
    explicit Movement(const MapData& map);

    // Sets off toward `goal`; the unit's order and targets are the caller's business.
    void moveTo(World& world, int id, BWAPI::Position goal);
    // Heads for a unit or site that blocks the ground: by path while that brings it closer,
    // then the last stretch straight.
    void approach(World& world, int id, BWAPI::Position goal);
    void halt(World& world, int id);
    bool isMoving(int id) const;

    // Buildings block ground paths; then every moving unit takes its step.
    void step(World& world);

    static double topSpeed(const World& world, const UnitState& unit);

private:
    struct Motion
    {
        bool active = false;
        std::vector<GroundPaths::Point> waypoints;
        double x = 0; // exact position, so slow units still make progress
        double y = 0;
        double speed = 0;
        int framesWithoutProgress = 0;
    };

    Motion& motion(int id);
    void trackBuildings(const World& world);
    void advance(World& world, UnitState& unit, Motion& motion);

    GroundPaths paths_;
    std::vector<Motion> motions_;
    std::vector<bool> blocking_; // by unit id: this building's footprint is blocked
};

}
