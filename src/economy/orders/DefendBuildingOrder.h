#pragma once

#include "economy/WorkerOrder.h"

// A worker fighting the ground enemies next to one own building.
class DefendBuildingOrder : public WorkerOrder
{
public:
    DefendBuildingOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::Unit building)
        : WorkerOrder(owner, worker), building(building)
    {
    }

    BWAPI::Unit building;
    bool done = false;

    void apply() override;
    bool isDone() override { return done; }
    bool isDefending() override { return true; }
};
