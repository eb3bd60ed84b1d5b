/*
 * Runs the fighting for one frame at a time. A frame first counts down cooldowns and regenerates
 * units, then lands the projectiles already in flight, and after that lets each unit either
 * continue an attack it has begun or look for something to do. An attack passes from choosing a
 * target, through closing the distance and a wind-up, to the shot, which lands at once, flies as a
 * projectile or is queued as a Scarab. Damage meets in one place that applies matrix, armour and
 * shields and ends in death when no hit points are left. Hit points, shields and energy are kept
 * here in 1/256 beside the whole numbers the world shows, and the two are reconciled whenever they
 * are read.
 */
#include "host/rules/Combat.h"
#include "host/rules/Spells.h"
#include "host/rules/UnitGeometry.h"
#include "host/rules/WeaponTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UpgradeTypes = BWAPI::UpgradeTypes;

// Regeneration per frame in 1/256: Protoss shields, Zerg flesh, spellcasters' energy.
constexpr int kShieldRegen = 7;
// At 4/256 a frame, one hit point takes 64 frames to grow back.
constexpr int kZergRegen = 4;
// At 8/256 a frame, one point of energy takes 32 frames.
constexpr int kEnergyRegen = 8;
// Spell and effect timers count down once every eight frames, as the game's do.
constexpr int kTimerPeriod = 8;
// Units inside a Bunker reach this much further.
constexpr int kBunkerRange = 32;
// A chasing unit re-plans its path this often.
constexpr int kChaseReplan = 8;
// Weapons reaching no further than this strike from beside their target, where others may stand in the way.
constexpr int kMeleeReach = 32;
// Idle units look around for enemies this often, each on its own frame.
constexpr int kGuardScanPeriod = 4;
// A unit standing guard answers a shot that struck it no longer ago than this.
constexpr int kAnswerFrames = 8;
// Longer than any weapon's range with upgrades and a Bunker, plus the guard margin.
constexpr int kLongestReach = 16 * 32;

// The orders under which act lets a unit pick targets by itself. An order left out of this list
// makes a unit passive, and since isAttacking builds on it, also cancels a shot being wound up.
bool isGuarding(BWAPI::Order order)
{
    return order == Orders::PlayerGuard || order == Orders::Guard || order == Orders::Nothing ||
           order == Orders::HoldPosition || order == Orders::Stop || order == Orders::Burrowed ||
           order == Orders::BunkerGuard;
}

// The orders under which a started attack may run to its shot; windsUp drops the attack under
// other orders, such as a plain move.
bool isAttacking(BWAPI::Order order)
{
    return order == Orders::AttackUnit || order == Orders::AttackMove || isGuarding(order);
}

// A ranged attack from low ground on a ground target up a cliff misses 136 times in 256, as in the game.
constexpr unsigned kUphillMissChance = 136;

// The game's own random numbers are not ours; this rolls the same way in every run.
unsigned roll256(int unit, int frame)
{
    // Unsigned multiplication wraps by definition, so the result is the same on each platform with
    // 32-bit unsigned. One unit gets one value per frame: asking twice in the same frame gives the
    // same roll.
    const auto mixed = static_cast<unsigned>(unit) * 2246822519u ^ static_cast<unsigned>(frame) * 3266489917u;
    // The result lies in 0 to 255, so comparing it as less than 136 gives the 136 in 256 chance.
    return (mixed >> 13) % 256;
}

// Turns pixels into 32-pixel tiles, so x = 100 falls in tile 3. The clamp keeps a position on or
// past the map's edge from indexing outside the ground data.
int heightLevel(const World& world, BWAPI::Position position)
{
    const int x = std::clamp(position.x / 32, 0, world.map().width - 1);
    const int y = std::clamp(position.y / 32, 0, world.map().height - 1);
    return world.groundLevel(x, y);
}

// A disabled unit neither acts nor keeps a started attack: step skips act for it and windsUp
// cancels its pending shot.
bool isDisabled(const UnitState& unit)
{
    // Units under a Disruption Web may move but not attack.
    return unit.lockdownTimer > 0 || unit.stasisTimer > 0 || unit.maelstromTimer > 0 || unit.underDisruptionWeb;
}

// Stops at zero, so a timer at rest stays at rest and tests for "greater than zero" keep working.
void tick(int& timer)
{
    if (timer > 0)
        --timer;
}

}

// Answers 0 for an invalid player, for no upgrade and for an id past the end of the player's list,
// so callers can multiply by the level without checks of their own.
int Combat::upgradeLevel(const World& world, int player, BWAPI::UpgradeType upgrade) const
{
    if (!world.validPlayer(player) || upgrade == UpgradeTypes::None)
        return 0;
    const auto& levels = world.player(player).upgradeLevels;
    // The cast turns a negative id into a huge number, so this one comparison guards both ends of
    // the list.
    return static_cast<std::size_t>(upgrade.getID()) < levels.size() ? levels[upgrade.getID()] : 0;
}

