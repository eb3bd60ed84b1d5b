/*
 * Picks the enemy nearest to the worker from the fight that WorkerManager keeps for the base.
 * Without static defences the worker attacks at once; with them it attacks only a target that one
 * of them can reach, and otherwise falls back to them. The order ends when no target is left or a
 * worker that started healthy gets hurt.
 */
#include "economy/orders/DefendBaseOrder.h"

#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "economy/WorkerThreats.h"
#include "map/terrain/Base.h"

#include <limits>

using namespace BWAPI;

namespace
{
constexpr int kArrivedDistance = 32;
} // namespace

void DefendBaseOrder::apply()
{
    if (!hurtAtStart && !isHealthy(worker))
    {
        done = true;
        return;
    }
    const auto& fight = WorkerManager::instance().baseFight(base);
    const UnitBox own = unitBox(worker->getType(), worker->getPosition());
    Unit target = nullptr;
    int nearest = std::numeric_limits<int>::max();
    for (const auto& candidate : fight.targets)
    {
        const int distance = edgeDistance(own, candidate.box);
        if (distance < nearest)
        {
            nearest = distance;
            target = candidate.unit;
        }
    }
    if (!target)
    {
        done = true;
        return;
    }
    const auto& defences = fight.defences;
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
    // Starting at -1 lets a defence at distance 0 be chosen, so farthest is set whenever the list
    // is not empty.
    int largest = -1;
    for (const Unit defence : defences)
        if (const int distance = worker->getDistance(defence); distance > largest)
        {
            largest = distance;
            farthest = defence;
        }
    // If even the farthest defence is within 32 pixels, the worker is beside all of them and is
    // released.
    if (largest <= kArrivedDistance)
        done = true;
    else
        issueMove(worker, farthest->getPosition());
}
