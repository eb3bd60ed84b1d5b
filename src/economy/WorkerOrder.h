#pragma once

#include <BWAPI.h>

#include <utility>

namespace Terrain
{
class Base;
}

struct WorkerRecord;

// One worker's current job. The record owns it; a job that ends is replaced by an idle one.
class WorkerOrder
{
public:
    WorkerOrder(WorkerRecord* owner, BWAPI::Unit worker) : owner(owner), worker(worker) {}
    virtual ~WorkerOrder() = default;

    WorkerRecord* owner; // used only to replace this order
    BWAPI::Unit worker;

    virtual void apply() = 0;
    virtual bool isDone() = 0;
    virtual bool isIdle() { return false; }
    virtual bool isAvailable() { return false; }
    virtual bool isDefending() { return false; }
    virtual bool isScouting() { return false; }
    virtual bool isCombat() { return false; }
    virtual const Terrain::Base* scoutTarget() { return nullptr; }
    virtual BWAPI::Unit gatherTarget() { return nullptr; }
    virtual BWAPI::UnitType buildingType() { return BWAPI::UnitTypes::None; }
    virtual BWAPI::TilePosition buildingTile() { return BWAPI::TilePositions::None; }
    virtual BWAPI::Unit buildingUnit() { return nullptr; }
    virtual BWAPI::Unit repairTarget() { return nullptr; }
    virtual void draw() {}
    virtual std::pair<int, int> reservedCost() { return {0, 0}; }
    virtual bool isBlocked() { return false; }
    virtual BWAPI::Position targetPosition() { return BWAPI::Positions::None; }
};