// Carriers and Reavers strike through what they launch, so their weapon is looked up on the
// Interceptor or the Scarab. The result may be None, which canTarget takes to mean that the target
// cannot be hit.
BWAPI::WeaponType Combat::weaponAgainst(const UnitState& attacker, const UnitState& target)
{
    auto type = attacker.type;
    if (type == UnitTypes::Protoss_Carrier)
        type = UnitTypes::Protoss_Interceptor;
    else if (type == UnitTypes::Protoss_Reaver)
        type = UnitTypes::Protoss_Scarab;
    return isFlying(target) ? type.airWeapon() : type.groundWeapon();
}

// Range in pixels: the weapon's own, then the player's range upgrade, then the Bunker's bonus. A
// Marine's 128 becomes 160 with U-238 Shells and 192 when it also sits in a Bunker. The attacker's
// player must be valid, since it is looked up unchecked.
int Combat::maxRange(const World& world, const UnitState& attacker, BWAPI::WeaponType weapon)
{
    int range = weapon.maxRange();
    const auto& levels = world.player(attacker.player).upgradeLevels;
    auto has = [&](BWAPI::UpgradeType upgrade) {
        return static_cast<std::size_t>(upgrade.getID()) < levels.size() && levels[upgrade.getID()] > 0;
    };
    switch (attacker.type) {
    case UnitTypes::Enum::Terran_Marine: range += has(UpgradeTypes::U_238_Shells) ? 32 : 0; break;
    case UnitTypes::Enum::Zerg_Hydralisk: range += has(UpgradeTypes::Grooved_Spines) ? 32 : 0; break;
    case UnitTypes::Enum::Protoss_Dragoon: range += has(UpgradeTypes::Singularity_Charge) ? 64 : 0; break;
    case UnitTypes::Enum::Terran_Goliath:
        // The comparison and the upgrade test bind before the question mark, so the ground weapon
        // adds 0 here.
        range += weapon == attacker.type.airWeapon() && has(UpgradeTypes::Charon_Boosters) ? 96 : 0;
        break;
    // Assigned, not added: this is the distance at which the launcher engages, and it replaces the
    // range of the launched unit's own weapon.
    case UnitTypes::Enum::Protoss_Carrier: range = 8 * 32; break;
    case UnitTypes::Enum::Protoss_Reaver: range = 8 * 32; break;
    default: break;
    }
    if (world.validUnit(attacker.transport) && world.unit(attacker.transport).type == UnitTypes::Terran_Bunker)
        range += kBunkerRange;
    return range;
}

// Says whether the target may be fought at all, leaving distance to the callers. It is asked again
// while a target is pursued and while a shot winds up, so a target that dies, boards a transport
// or becomes untargetable is dropped then.
bool Combat::canTarget(const World& world, const UnitState& attacker, const UnitState& target)
{
    if (!target.exists || target.transport != kNoUnit || target.invincible || target.stasisTimer > 0 ||
        target.player == attacker.player || world.player(attacker.player).isAlly(target.player) ||
        world.player(target.player).neutral || !world.isUnitTargetableBy(target, attacker.player))
        return false;
    // Buildings under construction are exempt from this rule and can be attacked.
    if (!target.completed && !target.type.isBuilding() && target.buildUnit != kNoUnit)
        return false; // still inside its factory
    return weaponAgainst(attacker, target) != BWAPI::WeaponTypes::None;
}

// Range and height are measured from the unit returned here. Measuring from the passenger instead
// would ignore the Bunker's box.
const UnitState& Combat::firingFrom(const World& world, const UnitState& unit)
{
    // Units in a Bunker shoot from its walls.
    if (world.validUnit(unit.transport) && world.unit(unit.transport).type == UnitTypes::Terran_Bunker)
        return world.unit(unit.transport);
    return unit;
}

// Gives the exact values behind a unit's shown ones. Where the shown number differs from the one
// last written by store, something else has set it, and the exact value is rebuilt from it;
// otherwise the fraction is kept. With 35 shown and 8900/256 held, the 8900 stays, but a unit set
// to 40 gets 10240. The seen values start at -1, so a first call loads ordinary values. The
// reference lasts until the list next grows, which is why callers that change values work on a
// copy.
Combat::Fixed& Combat::fixed(const World& world, int id)
{
    if (static_cast<std::size_t>(id) >= fixed_.size())
        fixed_.resize(static_cast<std::size_t>(id) + 1);
    auto& f = fixed_[static_cast<std::size_t>(id)];
    const auto& unit = world.unit(id);
    if (unit.hitPoints != f.seenHitPoints) {
        f.hitPoints = unit.hitPoints * kFixedPoint;
        f.seenHitPoints = unit.hitPoints;
    }
    if (unit.shields != f.seenShields) {
        f.shields = unit.shields * kFixedPoint;
        f.seenShields = unit.shields;
    }
    if (unit.energy != f.seenEnergy) {
        f.energy = unit.energy * kFixedPoint;
        f.seenEnergy = unit.energy;
    }
    return f;
}

