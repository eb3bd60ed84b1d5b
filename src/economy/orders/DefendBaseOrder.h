#pragma once

#include "economy/WorkerOrder.h"

// A worker fighting ground enemies at an own base, or standing by the base's static defence.
class DefendBaseOrder : public WorkerOrder
{
public:
    DefendBaseOrder(WorkerRecord* owner, BWAPI::Unit worker, const Terrain::Base* base, bool hurtAtStart)
        : WorkerOrder(owner, worker), base(base), hurtAtStart(hurtAtStart)
    {
    }

    const Terrain::Base* base;
    bool done = false;
    bool hurtAtStart; // already hurt when called: keeps fighting whatever its health

    void apply() override;
    bool isDone() override { return done; }
    bool isDefending() override { return true; }
};
