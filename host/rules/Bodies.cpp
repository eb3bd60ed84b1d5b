/*
 * Keeps walking units from standing inside each other. rebuild files the box of each unit that
 * takes up ground in a grid of square buckets, and moved keeps a single entry current between
 * rebuilds. The blocker queries look up who is in the way at a position, while separate pushes
 * apart standing units that already overlap. Queries compare against the filed boxes rather than
 * live positions, so a unit moved without a call to moved is still found at its old place.
 * heldBack_ carries over from one separate to the next and tells which units could not give way.
 */
#include "host/rules/Bodies.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The most a standing unit is nudged at a time when it overlaps another.
constexpr int kNudgePixels = 3;
// Directions for units with nowhere better to go, spread evenly by id.
constexpr double kGoldenAngle = 2.39996;
// No unit's box reaches further from its centre than this (an Ultralisk's is the widest walker).
constexpr int kLargestHalfBody = 40;

// Shared edges count as overlap: boxes ending at 10 and starting at 10 collide, while 10 and 11 do
// not.
bool overlaps(const Box& a, const Box& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}

bool Bodies::hasBody(const UnitState& unit)
{
    using namespace BWAPI;
    // Buildings are left out as well, so the blocker queries never report one.
    if (!isOnMap(unit) || isFlying(unit) || unit.burrowed || unit.type.isBuilding())
        return false;
    if (unit.type == UnitTypes::Zerg_Larva || unit.type == UnitTypes::Zerg_Egg ||
        unit.type == UnitTypes::Zerg_Lurker_Egg || unit.type.isSpell() ||
        unit.type == UnitTypes::Terran_Vulture_Spider_Mine || unit.type == UnitTypes::Protoss_Scarab)
        return false;
    // Workers gathering minerals or gas pass through others and are passed through.
    return !(unit.type.isWorker() && (unit.gatheringMinerals || unit.gatheringGas));
}

// Positions beyond the grid fall into the nearest edge bucket, so the index is in range once
// rebuild has set the grid's size.
int Bodies::bucketOf(BWAPI::Position position) const
{
    const int column = std::clamp(position.x / kBucketPixels, 0, columns_ - 1);
    const int row = std::clamp(position.y / kBucketPixels, 0, rows_ - 1);
    return row * columns_ + column;
}

void Bodies::rebuild(const World& world)
{
    // At least one column and row, since the clamp in bucketOf needs an upper bound that is not
    // below zero.
    columns_ = std::max(1, world.map().width * 32 / kBucketPixels);
    rows_ = std::max(1, world.map().height * 32 / kBucketPixels);
    buckets_.resize(static_cast<std::size_t>(columns_ * rows_));
    for (auto& bucket : buckets_)
        bucket.clear();
    for (const auto& unit : world.units())
        if (hasBody(unit))
            buckets_[static_cast<std::size_t>(bucketOf(unit.position))].push_back({unit.id, boxOf(unit)});
}

// Call it after the position has changed, with the old position in from: that is how the bucket
// holding the entry is found.
void Bodies::moved(const UnitState& unit, BWAPI::Position from)
{
    if (buckets_.empty())
        return;
    auto& old = buckets_[static_cast<std::size_t>(bucketOf(from))];
    const auto it = std::find_if(old.begin(), old.end(), [&](const Filed& filed) { return filed.id == unit.id; });
    // A unit that was not filed at the last rebuild is not added here, so one that gains a body
    // later waits for the next rebuild.
    if (it == old.end())
        return;
    const int after = bucketOf(unit.position);
    if (after == bucketOf(from)) {
        it->box = boxOf(unit);
        return;
    }
    old.erase(it);
    buckets_[static_cast<std::size_t>(after)].push_back({unit.id, boxOf(unit)});
}

// For a unit taking a step: bodies it already overlaps where it stands do not count, otherwise two
// overlapping units could never walk free of each other.
int Bodies::stepBlocker(const World& world, const UnitState& unit, BWAPI::Position at) const
{
    return find(world, unit, at, true);
}

int Bodies::blocker(const World& world, const UnitState& unit, BWAPI::Position at) const
{
    return find(world, unit, at, false);
}

// Visits each other body whose filed box touches the given one. hasBody is asked again because a
// unit may have died, burrowed or boarded since it was filed.
template <typename Visit>
void Bodies::forOverlapping(const World& world, int self, const Box& box, Visit visit) const
{
    if (buckets_.empty())
        return;
    // A body is filed only under its centre, so the search reaches 40 pixels beyond the box. With
    // a right edge at 100, a body centred at 135 and reaching 40 to the left starts at 95 and
    // overlaps; the widened range, up to 140, includes its bucket.
    const int left = std::max(0, (box.left - kLargestHalfBody) / kBucketPixels);
    const int right = std::min(columns_ - 1, (box.right + kLargestHalfBody) / kBucketPixels);
    const int top = std::max(0, (box.top - kLargestHalfBody) / kBucketPixels);
    const int bottom = std::min(rows_ - 1, (box.bottom + kLargestHalfBody) / kBucketPixels);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            for (const auto& filed : buckets_[static_cast<std::size_t>(row * columns_ + column)])
                if (filed.id != self && overlaps(box, filed.box) && hasBody(world.unit(filed.id)))
                    visit(world.unit(filed.id));
}

