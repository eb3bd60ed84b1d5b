#pragma once

#include "economy/WorkerOrder.h"

// A worker attacking an early Photon Cannon rush before the first cannon finishes.
class DefendCannonRushOrder : public WorkerOrder
{
public:
    using WorkerOrder::WorkerOrder;

    bool done = false;

    void apply() override;
    bool isDone() override { return done; }
    bool isDefending() override { return true; }
};
