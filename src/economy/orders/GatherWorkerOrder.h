#pragma once

#include "economy/OptimalMining.h"
#include "economy/WorkerOrder.h"

#include <map>

// One trip of one worker to a mineral patch or refinery and back. On mineral patches it learns
// the worker states at which a repeated gather command reaches the patch sooner, and replays them.
class GatherWorkerOrder : public WorkerOrder
{
public:
    GatherWorkerOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::Unit resource)
        : WorkerOrder(owner, worker), resource(resource)
    {
    }

    BWAPI::Unit resource;
    bool carried = false; // the worker has been seen carrying this trip's load
    bool learnt = false;  // this trip's contact with the patch has been learnt from
    std::map<int, OptimalMiningPoint> history; // frame -> state, while within reach of the patch

    void apply() override;
    bool isDone() override;
    bool isAvailable() override;
    BWAPI::Unit gatherTarget() override { return resource; }

    // True when it gave the gather command this frame.
    bool optimalMining();
};
