#pragma once

#include "economy/WorkerOrder.h"

// A worker running from danger; it ends a while after the last threat made it move.
class FleeWorkerOrder : public WorkerOrder
{
public:
    using WorkerOrder::WorkerOrder;

    int deadline = -1; // set on the first apply

    void apply() override;
    bool isDone() override;
};
