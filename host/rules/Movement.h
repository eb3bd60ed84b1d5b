#pragma once
#include "host/World.h"
#include "host/rules/Bodies.h"
#include "host/rules/GroundPaths.h"

#include <BWAPI.h>

#include <optional>
#include <vector>

namespace host {

// Walking and flying. Ground units follow paths around terrain and buildings' boxes and step
// around each other's bodies, flyers go straight; units turn at their type's rate, speed builds up
// by the type's acceleration to its top speed (with speed upgrades) and brakes into the end of the
// move over the halt distance.
class Movement
{
public:
    explicit Movement(const MapData& map);

    // Sets off toward `goal`; the unit's order and targets are the caller's business.
    void moveTo(World& world, int id, BWAPI::Position goal);
    // Heads for a unit or site that blocks the ground: by path while that brings it closer,
    // then the last stretch straight.
    void approach(World& world, int id, BWAPI::Position goal);
    // Heads for a spot beside `target` from which a weapon reaching `reach` pixels strikes it: the
    // nearest that no other body stands on or is already heading for, so attackers spread round
    // their target rather than queue behind each other, walking round the bodies on the way. With
    // every spot taken it heads for the target itself.
    void surround(World& world, int id, const UnitState& target, int reach);
    // On the last straight stretch of its way, heads for `goal` instead: a walker keeping up
    // with a unit that moves. Answers whether it did.
    bool steer(World& world, int id, BWAPI::Position goal);
    void halt(World& world, int id);
    bool isMoving(int id) const;

    // Buildings block ground paths; every moving unit takes its step; then standing units that
    // overlap a building or each other make room.
    void step(World& world);

    // Whether the unit's box fits at `at` on the ground, clear of terrain and buildings.
    bool fitsGround(const UnitState& unit, BWAPI::Position at) const;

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
        int sidestep = 0;      // which way round bodies in the way: 1 or -1 once chosen
        double heldX = 0;      // the way it was heading when a body held it up
        double heldY = 0;
        int waitedFrames = 0;  // held up by bodies
        BWAPI::Position spot = BWAPI::Positions::None; // the spot beside a target it is heading for
        BWAPI::Position strandedAt = BWAPI::Positions::None; // inside a building with no room near
        BWAPI::Position clearAt = BWAPI::Positions::None;    // where it last stood clear of buildings
    };

    Motion& motion(int id);
    void trackBuildings(const World& world);
    void advance(World& world, UnitState& unit, Motion& motion);
    // Turns the unit toward (dx, dy) at its type's rate; false while it still faces too far off to walk.
    bool turnToward(UnitState& unit, double dx, double dy) const;
    // Where a ground unit heading for `toward` may go this frame when terrain or a building's box is
    // straight in the way.
    std::optional<BWAPI::Position> slide(const UnitState& unit, BWAPI::Position toward, double speed) const;
    // Where the unit may go this frame on its way to `next`: there, when no body is in the way or an
    // own idle unit made way; a step round the body, never back from the way it was heading when
    // held up; or where it stands. Halts it when a body that
    // will not move stands at its goal.
    BWAPI::Position makeRoom(World& world, UnitState& unit, Motion& m, BWAPI::Position next, BWAPI::Position goal);
    bool shove(World& world, const UnitState& mover, UnitState& other, BWAPI::Position next);
    // Nothing on the ground (terrain, a building's box, a body in the way) keeps the unit from `at`.
    bool isClear(const World& world, const UnitState& unit, BWAPI::Position at) const;
    // A slanted step whose two square corners are both taken would slip the unit's box between two
    // corners closer together than the box itself: no unit of the game passes such a pinch.
    bool cutsCorner(const World& world, const UnitState& unit, BWAPI::Position to) const;
    // The free spot beside `target` nearest the unit, as `surround` looks for it; None if all are taken.
    BWAPI::Position freeSpotBeside(const World& world, const UnitState& unit, const UnitState& target, int reach) const;
    // Units standing inside a building's box (one just placed over them, or one made there) step out.
    void clearBuildings(World& world);

    GroundPaths paths_;
    Bodies bodies_;
    std::vector<Motion> motions_;
    std::vector<std::optional<GroundPaths::Rect>> blocking_; // by unit id: the box this building blocks
    bool obstaclesChanged_ = false; // a building rose, fell, lifted or landed since units were last checked
};

}
