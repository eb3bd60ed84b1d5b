#include "economy/orders/RepairWorkerOrder.h"

void RepairWorkerOrder::apply()
{
}

bool RepairWorkerOrder::isDone()
{
    return true;
}
