/*
 * Sends the worker against the nearest attackable, armed or spellcasting ground enemy around the
 * building, choosing anew on each apply. The order is done as soon as no such enemy is found.
 */
#include "economy/orders/DefendBuildingOrder.h"

#include "core/Util.h"
#include "economy/WorkerThreats.h"

#include <limits>

using namespace BWAPI;

namespace
{
constexpr int kDefendRadius = 224;
}

void DefendBuildingOrder::apply()
{
    Unit target = nullptr;
    int nearest = std::numeric_limits<int>::max();
    for (const Player enemy : Broodwar->enemies())
        for (const Unit unit : enemy->getUnits())
        {
            // The radius is measured from the building, not the worker, so a chase ends when the
            // enemy leaves its surroundings.
            if (unit->getType().isFlyer() || unit->isLifted() || !isAttackable(unit) || !isArmedOrCaster(unit) ||
                building->getDistance(unit) > kDefendRadius)
                continue;
            if (const int distance = worker->getDistance(unit); distance < nearest)
            {
                nearest = distance;
                target = unit;
            }
        }
    if (!target)
        done = true;
    else
        issueAttack(worker, target);
}
