/*
 * Builds UnitCommand values for each kind of order, with no check of the arguments and nothing
 * sent from here. The factories go through make, which fills the same six slots: unit, command
 * type, target unit, x, y and extra. The command type decides how the rest is read, so a pixel
 * position and a tile position both sit in x and y, and extra holds a bool as 0 or 1, a type id or
 * a train slot.
 */
#include <BWAPI/UnitCommand.h>

namespace BWAPI
{
namespace
{
// Stands for an unused coordinate, so a command without a place carries the same x and y as one
// given Positions::None.
constexpr int kNoX = Positions::None.x;
constexpr int kNoY = Positions::None.y;

// Default arguments can be left out only from the end, so a factory that needs extra has to spell
// out kNoX and kNoY, while burrow passes just the unit and type.
UnitCommand make(UnitInterface* unit, UnitCommandType type, UnitInterface* target = nullptr, int x = kNoX,
                 int y = kNoY, int extra = 0)
{
    return UnitCommand(unit, type, target, x, y, extra);
}
}

using namespace UnitCommandTypes;

// The bool lands in extra as 0 or 1. The Position overload picks Attack_Move and the unit overload
// Attack_Unit, so the command type tells whether x and y or the target is filled.
UnitCommand UnitCommand::attack(UnitInterface* u, Position t, bool q) { return make(u, Attack_Move, nullptr, t.x, t.y, q); }
UnitCommand UnitCommand::attack(UnitInterface* u, UnitInterface* t, bool q) { return make(u, Attack_Unit, t, kNoX, kNoY, q); }
// Here x and y are tiles and extra is the unit type id, in contrast to attack, where they are
// pixels and a bool.
UnitCommand UnitCommand::build(UnitInterface* u, TilePosition t, int type) { return make(u, Build, nullptr, t.x, t.y, type); }
UnitCommand UnitCommand::buildAddon(UnitInterface* u, int type) { return make(u, Build_Addon, nullptr, kNoX, kNoY, type); }
UnitCommand UnitCommand::train(UnitInterface* u, int type) { return make(u, Train, nullptr, kNoX, kNoY, type); }
UnitCommand UnitCommand::morph(UnitInterface* u, int type) { return make(u, Morph, nullptr, kNoX, kNoY, type); }
UnitCommand UnitCommand::research(UnitInterface* u, int tech) { return make(u, Research, nullptr, kNoX, kNoY, tech); }
UnitCommand UnitCommand::upgrade(UnitInterface* u, int up) { return make(u, Upgrade, nullptr, kNoX, kNoY, up); }
// Neither rally overload takes a bool, so extra stays 0.
UnitCommand UnitCommand::setRallyPoint(UnitInterface* u, Position t) { return make(u, Set_Rally_Position, nullptr, t.x, t.y); }
UnitCommand UnitCommand::setRallyPoint(UnitInterface* u, UnitInterface* t) { return make(u, Set_Rally_Unit, t); }
UnitCommand UnitCommand::move(UnitInterface* u, Position t, bool q) { return make(u, Move, nullptr, t.x, t.y, q); }
UnitCommand UnitCommand::patrol(UnitInterface* u, Position t, bool q) { return make(u, Patrol, nullptr, t.x, t.y, q); }
UnitCommand UnitCommand::holdPosition(UnitInterface* u, bool q) { return make(u, Hold_Position, nullptr, kNoX, kNoY, q); }
UnitCommand UnitCommand::stop(UnitInterface* u, bool q) { return make(u, Stop, nullptr, kNoX, kNoY, q); }
UnitCommand UnitCommand::follow(UnitInterface* u, UnitInterface* t, bool q) { return make(u, Follow, t, kNoX, kNoY, q); }
UnitCommand UnitCommand::gather(UnitInterface* u, UnitInterface* t, bool q) { return make(u, Gather, t, kNoX, kNoY, q); }
UnitCommand UnitCommand::returnCargo(UnitInterface* u, bool q) { return make(u, Return_Cargo, nullptr, kNoX, kNoY, q); }
UnitCommand UnitCommand::repair(UnitInterface* u, UnitInterface* t, bool q) { return make(u, Repair, t, kNoX, kNoY, q); }
UnitCommand UnitCommand::burrow(UnitInterface* u) { return make(u, Burrow); }
UnitCommand UnitCommand::unburrow(UnitInterface* u) { return make(u, Unburrow); }
UnitCommand UnitCommand::cloak(UnitInterface* u) { return make(u, Cloak); }
UnitCommand UnitCommand::decloak(UnitInterface* u) { return make(u, Decloak); }
UnitCommand UnitCommand::siege(UnitInterface* u) { return make(u, Siege); }
UnitCommand UnitCommand::unsiege(UnitInterface* u) { return make(u, Unsiege); }
UnitCommand UnitCommand::lift(UnitInterface* u) { return make(u, Lift); }
// The coordinates are tiles as in build, but no type id is needed, so extra stays 0.
UnitCommand UnitCommand::land(UnitInterface* u, TilePosition t) { return make(u, Land, nullptr, t.x, t.y); }
UnitCommand UnitCommand::load(UnitInterface* u, UnitInterface* t, bool q) { return make(u, Load, t, kNoX, kNoY, q); }
UnitCommand UnitCommand::unload(UnitInterface* u, UnitInterface* t) { return make(u, Unload, t); }
UnitCommand UnitCommand::unloadAll(UnitInterface* u, bool q) { return make(u, Unload_All, nullptr, kNoX, kNoY, q); }
UnitCommand UnitCommand::unloadAll(UnitInterface* u, Position t, bool q) { return make(u, Unload_All_Position, nullptr, t.x, t.y, q); }
UnitCommand UnitCommand::rightClick(UnitInterface* u, Position t, bool q) { return make(u, Right_Click_Position, nullptr, t.x, t.y, q); }
UnitCommand UnitCommand::rightClick(UnitInterface* u, UnitInterface* t, bool q) { return make(u, Right_Click_Unit, t, kNoX, kNoY, q); }
UnitCommand UnitCommand::haltConstruction(UnitInterface* u) { return make(u, Halt_Construction); }
UnitCommand UnitCommand::cancelConstruction(UnitInterface* u) { return make(u, Cancel_Construction); }
UnitCommand UnitCommand::cancelAddon(UnitInterface* u) { return make(u, Cancel_Addon); }
// A slot of 0 or more becomes Cancel_Train_Slot and a negative one Cancel_Train, and extra keeps
// the number either way: 2 gives Cancel_Train_Slot with 2, -2 gives Cancel_Train with -2.
UnitCommand UnitCommand::cancelTrain(UnitInterface* u, int slot)
{
    // Slot -2 cancels the last unit of the queue.
    return slot >= 0 ? make(u, Cancel_Train_Slot, nullptr, kNoX, kNoY, slot) : make(u, Cancel_Train, nullptr, kNoX, kNoY, slot);
}
UnitCommand UnitCommand::cancelMorph(UnitInterface* u) { return make(u, Cancel_Morph); }
UnitCommand UnitCommand::cancelResearch(UnitInterface* u) { return make(u, Cancel_Research); }
UnitCommand UnitCommand::cancelUpgrade(UnitInterface* u) { return make(u, Cancel_Upgrade); }
// The tech id takes extra in all three overloads, and the command type tells whether a position, a
// unit or neither goes with it.
UnitCommand UnitCommand::useTech(UnitInterface* u, int tech) { return make(u, Use_Tech, nullptr, kNoX, kNoY, tech); }
UnitCommand UnitCommand::useTech(UnitInterface* u, int tech, Position t) { return make(u, Use_Tech_Position, nullptr, t.x, t.y, tech); }
UnitCommand UnitCommand::useTech(UnitInterface* u, int tech, UnitInterface* t) { return make(u, Use_Tech_Unit, t, kNoX, kNoY, tech); }
UnitCommand UnitCommand::placeCOP(UnitInterface* u, TilePosition t) { return make(u, Place_COP, nullptr, t.x, t.y); }
}
