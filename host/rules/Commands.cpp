/*
 * Carries out player commands that have come due by passing each to the rule object responsible
 * for it. step drives apply, which checks the unit, frees it from its old job when the command
 * replaces that job, and then picks one handler; the bool that comes back is the verdict on the
 * command. Moves, stops, training and right clicks pass through small local methods that set the
 * order fields or choose between rules. The reason for a refusal is worked out afterwards from the
 * state of the world at that moment and has no part in the decision.
 */
#include "host/rules/Commands.h"
#include "host/rules/Requirements.h"
#include "host/rules/UnitGeometry.h"

#include <string>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
using Type = BWAPI::UnitCommandTypes::Enum::Enum;

// Commands that give the unit a new job, so that it lets go of the one it had.
// Why a command the interface let through came to nothing when its turn came.
std::string refusalReason(const World& world, const Command& command)
{
    // The tests run from the most basic to the most specific and the first that fits names the
    // reason. The id must be known valid before the unit behind it is read.
    if (!world.validUnit(command.unit) || !world.unit(command.unit).exists)
        return errorName(CommandError::Unit_Does_Not_Exist);
    if (world.unit(command.unit).player != command.player)
        return errorName(CommandError::Unit_Not_Owned);
    // Only for these four commands is extra read here as a unit type, so the price, supply and
    // technology tests below are limited to them.
    const bool makes = command.type == BWAPI::UnitCommandTypes::Train ||
                       command.type == BWAPI::UnitCommandTypes::Morph ||
                       command.type == BWAPI::UnitCommandTypes::Build ||
                       command.type == BWAPI::UnitCommandTypes::Build_Addon;
    const PlayerState& owner = world.player(command.player);
    if (makes) {
        const BWAPI::UnitType type(command.extra);
        if (owner.minerals < type.mineralPrice())
            return errorName(CommandError::Insufficient_Minerals);
        if (owner.gas < type.gasPrice())
            return errorName(CommandError::Insufficient_Gas);
        // Buildings skip the supply test.
        if (!type.isBuilding()) {
            // A morph gives back the supply of what it morphs from.
            const auto& producer = world.unit(command.unit);
            const int pairs = type.isTwoUnitsInOneEgg() ? 2 : 1;
            // Supply is counted in half points: a pair of Zerglings from a Larva needs 1 * 2 - 0 =
            // 2, a Lurker from a Hydralisk 4 - 2 = 2, and a Guardian from a Mutalisk 4 - 4 = 0. A
            // building that trains uses no supply itself, so its unit counts in full.
            const int needed = type.supplyRequired() * pairs - producer.type.supplyRequired();
            if (!Production::hasSupplyFor(world, command.player, type.getRace(), needed))
                return errorName(CommandError::Insufficient_Supply);
        }
        // Technology comes last, so a player who lacks both money and a required building is told
        // about the money.
        const CommandError tech = Requirements::forUnit(world, command.player, type, command.unit);
        if (tech != CommandError::None)
            return errorName(tech);
    }
    // Whatever the tests above can't explain, such as a unit in the middle of changing form, ends
    // up here.
    return errorName(CommandError::Incompatible_State);
}

// Decides whether apply calls leaveJob before dispatching. Commands that fall to the default, such
// as Return_Cargo or Train, keep the mining and building ties at that point, although the rule
// that handles them may still drop them.
bool replacesJob(BWAPI::UnitCommandType type)
{
    switch (type) {
    case Type::Attack_Move:
    case Type::Attack_Unit:
    case Type::Build:
    case Type::Move:
    case Type::Patrol:
    case Type::Hold_Position:
    case Type::Stop:
    case Type::Follow:
    case Type::Gather:
    case Type::Repair:
    case Type::Right_Click_Position:
    case Type::Right_Click_Unit:
    case Type::Halt_Construction:
    case Type::Burrow:
    case Type::Siege:
        return true;
    default:
        return false;
    }
}

}

void Commands::step(World& world)
{
    // A command gets one attempt: it is either counted or refused within this pass, and this loop
    // puts none back to wait for money or room.
    for (const Command& command : world.dueCommands()) {
        // A morph or merge may change the unit's type: the action belongs to what gave the order.
        const auto type = world.validUnit(command.unit) ? world.unit(command.unit).type : UnitTypes::None;
        if (apply(world, command))
            world.countAction(command, type);
        else
            world.refuseCommand(command, refusalReason(world, command));
    }
}

// Cuts the unit's ties to its mineral or gas work and, for a worker, to the building it is
// raising. A Terran building left this way stops rising until an SCV is sent to resume it.
void Commands::leaveJob(World& world, UnitState& unit)
{
    const int id = unit.id;
    rules_.mining.release(world, id);
    if (world.unit(id).type.isWorker())
        rules_.construction.release(world, id);
}

