/*
 * Drives one mining trip: walk to the resource, gather, bring the load back. For mineral patches
 * optimalMining runs first; it records the worker's states on the way in, learns from the first
 * contact which state was a good moment to repeat the gather command, and stores it in a table
 * shared through WorkerManager. Later trips that reach a stored state repeat the command there.
 * The ordinary gather and return commands are given only when no replay took place.
 */
#include "economy/orders/GatherWorkerOrder.h"

#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// Learning and replay happen only this close to the patch.
constexpr int kMiningReach = 100;
// The state learnt is the one this many frames (plus the latency) before contact.
constexpr int kLearnLead = 10;
// States of the last frames of an approach are too late to help.
constexpr int kLateFrames = 3;
constexpr int kBaseReach = 320;

OptimalMiningPoint currentPoint(Unit worker)
{
    const Position at = worker->getPosition();
    // Velocities are kept as whole hundredths, so 1.237 becomes 123 and states can be matched
    // exactly.
    return {at.x, at.y, static_cast<int>(worker->getVelocityX() * 100), static_cast<int>(worker->getVelocityY() * 100)};
}

bool isTargeting(Unit worker, Unit resource)
{
    return worker->getOrderTarget() == resource || worker->getTarget() == resource;
}

bool belongsTo(const Terrain::Base* base, Unit resource)
{
    for (const auto* mineral : base->Minerals())
        if (mineral->Unit() == resource)
            return true;
    // Geysers are matched by tile, because the resource here is the refinery standing on the
    // geyser.
    for (const auto* geyser : base->Geysers())
        if (geyser->TopLeft() == resource->getTilePosition())
            return true;
    return false;
}
} // namespace

void GatherWorkerOrder::apply()
{
    const bool replayed = resource->getType().isMineralField() && optimalMining();
    if (!replayed)
    {
        if (worker->isCarryingMinerals() || worker->isCarryingGas())
        {
            // A worker already on its way back counts as gathering, so the return command is not
            // repeated.
            if (!worker->isGatheringMinerals() && !worker->isGatheringGas())
                worker->returnCargo();
            carried = true;
        }
        else if (!((worker->isGatheringMinerals() || worker->isGatheringGas()) && isTargeting(worker, resource)))
        {
            const Unit target = resource;
            const Unit unit = worker;
            PathFinder::instance().moveUnit(worker, target->getPosition(), [unit, target] {
                if (!isTargeting(unit, target))
                    unit->gather(target);
            });
        }
    }
    if (worker->getType() == UnitTypes::Zerg_Drone && worker->isUnderAttack())
        owner->startFleeing(); // destroys this order: nothing may follow
}

bool GatherWorkerOrder::isDone()
{
    // Before the load is picked up, the trip goes on while the resource belongs to a controlled
    // base; a threatened base counts only if the worker is within 320 pixels of its centre. In
    // every other case the order ends once the worker has no cargo, so a load is still delivered
    // after the patch is gone.
    if (resource->exists() && !carried)
    {
        const auto& threatened = WorkerManager::instance().threatenedBases;
        for (const Terrain::Base* base : BaseState::instance().controlledBases)
        {
            if (threatened.contains(base) && worker->getDistance(base->Center()) > kBaseReach)
                continue;
            if (belongsTo(base, resource))
                return false;
        }
    }
    return !worker->isCarryingMinerals() && !worker->isCarryingGas();
}

bool GatherWorkerOrder::isAvailable()
{
    return !worker->isCarryingMinerals() && !worker->isCarryingGas() && worker->getOrder() != Orders::HarvestGas;
}

bool GatherWorkerOrder::optimalMining()
{
    const int distance = worker->getDistance(resource);
    if (distance > kMiningReach)
        return false;
    auto& table = WorkerManager::instance().optimalMiningPoints;
    const TilePosition patch = resource->getInitialTilePosition();
    auto& points = table[patch];
    if (distance == 0)
    {
        // Learn from the first contact of the trip only: later contact frames would take out
        // points this trip has just put in.
        if (learnt)
            return false;
        learnt = true;
        // With contact at frame 1000 and a latency of 3, the state of frame 987 is learnt and
        // those from frame 991 on are erased.
        const int frame = Broodwar->getFrameCount() - Broodwar->getLatencyFrames() - kLearnLead;
        const auto learntPoint = history.find(frame);
        if (learntPoint == history.end())
            return false;
        for (auto late = history.upper_bound(frame + kLateFrames); late != history.end(); ++late)
            points.erase(late->second);
        // Added after the erasing, so that the learnt point survives even if a late frame had the
        // same state.
        addMiningPoint(table, patch, learntPoint->second);
        return false;
    }
    const OptimalMiningPoint point = currentPoint(worker);
    bool gathered = false;
    if (worker->getOrder() == Orders::MoveToMinerals && points.contains(point))
    {
        worker->gather(resource);
        gathered = true;
    }
    // Reached only before contact, so history holds no contact frames.
    history.emplace(Broodwar->getFrameCount(), point);
    return gathered;
}
