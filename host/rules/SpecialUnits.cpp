/*
 * Runs the units that act without player orders: Interceptors, Scarabs, Spider Mines and Shield
 * Batteries. Each frame step() makes one pass per kind, with attacks and damage handed to combat_
 * and travel to movement_. Most state lives in the unit records, where order, orderTimer and
 * transport tell what a unit is doing; scarabs_ and minesGiven_ hold the rest. Creating a unit can
 * move those records, so a reference must be fetched again after createUnit().
 */
#include "host/rules/SpecialUnits.h"
#include "host/rules/Spells.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
namespace TechTypes = BWAPI::TechTypes;

// Figures from best knowledge of the game.
constexpr int kVultureMines = 3;
constexpr int kMineBurrowFrames = 24;  // a laid mine takes about a second to dig in and arm
constexpr int kMineScanPeriod = 4;     // waiting mines look around this often, each on its own frame
constexpr int kInterceptorLaunchPeriod = 3; // a Carrier sends out one Interceptor this often
// A returning Interceptor docks once its box is this close to the Carrier's.
constexpr int kDockReach = 8;
constexpr int kReturnReplan = 8;      // a returning Interceptor re-aims at its moving Carrier this often
constexpr int kScarabFrames = 90;     // a Scarab that has not reached its target by then fizzles out
// A Shield Battery restores 640/256 shields a frame to one unit this close, for one energy per two shields.
constexpr int kRechargeReach = 4 * 32;
constexpr int kRechargePerFrame = 640;

}

// mineVictim() passes over these types, so they do not set off Spider Mines.
bool SpecialUnits::hovers(BWAPI::UnitType type)
{
    return type == UnitTypes::Terran_Vulture || type == UnitTypes::Hero_Jim_Raynor_Vulture ||
           type == UnitTypes::Protoss_Archon || type == UnitTypes::Protoss_Dark_Archon ||
           type == UnitTypes::Hero_Tassadar_Zeratul_Archon;
}

// The mine starts out digging in, and stepMines() arms it when the timer runs out. The Vulture's
// spiderMineCount is not touched here.
int SpecialUnits::layMine(World& world, int player, BWAPI::Position position)
{
    const int mine = world.createUnit(player, UnitTypes::Terran_Vulture_Spider_Mine, position);
    auto& state = world.unit(mine);
    state.order = Orders::Burrowing;
    state.orderTimer = kMineBurrowFrames;
    return mine;
}

// Scarabs are launched before they are moved, so a new one already runs in the frame it appears
// and uses up one of its frames.
void SpecialUnits::step(World& world)
{
    stepCarriers(world);
    launchScarabs(world);
    stepScarabs(world);
    armVultures(world);
    stepMines(world);
    stepBatteries(world);
}

void SpecialUnits::stepCarriers(World& world)
{
    // The size is read again on each pass because stocking a Carrier adds units to the table while
    // the loop runs.
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        const int id = static_cast<int>(i); // making Interceptors moves the unit records
        const auto& carrier = world.unit(id);
        if (carrier.type != UnitTypes::Protoss_Carrier || carrier.interceptors.size() + carrier.interceptorCount == 0)
            continue;
        // Interceptors that fell are gone from the Carrier's count, to be rebuilt; a Carrier's
        // fall takes its Interceptors with it.
        if (!carrier.exists)
            for (int fighter : carrier.interceptors)
                world.killUnit(fighter);
        auto& fighters = world.unit(id).interceptors;
        // The count must drop together with the list, or stockInterceptors() would replace the
        // fallen for nothing. With 8 Interceptors and 3 lost, both go to 5 and no new one is made.
        const auto lost = std::erase_if(fighters, [&world](int fighter) { return !world.unit(fighter).exists; });
        auto& owner = world.unit(id);
        owner.interceptorCount = std::max(0, owner.interceptorCount - static_cast<int>(lost));
        if (!owner.exists)
            continue;
        stockInterceptors(world, id);
        directInterceptors(world, id);
    }
}

// interceptorCount says how many the Carrier should have, and units are created until the list
// matches it. The Carrier is looked up anew each time, as createUnit() may have moved its record.
void SpecialUnits::stockInterceptors(World& world, int id)
{
    while (static_cast<int>(world.unit(id).interceptors.size()) < world.unit(id).interceptorCount) {
        const int fighter = world.createUnit(world.unit(id).player, UnitTypes::Protoss_Interceptor,
                                             world.unit(id).position);
        // Trained inside the Carrier, as part of it: not counted as a unit made.
        world.forgetMade(fighter);
        world.unit(id).interceptors.push_back(fighter);
        dock(world, world.unit(fighter), world.unit(id));
    }
}

