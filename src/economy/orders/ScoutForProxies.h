#pragma once

#include "economy/WorkerOrder.h"

#include <set>

// Walks over every tile of our own areas that is not visible yet, up to three times, looking for
// hidden enemy buildings.
class ScoutForProxies : public WorkerOrder
{
public:
    using WorkerOrder::WorkerOrder;

    bool done = false;
    int sweeps = 0;                    // sweeps started
    std::set<BWAPI::TilePosition> tiles; // still to see

    void apply() override;
    bool isDone() override;
};
