/*
 * Packs an order for a unit into one flat record that can be copied, compared and handed to
 * UnitInterface::issueCommand. The static builders give every command a named entry point, while
 * the type field tells a reader how to interpret the rest. Several fields are shared between kinds
 * of command, so a getter gives a meaningful answer only when it suits the type. Read the type
 * first, then the target, coordinates or extra value that goes with it.
 */
#pragma once

#include <BWAPI/Position.h>
#include <BWAPI/UnitCommandType.h>

namespace BWAPI
{
// Declared rather than included because Unit.h includes this header; the record stores unit
// pointers and does not look inside them.
class UnitInterface;

// One command for one unit, as sent to the host. `extra` carries a type, tech, upgrade
// or slot id, or the shift-queue flag for commands that take none.
struct UnitCommand
{
    // A plain pointer that the record does not own. Copies of the command refer to the same unit,
    // and destroying a command leaves the unit alone.
    UnitInterface* unit = nullptr;
    UnitCommandType type = UnitCommandTypes::None;
    UnitInterface* target = nullptr;
    // Starts at the coordinates of Positions::None, so a command without a location is distinct
    // from one aimed at (0, 0).
    int x = Positions::None.x;
    int y = Positions::None.y;
    int extra = 0;

    // Must be asked for explicitly, since declaring the six-argument constructor below removes the
    // implicit default one. It keeps the member initialisers above.
    UnitCommand() = default;
    UnitCommand(UnitInterface* u, UnitCommandType t, UnitInterface* tgt, int px, int py, int e)
        : unit(u), type(t), target(tgt), x(px), y(py), extra(e)
    {
    }

    UnitCommandType getType() const { return type; }
    UnitInterface* getUnit() const { return unit; }
    UnitInterface* getTarget() const { return target; }
    // Returns the stored numbers as pixels, while the next getter returns the same numbers as
    // tiles. Nothing is scaled: with x = 10 and y = 20 both give (10, 20), so the command type
    // must decide which one to call.
    Position getTargetPosition() const { return {x, y}; }
    TilePosition getTargetTilePosition() const { return {x, y}; }
    int getSlot() const { return extra; }
    // Meaningful only for commands whose `extra` is the shift-queue flag. Where it holds an id the
    // answer says nothing about queueing: a train command for a Zergling has extra 37 and gives
    // true, one for a Marine has extra 0 and gives false.
    bool isQueued() const { return extra != 0; }

    // Units are compared by pointer and `extra` counts too, so the same move with and without the
    // queue flag is two different commands.
    bool operator==(const UnitCommand& o) const
    {
        return unit == o.unit && type == o.type && target == o.target && x == o.x && y == o.y && extra == o.extra;
    }

    static UnitCommand attack(UnitInterface* unit, Position target, bool shiftQueue = false);
    static UnitCommand attack(UnitInterface* unit, UnitInterface* target, bool shiftQueue = false);
    // Takes a bare id, which keeps UnitType.h out of this header. A UnitType can still be passed,
    // as it converts to int by itself.
    static UnitCommand build(UnitInterface* unit, TilePosition target, int unitTypeId);
    static UnitCommand buildAddon(UnitInterface* unit, int unitTypeId);
    static UnitCommand train(UnitInterface* unit, int unitTypeId);
    static UnitCommand morph(UnitInterface* unit, int unitTypeId);
    static UnitCommand research(UnitInterface* unit, int techId);
    static UnitCommand upgrade(UnitInterface* unit, int upgradeId);
    static UnitCommand setRallyPoint(UnitInterface* unit, Position target);
    static UnitCommand setRallyPoint(UnitInterface* unit, UnitInterface* target);
    static UnitCommand move(UnitInterface* unit, Position target, bool shiftQueue = false);
    static UnitCommand patrol(UnitInterface* unit, Position target, bool shiftQueue = false);
    static UnitCommand holdPosition(UnitInterface* unit, bool shiftQueue = false);
    static UnitCommand stop(UnitInterface* unit, bool shiftQueue = false);
    static UnitCommand follow(UnitInterface* unit, UnitInterface* target, bool shiftQueue = false);
    static UnitCommand gather(UnitInterface* unit, UnitInterface* target, bool shiftQueue = false);
    static UnitCommand returnCargo(UnitInterface* unit, bool shiftQueue = false);
    static UnitCommand repair(UnitInterface* unit, UnitInterface* target, bool shiftQueue = false);
    static UnitCommand burrow(UnitInterface* unit);
    static UnitCommand unburrow(UnitInterface* unit);
    static UnitCommand cloak(UnitInterface* unit);
    static UnitCommand decloak(UnitInterface* unit);
    static UnitCommand siege(UnitInterface* unit);
    static UnitCommand unsiege(UnitInterface* unit);
    static UnitCommand lift(UnitInterface* unit);
    static UnitCommand land(UnitInterface* unit, TilePosition target);
    static UnitCommand load(UnitInterface* unit, UnitInterface* target, bool shiftQueue = false);
    static UnitCommand unload(UnitInterface* unit, UnitInterface* target);
    static UnitCommand unloadAll(UnitInterface* unit, bool shiftQueue = false);
    static UnitCommand unloadAll(UnitInterface* unit, Position target, bool shiftQueue = false);
    static UnitCommand rightClick(UnitInterface* unit, Position target, bool shiftQueue = false);
    static UnitCommand rightClick(UnitInterface* unit, UnitInterface* target, bool shiftQueue = false);
    static UnitCommand haltConstruction(UnitInterface* unit);
    static UnitCommand cancelConstruction(UnitInterface* unit);
    static UnitCommand cancelAddon(UnitInterface* unit);
    static UnitCommand cancelTrain(UnitInterface* unit, int slot = -2);
    static UnitCommand cancelMorph(UnitInterface* unit);
    static UnitCommand cancelResearch(UnitInterface* unit);
    static UnitCommand cancelUpgrade(UnitInterface* unit);
    static UnitCommand useTech(UnitInterface* unit, int techId);
    static UnitCommand useTech(UnitInterface* unit, int techId, Position target);
    static UnitCommand useTech(UnitInterface* unit, int techId, UnitInterface* target);
    static UnitCommand placeCOP(UnitInterface* unit, TilePosition target);
};
}