// Puts an Interceptor inside its Carrier, whether newly made or returning. transport marks it as
// inside and is cleared at launch, while carrier stays set during flight. Clearing the old order
// and target leaves it ready for the next launch.
void SpecialUnits::dock(World& world, UnitState& interceptor, const UnitState& carrier)
{
    movement_.halt(world, interceptor.id);
    interceptor.transport = carrier.id;
    interceptor.carrier = carrier.id;
    interceptor.order = Orders::Nothing;
    interceptor.orderTarget = interceptor.target = kNoUnit;
    interceptor.attacking = false;
    if (interceptor.position != carrier.position)
        world.setPosition(interceptor.id, carrier.position);
}

void SpecialUnits::directInterceptors(World& world, int carrierId)
{
    const auto& carrier = world.unit(carrierId);
    // The Carrier fights while it has a target in its reach; its Interceptors do the fighting.
    const bool fighting = carrier.attacking && world.validUnit(carrier.target) && world.unit(carrier.target).exists;
    const int target = carrier.target;
    // Starting out true blocks launches on frames that are not a multiple of the period; otherwise
    // the first docked Interceptor sets it and the rest wait. Four docked ones leave at frames 9,
    // 12, 15 and 18, for example.
    bool launched = world.frame() % kInterceptorLaunchPeriod != 0;
    const auto fighters = carrier.interceptors;
    for (int id : fighters) {
        auto& fighter = world.unit(id);
        const bool docked = fighter.transport == carrierId;
        if (fighting) {
            if (docked) {
                if (launched)
                    continue;
                launched = true;
                fighter.transport = kNoUnit;
            }
            // The attack is given again only when the order or target differs, so an Interceptor
            // already on the target is not restarted every frame.
            if (fighter.order != Orders::AttackUnit || fighter.orderTarget != target)
                combat_.attack(world, id, target);
            continue;
        }
        // A docked Interceptor is carried along, so it launches from where the Carrier is now.
        if (docked) {
            if (fighter.position != carrier.position)
                world.setPosition(id, carrier.position);
            continue;
        }
        if (boxDistance(fighter, carrier) <= kDockReach) {
            dock(world, fighter, carrier);
            continue;
        }
        // The move is aimed at where the Carrier stood when it was given. It is renewed when the
        // return begins, when the Interceptor has stopped, and on every eighth frame to follow a
        // moving Carrier.
        if (fighter.order != Orders::InterceptorReturn || !movement_.isMoving(id) ||
            world.frame() % kReturnReplan == 0) {
            fighter.order = Orders::InterceptorReturn;
            fighter.orderTarget = carrierId;
            movement_.moveTo(world, id, carrier.position);
        }
    }
}

// Combat hands over Reaver shots instead of landing them. Each becomes a Scarab unit that carries
// its impact along, and the damage is dealt only if it arrives.
void SpecialUnits::launchScarabs(World& world)
{
    for (const auto& impact : combat_.takeScarabs()) {
        const auto& reaver = world.unit(impact.attacker);
        const int scarab = world.createUnit(reaver.player, UnitTypes::Protoss_Scarab, reaver.position);
        world.forgetMade(scarab);
        // Fetched after createUnit(), which may move the records; for the same reason reaver is
        // not used past that call.
        auto& state = world.unit(scarab);
        state.order = Orders::ScarabAttack;
        state.orderTarget = state.target = impact.target;
        scarabs_.push_back(Scarab{scarab, impact, kScarabFrames});
    }
}

void SpecialUnits::stepScarabs(World& world)
{
    for (auto& scarab : scarabs_) {
        const auto& target = world.unit(scarab.impact.target);
        // A Scarab fails when its time is up, or when its target has died or been loaded into a
        // transport.
        if (--scarab.framesLeft <= 0 || !target.exists || target.transport != kNoUnit) {
            scarab.framesLeft = 0; // a dud: it fizzles out where it is
            world.killUnit(scarab.unit);
            world.forgetLoss(scarab.unit);
            continue;
        }
        const auto& body = world.unit(scarab.unit);
        const double speed = body.type.topSpeed();
        // It arrives when the gap between the boxes is no more than one frame's travel. The impact
        // is set to where the target stands now, not where it stood at launch.
        if (boxDistance(body, target) <= speed) {
            scarab.impact.at = target.position;
            // Zero marks the entry for removal after the loop, so the list does not change while
            // it is walked.
            scarab.framesLeft = 0;
            world.killUnit(scarab.unit);
            world.forgetLoss(scarab.unit);
            combat_.land(world, scarab.impact);
            continue;
        }
        // Scarabs run straight at the target, over whatever lies between.
        const double dx = target.position.x - body.position.x;
        const double dy = target.position.y - body.position.y;
        const double length = std::hypot(dx, dy);
        // Unlike projectiles in flight, a Scarab keeps whole pixels only, so each step is rounded.
        // With dx 30, dy 10 and speed 10 it moves 9 and 3.
        world.setPosition(scarab.unit, BWAPI::Position(body.position.x + static_cast<int>(std::lround(dx / length * speed)),
                                                       body.position.y + static_cast<int>(std::lround(dy / length * speed))));
    }
    std::erase_if(scarabs_, [](const Scarab& scarab) { return scarab.framesLeft <= 0; });
}

