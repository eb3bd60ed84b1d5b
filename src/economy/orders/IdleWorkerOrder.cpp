/*
 * Flees first, then seeks a safe base, and otherwise wanders.
 */
#include "economy/orders/IdleWorkerOrder.h"

#include "core/Util.h"

void IdleWorkerOrder::apply()
{
    if (!fleeFromThreats() && !goToSafeBase())
        moveRandomly(worker);
}
