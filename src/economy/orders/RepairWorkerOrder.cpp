/*
 * Keeps an SCV walking to its target and repairing it, repeating the command only when it is not
 * already repairing that unit. The target's position is read on each apply, so a moving unit is
 * followed.
 */
#include "economy/orders/RepairWorkerOrder.h"

#include "map/PathFinder.h"

using namespace BWAPI;

namespace
{
bool isRepairing(Unit worker, Unit target)
{
    return worker->getOrder() == Orders::Repair && (worker->getOrderTarget() == target || worker->getTarget() == target);
}
} // namespace

void RepairWorkerOrder::apply()
{
    if (target->exists())
    {
        const Unit unit = worker;
        const Unit repaired = target;
        // Without a path the repair can never start: end as the build orders do.
        unreachable = !PathFinder::instance().moveUnit(worker, target->getPosition(), [unit, repaired] {
            if (!isRepairing(unit, repaired))
                unit->repair(repaired);
        });
    }
    if (worker->getOrder() == Orders::Repair)
        started = true;
}

bool RepairWorkerOrder::isDone()
{
    return unreachable || !target->exists() || target->getHitPoints() >= target->getType().maxHitPoints() ||
           (started && worker->getOrder() != Orders::Repair);
}