// Writes exact values back with their shown counterparts. Call fixed for the same id first,
// because this indexes the list without growing it. The seen fields must be updated along with the
// unit, or the next fixed would take our own write for an outside change and lose the fraction.
void Combat::store(World& world, int id, const Fixed& value)
{
    auto& f = fixed_[static_cast<std::size_t>(id)];
    f = value;
    auto& unit = world.unit(id);
    // The game shows a unit with any fraction of a point left as having that point.
    unit.hitPoints = (f.hitPoints + kFixedPoint - 1) / kFixedPoint;
    // Shields and energy round down, unlike hit points: 511/256 shows as 1 shield point, while
    // 257/256 shows as 2 hit points.
    unit.shields = f.shields / kFixedPoint;
    unit.energy = f.energy / kFixedPoint;
    f.seenHitPoints = unit.hitPoints;
    f.seenShields = unit.shields;
    f.seenEnergy = unit.energy;
}

Vitals Combat::vitals(const World& world, int id)
{
    const auto& f = fixed(world, id);
    return {f.hitPoints, f.shields};
}

// Takes whole points and drops the old fraction. Negative input becomes 0, but there is no upper
// limit here; hit points and shields go back unchanged.
void Combat::setEnergy(World& world, int id, int energy)
{
    Fixed f = fixed(world, id);
    f.energy = std::max(energy, 0) * kFixedPoint;
    store(world, id, f);
}

// Checks just that the target exists and that a building can attack. Whether the target may be
// fought is settled in act, which sends the unit back to guarding if not.
bool Combat::attack(World& world, int id, int target)
{
    auto& unit = world.unit(id);
    if (!world.validUnit(target) || !world.unit(target).exists || (unit.type.isBuilding() && !unit.type.canAttack()))
        return false;
    movement_.halt(world, id);
    unit.order = Orders::AttackUnit;
    unit.orderTarget = target;
    unit.target = target;
    unit.orderTargetPosition = world.unit(target).position;
    return true;
}

// The destination is kept in the order as well as given to movement, because engage halts the walk
// for a fight and act needs the position to resume it.
bool Combat::attackMove(World& world, int id, BWAPI::Position position)
{
    auto& unit = world.unit(id);
    if (!unit.type.canMove())
        return false;
    unit.order = Orders::AttackMove;
    unit.orderTarget = kNoUnit;
    unit.target = kNoUnit;
    unit.orderTargetPosition = position;
    movement_.moveTo(world, id, position);
    return true;
}

// Both orders set here count as guarding, so an armed unit other than a worker goes back to
// watching for enemies.
void Combat::becomeIdle(World& world, UnitState& unit)
{
    movement_.halt(world, unit.id);
    unit.order = unit.type.isBuilding() ? Orders::Nothing : Orders::PlayerGuard;
    unit.orderTarget = kNoUnit;
    unit.target = kNoUnit;
    unit.attacking = false;
}

// The order of the passes matters. Flags and cooldowns are dealt with for all units before any
// shot lands or any unit acts; in a single pass, a mark such as underAttack set on a unit later in
// the list would be wiped again in the same frame.
void Combat::step(World& world)
{
    const bool timerFrame = world.frame() % kTimerPeriod == 0;
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (!unit.exists)
            continue;
        unit.attackFrame = false;
        unit.startingAttack = false;
        unit.underAttack = false;
        tick(unit.groundWeaponCooldown);
        tick(unit.airWeaponCooldown);
        tick(unit.spellCooldown);
        if (timerFrame)
            tickTimers(world, unit);
        regenerate(world, unit);
    }
    // Collected once a frame. A candidate may die before the frame ends, so acquire still puts it
    // through canTarget.
    candidates_.clear();
    for (const auto& unit : world.units())
        if (unit.exists && unit.transport == kNoUnit && !world.player(unit.player).neutral)
            candidates_.push_back(unit.id);
    // Shots in flight land before units act, so a unit killed here gets no action this frame. A
    // projectile launched below first moves in the next frame.
    for (const auto& impact : projectiles_.step(world))
        land(world, impact);
    // Goes by index and reads the size afresh, because acting can end in die, which may create a
    // geyser while the loop runs.
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        // windsUp is asked before the completed and disabled tests on purpose: it has to run for
        // such units too, to cancel their pending shots. When it answers true, the unit is busy
        // and act is skipped.
        if (unit.exists && !windsUp(world, unit) && unit.completed && !isDisabled(unit))
            act(world, unit);
    }
}

// Called on one frame in eight, so a timer set to 5 runs out 33 to 40 frames later, depending on
// where in the period it was set.
void Combat::tickTimers(World& world, UnitState& unit)
{
    (void)world;
    tick(unit.defenseMatrixTimer);
    tick(unit.irradiateTimer);
    tick(unit.lockdownTimer);
    tick(unit.maelstromTimer);
    tick(unit.plagueTimer);
    tick(unit.stasisTimer);
    tick(unit.stimTimer);
}

