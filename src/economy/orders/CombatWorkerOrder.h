#pragma once

#include "economy/WorkerOrder.h"

// A worker the combat code commands as one of the army; it ends only when released.
class CombatWorkerOrder : public WorkerOrder
{
public:
    using WorkerOrder::WorkerOrder;

    void apply() override {}
    bool isDone() override { return false; }
    bool isCombat() override { return true; }
};
