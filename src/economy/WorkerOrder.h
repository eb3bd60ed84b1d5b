#pragma once

#include <BWAPI.h>

#include <memory>
#include <utility>

namespace Terrain
{
class Base;
}

class WorkerOrder;

// One own worker and its current job.
struct WorkerRecord
{
    BWAPI::Unit worker = nullptr;
    std::unique_ptr<WorkerOrder> order; // never null while the record exists

    // Switches to a new order built for this record, then destroys the old one. An order that
    // replaces itself must return at once and touch none of its fields afterwards.
    template <class Order, class... Args>
    Order& replaceOrder(Args&&... args)
    {
        auto made = std::make_unique<Order>(this, worker, std::forward<Args>(args)...);
        Order& result = *made;
        std::unique_ptr<WorkerOrder> previous = std::move(order);
        order = std::move(made);
        return result;
    }

    void startFleeing();
};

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

protected:
    // Runs from every visible, completed enemy unit; false when no move was needed.
    bool fleeFromThreats();
    // Walks to the nearest own base that is not threatened and holds position by its depot;
    // false when there is no such base.
    bool goToSafeBase();
    // A valid position the worker can walk to in a straight line.
    bool isStepPoint(BWAPI::Position point) const;
    // The worker's position, stepped aside when it stands exactly on the centre, which would
    // give no direction to move in.
    BWAPI::Position positionAwayFrom(BWAPI::Position centre) const;
};
