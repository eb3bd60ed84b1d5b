#include "economy/orders/IdleWorkerOrder.h"

void IdleWorkerOrder::apply()
{
}
