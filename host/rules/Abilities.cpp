/*
 * Carries out the special orders of units: changing form, cloaking, boarding and leaving carriers,
 * using techs and merging Templars. Each order first tests whether the unit may do it and returns
 * false if not, then changes the world directly or hands the work to the transitions, movement,
 * combat or spells. Boarding and merging take time, so they wait as pairs of unit ids in boarding_
 * and melding_ until step finds the two close enough. The units' own order and target fields say
 * whether a pair still holds, so giving either kind of unit a new order can cancel the wait
 * without touching the lists.
 */
#include "host/rules/Abilities.h"
#include "host/rules/Construction.h"
#include "host/rules/Production.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
namespace TechTypes = BWAPI::TechTypes;

// Stim Packs last this many of the game's eight-frame timer steps.
constexpr int kStimTimer = 37;
// Compared with the distance between the two boxes, not between the centres, so large carriers
// need no special case.
constexpr int kBoardReach = 8;
constexpr int kCloakDrainPeriod = 24; // a cloaked Ghost or Wraith loses one energy this often
constexpr int kMeldReach = 4;         // Templars this close merge

// Counts only those already aboard, not those on their way. A Dropship with a Siege Tank (4) and
// two Marines (1 each) has 6 of its 8 places used.
int spaceUsed(const World& world, const UnitState& carrier)
{
    int used = 0;
    for (int passenger : carrier.loadedUnits)
        used += world.unit(passenger).type.spaceRequired();
    return used;
}

}

// Requiring the opposite mode as the starting type rules out other units and also a tank that is
// already in the wanted mode.
bool Abilities::siege(World& world, int id, bool on)
{
    const auto& unit = world.unit(id);
    const auto from = on ? UnitTypes::Terran_Siege_Tank_Tank_Mode : UnitTypes::Terran_Siege_Tank_Siege_Mode;
    if (unit.type != from || transitions_.busy(id) || !Spells::hasResearched(world, unit.player, TechTypes::Tank_Siege_Mode))
        return false;
    return transitions_.siege(world, id, on);
}

bool Abilities::burrow(World& world, int id, bool on)
{
    const auto& unit = world.unit(id);
    if (!unit.type.isBurrowable() || unit.burrowed == on || transitions_.busy(id))
        return false;
    // Lurkers burrow without the research that other units need.
    if (unit.type != UnitTypes::Zerg_Lurker && !Spells::hasResearched(world, unit.player, TechTypes::Burrowing))
        return false;
    return transitions_.burrow(world, id, on);
}

// Switching on costs energy at once, switching off is free. With a cost of 25, a Ghost at 24 is
// refused, while one at exactly 25 cloaks with 0 left and loses the cloak at the next drain in
// stepCloaks unless it gains energy first.
bool Abilities::cloak(World& world, int id, bool on)
{
    auto& unit = world.unit(id);
    const auto tech = unit.type.cloakingTech();
    if (tech == TechTypes::None || unit.cloaked == on || !Spells::hasResearched(world, unit.player, tech))
        return false;
    if (on) {
        if (unit.energy < tech.energyCost())
            return false;
        combat_.setEnergy(world, id, unit.energy - tech.energyCost());
    }
    world.unit(id).cloaked = on;
    return true;
}

bool Abilities::lift(World& world, int id, bool on, BWAPI::TilePosition landing)
{
    const auto& unit = world.unit(id);
    // A building that is unfinished, training or already changing form stays as it is. The lifted
    // test also refuses lifting twice or landing while on the ground.
    if (!unit.type.isFlyingBuilding() || unit.lifted == on || !unit.completed || !unit.trainingQueue.empty() ||
        transitions_.busy(id))
        return false;
    if (on)
        return transitions_.liftOff(world, id);
    const auto& map = world.map();
    // The whole footprint has to fit, not just its top left tile. On a map 128 tiles wide, a
    // Command Center of 4 tiles can land at x 124 but not at 125. The default landing place lies
    // off the map and is refused here too.
    if (landing.x < 0 || landing.y < 0 || landing.x + unit.type.tileWidth() > map.width ||
        landing.y + unit.type.tileHeight() > map.height)
        return false;
    return transitions_.land(world, id, landing);
}

// Accepting a passenger only sends it walking; boardPending takes it aboard. Room is judged here
// by who is inside now, so a Bunker with one place left accepts two Marines, and the later one is
// turned away at the door.
bool Abilities::load(World& world, int carrier, int passenger)
{
    if (!world.validUnit(carrier) || !world.validUnit(passenger) || carrier == passenger)
        return false;
    auto& bus = world.unit(carrier);
    auto& rider = world.unit(passenger);
    // A Bunker or transport still under construction takes nobody aboard.
    if (!bus.exists || !bus.completed || !rider.exists || bus.player != rider.player ||
        bus.type.spaceProvided() == 0 || rider.transport != kNoUnit || isFlying(rider) ||
        rider.type.spaceRequired() > 8 || spaceUsed(world, bus) + rider.type.spaceRequired() > bus.type.spaceProvided())
        return false;
    if (bus.type == UnitTypes::Terran_Bunker && rider.type.getRace() != BWAPI::Races::Terran)
        return false;
    // Order and target together are the passenger's standing consent, which boardPending checks
    // each time.
    rider.order = Orders::EnterTransport;
    rider.orderTarget = carrier;
    boarding_.emplace_back(carrier, passenger);
    movement_.moveTo(world, passenger, bus.position);
    return true;
}