void SpecialUnits::armVultures(World& world)
{
    // Indexed by unit id, so it grows with the unit table; new entries start as not yet given.
    if (minesGiven_.size() < world.units().size())
        minesGiven_.resize(world.units().size(), false);
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        // Vultures finished before the research get their mines on the first pass after it, later
        // ones once they are completed. The flag makes this happen once per Vulture, so spent
        // mines are not refilled.
        if (minesGiven_[i] || !unit.exists || !unit.completed || unit.type != UnitTypes::Terran_Vulture ||
            !Spells::hasResearched(world, unit.player, TechTypes::Spider_Mines))
            continue;
        unit.spiderMineCount = kVultureMines;
        minesGiven_[i] = true;
    }
}

// Picks the nearest ground unit within the mine's seek range that combat allows it to target.
// Buildings, hovering units and other mines are left out.
int SpecialUnits::mineVictim(const World& world, const UnitState& mine) const
{
    return nearestUnit(world, mine, mine.type.seekRange(), [&](const UnitState& unit) {
        return !isFlying(unit) && !unit.type.isBuilding() && !hovers(unit.type) &&
               unit.type != UnitTypes::Terran_Vulture_Spider_Mine && Combat::canTarget(world, mine, unit);
    });
}

// A mine goes from Burrowing to VultureMine, where it lies in wait, then to AttackUnit when it
// finds a victim. If it outlives the chase, it starts over at Burrowing.
void SpecialUnits::stepMines(World& world)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& mine = world.unit(static_cast<int>(i));
        if (mine.type != UnitTypes::Terran_Vulture_Spider_Mine || !mine.exists)
            continue;
        if (mine.order == Orders::Burrowing) {
            // The timer is lowered before the test, so a timer of 24 arms the mine on the 24th
            // pass.
            if (--mine.orderTimer > 0)
                continue;
            mine.orderTimer = 0;
            mine.burrowed = true;
            mine.order = Orders::VultureMine;
            continue;
        }
        if (mine.order == Orders::VultureMine) {
            // Adding the id spreads the searches over the frames: mine 5 looks at frame 3 and mine
            // 6 at frame 2, then each again every 4 frames.
            if ((world.frame() + mine.id) % kMineScanPeriod != 0)
                continue;
            const int victim = mineVictim(world, mine);
            if (victim == kNoUnit)
                continue;
            // It springs out and chases; the attack blows it up with everything close by.
            mine.burrowed = false;
            combat_.attack(world, mine.id, victim);
            continue;
        }
        // While the order is still AttackUnit the chase is left to combat. Any other order here
        // means the attack has ended.
        if (mine.order != Orders::AttackUnit) {
            // Its prey got away: it digs in again.
            movement_.halt(world, mine.id);
            mine.order = Orders::Burrowing;
            mine.orderTimer = kMineBurrowFrames;
        }
    }
}

// Each finished, powered battery with energy left serves one unit a frame, the nearest of its
// player's units that lacks shields. Buildings are not recharged.
void SpecialUnits::stepBatteries(World& world)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        const auto& battery = world.unit(static_cast<int>(i));
        if (battery.type != UnitTypes::Protoss_Shield_Battery || !battery.exists || !battery.completed ||
            !battery.powered || battery.energy <= 0)
            continue;
        const int patient = nearestUnit(world, battery, kRechargeReach, [&](const UnitState& unit) {
            return unit.player == battery.player && !unit.type.isBuilding() && unit.shields < unit.type.maxShields();
        });
        if (patient == kNoUnit)
            continue;
        // Worked out in fixed point, so the last fraction of a shield is counted too.
        const int missing =
            world.unit(patient).type.maxShields() * kFixedPoint - combat_.vitals(world, patient).shields;
        // The cap keeps shields from going over their maximum: with 300 units missing, 300 are
        // restored instead of 640.
        const int restored = std::min(kRechargePerFrame, missing);
        combat_.adjustVitals(world, patient, 0, restored, 0);
        // The cost is half the amount restored, rounded up: 640 costs 320 and 301 costs 151.
        combat_.adjustVitals(world, battery.id, 0, 0, -(restored + 1) / 2);
    }
}

}