// Adds this frame's share to the exact values, so fractions build up unseen. Shields starting at a
// whole point show the next one after 37 frames, since 36 x 7 = 252 falls short of 256 and 37 x 7
// = 259 passes it. Unfinished units do not regenerate.
void Combat::regenerate(World& world, UnitState& unit)
{
    if (!unit.completed)
        return;
    const bool shields = unit.type.maxShields() > 0 && unit.shields < unit.type.maxShields();
    const bool flesh = unit.type.regeneratesHP() && unit.hitPoints < unit.type.maxHitPoints();
    const bool energy = unit.type.isSpellcaster() && unit.energy < unit.type.maxEnergy();
    if (!shields && !flesh && !energy)
        return;
    Fixed f = fixed(world, unit.id);
    if (shields)
        f.shields = std::min(f.shields + kShieldRegen, unit.type.maxShields() * kFixedPoint);
    if (flesh)
        f.hitPoints = std::min(f.hitPoints + kZergRegen, unit.type.maxHitPoints() * kFixedPoint);
    if (energy)
        f.energy = std::min(f.energy + kEnergyRegen, unit.type.maxEnergy() * kFixedPoint);
    store(world, unit.id, f);
}

// Picks the candidate with the lowest score, which is its distance plus 10000 if it cannot attack.
// An armed enemy at 200 pixels thus beats an unarmed building at 40, which scores 10040. On equal
// scores the earlier candidate stays. Answers kNoUnit when nothing qualifies.
int Combat::acquire(const World& world, const UnitState& unit, Reach reach) const
{
    int best = kNoUnit;
    int bestDistance = std::numeric_limits<int>::max();
    const auto& from = firingFrom(world, unit);
    for (int id : candidates_) {
        const auto& other = world.unit(id);
        if (other.player == unit.player)
            continue;
        const int distance = boxDistance(from, other);
        // No weapon reaches further than this: a cheap first cut before the full checks.
        if (distance > kLongestReach || !canTarget(world, unit, other))
            continue;
        const auto weapon = weaponAgainst(unit, other);
        const int weaponRange = maxRange(world, unit, weapon);
        int limit = weaponRange;
        // A seeking unit may accept a target beyond its weapon's reach, as engage will close in.
        // With Reach::Weapon the unit stays put, so targets inside the minimum range are passed
        // over too.
        if (reach == Reach::Seek)
            limit = std::max(unit.type.seekRange(), weaponRange);
        else if (distance < weapon.minRange())
            continue;
        // Units that can fight back come first, as the game's target choice does.
        const int score = distance + (other.type.canAttack() ? 0 : 10000);
        // The limit is held against the true distance and the ranking against the score; testing
        // the score against the limit would rule out unarmed targets. Despite its name,
        // bestDistance holds a score.
        if (distance <= limit && score < bestDistance) {
            bestDistance = score;
            best = other.id;
        }
    }
    return best;
}

// Chooses what a unit does this frame from its order. It runs for completed, able units with no
// attack winding up, and each path that finds a target ends in engage.
void Combat::act(World& world, UnitState& unit)
{
    const bool armed = unit.type.canAttack() || unit.type == UnitTypes::Protoss_Carrier ||
                       unit.type == UnitTypes::Protoss_Reaver || unit.type == UnitTypes::Terran_Bunker;
    // Workers never pick a fight of their own, but strike what they are told to and whatever they
    // meet on an attack-move, as in the game.
    if (!armed || (unit.type.isWorker() && unit.order != Orders::AttackUnit && unit.order != Orders::AttackMove))
        return;
    // A Photon Cannon whose Pylon is gone is disabled.
    if (!unit.powered) {
        // Clearing both fields also stops keepsTarget below from holding on to the old target once
        // power returns.
        unit.attacking = false;
        unit.target = kNoUnit;
        return;
    }
    // A Lurker strikes only from under the ground.
    if (unit.type == UnitTypes::Zerg_Lurker && !unit.burrowed)
        return;
    if (unit.order == Orders::AttackUnit) {
        // Checked again each time, so the order ends by itself when the target dies or can no
        // longer be fought.
        if (!world.validUnit(unit.orderTarget) || !canTarget(world, unit, world.unit(unit.orderTarget))) {
            becomeIdle(world, unit);
            return;
        }
        engage(world, unit, unit.orderTarget);
        return;
    }
    if (unit.order == Orders::AttackMove) {
        // Looks for a target whenever it acts, without the guard's scan period, so a better target
        // can replace the current one on the way.
        const int target = acquire(world, unit, Reach::Seek);
        if (target != kNoUnit) {
            engage(world, unit, target);
            return;
        }
        unit.target = kNoUnit;
        unit.attacking = false;
        // After a fight the unit stands still, so it is sent on to the stored position. Within 32
        // pixels of it the order counts as done, which spares units from pushing for one exact
        // point.
        if (!movement_.isMoving(unit.id)) {
            if (boxDistance(unit, unit.orderTargetPosition) <= 32)
                becomeIdle(world, unit);
            else
                movement_.moveTo(world, unit.id, unit.orderTargetPosition);
        }
        return;
    }
    // Adding the id spreads the scans over the frames: unit 5 looks on frames 3, 7, 11 and so on.
    // A unit already attacking is let through on each frame, so its next shot does not wait for a
    // scan.
    const bool scanFrame = (world.frame() + unit.id) % kGuardScanPeriod == 0;
    const bool keepsTarget = world.validUnit(unit.target) && unit.attacking;
    if (!scanFrame && !keepsTarget)
        return;
    // Passengers fight from a Bunker but from no other transport.
    if (isGuarding(unit.order) && (unit.transport == kNoUnit || world.unit(unit.transport).type == UnitTypes::Terran_Bunker)) {
        const bool stays = !unit.type.canMove() || unit.order == Orders::HoldPosition || unit.transport != kNoUnit;
        int target = acquire(world, unit, stays ? Reach::Weapon : Reach::Seek);
        // Units that stay where they are skip this, as answering may mean walking after an
        // attacker out of reach.
        if (target == kNoUnit && !stays)
            target = attackerToAnswer(world, unit);
        if (target == kNoUnit) {
            unit.attacking = false;
            unit.target = kNoUnit;
            return;
        }
        engage(world, unit, target);
    }
}