// The caller decides which bodies may be passed. The result is the first one met in bucket order,
// not the nearest, or kNoUnit. Unlike find, this does not ask whether the unit itself has a body.
int Bodies::blocker(const World& world, const UnitState& unit, BWAPI::Position at,
                    const std::function<bool(const UnitState&)>& passable) const
{
    int found = kNoUnit;
    forOverlapping(world, unit.id, boxOf(unit.type, at), [&](const UnitState& body) {
        if (found == kNoUnit && !passable(body))
            found = body.id;
    });
    return found;
}

int Bodies::find(const World& world, const UnitState& unit, BWAPI::Position at, bool stepping) const
{
    if (!hasBody(unit))
        return kNoUnit;
    const Box here = boxOf(unit);
    int found = kNoUnit;
    forOverlapping(world, unit.id, boxOf(unit.type, at), [&](const UnitState& body) {
        // In stepping mode a body overlapped at the present position is let through, though a new
        // one at the target still blocks.
        if (found == kNoUnit && !(stepping && overlaps(here, boxOf(body))))
            found = body.id;
    });
    return found;
}

void Bodies::separate(World& world, const std::function<bool(const UnitState&, BWAPI::Position)>& isOpen,
                      const std::function<bool(int)>& isMoving)
{
    // Keeps the earlier flags, which stepApart reads, and adds false for new units.
    heldBack_.resize(world.units().size(), false);
    // Moves take effect at once, so units with higher ids already see where the lower ones went.
    for (std::size_t id = 0; id < world.units().size(); ++id) {
        auto& unit = world.unit(static_cast<int>(id));
        if (hasBody(unit) && !isMoving(unit.id) && unit.type.canMove())
            stepApart(world, unit, isOpen, isMoving);
        else
            heldBack_[id] = false;
    }
}

bool Bodies::stepApart(World& world, UnitState& unit,
                       const std::function<bool(const UnitState&, BWAPI::Position)>& isOpen,
                       const std::function<bool(int)>& isMoving)
{
    // Away from every overlapping body that does not give way itself: one made earlier, one
    // that is walking or cannot walk, or one held against a wall.
    double pushX = 0;
    double pushY = 0;
    bool pushed = false;
    // Of two standing units the later made gives way: with 4 and 9 overlapping, 4 ignores 9 while
    // 9 is pushed off. If 9 was held back last time, 4 counts it and moves as well.
    forOverlapping(world, unit.id, boxOf(unit), [&](const UnitState& body) {
        if (body.id > unit.id && body.type.canMove() && !isMoving(body.id) &&
            !heldBack_[static_cast<std::size_t>(body.id)])
            return;
        double dx = unit.position.x - body.position.x;
        double dy = unit.position.y - body.position.y;
        if (dx == 0 && dy == 0) {
            // Stacked exactly: each unit leaves in a direction of its own.
            dx = std::cos(unit.id * kGoldenAngle);
            dy = std::sin(unit.id * kGoldenAngle);
        }
        // Each body adds a push of length one, however deep the overlap. The length cannot be
        // zero, because the stacked case above has replaced it.
        const double length = std::hypot(dx, dy);
        pushX += dx / length;
        pushY += dy / length;
        pushed = true;
    });
    const auto index = static_cast<std::size_t>(unit.id);
    heldBack_[index] = false;
    if (!pushed)
        return false;
    // Pushes from left and right, (1, 0) and (-1, 0), add up to nothing, and dividing by that
    // length would give no direction.
    if (std::hypot(pushX, pushY) < 0.1) {
        // Pushed evenly from all sides: leave in a direction of its own.
        pushX = std::cos(unit.id * kGoldenAngle);
        pushY = std::sin(unit.id * kGoldenAngle);
    }
    const double length = std::hypot(pushX, pushY);
    // Straight away, else along whatever holds it (a wall, a cliff) one way or the other.
    for (const double turn : {0.0, 1.5708, -1.5708}) {
        // Turns the push by the angle in radians, a quarter turn either way. A push of (1, 0)
        // tries 3 pixels right, then 3 down, then 3 up.
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        const double x = (pushX * c - pushY * s) / length;
        const double y = (pushX * s + pushY * c) / length;
        const auto from = unit.position;
        // Rounded to whole pixels: a diagonal push gives 2.12 each way and moves the unit by 2 and
        // 2.
        const BWAPI::Position to(from.x + static_cast<int>(std::lround(x * kNudgePixels)),
                                 from.y + static_cast<int>(std::lround(y * kNudgePixels)));
        if (to == from || !isOpen(unit, to)) {
            // Set when the straight way is closed, even if a sideways step then succeeds, so that
            // earlier units stop relying on this one at the next separate.
            heldBack_[index] = heldBack_[index] || turn == 0.0;
            continue;
        }
        // The position changes first, since moved files the unit under its new place and needs the
        // old one only to find the entry.
        world.setPosition(unit.id, to);
        moved(world.unit(unit.id), from);
        return true;
    }
    return false;
}

}
