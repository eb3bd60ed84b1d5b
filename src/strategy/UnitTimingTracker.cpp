/*
 * Estimates when enemy units were produced from where and when they were first seen. add stores
 * one sighting per unit; estimateProductionFrames subtracts the walking time from the nearest
 * producer, or from a possible start base when no producer gives a distance. Both searches go
 * through a cache of ground distances.
 */
#include "strategy/UnitTimingTracker.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/terrain/Base.h"

#include <algorithm>
#include <climits>

namespace
{
// Buildings of the reference type may lift and land elsewhere; beyond this the cache starts over.
constexpr std::size_t kMaxCachedDistances = 4096;

// The smallest positive distance from the point to any of the targets, -1 when there is none.
template <class Targets, class Distance>
int nearestPositive(const Targets& targets, Distance distance)
{
    // -1 stands for no distance found yet. Results of zero or less are skipped, so a failed path
    // query cannot win as the shortest.
    int nearest = -1;
    for (const auto& target : targets)
    {
        const int d = distance(target);
        if (d > 0 && (nearest < 0 || d < nearest))
            nearest = d;
    }
    return nearest;
}
} // namespace

void UnitTimingTracker::add(BWAPI::Unit unit)
{
    // Indexing creates a missing entry with frame -1, which is how a new unit is told from one
    // already noted.
    auto& sighting = sightings[unit];
    if (sighting.frame >= 0)
        return;
    sighting.position = unit->getPosition();
    sighting.frame = BWAPI::BroodwarPtr->getFrameCount();
    sighting.type = unit->getType();
}

int UnitTimingTracker::cachedGroundDistance(BWAPI::Position from, BWAPI::Position to) const
{
    const auto key = std::make_pair(from, to);
    if (const auto found = distanceCache.find(key); found != distanceCache.end())
        return found->second;
    // The whole cache is dropped at the limit; entries can be computed again, so this costs time
    // but no accuracy.
    if (distanceCache.size() >= kMaxCachedDistances)
        distanceCache.clear();
    const int distance = groundDistance(from, to);
    distanceCache.emplace(key, distance);
    return distance;
}

std::vector<int> UnitTimingTracker::estimateProductionFrames() const
{
    const auto startBases = TacticsManager::instance().getPossibleEnemyStartBases();
    if (startBases.empty())
        return {};
    std::vector<BWAPI::Position> exits;
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        // Distances are measured from the building's lower edge rather than its centre. Lifted
        // buildings are left out.
        if (record->type == referenceType && record->position.isValid() && !record->flying)
            exits.push_back(record->position + BWAPI::Position(0, referenceType.dimensionDown()));
    }
    std::vector<int> estimates;
    for (const auto& [unit, sighting] : sightings)
    {
        if (sighting.frame < 0)
            continue;
        const BWAPI::Position seenAt = sighting.position; // lambdas cannot capture a structured binding in clang 14
        auto distanceFrom = [&](BWAPI::Position to) { return cachedGroundDistance(seenAt, to); };
        int d = nearestPositive(exits, distanceFrom);
        if (d < 0)
            d = nearestPositive(startBases, [&](const Terrain::Base* base) { return distanceFrom(base->Center()); });
        // A unit type without speed would divide by zero below, so it gives no estimate.
        const double speed = sighting.type.topSpeed();
        if (d < 0 || speed <= 0.0)
            continue;
        // Adding 0.5 before the cast rounds to the nearest frame: seen at frame 5000, 1000 pixels
        // away at speed 6.4, the walk takes 156.25 frames and the estimate is 4844.
        estimates.push_back(static_cast<int>(sighting.frame - d / speed + 0.5));
    }
    std::sort(estimates.begin(), estimates.end());
    return estimates;
}