// Either closes in on the target or stops and fires. The target must have passed canTarget, since
// its weapon is used without a check for None. Units that cannot chase just wait when out of
// range.
void Combat::engage(World& world, UnitState& unit, int targetId)
{
    auto& target = world.unit(targetId);
    unit.target = targetId;
    const auto weapon = weaponAgainst(unit, target);
    const int distance = boxDistance(firingFrom(world, unit), target);
    const bool inRange = distance <= maxRange(world, unit, weapon) && distance >= weapon.minRange();
    const bool chases = unit.type.canMove() && unit.order != Orders::HoldPosition && unit.transport == kNoUnit &&
                        !unit.burrowed;
    if (!inRange) {
        unit.attacking = false;
        // A target on the move is followed where it is now, not where it stood at the last plan.
        if (chases && target.moving && movement_.steer(world, unit.id, target.position))
            return;
        // A new plan is made when the unit has come to a stop, and otherwise on each eighth frame.
        if (chases && (!movement_.isMoving(unit.id) || world.frame() % kChaseReplan == 0)) {
            const int range = maxRange(world, unit, weapon);
            if (range <= kMeleeReach && !isFlying(unit))
                movement_.surround(world, unit.id, target, range);
            else
                movement_.approach(world, unit.id, target.position);
        }
        return;
    }
    if (movement_.isMoving(unit.id))
        movement_.halt(world, unit.id);
    fire(world, unit, target, weapon);
}

// Begins an attack if the weapon is ready. With a wind-up of 5 and a cooldown of 12 nothing starts
// until the cooldown has fallen to 5; five frames later both have run out and the shot leaves. The
// attacking flag is set even while waiting, because act uses it to keep a guarding unit on its
// target between scans.
void Combat::fire(World& world, UnitState& unit, UnitState& target, BWAPI::WeaponType weapon)
{
    const int cooldown = isFlying(target) ? unit.airWeaponCooldown : unit.groundWeaponCooldown;
    unit.attacking = true;
    target.underAttack = true;
    const int windUpFrames = weaponTiming(weapon).windUpFrames;
    // The next attack animation may start while the weapon cools down; the shot leaves when both are done.
    if (cooldown > windUpFrames || windUp(unit.id).target != kNoUnit)
        return;
    // Without a Scarab, a Reaver keeps its target but starts no attack.
    if (unit.type == UnitTypes::Protoss_Reaver && unit.scarabCount <= 0)
        return;
    // A Carrier's Interceptors fly out and fight as units of their own.
    if (unit.type == UnitTypes::Protoss_Carrier)
        return;
    unit.startingAttack = true;
    windUp(unit.id) = WindUp{target.id, weapon, std::max(windUpFrames, cooldown)};
    // A weapon without wind-up shoots now; left to windsUp, the shot would come a frame late.
    if (windUp(unit.id).frames == 0)
        release(world, unit);
}

// Grows on demand, with new entries meaning "not struck". The reference holds until the next
// growth.
Combat::Struck& Combat::lastStruck(int id)
{
    if (static_cast<std::size_t>(id) >= lastStruck_.size())
        lastStruck_.resize(static_cast<std::size_t>(id) + 1);
    return lastStruck_[static_cast<std::size_t>(id)];
}

