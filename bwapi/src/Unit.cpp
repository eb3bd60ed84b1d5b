/*
 * Derives geometry, cargo space and nearby units from a unit's basic queries, and turns its order
 * methods into commands. Distances run from box edges, with boxes read through boxOf, and the
 * radius search reuses that distance as its filter. The order methods share one path: a
 * UnitCommand factory packs the arguments, issueCommand takes the result, and its answer is
 * returned unchanged. Build and train may pass an order on to another method first.
 */
#include <BWAPI/Game.h>
#include <BWAPI/Unit.h>

#include <algorithm>

namespace BWAPI
{
// Steps from the unit's centre back by half its tile size in pixels to reach the top left tile. A
// 4 by 3 type at (320, 240) gives pixel (256, 192), which is tile (8, 6).
TilePosition UnitInterface::getTilePosition() const
{
    const UnitType type = getType();
    const Position p = getPosition();
    return TilePosition(Position(p.x - type.tileWidth() * 32 / 2, p.y - type.tileHeight() * 32 / 2));
}

// The four edges are inclusive pixels around the position. With x = 500, dimensionLeft 16 and
// dimensionRight 15, the box spans 484 to 515, which is 32 pixels.
int UnitInterface::getLeft() const { return getPosition().x - getType().dimensionLeft(); }
int UnitInterface::getTop() const { return getPosition().y - getType().dimensionUp(); }
int UnitInterface::getRight() const { return getPosition().x + getType().dimensionRight(); }
int UnitInterface::getBottom() const { return getPosition().y + getType().dimensionDown(); }

namespace
{
// A unit's box, read with one type and one position query: distances are asked many times a frame.
struct Box
{
    int left, top, right, bottom;
};

// The formulas match getLeft, getTop, getRight and getBottom, so a change to one set must be made
// in the other.
Box boxOf(const UnitInterface* unit)
{
    const UnitType type = unit->getType();
    const Position p = unit->getPosition();
    return {p.x - type.dimensionLeft(), p.y - type.dimensionUp(), p.x + type.dimensionRight(),
            p.y + type.dimensionDown()};
}
}

int UnitInterface::getDistance(Position target) const
{
    const Box box = boxOf(this);
    // A positive gap means the target is left of the box; otherwise the right side is tried, and
    // max turns a point inside into 0. For a box from 100 to 120, x = 90 gives 10, 110 gives 0 and
    // 130 gives 130 - 121 = 9.
    int dx = box.left - target.x;
    if (dx < 0) dx = std::max(0, target.x - (box.right + 1));
    int dy = box.top - target.y;
    if (dy < 0) dy = std::max(0, target.y - (box.bottom + 1));
    return Position::approxDistance(dx, dy);
}

int UnitInterface::getDistance(const UnitInterface* target) const
{
    // A null target reads as 0, the same as touching or overlapping.
    if (!target || target == this) return 0;
    const Box own = boxOf(this);
    const Box other = boxOf(target);
    // The + 1 makes boxes that touch without sharing a pixel count as 0 apart. Own 100 to 120
    // against other 131 to 150 gives -51 here, then 131 - 121 = 10.
    int dx = own.left - (other.right + 1);
    if (dx < 0) dx = std::max(0, other.left - (own.right + 1));
    int dy = own.top - (other.bottom + 1);
    if (dy < 0) dy = std::max(0, other.top - (own.bottom + 1));
    return Position::approxDistance(dx, dy);
}

// A lifted unit counts as flying even if its type isn't a flyer.
bool UnitInterface::isFlying() const { return getType().isFlyer() || isLifted(); }

// Siege mode shows in the unit's type, so both the normal and the hero siege type are tested.
bool UnitInterface::isSieged() const
{
    const UnitType type = getType();
    return type == UnitTypes::Terran_Siege_Tank_Siege_Mode || type == UnitTypes::Hero_Edmund_Duke_Siege_Mode;
}

int UnitInterface::getSpaceRemaining() const
{
    int space = getType().spaceProvided();
    for (UnitInterface* loaded : getLoadedUnits()) space -= loaded->getType().spaceRequired();
    // Holds the result at 0 if the load takes more than the type provides; 8 with loads of 2 and 4
    // leaves 2.
    return std::max(0, space);
}

Unitset UnitInterface::getUnitsInRadius(int radius) const
{
    if (!BroodwarPtr) return {};
    const UnitInterface* self = this;
    // The search starts at the centre but getDistance measures from this unit's edges, so the
    // query is widened by 64 and the filter then applies the real radius. For radius 100 the query
    // uses 164. The unit itself is left out by hand, since its distance of 0 would pass.
    return BroodwarPtr->getUnitsInRadius(getPosition(), radius + 64, [self, radius](UnitInterface* u) {
        return u != self && self->getDistance(u) <= radius;
    });
}

bool UnitInterface::attack(Position target, bool q) { return issueCommand(UnitCommand::attack(this, target, q)); }
bool UnitInterface::attack(UnitInterface* target, bool q) { return issueCommand(UnitCommand::attack(this, target, q)); }
bool UnitInterface::build(UnitType type, TilePosition target)
{
    // With no tile there is nowhere to place the unit, so the order goes to train; on a Larva it
    // ends as a Morph command.
    if (target == TilePositions::None) return train(type);
    return issueCommand(UnitCommand::build(this, target, type));
}
bool UnitInterface::buildAddon(UnitType type) { return issueCommand(UnitCommand::buildAddon(this, type)); }
bool UnitInterface::train(UnitType type)
{
    // Larvae, Hydralisks and Mutalisks make units by morphing; the host expects that command.
    const UnitType self = getType();
    if (self == UnitTypes::Zerg_Larva || self == UnitTypes::Zerg_Mutalisk || self == UnitTypes::Zerg_Hydralisk)
        return morph(type);
    return issueCommand(UnitCommand::train(this, type));
}
bool UnitInterface::morph(UnitType type) { return issueCommand(UnitCommand::morph(this, type)); }
bool UnitInterface::research(TechType tech) { return issueCommand(UnitCommand::research(this, tech)); }
bool UnitInterface::upgrade(UpgradeType up) { return issueCommand(UnitCommand::upgrade(this, up)); }
bool UnitInterface::setRallyPoint(Position target) { return issueCommand(UnitCommand::setRallyPoint(this, target)); }
bool UnitInterface::setRallyPoint(UnitInterface* target) { return issueCommand(UnitCommand::setRallyPoint(this, target)); }
bool UnitInterface::move(Position target, bool q) { return issueCommand(UnitCommand::move(this, target, q)); }
bool UnitInterface::patrol(Position target, bool q) { return issueCommand(UnitCommand::patrol(this, target, q)); }
bool UnitInterface::holdPosition(bool q) { return issueCommand(UnitCommand::holdPosition(this, q)); }
bool UnitInterface::stop(bool q) { return issueCommand(UnitCommand::stop(this, q)); }
bool UnitInterface::follow(UnitInterface* target, bool q) { return issueCommand(UnitCommand::follow(this, target, q)); }
bool UnitInterface::gather(UnitInterface* target, bool q) { return issueCommand(UnitCommand::gather(this, target, q)); }
bool UnitInterface::returnCargo(bool q) { return issueCommand(UnitCommand::returnCargo(this, q)); }
bool UnitInterface::repair(UnitInterface* target, bool q) { return issueCommand(UnitCommand::repair(this, target, q)); }
bool UnitInterface::burrow() { return issueCommand(UnitCommand::burrow(this)); }
bool UnitInterface::unburrow() { return issueCommand(UnitCommand::unburrow(this)); }
bool UnitInterface::cloak() { return issueCommand(UnitCommand::cloak(this)); }
bool UnitInterface::decloak() { return issueCommand(UnitCommand::decloak(this)); }
bool UnitInterface::siege() { return issueCommand(UnitCommand::siege(this)); }
bool UnitInterface::unsiege() { return issueCommand(UnitCommand::unsiege(this)); }
bool UnitInterface::lift() { return issueCommand(UnitCommand::lift(this)); }
bool UnitInterface::land(TilePosition target) { return issueCommand(UnitCommand::land(this, target)); }
bool UnitInterface::load(UnitInterface* target, bool q) { return issueCommand(UnitCommand::load(this, target, q)); }
bool UnitInterface::unload(UnitInterface* target) { return issueCommand(UnitCommand::unload(this, target)); }
bool UnitInterface::unloadAll(bool q) { return issueCommand(UnitCommand::unloadAll(this, q)); }
bool UnitInterface::unloadAll(Position target, bool q) { return issueCommand(UnitCommand::unloadAll(this, target, q)); }
bool UnitInterface::rightClick(Position target, bool q) { return issueCommand(UnitCommand::rightClick(this, target, q)); }
bool UnitInterface::rightClick(UnitInterface* target, bool q) { return issueCommand(UnitCommand::rightClick(this, target, q)); }
bool UnitInterface::haltConstruction() { return issueCommand(UnitCommand::haltConstruction(this)); }
bool UnitInterface::cancelConstruction() { return issueCommand(UnitCommand::cancelConstruction(this)); }
bool UnitInterface::cancelAddon() { return issueCommand(UnitCommand::cancelAddon(this)); }
// Negative slots have a meaning too: the factory picks another command type for them.
bool UnitInterface::cancelTrain(int slot) { return issueCommand(UnitCommand::cancelTrain(this, slot)); }
bool UnitInterface::cancelMorph() { return issueCommand(UnitCommand::cancelMorph(this)); }
bool UnitInterface::cancelResearch() { return issueCommand(UnitCommand::cancelResearch(this)); }
bool UnitInterface::cancelUpgrade() { return issueCommand(UnitCommand::cancelUpgrade(this)); }
bool UnitInterface::useTech(TechType tech) { return issueCommand(UnitCommand::useTech(this, tech)); }
bool UnitInterface::useTech(TechType tech, Position target) { return issueCommand(UnitCommand::useTech(this, tech, target)); }
bool UnitInterface::useTech(TechType tech, UnitInterface* target) { return issueCommand(UnitCommand::useTech(this, tech, target)); }
bool UnitInterface::placeCOP(TilePosition target) { return issueCommand(UnitCommand::placeCOP(this, target)); }
}