// Succeeds only for a passenger listed aboard this carrier. It does not check the carrier's id
// itself, so callers must pass a valid one.
bool Abilities::unload(World& world, int carrier, int passenger)
{
    auto& bus = world.unit(carrier);
    auto found = std::find(bus.loadedUnits.begin(), bus.loadedUnits.end(), passenger);
    if (found == bus.loadedUnits.end())
        return false;
    bus.loadedUnits.erase(found);
    auto& rider = world.unit(passenger);
    rider.transport = kNoUnit;
    rider.order = Orders::PlayerGuard;
    // Puts the rider just below the carrier with one pixel between the boxes. If the carrier
    // reaches 20 pixels down and the rider 9 up, their centres end up 30 pixels apart.
    world.setPosition(passenger, BWAPI::Position(bus.position.x, bus.position.y + bus.type.dimensionDown() +
                                                                     rider.type.dimensionUp() + 1));
    return true;
}

bool Abilities::unloadAll(World& world, int carrier, BWAPI::Position where)
{
    auto& bus = world.unit(carrier);
    if (bus.loadedUnits.empty())
        return false;
    // A place more than 32 pixels away makes the carrier travel first, and stepPassengers unloads
    // it once it stops. True then means "on its way", with everyone still aboard.
    if (where != BWAPI::Positions::None && where.isValid() && bus.position.getApproxDistance(where) > 32) {
        bus.order = Orders::MoveUnload;
        bus.orderTargetPosition = where;
        movement_.moveTo(world, carrier, where);
        return true;
    }
    // A copy, because unload erases from the carrier's own list and would upset a loop over it.
    const auto riders = bus.loadedUnits;
    for (int rider : riders)
        unload(world, carrier, rider);
    return true;
}

// Siege, burrow and cloak act as switches here: they turn the unit's present state round and
// ignore target and position.
bool Abilities::useTech(World& world, int id, BWAPI::TechType tech, int target, BWAPI::Position position)
{
    auto& caster = world.unit(id);
    if (!caster.exists || !caster.completed || !tech.whatUses().count(caster.type))
        return false;
    switch (tech) {
    case TechTypes::Enum::Tank_Siege_Mode:
        return siege(world, id, caster.type == UnitTypes::Terran_Siege_Tank_Tank_Mode);
    case TechTypes::Enum::Burrowing:
        return burrow(world, id, !caster.burrowed);
    case TechTypes::Enum::Cloaking_Field:
    case TechTypes::Enum::Personnel_Cloaking:
        return cloak(world, id, !caster.cloaked);
    case TechTypes::Enum::Stim_Packs: {
        const int cost = caster.type == UnitTypes::Terran_Firebat ? 20 : 10;
        // Stim may not kill: a Marine with 10 hit points is refused, one with 11 goes down to 1.
        // Using it again sets the timer back to its full length instead of adding to it.
        if (!Spells::hasResearched(world, caster.player, tech) || caster.hitPoints <= cost)
            return false;
        caster.hitPoints -= cost;
        caster.stimTimer = kStimTimer;
        return true;
    }
    default: break;
    }
    return spells_.cast(world, id, tech, target, position);
}

bool Abilities::meld(World& world, int templar, int partner)
{
    if (!Production::canWarpArchon(world, templar, partner))
        return false;
    const bool dark = world.unit(templar).type == UnitTypes::Protoss_Dark_Templar;
    const auto tech = dark ? TechTypes::Dark_Archon_Meld : TechTypes::Archon_Warp;
    if (!Spells::hasResearched(world, world.unit(templar).player, tech))
        return false;
    // Each Templar gets the other as its target. stepMelds takes this mutual link as the sign that
    // the merge is still wanted.
    for (const int id : {templar, partner}) {
        auto& unit = world.unit(id);
        unit.order = tech.getOrder();
        unit.orderTarget = id == templar ? partner : templar;
    }
    // Keeps a Templar in one pair at most: if (3, 5) is waiting and 5 is now told to merge with 8,
    // the old pair goes.
    std::erase_if(melding_, [&](const auto& pair) {
        return pair.first == templar || pair.second == templar || pair.first == partner || pair.second == partner;
    });
    melding_.emplace_back(templar, partner);
    // Acts at once, so two Templars already close merge now and others start walking without
    // waiting for the next step.
    stepMelds(world);
    return true;
}

