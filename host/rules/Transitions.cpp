/*
 * Runs the timed changes of a unit's form. A request goes through start, which notes a Change with
 * its length in frames; step then counts the changes down, and finish writes the result into the
 * unit when the count runs out. Landing is two changes in a row: a flight that ends by arriving,
 * then the settling, with the site tested at the start and at the end of the settling. All of this
 * hangs on changes_, which holds no more than one change per unit because start drops the former
 * one.
 */
#include "host/rules/Transitions.h"
#include "host/rules/Construction.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;

// Lengths of the game's animations for each change, in frames at Fastest (best knowledge of the
// game: a tank takes a little over two game seconds to set up or pack, burrowing is quick, and a
// building rises or settles in about a game second and a half).
constexpr int kSiegeFrames = 52;
constexpr int kUnsiegeFrames = 50;
constexpr int kBurrowFrames = 18;
constexpr int kUnburrowFrames = 12;
constexpr int kLiftOffFrames = 36;
constexpr int kLandFrames = 36;

// A building owns an add-on through its own addon field, so the search runs over the living units
// that might name this one. joinAddon asks this to leave alone an add-on that another building
// holds.
bool isAttachedAddon(const World& world, int addon)
{
    return std::any_of(world.units().begin(), world.units().end(),
                       [addon](const UnitState& unit) { return unit.exists && unit.addon == addon; });
}

}

// A flight to a landing site does not count, so the building can still take another order on the
// way; advance sees the changed order and drops the landing.
bool Transitions::busy(int unit) const
{
    return std::any_of(changes_.begin(), changes_.end(),
                       [unit](const Change& change) { return change.unit == unit && change.kind != Kind::FlyToLand; });
}

void Transitions::start(World& world, int id, Kind kind, BWAPI::Order order, BWAPI::TilePosition site)
{
    // A former change of this unit is dropped without its result, so two countdowns cannot finish
    // on the same unit.
    std::erase_if(changes_, [id](const Change& change) { return change.unit == id; });
    if (kind != Kind::FlyToLand)
        movement_.halt(world, id);
    auto& unit = world.unit(id);
    unit.order = order;
    unit.orderTarget = kNoUnit;
    unit.target = kNoUnit;
    unit.attacking = false;
    int frames = 0;
    switch (kind) {
    case Kind::Siege: frames = kSiegeFrames; break;
    case Kind::Unsiege: frames = kUnsiegeFrames; break;
    case Kind::Burrow: frames = kBurrowFrames; break;
    case Kind::Unburrow: frames = kUnburrowFrames; break;
    case Kind::LiftOff: frames = kLiftOffFrames; break;
    case Kind::Land: frames = kLandFrames; break;
    case Kind::FlyToLand: break;
    }
    changes_.push_back(Change{id, kind, frames, site});
}

bool Transitions::siege(World& world, int id, bool on)
{
    start(world, id, on ? Kind::Siege : Kind::Unsiege, on ? Orders::Sieging : Orders::Unsieging);
    return true;
}

bool Transitions::burrow(World& world, int id, bool on)
{
    start(world, id, on ? Kind::Burrow : Kind::Unburrow, on ? Orders::Burrowing : Orders::Unburrowing);
    return true;
}

bool Transitions::liftOff(World& world, int id)
{
    auto& building = world.unit(id);
    // The add-on stays on the ground, no longer part of the building.
    building.addon = kNoUnit;
    start(world, id, Kind::LiftOff, Orders::LiftingOff);
    return true;
}

bool Transitions::land(World& world, int id, BWAPI::TilePosition site)
{
    auto& building = world.unit(id);
    building.orderTargetPosition = centreOnTiles(building.type, site);
    start(world, id, Kind::FlyToLand, Orders::BuildingLand, site);
    // The move is given after start, which sets the order that advance looks for while the
    // building flies.
    movement_.moveTo(world, id, world.unit(id).orderTargetPosition);
    return true;
}

void Transitions::step(World& world)
{
    std::vector<Change> going;
    // Finishing a change may start the next (a building that arrives begins to land).
    auto current = std::move(changes_);
    // A moved-from vector has no promised contents, so it is emptied before advance can add to it
    // through start.
    changes_.clear();
    for (auto& change : current)
        if (advance(world, change))
            going.push_back(change);
    going.insert(going.end(), changes_.begin(), changes_.end());
    changes_ = std::move(going);
}

bool Transitions::advance(World& world, Change& change)
{
    auto& unit = world.unit(change.unit);
    if (!unit.exists)
        return false;
    if (change.kind == Kind::FlyToLand) {
        // Another order given on the way calls the landing off.
        if (unit.order != Orders::BuildingLand)
            return false;
        if (movement_.isMoving(unit.id))
            return true;
        touchDown(world, unit.id, change.site);
        return false;
    }
    // Counts before testing: a burrowing of 18 frames returns true 17 times and finishes on the
    // 18th call.
    if (--change.framesLeft > 0)
        return true;
    finish(world, change);
    return false;
}

void Transitions::touchDown(World& world, int id, BWAPI::TilePosition site)
{
    auto& building = world.unit(id);
    const auto centre = centreOnTiles(building.type, site);
    // The centre must match to the pixel, so a building whose movement ended short of the site
    // does not land.
    if (building.position != centre || !Construction::canPlace(world, building.player, building.type, site, id)) {
        building.order = Orders::Nothing; // the site is taken or out of reach: it hovers
        return;
    }
    start(world, id, Kind::Land, Orders::BuildingLand, site);
}

void Transitions::finish(World& world, const Change& change)
{
    auto& unit = world.unit(change.unit);
    const int id = change.unit;
    switch (change.kind) {
    case Kind::Siege:
    case Kind::Unsiege:
        world.morphUnit(id, change.kind == Kind::Siege ? UnitTypes::Terran_Siege_Tank_Siege_Mode
                                                       : UnitTypes::Terran_Siege_Tank_Tank_Mode);
        world.unit(id).order = Orders::PlayerGuard;
        break;
    case Kind::Burrow:
        unit.burrowed = true;
        unit.order = Orders::Burrowed;
        break;
    case Kind::Unburrow:
        unit.burrowed = false;
        unit.order = Orders::PlayerGuard;
        break;
    case Kind::LiftOff:
        world.touch();
        unit.lifted = true;
        unit.order = Orders::Nothing;
        break;
    case Kind::Land:
        // The site is tested again because 36 frames have passed since touchDown; if it is taken
        // by now the building stays lifted.
        if (!Construction::canPlace(world, unit.player, unit.type, change.site, id)) {
            unit.order = Orders::Nothing;
            break;
        }
        world.touch();
        unit.lifted = false;
        unit.order = Orders::Nothing;
        joinAddon(world, id, change.site);
        break;
    case Kind::FlyToLand: break;
    }
}

// Takes the first add-on of the right kind whose centre lies exactly where this building's add-on
// would stand and that no building holds. One of another player changes hands before it is joined.
void Transitions::joinAddon(World& world, int id, BWAPI::TilePosition site)
{
    const auto buildingType = world.unit(id).type;
    for (const auto& other : world.units()) {
        if (!other.exists || !other.type.isAddon() || other.type.whatBuilds().first != buildingType ||
            other.position != centreOnTiles(other.type, addonSite(buildingType, other.type, site)) ||
            isAttachedAddon(world, other.id))
            continue;
        const int addon = other.id;
        if (world.unit(addon).player != world.unit(id).player)
            world.changeOwner(addon, world.unit(id).player);
        world.unit(id).addon = addon;
        return;
    }
}

}