int Combat::attackerToAnswer(const World& world, const UnitState& unit)
{
    Struck& struck = lastStruck(unit.id);
    if (struck.attacker == kNoUnit)
        return kNoUnit;
    // A unit standing guard turns on whoever just shot it and follows it while it can hit back and
    // the attacker stays within its sight; then it gives up and stands guard again.
    const auto& other = world.unit(struck.attacker);
    // For a unit struck at frame 100, the answer may begin up to frame 108, which leaves at least
    // two guard scans. Once the attacker is its target, the age of the hit no longer counts.
    const bool fresh = world.frame() - struck.frame <= kAnswerFrames || unit.target == struck.attacker;
    if (!fresh || !canTarget(world, unit, other) || boxDistance(unit, other) > unit.type.sightRange()) {
        // Forgetting the hit means the chase does not resume when the attacker comes back into
        // sight; that takes a new hit.
        struck = Struck{};
        return kNoUnit;
    }
    return struck.attacker;
}

// An entry whose target is kNoUnit means that no attack has been started. The list grows on
// demand, so do not hold the reference across a call for another unit.
Combat::WindUp& Combat::windUp(int id)
{
    if (static_cast<std::size_t>(id) >= windUps_.size())
        windUps_.resize(static_cast<std::size_t>(id) + 1);
    return windUps_[static_cast<std::size_t>(id)];
}

// Counts the wind-up down and shoots at zero. With 5 frames, four calls just count and the fifth
// releases. That call also answers true, so the unit does not act again in the frame of its shot.
// Range is not tested again: a target that has stepped out of reach meanwhile is still shot at.
bool Combat::windsUp(World& world, UnitState& unit)
{
    auto& pending = windUp(unit.id);
    if (pending.target == kNoUnit)
        return false;
    // Any other order, or losing the target, cancels the shot before it leaves.
    if (!unit.completed || isDisabled(unit) || !isAttacking(unit.order) || !world.validUnit(pending.target) ||
        !canTarget(world, unit, world.unit(pending.target))) {
        // The cooldown is set in release, so a cancelled attack costs none. Answering false lets
        // an able unit act on its new order in this same frame.
        pending = WindUp{};
        unit.attacking = false;
        return false;
    }
    if (--pending.frames > 0)
        return true;
    release(world, unit);
    return true;
}

// Turns a finished wind-up into a shot: starts the cooldown, works out damage and the uphill miss,
// then hands the impact on by weapon kind. A pending wind-up with a valid target is required.
void Combat::release(World& world, UnitState& unit)
{
    // Copied before the entry is cleared, since the rest of the method needs the target and
    // weapon.
    const WindUp shot = windUp(unit.id);
    windUp(unit.id) = WindUp{};
    const auto& target = world.unit(shot.target);
    const auto weapon = shot.weapon;
    int& cooldown = isFlying(target) ? unit.airWeaponCooldown : unit.groundWeaponCooldown;
    if (unit.type == UnitTypes::Protoss_Reaver)
        --unit.scarabCount;
    unit.attackFrame = true;
    // Stim Packs halve the time between attacks and Ensnare lengthens it by a quarter; together they cancel.
    int period = weapon.damageCooldown();
    // Gives 1, 0 or -1. A cooldown of 15 becomes 7 under Stim Packs and 18 under Ensnare, both in
    // whole frames.
    const int haste = (unit.stimTimer > 0 ? 1 : 0) - (unit.ensnareTimer > 0 ? 1 : 0);
    if (haste > 0)
        period /= 2;
    else if (haste < 0)
        period += period / 4;
    cooldown = std::max(period, 1);

    // Each level adds the weapon's bonus: 6 damage with a bonus of 1 makes 9 at level 3.
    const int level = upgradeLevel(world, unit.player, weapon.upgradeType());
    Impact impact{unit.id, target.id, target.position, weapon,
                  Strike{weapon.damageAmount() + weapon.damageBonus() * level, std::max(weapon.damageFactor(), 1),
                         weapon.damageType()}};
    if (unit.type == UnitTypes::Terran_Firebat || unit.type == UnitTypes::Protoss_Zealot)
        impact.hit.hits = std::max(impact.hit.hits, 1);
    const auto& from = firingFrom(world, unit);
    const bool ranged = weapon.maxRange() > 32;
    // Only a strictly higher target can be missed, and in a Bunker the Bunker's ground counts. A
    // missed shot is still sent on so that it can be seen; its damage is dropped on landing.
    impact.missed = ranged && !isFlying(from) && !isFlying(target) &&
                    heightLevel(world, target.position) > heightLevel(world, from.position) &&
                    roll256(unit.id, world.frame()) < kUphillMissChance;
    const auto timing = weaponTiming(weapon);
    if (weapon == BWAPI::WeaponTypes::Subterranean_Spines)
        spines(world, impact, from.position);
    else if (unit.type == UnitTypes::Protoss_Reaver)
        scarabs_.push_back(impact); // a Scarab crawls to the target as a unit of its own
    else if (timing.speed > 0)
        projectiles_.launch(world, impact, from.position, timing.bullet, timing.speed);
    else {
        projectiles_.showHit(world, impact);
        land(world, impact);
    }
    // The attacker dies after its hit has been dealt or sent off. Calling die directly credits
    // nobody with the kill.
    const auto type = world.unit(unit.id).type;
    // These attack by blowing themselves up.
    if (type == UnitTypes::Terran_Vulture_Spider_Mine || type == UnitTypes::Zerg_Scourge ||
        type == UnitTypes::Zerg_Infested_Terran)
        die(world, unit.id);
}

