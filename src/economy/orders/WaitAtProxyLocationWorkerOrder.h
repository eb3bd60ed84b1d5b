#pragma once

#include "economy/WorkerOrder.h"

// A worker parked where a proxy building will go; it stays available to build there.
class WaitAtProxyLocationWorkerOrder : public WorkerOrder
{
public:
    WaitAtProxyLocationWorkerOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::Position position)
        : WorkerOrder(owner, worker), position(position)
    {
    }

    BWAPI::Position position;

    void apply() override;
    bool isDone() override { return false; }
    bool isAvailable() override { return true; }
    BWAPI::Position targetPosition() override { return position; }
};
