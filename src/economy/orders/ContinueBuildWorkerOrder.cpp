#include "economy/orders/ContinueBuildWorkerOrder.h"

void ContinueBuildWorkerOrder::apply()
{
}

bool ContinueBuildWorkerOrder::isDone()
{
    return true;
}
