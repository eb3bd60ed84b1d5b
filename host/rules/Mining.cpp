/*
 * Drives workers round the gathering loop as a state machine kept in the unit's own order: walk,
 * wait, work, return, walk again. gather and returnCargo set an order and start the walk, and step
 * then picks the handler for that order once a frame. A Harvest record per worker carries the
 * site, timers and load between trips, while occupant_ lets one worker at a time hold a patch or
 * refinery. Walking itself is left to Movement, and handlers ask for a new walk only when the old
 * one has stopped.
 */
#include "host/rules/Mining.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {

using BWAPI::Orders::Enum::Enum;
namespace Orders = BWAPI::Orders;

// A worker touching a patch, refinery or depot (box distance 0) has arrived. One that stopped
// this close, held off by other bodies or buildings, has arrived too.
constexpr int kStoppedReach = 8;
// After mining and after handing over minerals a worker stands a while before it sets off: the
// game turns it round and takes up its next order only when its order timer runs out, which
// varies. Calibrated so a worker on a close patch brings the game's 8 minerals every ~172 frames;
// a gas worker comes out of the refinery already on its way (8 gas every ~111 frames).
constexpr int kTurnRoundFrames = 0;
constexpr int kOrderTimerSpread = 29;

// The game's order timers differ from unit to unit and trip to trip; this spreads them the same
// way in every run.
int turnRoundFrames(int worker, int frame)
{
    // Unsigned arithmetic wraps without undefined behaviour, and the result lies in 0 to 28.
    // Worker 0 at frame 1 gives 40503, shifted to 316, and 316 % 29 = 26 frames.
    const auto mixed = static_cast<unsigned>(worker) * 2654435761u ^ static_cast<unsigned>(frame) * 40503u;
    return kTurnRoundFrames + static_cast<int>((mixed >> 7) % kOrderTimerSpread);
}
// A worker that finds its patch being mined tries a free one this close to it, as in the game.
constexpr int kSwitchPatchRange = 8 * 32;
// Where a worker looks for another patch when its own ran out.
constexpr int kNearbyPatchRange = 12 * 32;

// Return orders count as well, so a worker carrying its load home is still stepped and still
// flagged as gathering.
bool isMiningOrder(BWAPI::Order order)
{
    return order == Orders::MoveToMinerals || order == Orders::WaitForMinerals || order == Orders::MiningMinerals ||
           order == Orders::ReturnMinerals || order == Orders::MoveToGas || order == Orders::WaitForGas ||
           order == Orders::HarvestGas || order == Orders::ReturnGas;
}

bool isGasOrder(BWAPI::Order order)
{
    return order == Orders::MoveToGas || order == Orders::WaitForGas || order == Orders::HarvestGas ||
           order == Orders::ReturnGas;
}

}

// Grows the table on demand, which invalidates references held to other records. During step the
// worker's own record already exists, so gather can look it up again without moving the one the
// handlers hold.
Mining::Harvest& Mining::harvest(int id)
{
    if (static_cast<std::size_t>(id) >= harvests_.size())
        harvests_.resize(static_cast<std::size_t>(id) + 1);
    return harvests_[static_cast<std::size_t>(id)];
}

// The gathering flags are derived from the order here, so falling back to PlayerGuard clears both.
void Mining::setOrder(UnitState& worker, BWAPI::Order order, int target)
{
    worker.order = order;
    worker.orderTarget = target;
    worker.target = target;
    worker.gatheringMinerals = isMiningOrder(order) && !isGasOrder(order);
    worker.gatheringGas = isGasOrder(order);
}

// A refused target leaves the worker untouched, since release comes after the checks. Past that
// point the new resource is recorded even if the answer is false because a loaded worker has no
// depot to go to.
bool Mining::gather(World& world, int worker, int resource)
{
    if (!world.validUnit(resource))
        return false;
    const auto& target = world.unit(resource);
    auto& unit = world.unit(worker);
    if (!target.exists || !unit.type.isWorker())
        return false;
    const bool minerals = target.type.isMineralField();
    const bool gas = target.type.isRefinery() && target.completed && target.player == unit.player;
    if (!minerals && !gas)
        return false;
    // Must come before the new resource is stored: release finds the old slot through the record.
    release(world, worker);
    harvest(worker).resource = resource;
    harvest(worker).timer = 0;
    // A worker with cargo of the other kind delivers it first, as in the game.
    if ((minerals && unit.carryingGas) || (gas && unit.carryingMinerals))
        return returnCargo(world, worker);
    if ((minerals && unit.carryingMinerals) || (gas && unit.carryingGas))
        return returnCargo(world, worker);
    setOrder(unit, minerals ? Orders::MoveToMinerals : Orders::MoveToGas, resource);
    headFor(world, unit, target);
    return true;
}

