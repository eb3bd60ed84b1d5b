#pragma once

#include "economy/WorkerOrder.h"

// An SCV that keeps repairing one unit.
class RepairWorkerOrder : public WorkerOrder
{
public:
    RepairWorkerOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::Unit target)
        : WorkerOrder(owner, worker), target(target)
    {
    }

    BWAPI::Unit target;
    bool started = false; // the worker's order has been Repair
    bool unreachable = false;

    void apply() override;
    bool isDone() override;
    BWAPI::Unit repairTarget() override { return target; }
};