// Pairs copied to the new list go on waiting. The rest, merged or called off, are dropped by
// leaving them out.
void Abilities::stepMelds(World& world)
{
    std::vector<std::pair<int, int>> waiting;
    for (const auto& [templar, partner] : melding_) {
        if (!Production::canWarpArchon(world, templar, partner))
            continue;
        auto& first = world.unit(templar);
        auto& second = world.unit(partner);
        // Either one given another order calls the merge off.
        const bool bound = first.order == second.order && first.orderTarget == partner && second.orderTarget == templar;
        if (!bound)
            continue;
        if (boxDistance(first, second) <= kMeldReach) {
            movement_.halt(world, partner);
            movement_.halt(world, templar);
            Production::warpArchon(world, templar, partner);
            continue;
        }
        for (const int id : {templar, partner}) {
            const int other = id == templar ? partner : templar;
            // The goal moves as well, so the path is renewed every eighth frame, and at once for a
            // Templar that has stopped.
            if (!movement_.isMoving(id) || world.frame() % 8 == 0)
                movement_.approach(world, id, world.unit(other).position);
        }
        waiting.emplace_back(templar, partner);
    }
    melding_ = std::move(waiting);
}

// Boarding comes before the passengers' step, so a unit taken aboard is moved to its carrier's
// position within the same step.
void Abilities::step(World& world)
{
    transitions_.step(world);
    stepMelds(world);
    boardPending(world);
    stepPassengers(world);
    stepCloaks(world);
}

void Abilities::boardPending(World& world)
{
    std::vector<std::pair<int, int>> waiting;
    for (auto [carrier, passenger] : boarding_) {
        auto& bus = world.unit(carrier);
        auto& rider = world.unit(passenger);
        // The pair holds as long as either side keeps its part: the passenger told to enter, or
        // the carrier told to pick it up.
        const bool entering = rider.order == Orders::EnterTransport && rider.orderTarget == carrier;
        const bool pickedUp = bus.order == Orders::PickupTransport && bus.orderTarget == passenger;
        if (!bus.exists || !rider.exists || !(entering || pickedUp))
            continue;
        if (boxDistance(bus, rider) > kBoardReach) {
            // A passenger that is still walking keeps its path, even if the carrier has moved. It
            // gets a new one only after stopping out of reach.
            if (!movement_.isMoving(passenger))
                movement_.approach(world, passenger, bus.position);
            waiting.emplace_back(carrier, passenger);
            continue;
        }
        // Tested again because others may have boarded since load accepted this one.
        if (spaceUsed(world, bus) + rider.type.spaceRequired() > bus.type.spaceProvided()) {
            rider.order = Orders::PlayerGuard;
            continue;
        }
        movement_.halt(world, passenger);
        bus.loadedUnits.push_back(passenger);
        rider.transport = carrier;
        // Replacing the order also protects against a pair queued twice: the second entry finds
        // neither side's order in place and is dropped, so nobody is listed aboard twice.
        rider.order = bus.type == UnitTypes::Terran_Bunker ? Orders::BunkerGuard : Orders::Nothing;
        rider.orderTarget = kNoUnit;
        if (pickedUp) {
            bus.order = Orders::PlayerGuard;
            bus.orderTarget = kNoUnit;
        }
    }
    boarding_ = std::move(waiting);
}

void Abilities::stepPassengers(World& world)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& bus = world.unit(static_cast<int>(i));
        if (!bus.exists || bus.loadedUnits.empty())
            continue;
        // Having stopped counts as having arrived, so the carrier unloads where it stands even if
        // it halted short of the goal.
        if (bus.order == Orders::MoveUnload && !movement_.isMoving(bus.id)) {
            bus.order = bus.type.isBuilding() ? Orders::Nothing : Orders::PlayerGuard;
            unloadAll(world, bus.id);
            continue;
        }
        for (int rider : bus.loadedUnits)
            if (world.unit(rider).position != bus.position)
                world.setPosition(rider, bus.position);
    }
}

void Abilities::stepCloaks(World& world)
{
    // All cloaked units drain on the same frames, the multiples of 24, whenever they cloaked.
    const bool drain = world.frame() % kCloakDrainPeriod == 0;
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (!unit.exists)
            continue;
        if (unit.type.hasPermanentCloak() || unit.type == UnitTypes::Terran_Vulture_Spider_Mine)
            unit.cloaked = unit.type.hasPermanentCloak();
        if (!drain || !unit.cloaked || unit.type.cloakingTech() == TechTypes::None)
            continue;
        // The test comes before the subtraction, so the drain does not take energy below zero.
        // From 2 energy and with no gain, the drains leave 1, then 0, and the third ends the
        // cloak.
        if (unit.energy <= 0)
            unit.cloaked = false;
        else
            combat_.setEnergy(world, unit.id, unit.energy - 1);
    }
}

}