bool Mining::returnCargo(World& world, int worker)
{
    auto& unit = world.unit(worker);
    if (!unit.carryingMinerals && !unit.carryingGas)
        return false;
    const int depot = nearestDepot(world, unit);
    if (depot == kNoUnit)
        return false;
    // The trip's resource stays recorded, so deliver knows where to send the worker next.
    setOrder(unit, unit.carryingGas ? Orders::ReturnGas : Orders::ReturnMinerals, depot);
    headFor(world, unit, world.unit(depot));
    return true;
}

void Mining::release(World& world, int worker)
{
    auto& h = harvest(worker);
    // A worker waiting in line records the same resource without holding it, so the slot is
    // cleared only when it names this worker. The size check covers resources added since the
    // table last grew in step.
    if (h.resource != kNoUnit && static_cast<std::size_t>(h.resource) < occupant_.size() &&
        occupant_[static_cast<std::size_t>(h.resource)] == worker)
        occupant_[static_cast<std::size_t>(h.resource)] = kNoUnit;
    h.timer = 0;
    h.pause = 0;
    auto& unit = world.unit(worker);
    unit.gatheringMinerals = false;
    unit.gatheringGas = false;
}

void Mining::step(World& world)
{
    if (occupant_.size() < world.units().size())
        occupant_.resize(world.units().size(), kNoUnit);
    // Slots of workers that died or took up other orders are freed before any worker acts, so a
    // waiting one can claim the place this frame.
    for (std::size_t r = 0; r < occupant_.size(); ++r) {
        const int worker = occupant_[r];
        if (worker != kNoUnit && (!world.unit(worker).exists || !isMiningOrder(world.unit(worker).order)))
            occupant_[r] = kNoUnit;
    }
    // Workers act in id order: when two reach a free patch in the same frame, the lower id gets
    // it.
    for (std::size_t id = 0; id < world.units().size(); ++id) {
        auto& unit = world.unit(static_cast<int>(id));
        if (unit.exists && unit.type.isWorker() && isMiningOrder(unit.order))
            stepWorker(world, unit, harvest(static_cast<int>(id)));
    }
}

void Mining::stepWorker(World& world, UnitState& worker, Harvest& h)
{
    // A pause of 3 uses up three steps, and the worker acts on the fourth.
    if (h.pause > 0) {
        --h.pause;
        return;
    }
    switch (worker.order) {
    case Enum::MoveToMinerals:
    case Enum::WaitForMinerals:
    case Enum::MoveToGas:
    case Enum::WaitForGas:
        approach(world, worker, h);
        break;
    case Enum::MiningMinerals:
    case Enum::HarvestGas:
        work(world, worker, h);
        break;
    default:
        deliver(world, worker, h);
        break;
    }
}

void Mining::approach(World& world, UnitState& worker, Harvest& h)
{
    const bool gas = isGasOrder(worker.order);
    // The site is gone. A mineral worker moves to another patch near where it stands; a gas
    // worker, or one with no patch in range, stops and guards.
    if (!world.validUnit(h.resource) || !world.unit(h.resource).exists) {
        const int other = gas ? kNoUnit : nearbyPatch(world, worker.position);
        if (other == kNoUnit || !gather(world, worker.id, other)) {
            setOrder(worker, Orders::PlayerGuard, kNoUnit);
            movement_.halt(world, worker.id);
        }
        return;
    }
    const auto& resource = world.unit(h.resource);
    if (!arrived(worker, resource)) {
        // A walk under way keeps its path; one that ended short is planned again.
        if (!movement_.isMoving(worker.id))
            headFor(world, worker, resource);
        return;
    }
    movement_.halt(world, worker.id);
    int& occupant = occupant_[static_cast<std::size_t>(h.resource)];
    // Only a worker just arriving looks for another patch. Once its order is WaitForMinerals it
    // stays in line, and gas workers wait at their own refinery.
    if (occupant != kNoUnit && occupant != worker.id) {
        // The game sends a worker that finds its patch busy on to a free one nearby.
        const int free = gas || worker.order == Orders::WaitForMinerals ? kNoUnit : freePatchNear(world, resource);
        if (free != kNoUnit) {
            // The switch is recorded so later trips go to the new patch. No slot needs freeing, as
            // this worker never held the busy one.
            h.resource = free;
            setOrder(worker, Orders::MoveToMinerals, free);
            headFor(world, worker, world.unit(free));
            return;
        }
        setOrder(worker, gas ? Orders::WaitForGas : Orders::WaitForMinerals, h.resource);
        return;
    }
    occupant = worker.id;
    h.timer = gas ? kGasFrames : kMineralFrames;
    setOrder(worker, gas ? Orders::HarvestGas : Orders::MiningMinerals, h.resource);
}

