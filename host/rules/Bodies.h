#pragma once
#include "host/World.h"
#include "host/rules/UnitGeometry.h"

#include <BWAPI.h>

#include <functional>
#include <vector>

namespace host {

// Ground units' bodies: each takes its type's dimension box and no two overlap. Flyers, burrowed
// units, larvae and eggs, and workers at their gathering (the game lets those pass through) have
// no body here. A bucket grid keeps the neighbour look-ups cheap.
class Bodies
{
public:
    static bool hasBody(const UnitState& unit);

    // Files every body in its bucket; called once a frame before anyone moves.
    void rebuild(const World& world);
    // Keeps a unit's bucket right after it moved.
    void moved(const UnitState& unit, BWAPI::Position from);

    // The first body other than `unit` that its box would overlap standing at `at`, or kNoUnit.
    int blocker(const World& world, const UnitState& unit, BWAPI::Position at) const;
    // The same, passing over bodies `passable` lets through.
    int blocker(const World& world, const UnitState& unit, BWAPI::Position at,
                const std::function<bool(const UnitState&)>& passable) const;
    // The same for a step from where the unit stands: bodies it already overlaps do not block it,
    // so units made or dropped on top of each other can walk apart.
    int stepBlocker(const World& world, const UnitState& unit, BWAPI::Position at) const;

    // Standing units that overlap step apart a little each frame, so a clump spreads out and a unit
    // made where there was no room walks clear. Of two overlapping units only one gives way (the
    // later made, unless it could not step straight away last time: then the other does), so no
    // pair pushes back and forth and none stays stacked against a wall. `isOpen` answers whether
    // the unit's box fits at a point on the ground.
    void separate(World& world, const std::function<bool(const UnitState&, BWAPI::Position)>& isOpen,
                  const std::function<bool(int)>& isMoving);

private:
    static constexpr int kBucketPixels = 64;

    int bucketOf(BWAPI::Position position) const;
    // Calls `visit` with every other body whose box overlaps `box`.
    template <typename Visit>
    void forOverlapping(const World& world, int self, const Box& box, Visit visit) const;
    int find(const World& world, const UnitState& unit, BWAPI::Position at, bool stepping) const;
    bool stepApart(World& world, UnitState& unit, const std::function<bool(const UnitState&, BWAPI::Position)>& isOpen,
                   const std::function<bool(int)>& isMoving);

    // A body as filed: its box kept beside it, so neighbour checks need not look the unit up.
    struct Filed
    {
        int id = kNoUnit;
        Box box;
    };

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<Filed>> buckets_;
    // Units whose last push away from the others met a wall or cliff, by id.
    std::vector<bool> heldBack_;
};

}
