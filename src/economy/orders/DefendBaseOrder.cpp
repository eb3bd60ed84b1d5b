#include "economy/orders/DefendBaseOrder.h"

#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "economy/WorkerThreats.h"
#include "map/terrain/Base.h"

#include <limits>
#include <vector>

using namespace BWAPI;

namespace
{
constexpr int kBaseRadius = 320;
// Static defence this close to the base centre is the base's own.
constexpr int kOwnDefenceRadius = 160;
constexpr int kArrivedDistance = 32;

bool isGroundTarget(Unit unit)
{
    return !unit->getType().isFlyer() && !unit->isLifted() && isAttackable(unit) && isArmedOrCaster(unit);
}
} // namespace

void DefendBaseOrder::apply()
{
    if (!hurtAtStart && !isHealthy(worker))
    {
        done = true;
        return;
    }
    const Position centre = base->Center();
    const Unitset& units = WorkerManager::instance().unitsNear(centre, kBaseRadius);
    const Player self = Broodwar->self();
    Unit target = nullptr;
    int nearest = std::numeric_limits<int>::max();
    std::vector<Unit> defences;
    for (const Unit unit : units)
    {
        if (unit->getPlayer()->isEnemy(self) && isGroundTarget(unit))
        {
            const int distance = worker->getDistance(unit);
            if (distance < nearest)
            {
                nearest = distance;
                target = unit;
            }
        }
        else if (unit->getPlayer() == self && unit->getType().isBuilding() && unit->isCompleted() &&
                 unit->isPowered() && isArmed(unit) && unit->getPosition().getApproxDistance(centre) < kOwnDefenceRadius)
            defences.push_back(unit);
    }
    // Defences the enemy already outranges are no shelter.
    for (const Unit unit : units)
        if (unit->getPlayer()->isEnemy(self))
            for (const Unit defence : defences)
                if (isInWeaponRange(unit, defence, 0))
                {
                    defences.clear();
                    break;
                }
    if (!target)
    {
        done = true;
        return;
    }
    if (defences.empty())
    {
        issueAttack(worker, target);
        return;
    }
    for (const Unit defence : defences)
        if (isInWeaponRange(defence, target, 0))
        {
            issueAttack(worker, target);
            return;
        }
    // Wait by the farthest own defence for the enemy to come into its reach.
    Unit farthest = nullptr;
    int largest = -1;
    for (const Unit defence : defences)
        if (const int distance = worker->getDistance(defence); distance > largest)
        {
            largest = distance;
            farthest = defence;
        }
    if (largest <= kArrivedDistance)
        done = true;
    else
        issueMove(worker, farthest->getPosition());
}
