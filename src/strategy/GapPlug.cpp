/*
 * Handles the geometry of one wall gap and the matching of units to spots in it. The owner fills
 * candidates and sorts them with sortInBlockOrder; placeCandidates then computes positions, and
 * assignCandidates writes them into the MicroManager records. The positions belong to the first
 * candidates, so the list must not change between those two calls.
 */
#include "strategy/GapPlug.h"

#include "combat/MicroManager.h"
#include "core/util/Numbers.h"
#include "economy/FfeWallSolution.h"
#include "map/terrain/Base.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
long long dot(Position a, Position b)
{
    // Widened before multiplying, so large pixel coordinates cannot overflow an int.
    return static_cast<long long>(a.x) * b.x + static_cast<long long>(a.y) * b.y;
}
} // namespace

bool isMeleeFormationType(UnitType type)
{
    return type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk ||
           type == UnitTypes::Protoss_Dark_Templar || type == UnitTypes::Protoss_Zealot;
}

void sortInBlockOrder(std::vector<std::pair<Unit, int>>& candidates, bool workersBlock)
{
    const auto category = [&](Unit unit) {
        const auto type = unit->getType();
        return isMeleeFormationType(type) || (workersBlock && type.isWorker()) ? 0 : 1;
    };
    std::sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        const int ca = category(a.first);
        const int cb = category(b.first);
        if (ca != cb)
            return ca < cb;
        if (a.second != b.second)
            return a.second < b.second;
        // The id breaks ties, so equal candidates keep the same order from frame to frame.
        return a.first->getID() < b.first->getID();
    });
}

void sortInLineOrder(std::vector<std::pair<Unit, int>>& candidates, std::size_t count, Position direction)
{
    // Fewer units than spots must not push the sort past the end: three units and a count of 5
    // sort three.
    count = std::min(count, candidates.size());
    std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count),
              [&](const auto& a, const auto& b) {
                  // Projects the unit onto the line: with direction (100, 0), x = 40 comes before
                  // x = 70.
                  const auto da = dot(a.first->getPosition(), direction);
                  const auto db = dot(b.first->getPosition(), direction);
                  if (da != db)
                      return da < db;
                  return a.first->getID() < b.first->getID();
              });
}

GapPlug::GapPlug(const Gap& gap) : gap(gap), width(gap.width())
{
    std::tie(lineStart, lineEnd) = gap.centerLine();
    midpoint = Position((lineStart.x + lineEnd.x) / 2, (lineStart.y + lineEnd.y) / 2);
}

void GapPlug::placeCandidates(bool fillOnlyAsNeeded)
{
    // Rebuilt on each call, so a second placement with the other mode starts clean.
    types.clear();
    for (const auto& [unit, distance] : candidates)
        types.push_back(unit->getType());
    positions = gap.placeUnits(types, UnitTypes::Zerg_Zergling, fillOnlyAsNeeded, true);
}

std::vector<Unit> GapPlug::assignCandidates(bool inFormation) const
{
    // A copy, because candidates has to stay in block order.
    auto placed = candidates;
    sortInLineOrder(placed, positions.size(), lineEnd - lineStart);
    auto& records = MicroManager::instance().unitRecords;
    std::vector<Unit> assigned;
    for (std::size_t i = 0; i < positions.size() && i < placed.size(); ++i)
    {
        auto& record = records[placed[i].first];
        record.defencePosition = positions[i];
        record.inFormation = inFormation;
        assigned.push_back(placed[i].first);
    }
    return assigned;
}

bool GapPlug::isBeyondWall(const FfeWallSolution& wall, Position point) const
{
    const Position normal(lineStart.y - lineEnd.y, lineEnd.x - lineStart.x);
    const int side = sign(dot(normal, point - lineStart));
    const auto baseCentre = wall.base ? wall.base->Center() : midpoint;
    // The point is beyond when it and the base lie on opposite sides of the line; a point exactly
    // on it gives 0 and is not.
    if (!wall.multipleChokepointWall)
        return side * sign(dot(normal, baseCentre - lineStart)) < 0;
    // Here the base's place along the line decides instead. For a line from (0, 0) to (100, 0), a
    // base at (80, 40) and a point at (50, 30), both signs are positive and the point is beyond;
    // enemySideSecond reverses that.
    long long along = dot(baseCentre - lineStart, lineEnd - lineStart);
    if (wall.enemySideSecond)
        along = -along;
    return side * sign(along) > 0;
}