// Deals the direct hit and the splash separately. If the target is gone or sheltered by a Dark
// Swarm, the direct hit falls away but the splash still goes off at the impact point. The target
// is passed on as excluded, so it is not hit twice.
void Combat::land(World& world, const Impact& impact)
{
    // Hallucinations' attacks look real and do nothing.
    if (impact.missed || (world.validUnit(impact.attacker) && world.unit(impact.attacker).hallucination))
        return;
    if (world.validUnit(impact.target) && world.unit(impact.target).exists &&
        !Spells::shelteredBySwarm(world.unit(impact.target), impact.weapon))
        strike(world, impact.attacker, impact.target, impact.hit);
    if (impact.weapon.outerSplashRadius() > 0)
        splash(world, impact.attacker, impact.at, impact.weapon, impact.hit, impact.target);
}

void Combat::spines(World& world, const Impact& impact, BWAPI::Position from)
{
    // The spines run along the ground from the Lurker through its target out to the weapon's full
    // range and strike every enemy ground unit within their width on the way, each once.
    projectiles_.showHit(world, impact);
    if (impact.missed)
        return;
    if (world.validUnit(impact.target) && world.unit(impact.target).exists)
        strike(world, impact.attacker, impact.target, impact.hit);
    const double dx = impact.at.x - from.x;
    const double dy = impact.at.y - from.y;
    const double length = std::hypot(dx, dy);
    // Shooter and target at the same point give no direction, and the division below would be by
    // zero.
    if (length == 0)
        return;
    constexpr int kSampleStep = 8;
    const int reach = impact.weapon.maxRange();
    const int width = impact.weapon.outerSplashRadius();
    const int attackerPlayer = world.unit(impact.attacker).player;
    // Victims are gathered first and struck afterwards, so no unit dies while the list is being
    // searched.
    std::vector<int> struck;
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        const auto& other = world.unit(static_cast<int>(i));
        if (!isOnMap(other) || other.id == impact.target || other.id == impact.attacker || isFlying(other) ||
            other.invincible || world.player(other.player).neutral || world.player(attackerPlayer).isAlly(other.player))
            continue;
        // Tests points 8 pixels apart along the line; a reach of 192 gives 25 of them. With dx =
        // 60 and dy = 80 the length is 100, and the first step lands at 5, 6. The break keeps a
        // wide unit from being listed once per point.
        for (int along = 0; along <= reach; along += kSampleStep) {
            const BWAPI::Position point(from.x + static_cast<int>(std::lround(dx / length * along)),
                                        from.y + static_cast<int>(std::lround(dy / length * along)));
            if (boxDistance(other, point) <= width) {
                struck.push_back(other.id);
                break;
            }
        }
    }
    for (int id : struck)
        strike(world, impact.attacker, id, impact.hit);
}

// Damages units around the impact by distance from their box to its centre. With radii of 10, 25
// and 40, a unit 20 pixels away takes 50 percent and one 41 away takes nothing. The attacker and
// the excluded target are left out.
void Combat::splash(World& world, int attackerId, BWAPI::Position centre, BWAPI::WeaponType weapon,
                    const Strike& base, int exclude)
{
    const bool enemiesOnly = weapon.explosionType() == BWAPI::ExplosionTypes::Enemy_Splash;
    // Splash stays in the target's layer: a hit on a flyer spreads to flyers, one on a ground unit
    // to ground units. Without a valid target it counts as ground.
    const bool air = world.validUnit(exclude) && isFlying(world.unit(exclude));
    const int attackerPlayer = world.unit(attackerId).player;
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        const auto& other = world.unit(static_cast<int>(i));
        if (!isOnMap(other) || other.id == exclude || other.id == attackerId || isFlying(other) != air ||
            other.invincible || world.player(other.player).neutral)
            continue;
        if (enemiesOnly && world.player(attackerPlayer).isAlly(other.player))
            continue;
        const int distance = boxDistance(other, centre);
        // A fresh copy for each unit, so one unit's percentage does not carry over to the next.
        Strike hit = base;
        if (distance <= weapon.innerSplashRadius())
            hit.percent = 100;
        else if (distance <= weapon.medianSplashRadius())
            hit.percent = 50;
        else if (distance <= weapon.outerSplashRadius())
            hit.percent = 25;
        else
            continue;
        strike(world, attackerId, other.id, hit);
    }
}

