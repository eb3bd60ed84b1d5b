#include "economy/orders/FleeWorkerOrder.h"

#include "core/Util.h"

namespace
{
// How long a worker keeps away after the last threat it ran from.
constexpr int kFleeFrames = 96;
}

void FleeWorkerOrder::apply()
{
    const bool moved = fleeFromThreats();
    if (moved || deadline < 0)
        deadline = BWAPI::Broodwar->getFrameCount() + kFleeFrames;
    if (moved)
        return;
    if (!goToSafeBase())
        moveRandomly(worker);
}

bool FleeWorkerOrder::isDone()
{
    return deadline >= 0 && BWAPI::Broodwar->getFrameCount() >= deadline;
}
