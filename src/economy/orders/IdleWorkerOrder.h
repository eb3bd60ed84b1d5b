#pragma once

#include "economy/WorkerOrder.h"

// A worker without a job; it never finishes by itself and may be taken for any job.
class IdleWorkerOrder : public WorkerOrder
{
public:
    using WorkerOrder::WorkerOrder;

    void apply() override;
    bool isDone() override { return false; }
    bool isIdle() override { return true; }
    bool isAvailable() override { return true; }
};