// The common path for weapon damage: doubling for hallucinations, then the matrix, then shields
// and armour, then the record of who struck, then death. An invalid attacker id still does damage
// but gets no credit.
void Combat::strike(World& world, int attacker, int targetId, const Strike& hit)
{
    auto& target = world.unit(targetId);
    if (!target.exists || target.invincible || target.stasisTimer > 0)
        return;
    Strike dealt = hit;
    // Hallucinations take double damage.
    if (target.hallucination)
        dealt.damage *= 2;
    // A blow the matrix takes whole ends here, before vitals or the record of the attacker are
    // touched.
    if (!absorbByMatrix(target, dealt))
        return;
    Fixed f = fixed(world, targetId);
    Vitals v{f.hitPoints, f.shields};
    const Defence defence{target.type.size(),
                          target.type.armor() + upgradeLevel(world, target.player, target.type.armorUpgrade()),
                          upgradeLevel(world, target.player, UpgradeTypes::Protoss_Plasma_Shields)};
    applyStrike(v, dealt, defence);
    f.hitPoints = v.hitPoints;
    f.shields = v.shields;
    store(world, targetId, f);
    world.unit(targetId).underAttack = true;
    if (world.validUnit(attacker)) {
        world.unit(targetId).lastAttackingPlayer = world.unit(attacker).player;
        lastStruck(targetId) = Struck{attacker, world.frame()};
    }
    // The exact value decides, so a unit with 1/256 of a point left lives on and shows 1 hit
    // point.
    if (f.hitPoints <= 0) {
        if (world.validUnit(attacker))
            ++world.unit(attacker).killCount;
        die(world, targetId);
    }
}

// Removes a unit and settles what it carried. A second call for the same unit returns at once, so
// callers need not check whether it is already dead.
void Combat::die(World& world, int id)
{
    auto& unit = world.unit(id);
    if (!unit.exists)
        return;
    // A copy, so that changes to the units during the loop cannot disturb it.
    const auto loaded = unit.loadedUnits;
    for (int passenger : loaded) {
        // A Bunker lets its units out; a transport takes them down with it.
        if (unit.type == UnitTypes::Terran_Bunker) {
            world.unit(passenger).transport = kNoUnit;
        } else {
            // Passengers are detached before they die with the transport; die calls itself for
            // each of them.
            world.unit(passenger).transport = kNoUnit;
            die(world, passenger);
        }
    }
    movement_.halt(world, id);
    if (unit.type.isRefinery()) {
        // A refinery's ruin is the geyser again, with what gas was left.
        const int resources = unit.resources;
        // The gas is saved before the kill, while the position and initial amount are read from
        // the dead unit's entry afterwards.
        world.killUnit(id);
        const int geyser = world.createUnit(world.neutralPlayer(), UnitTypes::Resource_Vespene_Geyser,
                                            world.unit(id).position);
        world.unit(geyser).resources = resources;
        world.unit(geyser).initialResources = world.unit(id).initialResources;
        return;
    }
    world.killUnit(id);
}

// Example: 20 damage at 50 percent is a total of 10. Against 4 matrix points, 4 are absorbed and
// the hit is replaced by a single one of 6. The percentage is already in that figure, so the new
// hit does not carry it along. Armour plays no part in what the matrix absorbs.
bool Combat::absorbByMatrix(UnitState& target, Strike& hit)
{
    // A Defensive Matrix soaks up attacks' damage until its points are spent; what is left of
    // the blow passes through. Damage that ignores armour (Storm, Irradiate, Feedback) goes past it.
    if (target.defenseMatrixPoints <= 0 || hit.type == BWAPI::DamageTypes::Ignore_Armor)
        return true;
    const int total = hit.damage * hit.hits * hit.percent / 100;
    const int absorbed = std::min(total, target.defenseMatrixPoints);
    target.defenseMatrixPoints -= absorbed;
    if (absorbed == total)
        return false;
    hit = Strike{total - absorbed, 1, hit.type};
    return true;
}

void Combat::adjustVitals(World& world, int id, int hitPoints, int shields, int energy)
{
    const auto type = world.unit(id).type;
    Fixed f = fixed(world, id);
    f.hitPoints = std::min(f.hitPoints + hitPoints, type.maxHitPoints() * kFixedPoint);
    f.shields = std::clamp(f.shields + shields, 0, type.maxShields() * kFixedPoint);
    // The upper limit is the larger of the type's maximum and the present energy, so energy that
    // setEnergy put above the maximum is not cut. At 250 with a maximum of 200, adding leaves 250
    // and taking 30 leaves 220.
    f.energy = std::clamp(f.energy + energy, 0, std::max(type.maxEnergy() * kFixedPoint, f.energy));
    store(world, id, f);
    // Hit points have no lower clamp above, so a loss larger than what is left ends here. No kill
    // is credited and the matrix is not consulted.
    if (f.hitPoints <= 0)
        die(world, id);
}

// Hands the queue over and leaves it empty in one step, so each Scarab is given out once. Shots
// pile up until this is called.
std::vector<Impact> Combat::takeScarabs()
{
    return std::exchange(scarabs_, {});
}

}