// Shared by plain moves, right clicks on ground and following. It clears both targets, so a caller
// that wants a target on the order has to set it after this returns.
bool Commands::move(World& world, UnitState& unit, BWAPI::Position position, BWAPI::Order order)
{
    // A building can't move by type, but it can once it has lifted off.
    if (!unit.type.canMove() && !unit.lifted)
        return false;
    unit.order = order;
    unit.orderTarget = kNoUnit;
    unit.target = kNoUnit;
    unit.orderTargetPosition = position;
    rules_.movement.moveTo(world, unit.id, position);
    return true;
}

// Halts movement and clears everything the unit was aiming at. The caller chooses the order it
// rests in, since holding position, guarding and an idle building differ only there.
bool Commands::stop(World& world, UnitState& unit, BWAPI::Order order)
{
    rules_.movement.halt(world, unit.id);
    unit.order = order;
    unit.orderTarget = kNoUnit;
    unit.target = kNoUnit;
    unit.orderTargetPosition = BWAPI::Positions::None;
    return true;
}

// Sends the request to a Larva's morph or to a building's training queue. Whether the player named
// the Larva or its Hatchery, the result is the same morph.
bool Commands::train(World& world, UnitState& unit, BWAPI::UnitType type)
{
    if (unit.type == UnitTypes::Zerg_Larva)
        return rules_.production.morph(world, unit.id, type);
    if (unit.type.producesLarva() && type.whatBuilds().first == UnitTypes::Zerg_Larva) {
        // Training at a Hatchery takes one of its Larvae.
        for (const auto& other : world.units())
            if (other.exists && other.type == UnitTypes::Zerg_Larva && other.hatchery == unit.id)
                return rules_.production.morph(world, other.id, type);
        return false;
    }
    return rules_.production.train(world, unit.id, type);
}

// Picks the meaning of a right click from the pair of units. The order of the tests matters: the
// special uses of a worker come first, then attack, then boarding, and following is what remains.
bool Commands::rightClick(World& world, UnitState& unit, int targetId)
{
    if (!world.validUnit(targetId) || !world.unit(targetId).exists)
        return false;
    const auto& target = world.unit(targetId);
    const int id = unit.id;
    if (unit.type.isWorker() &&
        (target.type.isMineralField() || (target.type.isRefinery() && target.player == unit.player)))
        return rules_.mining.gather(world, id, targetId);
    if (unit.type == UnitTypes::Terran_SCV && !target.completed && target.type.isBuilding() &&
        target.player == unit.player)
        return rules_.construction.resume(world, id, targetId);
    // Only a worker with cargo is sent to deliver; one with empty hands falls through to the later
    // cases.
    if (unit.type.isWorker() && target.type.isResourceDepot() && target.player == unit.player &&
        (unit.carryingMinerals || unit.carryingGas))
        return rules_.mining.returnCargo(world, id);
    // Neutral units are left out here, so a click on one doesn't start an attack.
    if (!world.player(unit.player).isAlly(target.player) && !world.player(target.player).neutral)
        return rules_.combat.attack(world, id, targetId);
    // The clicked unit is the transport, so it goes first in the call and the selected unit
    // second. Flying units can't board.
    if (target.type.spaceProvided() > 0 && target.completed && target.player == unit.player && !isFlying(unit))
        return rules_.abilities.load(world, targetId, id);
    return move(world, unit, target.position, Orders::Follow);
}

