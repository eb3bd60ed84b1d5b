/*
 * Requests the move to the stored position on each apply; the callback holds copies, not the
 * order.
 */
#include "economy/orders/WaitAtProxyLocationWorkerOrder.h"

#include "core/Util.h"
#include "map/PathFinder.h"

void WaitAtProxyLocationWorkerOrder::apply()
{
    const BWAPI::Unit unit = worker;
    const BWAPI::Position at = position;
    PathFinder::instance().moveUnit(worker, position, [unit, at] { issueMove(unit, at); });
}
