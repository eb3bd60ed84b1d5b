#include "host/rules/Mining.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {

using BWAPI::Orders::Enum::Enum;
namespace Orders = BWAPI::Orders;

// A worker this close to a patch, refinery or depot has arrived.
constexpr int kReach = 8;
// Where a worker looks for another patch when its own ran out.
constexpr int kNearbyPatchRange = 12 * 32;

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

Mining::Harvest& Mining::harvest(int id)
{
    if (static_cast<std::size_t>(id) >= harvests_.size())
        harvests_.resize(static_cast<std::size_t>(id) + 1);
    return harvests_[static_cast<std::size_t>(id)];
}

void Mining::setOrder(UnitState& worker, BWAPI::Order order, int target)
{
    worker.order = order;
    worker.orderTarget = target;
    worker.target = target;
    worker.gatheringMinerals = isMiningOrder(order) && !isGasOrder(order);
    worker.gatheringGas = isGasOrder(order);
}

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
    release(world, worker);
    harvest(worker).resource = resource;
    harvest(worker).timer = 0;
    // A worker with cargo of the other kind delivers it first, as in the game.
    if ((minerals && unit.carryingGas) || (gas && unit.carryingMinerals))
        return returnCargo(world, worker);
    if ((minerals && unit.carryingMinerals) || (gas && unit.carryingGas))
        return returnCargo(world, worker);
    setOrder(unit, minerals ? Orders::MoveToMinerals : Orders::MoveToGas, resource);
    movement_.moveTo(world, worker, target.position);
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
    setOrder(unit, unit.carryingGas ? Orders::ReturnGas : Orders::ReturnMinerals, depot);
    movement_.moveTo(world, worker, world.unit(depot).position);
    return true;
}

void Mining::release(World& world, int worker)
{
    auto& h = harvest(worker);
    if (h.resource != kNoUnit && static_cast<std::size_t>(h.resource) < occupant_.size() &&
        occupant_[static_cast<std::size_t>(h.resource)] == worker)
        occupant_[static_cast<std::size_t>(h.resource)] = kNoUnit;
    h.timer = 0;
    auto& unit = world.unit(worker);
    unit.gatheringMinerals = false;
    unit.gatheringGas = false;
}

void Mining::step(World& world)
{
    if (occupant_.size() < world.units().size())
        occupant_.resize(world.units().size(), kNoUnit);
    for (std::size_t r = 0; r < occupant_.size(); ++r) {
        const int worker = occupant_[r];
        if (worker != kNoUnit && (!world.unit(worker).exists || !isMiningOrder(world.unit(worker).order)))
            occupant_[r] = kNoUnit;
    }
    for (std::size_t id = 0; id < world.units().size(); ++id) {
        auto& unit = world.unit(static_cast<int>(id));
        if (unit.exists && unit.type.isWorker() && isMiningOrder(unit.order))
            stepWorker(world, unit, harvest(static_cast<int>(id)));
    }
}

void Mining::stepWorker(World& world, UnitState& worker, Harvest& h)
{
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
    if (!world.validUnit(h.resource) || !world.unit(h.resource).exists) {
        const int other = gas ? kNoUnit : nearbyPatch(world, worker.position);
        if (other == kNoUnit || !gather(world, worker.id, other)) {
            setOrder(worker, Orders::PlayerGuard, kNoUnit);
            movement_.halt(world, worker.id);
        }
        return;
    }
    const auto& resource = world.unit(h.resource);
    if (boxDistance(worker, resource) > kReach) {
        if (!movement_.isMoving(worker.id))
            movement_.approach(world, worker.id, resource.position);
        return;
    }
    movement_.halt(world, worker.id);
    int& occupant = occupant_[static_cast<std::size_t>(h.resource)];
    if (occupant != kNoUnit && occupant != worker.id) {
        setOrder(worker, gas ? Orders::WaitForGas : Orders::WaitForMinerals, h.resource);
        return;
    }
    occupant = worker.id;
    h.timer = gas ? kGasFrames : kMineralFrames;
    setOrder(worker, gas ? Orders::HarvestGas : Orders::MiningMinerals, h.resource);
}

void Mining::work(World& world, UnitState& worker, Harvest& h)
{
    if (--h.timer > 0)
        return;
    const bool gas = worker.order == Orders::HarvestGas;
    occupant_[static_cast<std::size_t>(h.resource)] = kNoUnit;
    auto& resource = world.unit(h.resource);
    if (resource.exists) {
        const int wanted = gas && resource.resources < kCargo ? kDepletedGasCargo : kCargo;
        h.cargo = std::min(wanted, resource.resources);
        resource.resources -= h.cargo;
        if (gas)
            worker.carryingGas = true;
        else
            worker.carryingMinerals = true;
        if (!gas && resource.resources == 0)
            world.killUnit(resource.id);
    }
    if (!returnCargo(world, worker.id))
        setOrder(worker, Orders::PlayerGuard, kNoUnit);
}

void Mining::deliver(World& world, UnitState& worker, Harvest& h)
{
    if (!world.validUnit(worker.orderTarget) || !world.unit(worker.orderTarget).exists) {
        if (!returnCargo(world, worker.id))
            setOrder(worker, Orders::PlayerGuard, kNoUnit);
        return;
    }
    const auto& depot = world.unit(worker.orderTarget);
    if (boxDistance(worker, depot) > kReach) {
        if (!movement_.isMoving(worker.id))
            movement_.approach(world, worker.id, depot.position);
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
    worker.carryingGas = false;
    worker.carryingMinerals = false;
    int next = h.resource;
    if (!world.validUnit(next) || !world.unit(next).exists)
        next = nearbyPatch(world, world.validUnit(next) ? world.unit(next).position : worker.position);
    if (next == kNoUnit || !gather(world, worker.id, next))
        setOrder(worker, Orders::PlayerGuard, kNoUnit);
}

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