bool Commands::apply(World& world, const Command& command)
{
    if (!world.validUnit(command.unit))
        return false;
    auto& unit = world.unit(command.unit);
    // Ownership is checked again when the command comes due, because the unit may have died or
    // changed hands while it waited.
    if (!unit.exists || unit.player != command.player || !Requirements::takesOrders(unit.type))
        return false;
    const int id = unit.id;
    // A unit changing form finishes the change first.
    if (rules_.abilities.changingForm(id))
        return false;
    // This has to come before the switch: handlers such as build set up new ties, which a later
    // release would wipe out.
    if (replacesJob(command.type))
        leaveJob(world, unit);
    auto& self = world.unit(id);
    const auto position = command.position;
    const int target = command.target;
    switch (command.type) {
    case Type::Attack_Move: return rules_.combat.attackMove(world, id, position);
    case Type::Patrol: return rules_.combat.attackMove(world, id, position);
    case Type::Attack_Unit: return rules_.combat.attack(world, id, target);
    case Type::Build:
        // For Build and Land the command's position already holds tile coordinates, so it is
        // converted without dividing by 32.
        return rules_.construction.build(world, id, BWAPI::UnitType(command.extra),
                                         BWAPI::TilePosition(position.x, position.y));
    case Type::Build_Addon: return rules_.construction.buildAddon(world, id, BWAPI::UnitType(command.extra));
    case Type::Train: return train(world, self, BWAPI::UnitType(command.extra));
    case Type::Morph:
        // Buildings are sorted out first, so that a Hatchery told to become a Lair goes to
        // construction and not to one of its Larvae.
        if (self.type.isBuilding())
            return rules_.construction.morphBuilding(world, id, BWAPI::UnitType(command.extra));
        // A Hydralisk or Mutalisk morphs itself, through its egg or cocoon.
        if (self.type != UnitTypes::Zerg_Larva && !self.type.producesLarva())
            return rules_.production.morph(world, id, BWAPI::UnitType(command.extra));
        return train(world, self, BWAPI::UnitType(command.extra));
    case Type::Research: return rules_.production.research(world, id, BWAPI::TechType(command.extra));
    case Type::Upgrade: return rules_.production.upgrade(world, id, BWAPI::UpgradeType(command.extra));
    case Type::Set_Rally_Position:
    case Type::Set_Rally_Unit:
        // Both rally commands store just a position; the building's order stays as it is.
        self.orderTargetPosition = position;
        return true;
    case Type::Move:
    case Type::Right_Click_Position: return move(world, self, position, Orders::Move);
    case Type::Follow:
        // The target's id is tested first because its position is read in the same condition.
        if (!world.validUnit(target) || !move(world, self, world.unit(target).position, Orders::Follow))
            return false;
        self.orderTarget = target;  // the game reports the followed unit as the order's target
        return true;
    case Type::Hold_Position: return stop(world, self, Orders::HoldPosition);
    case Type::Stop: return stop(world, self, self.type.isBuilding() ? Orders::Nothing : Orders::PlayerGuard);
    // leaveJob has already parted the SCV from its building, so only the worker itself is left to
    // stop.
    case Type::Halt_Construction: return stop(world, self, Orders::PlayerGuard);
    case Type::Gather: return rules_.mining.gather(world, id, target);
    case Type::Return_Cargo: return rules_.mining.returnCargo(world, id);
    case Type::Repair: return rules_.construction.repair(world, id, target);
    case Type::Burrow: return rules_.abilities.burrow(world, id, true);
    case Type::Unburrow: return rules_.abilities.burrow(world, id, false);
    case Type::Cloak: return rules_.abilities.cloak(world, id, true);
    case Type::Decloak: return rules_.abilities.cloak(world, id, false);
    case Type::Siege: return rules_.abilities.siege(world, id, true);
    case Type::Unsiege: return rules_.abilities.siege(world, id, false);
    case Type::Lift: return !self.isProducing() && rules_.abilities.lift(world, id, true);
    case Type::Land:
        return rules_.abilities.lift(world, id, false, BWAPI::TilePosition(position.x, position.y));
    case Type::Load:
        // Load may be given to either side. A unit with cargo space is the transport and the
        // target its passenger; otherwise the roles are swapped.
        if (self.type.spaceProvided() > 0) {
            if (!rules_.abilities.load(world, id, target))
                return false;
            // The transport carries out the pickup whatever the passenger does meanwhile.
            self.order = Orders::PickupTransport;
            self.orderTarget = target;
            return true;
        }
        return rules_.abilities.load(world, target, id);
    case Type::Unload: return rules_.abilities.unload(world, id, target);
    case Type::Unload_All: return rules_.abilities.unloadAll(world, id);
    case Type::Unload_All_Position: return rules_.abilities.unloadAll(world, id, position);
    case Type::Right_Click_Unit: return rightClick(world, self, target);
    case Type::Cancel_Construction: return rules_.construction.cancel(world, id);
    // The command goes to the parent building, but what gets cancelled is its add-on.
    case Type::Cancel_Addon: return world.validUnit(self.addon) && rules_.construction.cancel(world, self.addon);
    case Type::Cancel_Train: return rules_.production.cancelTrain(world, id, -1);
    case Type::Cancel_Train_Slot: return rules_.production.cancelTrain(world, id, command.extra);
    case Type::Cancel_Morph:
        // A building morph is undone by construction, while an egg or cocoon belongs to
        // production.
        if (self.type.isBuilding())
            return rules_.construction.cancel(world, id);
        return rules_.production.cancelMorph(world, id);
    case Type::Cancel_Research: return rules_.production.cancelResearch(world, id);
    case Type::Cancel_Upgrade: return rules_.production.cancelUpgrade(world, id);
    case Type::Use_Tech:
    case Type::Use_Tech_Position:
    case Type::Use_Tech_Unit: {
        const BWAPI::TechType tech(command.extra);
        // Melding joins two units, so it takes the target as a partner and skips the general path
        // for techs.
        if (tech == BWAPI::TechTypes::Archon_Warp || tech == BWAPI::TechTypes::Dark_Archon_Meld)
            return rules_.abilities.meld(world, id, target);
        // The position is passed on only for the variant aimed at the ground; the other two send
        // None.
        return rules_.abilities.useTech(world, id, tech, target,
                                        command.type == Type::Use_Tech_Position ? position : BWAPI::Positions::None);
    }
    default: return false;
    }
}

}
