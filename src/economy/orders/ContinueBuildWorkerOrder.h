#pragma once

#include "economy/WorkerOrder.h"

// An SCV sent to finish a Terran building whose builder is gone.
class ContinueBuildWorkerOrder : public WorkerOrder
{
public:
    ContinueBuildWorkerOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::Unit building)
        : WorkerOrder(owner, worker), building(building)
    {
    }

    bool resumed = false;
    bool gone = false; // the building vanished or cannot be reached
    BWAPI::Unit building;

    void apply() override;
    bool isDone() override;
    BWAPI::UnitType buildingType() override { return building->getType(); }
    BWAPI::TilePosition buildingTile() override { return building->getTilePosition(); }
    BWAPI::Unit buildingUnit() override { return building; }
    void draw() override;
};