// The timer is set on the frame the slot is claimed and first counted down on the next, so
// minerals come out 80 frames after the claim.
void Mining::work(World& world, UnitState& worker, Harvest& h)
{
    if (--h.timer > 0)
        return;
    const bool gas = worker.order == Orders::HarvestGas;
    occupant_[static_cast<std::size_t>(h.resource)] = kNoUnit;
    auto& resource = world.unit(h.resource);
    if (resource.exists) {
        const int wanted = gas && resource.resources < kCargo ? kDepletedGasCargo : kCargo;
        // A patch with 5 minerals left yields a load of 5, drops to 0 and is then removed from the
        // world.
        h.cargo = std::min(wanted, resource.resources);
        resource.resources -= h.cargo;
        if (gas)
            worker.carryingGas = true;
        else
            worker.carryingMinerals = true;
        if (!gas && resource.resources == 0)
            world.killUnit(resource.id);
    }
    // returnCargo has already started the walk; turnRound halts it, and deliver starts it again
    // once the pause is over.
    if (!returnCargo(world, worker.id))
        setOrder(worker, Orders::PlayerGuard, kNoUnit);
    else if (!gas)
        turnRound(world, worker, h);
}

void Mining::deliver(World& world, UnitState& worker, Harvest& h)
{
    // The depot was lost on the way: head for the nearest other one, or stand guard with the cargo
    // still in hand.
    if (!world.validUnit(worker.orderTarget) || !world.unit(worker.orderTarget).exists) {
        if (!returnCargo(world, worker.id))
            setOrder(worker, Orders::PlayerGuard, kNoUnit);
        return;
    }
    const auto& depot = world.unit(worker.orderTarget);
    if (!arrived(worker, depot)) {
        if (!movement_.isMoving(worker.id))
            headFor(world, worker, depot);
        return;
    }
    movement_.halt(world, worker.id);
    auto& owner = world.player(worker.player);
    if (worker.carryingGas) {
        owner.gas += h.cargo;
        owner.gatheredGas += h.cargo;
    } else if (worker.carryingMinerals) {
        owner.minerals += h.cargo;
        owner.gatheredMinerals += h.cargo;
    }
    h.cargo = kCargo;
    // Remembered before the flags are cleared, and they must be cleared before gather, which would
    // otherwise send the worker straight back to the depot.
    const bool minerals = worker.carryingMinerals;
    worker.carryingGas = false;
    worker.carryingMinerals = false;
    int next = h.resource;
    // The search centres on the vanished site when its id is still valid, keeping the worker in
    // the same field. It finds only mineral patches, so a gas worker whose refinery is gone turns
    // to minerals.
    if (!world.validUnit(next) || !world.unit(next).exists)
        next = nearbyPatch(world, world.validUnit(next) ? world.unit(next).position : worker.position);
    if (next == kNoUnit || !gather(world, worker.id, next))
        setOrder(worker, Orders::PlayerGuard, kNoUnit);
    else if (minerals)
        turnRound(world, worker, h);
}

// Has to follow gather or returnCargo: gather resets the pause through release, and both start a
// walk that is halted here.
void Mining::turnRound(World& world, UnitState& worker, Harvest& h)
{
    movement_.halt(world, worker.id);
    h.pause = turnRoundFrames(worker.id, world.frame());
}

// At 5 pixels a walking worker has not arrived, but one that has stopped there has.
bool Mining::arrived(const UnitState& worker, const UnitState& site) const
{
    const int distance = boxDistance(worker, site);
    return distance == 0 || (distance <= kStoppedReach && !movement_.isMoving(worker.id));
}

void Mining::headFor(World& world, const UnitState& worker, const UnitState& site)
{
    movement_.approach(world, worker.id, contactPoint(worker, site));
}

int Mining::freePatchNear(const World& world, const UnitState& patch) const
{
    int best = kNoUnit;
    // One above the range, so a patch at exactly 256 pixels still qualifies under the strict
    // comparison. Equal distances keep the patch found first.
    int bestDistance = kSwitchPatchRange + 1;
    for (const auto& unit : world.units())
        if (unit.exists && unit.type.isMineralField() && unit.id != patch.id &&
            (static_cast<std::size_t>(unit.id) >= occupant_.size() ||
             occupant_[static_cast<std::size_t>(unit.id)] == kNoUnit)) {
            const int distance = boxDistance(patch, unit);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = unit.id;
            }
        }
    return best;
}

// Measures between box edges and accepts any distance; kNoUnit means the player has no working
// depot on the ground.
int Mining::nearestDepot(const World& world, const UnitState& worker) const
{
    int best = kNoUnit;
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == worker.player && unit.type.isResourceDepot() && unit.worksAsCompleted() &&
            !unit.lifted) {
            const int distance = boxDistance(worker, unit);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = unit.id;
            }
        }
    return best;
}

int Mining::nearbyPatch(const World& world, BWAPI::Position around) const
{
    int best = kNoUnit;
    // Here the limit itself is excluded: a patch must be nearer than 384 pixels, measured to its
    // centre. Busy patches count too, since approach sorts that out on arrival.
    int bestDistance = kNearbyPatchRange;
    for (const auto& unit : world.units())
        if (unit.exists && unit.type.isMineralField()) {
            const int distance = around.getApproxDistance(unit.position);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = unit.id;
            }
        }
    return best;
}

}
