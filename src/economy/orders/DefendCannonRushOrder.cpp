/*
 * Chooses one part of the rush from the known enemy units, by a sortable key, and sends the worker
 * to attack it. The choice is made afresh on each apply. The order ends when no part is left near
 * our border, or when a finished cannon is found that the worker is not already next to.
 */
#include "economy/orders/DefendCannonRushOrder.h"

#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "map/PathFinder.h"

#include <climits>
#include <tuple>

using namespace BWAPI;

namespace
{
constexpr int kRushBorderDistance = 768;
constexpr int kNearCannonDistance = 32;

bool isRushPart(const UnitInfo& info)
{
    return (info.type == UnitTypes::Protoss_Photon_Cannon || info.type == UnitTypes::Protoss_Pylon ||
            info.type == UnitTypes::Protoss_Probe) &&
           info.borderDistance <= kRushBorderDistance;
}
} // namespace

void DefendCannonRushOrder::apply()
{
    const Position home = homeDepotCenter();
    const UnitInfo* best = nullptr;
    std::tuple<int, int, int, int, int> bestKey{};
    for (const UnitInfo* info : InformationManager::instance().enemyUnits)
    {
        if (!isRushPart(*info))
            continue;
        const bool cannon = info->type == UnitTypes::Protoss_Photon_Cannon;
        const bool completed = info->isCompleted();
        // Too late once a cannon shoots: only a worker already on it keeps going.
        if (cannon && completed &&
            edgeDistance(worker->getType(), worker->getPosition(), info->type, info->position) > kNearCannonDistance)
        {
            done = true;
            return;
        }
        // The lowest key wins, compared field by field: cannons first, then finished parts, then
        // the earliest started, then the closest to home. An unfinished cannon (0, 1, ...)
        // therefore beats a finished Pylon (1, 0, ...). INT_MIN in the last field makes the worker
        // keep its current target among equals.
        const std::tuple key{cannon ? 0 : 1, completed ? 0 : 1, completed ? 0 : info->startFrame,
                             home.getApproxDistance(info->position),
                             worker->getOrderTarget() == info->unit ? INT_MIN : info->unit->getID()};
        if (!best || key < bestKey)
        {
            best = info;
            bestKey = key;
        }
    }
    if (!best)
    {
        done = true;
        return;
    }
    const Unit target = best->unit;
    const Position at = best->position;
    PathFinder::instance().moveUnit(worker, at, [this, target, at] {
        // A target out of sight does not exist for BWAPI, so the worker heads for its recorded
        // position instead.
        if (target->exists())
            issueAttack(worker, target);
        else
            issueMove(worker, at);
    });
}
