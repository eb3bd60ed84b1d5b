/*
 * Takes a spell from order to effect and then runs what it leaves behind, frame by frame. An
 * accepted cast is kept per caster until advance has walked the caster into range, taken the
 * energy and released the spell. The effect is then either a change made to units at once, such as
 * a timer, or a storm, missile or temporary unit that later steps age and remove. Healing goes its
 * own way: it is held in the Medic's order and carried out by the Medic stage at the end of each
 * step. Ids are kept across calls that may create units, because references into the unit records
 * can go stale there.
 */
#include "host/rules/Spells.h"
#include "host/rules/SpecialUnits.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
namespace TechTypes = BWAPI::TechTypes;

// Figures from best knowledge of the game. Effect timers count the game's eight-frame steps.
constexpr int kTimerPeriod = 8;
// Counted in steps of kTimerPeriod frames, so 131 stands for 131 * 8 = 1048 frames.
constexpr int kLockdownTimer = 131;
constexpr int kMatrixTimer = 168;
constexpr int kMatrixPoints = 250; // damage a Defensive Matrix soaks up before it gives way
constexpr int kIrradiateTimer = 37;
constexpr int kPlagueTimer = 75;
constexpr int kStasisTimer = 131;
constexpr int kMaelstromTimer = 22;
constexpr int kEnsnareTimer = 75;
// Psionic Storm hurts every eight frames of its 72, eight times: 112 damage in all. A unit
// standing in several storms is hurt by one of them at a time.
constexpr int kStormTick = 8;
// Irradiate's 250 damage spread over its 37 steps, in 1/256 a frame, to living units this close.
constexpr int kIrradiatePerFrame = 250 * kFixedPoint / (kIrradiateTimer * kTimerPeriod);
constexpr int kIrradiateReach = 32;
// Plague's 300 damage over its 75 steps; it never takes the last hit point.
constexpr int kPlaguePerFrame = 300 * kFixedPoint / (kPlagueTimer * kTimerPeriod);
// A Medic restores 200/256 hit points a frame and spends one energy for every two points.
constexpr int kHealPerFrame = 200;
constexpr int kHealReach = 30;
constexpr int kHealSearch = 7 * 32; // how far an idle Medic looks for the wounded
constexpr int kMedicScanPeriod = 8;
// The Battlecruiser charges the Yamato Gun this long before the shot.
constexpr int kYamatoWindUp = 48;
constexpr int kYamatoDamage = 260;
constexpr int kConsumeEnergy = 50;
constexpr int kRecallReach = 64;
constexpr int kHallucinationFrames = 1350;
constexpr int kBroodlingFrames = 1800; // Broodlings live this long, then die
constexpr int kScannerFrames = 262;
constexpr int kDarkSwarmFrames = 900;
constexpr int kDisruptionWebFrames = 360;
constexpr double kEmpSpeed = 12.0; // pixels a frame
constexpr int kChaseReplan = 8;

// Covers the three effects that stop a unit from acting. holdDisabled uses it to stop movement and
// stepMedics to pass over a disabled Medic.
bool isDisabled(const UnitState& unit)
{
    return unit.lockdownTimer > 0 || unit.stasisTimer > 0 || unit.maelstromTimer > 0;
}

void becomeIdle(UnitState& unit)
{
    unit.order = Orders::PlayerGuard;
    unit.orderTarget = kNoUnit;
}

// Measures from the unit's box and not its centre, so a large unit with one edge inside the area
// is covered.
bool areaCovers(const Box& area, const UnitState& unit)
{
    return boxDistance(boxOf(unit), area) == 0;
}

}

// The range in pixels between the edges of caster and target. Zero has a special meaning: inRange
// takes it as no limit, so Scanner Sweep and Recall go off without the caster moving.
int Spells::castRange(BWAPI::TechType tech)
{
    switch (tech) {
    case TechTypes::Enum::Scanner_Sweep:
    case TechTypes::Enum::Recall: return 0;
    case TechTypes::Enum::Defensive_Matrix: return 10 * 32;
    case TechTypes::Enum::Hallucination: return 8 * 32;
    case TechTypes::Enum::Healing: return kHealReach;
    case TechTypes::Enum::Spider_Mines: return 8; // laid where the Vulture stands
    default: break;
    }
    // The remaining spells take the range of their weapon. One without a weapon gets 0 and so can
    // be cast at any distance.
    const auto weapon = tech.getWeapon();
    return weapon == BWAPI::WeaponTypes::None ? 0 : weapon.maxRange();
}

// Relies on underDarkSwarm, which markSpellAreas rebuilds each step. A weapon reaching exactly 32
// pixels still counts as melee and hits, one reaching 128 is stopped, and a weapon with splash
// hits at any range.
bool Spells::shelteredBySwarm(const UnitState& target, BWAPI::WeaponType weapon)
{
    const bool ranged = weapon.maxRange() > 32;
    return target.underDarkSwarm && !isFlying(target) && ranged && weapon.outerSplashRadius() == 0;
}

// A spell that costs no minerals or gas to research is open to everyone. For the others, an id
// past the end of the player's list counts as not researched and is not read.
bool Spells::hasResearched(const World& world, int player, BWAPI::TechType tech)
{
    const auto& researched = world.player(player).researched;
    const bool needsResearch = tech.mineralPrice() + tech.gasPrice() > 0;
    return !needsResearch ||
           (static_cast<std::size_t>(tech.getID()) < researched.size() && researched[tech.getID()]);
}

// Asked when the spell is ordered, again on each advance while the caster walks or winds up, and
// by the Medics for each patient. A target that enters a transport or falls into stasis on the way
// therefore ends the cast.
bool Spells::suits(const World& world, const UnitState& caster, BWAPI::TechType tech, const UnitState& target) const
{
    if (!target.exists || target.transport != kNoUnit || target.stasisTimer > 0 ||
        world.player(target.player).neutral)
        return false;
    // Allies count as own here, judged from the caster's side. Own units skip the targetable check
    // below, and Mind Control refuses allies as well as the player's own units.
    const bool own = target.player == caster.player || world.player(caster.player).isAlly(target.player);
    if (!own && !world.isUnitTargetableBy(target, caster.player))
        return false;
    const auto type = target.type;
    switch (tech) {
    // Stricter than `own`: an ally's Zerg unit can't be consumed, nor can the caster consume
    // itself.
    case TechTypes::Enum::Consume:
        return target.player == caster.player && target.id != caster.id && type.getRace() == BWAPI::Races::Zerg &&
               !type.isBuilding() && type != UnitTypes::Zerg_Larva;
    case TechTypes::Enum::Lockdown: return type.isMechanical() && !type.isBuilding();
    case TechTypes::Enum::Spawn_Broodlings:
        return !isFlying(target) && !type.isBuilding() && !type.isRobotic() && (type.isOrganic() || type.isMechanical());
    case TechTypes::Enum::Mind_Control: return !own && !type.isBuilding();
    case TechTypes::Enum::Healing: return own && type.isOrganic() && !type.isBuilding() && target.id != caster.id;
    case TechTypes::Enum::Restoration:
    case TechTypes::Enum::Optical_Flare:
    case TechTypes::Enum::Parasite:
    case TechTypes::Enum::Hallucination: return !type.isBuilding();
    default: return true;
    }
}

// True means the order was accepted, not that the spell has gone off: the caster may still have to
// walk. False leaves the caster's order and any pending cast untouched.
bool Spells::cast(World& world, int id, BWAPI::TechType tech, int target, BWAPI::Position position)
{
    auto& caster = world.unit(id);
    if (!hasResearched(world, caster.player, tech) || caster.energy < tech.energyCost())
        return false;
    if (tech == TechTypes::Spider_Mines && caster.spiderMineCount <= 0)
        return false;
    Casting casting;
    casting.tech = tech;
    const bool aimedAtUnit = world.validUnit(target) && world.unit(target).exists;
    if (!tech.targetsPosition()) {
        // A spell on a unit follows it; it needs one that suits it.
        if (!aimedAtUnit || !suits(world, caster, tech, world.unit(target)))
            return false;
        casting.target = target;
        casting.position = world.unit(target).position;
    } else if (aimedAtUnit) {
        // An area spell aimed at a unit lands where the unit stands when it is cast.
        casting.target = target;
        casting.position = world.unit(target).position;
    } else {
        // Map sizes are in tiles of 32 pixels, so on a map 128 tiles wide x may run from 0 to
        // 4095. A point outside the map falls back to the caster's own position.
        const bool onMap = position.x >= 0 && position.y >= 0 && position.x < world.map().width * 32 &&
                           position.y < world.map().height * 32;
        casting.position = onMap ? position : caster.position;
    }
    // The order also marks the cast as alive: advance drops the cast as soon as the caster's order
    // differs from the spell's.
    caster.order = tech.getOrder();
    caster.orderTarget = casting.target;
    caster.orderTargetPosition = casting.position;
    // Healing is not entered in castings_. Forgetting the remembered order means that a Medic told
    // to heal goes idle afterwards and does not resume an older attack move or hold.
    if (tech == TechTypes::Healing) {
        resumeAfterHealing_.erase(id);
        return true; // the Medic walks and heals in stepMedics
    }
    // One entry per caster, so a new cast overwrites a pending one. It is advanced right away,
    // which lets a caster already in range release the spell within this call.
    auto& pending = castings_[id] = casting;
    if (advance(world, caster, pending))
        castings_.erase(id);
    return true;
}

bool Spells::inRange(const World& world, const UnitState& caster, const Casting& casting) const
{
    const int range = castRange(casting.tech);
    if (range == 0)
        return true;
    // A unit is measured to the edge of its box, a spot on the ground to the point itself.
    if (casting.target != kNoUnit)
        return boxDistance(caster, world.unit(casting.target)) <= range;
    return boxDistance(caster, casting.position) <= range;
}

void Spells::stepCastings(World& world)
{
    // The iterator moves on through erase or the increment, not both. Nothing that advance calls
    // may add to or erase from castings_, since the entry is in use meanwhile.
    for (auto it = castings_.begin(); it != castings_.end();) {
        if (advance(world, world.unit(it->first), it->second))
            it = castings_.erase(it);
        else
            ++it;
    }
}

// Returns true when the entry can be dropped, whether the spell was released, replaced by another
// order or given up, and false while the caster is still walking or winding up.
bool Spells::advance(World& world, UnitState& caster, Casting& casting)
{
    const int id = caster.id; // releasing the spell may add units and move the unit records
    // Any other order given meanwhile replaces the cast.
    if (!caster.exists || caster.order != casting.tech.getOrder())
        return true;
    // An area spell needs its target merely to exist, as it lands on a place. A spell on a unit
    // needs the target to go on suiting it. If the target is lost during the Yamato wind-up, the
    // energy already paid is not returned.
    if (casting.target != kNoUnit) {
        const auto& target = world.unit(casting.target);
        const bool lost = casting.tech.targetsPosition() ? !target.exists
                                                         : !suits(world, caster, casting.tech, target);
        if (lost) {
            movement_.halt(world, caster.id);
            becomeIdle(caster);
            return true;
        }
        // Follows a moving target, so both the walk and the landing point of an area spell use its
        // latest position.
        casting.position = target.position;
    }
    // This comes before the range and energy checks, so a target that moves out of range is still
    // hit and the energy isn't charged twice. Set to 48, the count reaches zero and fires on the
    // 48th advance after it was set.
    if (casting.windUp > 0) {
        if (--casting.windUp > 0)
            return false;
        release(world, id, casting);
        // The caster is looked up again by id, as release may have created units and left the
        // `caster` reference stale.
        becomeIdle(world.unit(id));
        return true;
    }
    if (!inRange(world, caster, casting)) {
        // A standing caster gets a path at once. One already moving gets a new path on every
        // eighth frame, and just when it follows a unit, because a fixed spot needs no replanning.
        const bool chasing = casting.target != kNoUnit && world.frame() % kChaseReplan == 0;
        if (caster.type.canMove() && (!movement_.isMoving(caster.id) || chasing))
            movement_.approach(world, caster.id, casting.position);
        return false;
    }
    movement_.halt(world, caster.id);
    // Energy was checked when the order was given, but it may have been drained during the walk,
    // for instance by an EMP.
    if (caster.energy < casting.tech.energyCost()) {
        becomeIdle(caster);
        return true;
    }
    // Paid before the release and before any wind-up, so that effects which set the caster's
    // energy, such as Consume, work on what is left.
    combat_.setEnergy(world, caster.id, caster.energy - casting.tech.energyCost());
    if (casting.tech == TechTypes::Yamato_Gun) {
        casting.windUp = kYamatoWindUp;
        return false;
    }
    release(world, id, casting);
    becomeIdle(world.unit(id));
    return true;
}

void Spells::release(World& world, int caster, const Casting& casting)
{
    world.countSpell(world.unit(caster).player, casting.tech);
    if (casting.tech.targetsPosition())
        castAtPosition(world, caster, casting.tech, casting.position);
    else
        castOnUnit(world, caster, casting.tech, casting.target);
}

// Every release on a unit counts as a hit, even a Feedback on a target without energy. The
// target's record is read again after the effect, and one that no longer exists counts as a kill
// too.
void Spells::castOnUnit(World& world, int casterId, BWAPI::TechType tech, int targetId)
{
    const int owner = world.unit(casterId).player;
    const int victimOwner = world.unit(targetId).player; // Mind Control changes it
    applyOnUnit(world, casterId, tech, targetId);
    world.countSpellHit(owner, tech, victimOwner);
    // Consume and Spawn Broodlings end their target by their nature; the others only by damage.
    if (!world.unit(targetId).exists)
        world.countSpellKill(owner, tech, victimOwner);
}

// `victim` points into the unit records and may go stale once a unit is created. The cases that
// spawn units therefore copy type, position and owner first.
void Spells::applyOnUnit(World& world, int casterId, BWAPI::TechType tech, int targetId)
{
    auto& victim = world.unit(targetId);
    switch (tech) {
    case TechTypes::Enum::Lockdown:
        victim.lockdownTimer = kLockdownTimer;
        movement_.halt(world, targetId);
        break;
    case TechTypes::Enum::Defensive_Matrix:
        victim.defenseMatrixTimer = kMatrixTimer;
        victim.defenseMatrixPoints = kMatrixPoints;
        break;
    case TechTypes::Enum::Irradiate: victim.irradiateTimer = kIrradiateTimer; break;
    case TechTypes::Enum::Restoration:
        // The Defensive Matrix is left in place, being a help to the unit. Stasis needs no
        // clearing here, as suits refuses a target in stasis.
        victim.lockdownTimer = victim.irradiateTimer = victim.plagueTimer = victim.maelstromTimer = 0;
        victim.ensnareTimer = 0;
        victim.parasited = victim.blind = false;
        victim.parasiteWatchers = 0;
        break;
    case TechTypes::Enum::Optical_Flare: victim.blind = true; break;
    case TechTypes::Enum::Parasite: {
        victim.parasited = true;
        const int caster = world.unit(casterId).player;
        // One bit for each player, so player 3 adds the value 8. The check keeps the shift within
        // the 32 bits, since a negative or larger shift is undefined.
        if (caster >= 0 && caster < 32)
            victim.parasiteWatchers |= 1u << caster;
        break;
    }
    case TechTypes::Enum::Yamato_Gun:
        combat_.strike(world, casterId, targetId, Strike{kYamatoDamage, 1, BWAPI::DamageTypes::Explosive});
        break;
    case TechTypes::Enum::Feedback: {
        // The target's energy, burnt off, is the damage it takes.
        const int energy = victim.energy;
        combat_.setEnergy(world, targetId, 0);
        if (energy > 0)
            combat_.strike(world, casterId, targetId, Strike{energy, 1, BWAPI::DamageTypes::Ignore_Armor});
        break;
    }
    case TechTypes::Enum::Consume: {
        combat_.die(world, targetId);
        const auto& caster = world.unit(casterId);
        // Capped at the type's maximum: with a maximum of 200, a caster at 170 ends at 200 and not
        // 220.
        combat_.setEnergy(world, casterId, std::min(caster.energy + kConsumeEnergy, caster.type.maxEnergy()));
        break;
    }
    case TechTypes::Enum::Spawn_Broodlings: {
        // The place and the owner are saved before the victim dies, since both Broodlings are
        // placed from them afterwards.
        const auto where = victim.position;
        const int owner = world.unit(casterId).player;
        combat_.die(world, targetId);
        for (const auto offset : {BWAPI::Position(0, 0), BWAPI::Position(8, 8)})
            spawnTemporary(world, owner, UnitTypes::Zerg_Broodling, where + offset, kBroodlingFrames);
        break;
    }
    case TechTypes::Enum::Mind_Control: {
        // The unit is the caster's from now on, with whatever it carries; the Dark Archon's shields go.
        const int owner = world.unit(casterId).player;
        movement_.halt(world, targetId);
        becomeIdle(victim);
        // A copy, so the loop below runs over a fixed list while the owners change.
        const auto fighters = victim.interceptors;
        world.changeOwner(targetId, owner);
        for (int fighter : fighters)
            world.changeOwner(fighter, owner);
        world.unit(casterId).shields = 0;
        break;
    }
    case TechTypes::Enum::Hallucination: {
        const auto type = victim.type;
        const auto where = victim.position;
        const int owner = world.unit(casterId).player;
        for (const auto offset : {BWAPI::Position(-16, 16), BWAPI::Position(16, 16)}) {
            // The copies belong to the caster's player, whoever owns the unit they imitate. Each
            // is marked through its id after it is created. The forgetMade call has its
            // counterpart in stepTemporaries, which calls forgetLoss when the copy ends.
            const int copy = spawnTemporary(world, owner, type, where + offset, kHallucinationFrames);
            world.unit(copy).hallucination = true;
            world.forgetMade(copy);
        }
        break;
    }
    default: break;
    }
}

// Visits friend and foe alike, the caster included, so a spell that spares someone must say so in
// `apply`. A unit is in the area when the edge of its box is within the radius.
template <typename Apply>
void Spells::inArea(World& world, BWAPI::Position centre, int radius, Apply apply)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (isOnMap(unit) && !world.player(unit.player).neutral && !unit.type.isSpell() &&
            boxDistance(unit, centre) <= radius)
            apply(unit);
    }
}

// `affect` changes the unit and returns whether it took hold. Units it turns down, such as
// buildings under Ensnare, are not counted as hits.
template <typename Affect>
void Spells::affectArea(World& world, int owner, BWAPI::TechType tech, BWAPI::Position centre, Affect affect)
{
    inArea(world, centre, tech.getWeapon().outerSplashRadius(), [&](UnitState& unit) {
        if (affect(unit))
            world.countSpellHit(owner, tech, unit.player);
    });
}

// Storms and EMP missiles become bullets with their own stage in step, the lasting fields become
// temporary units, and the rest take effect before this returns.
void Spells::castAtPosition(World& world, int casterId, BWAPI::TechType tech, BWAPI::Position position)
{
    const int owner = world.unit(casterId).player;
    switch (tech) {
    case TechTypes::Enum::Psionic_Storm: {
        BulletState bullet;
        bullet.type = BWAPI::BulletTypes::Psionic_Storm;
        bullet.player = owner;
        bullet.source = casterId;
        bullet.position = bullet.targetPosition = position;
        // The storm starts at age 0 with nobody caught, and keeps its bullet's index so that
        // stepStorms can end the bullet along with it.
        storms_.push_back(Storm{world.createBullet(bullet), position, 0, owner, {}});
        break;
    }
    case TechTypes::Enum::EMP_Shockwave: {
        BulletState bullet;
        bullet.type = BWAPI::BulletTypes::EMP_Missile;
        bullet.player = owner;
        bullet.source = casterId;
        bullet.position = world.unit(casterId).position;
        bullet.targetPosition = position;
        // The destination is fixed now. The missile doesn't follow a target that moves after the
        // release.
        empMissiles_.emplace_back(world.createBullet(bullet), position);
        break;
    }
    case TechTypes::Enum::Scanner_Sweep:
        spawnTemporary(world, owner, UnitTypes::Spell_Scanner_Sweep, position, kScannerFrames);
        break;
    case TechTypes::Enum::Dark_Swarm:
        spawnTemporary(world, owner, UnitTypes::Spell_Dark_Swarm, position, kDarkSwarmFrames);
        break;
    case TechTypes::Enum::Disruption_Web:
        spawnTemporary(world, owner, UnitTypes::Spell_Disruption_Web, position, kDisruptionWebFrames);
        break;
    case TechTypes::Enum::Plague:
        // Unlike Ensnare, Stasis Field and Maelstrom below, Plague takes hold of buildings as
        // well.
        affectArea(world, owner, tech, position, [](UnitState& unit) {
            unit.plagueTimer = kPlagueTimer;
            return true;
        });
        break;
    case TechTypes::Enum::Ensnare:
        affectArea(world, owner, tech, position, [](UnitState& unit) {
            if (unit.type.isBuilding())
                return false;
            unit.ensnareTimer = kEnsnareTimer;
            return true;
        });
        break;
    case TechTypes::Enum::Stasis_Field:
        affectArea(world, owner, tech, position, [&](UnitState& unit) {
            if (unit.type.isBuilding())
                return false;
            unit.stasisTimer = kStasisTimer;
            movement_.halt(world, unit.id);
            return true;
        });
        break;
    case TechTypes::Enum::Maelstrom:
        affectArea(world, owner, tech, position, [&](UnitState& unit) {
            if (!unit.type.isOrganic() || unit.type.isBuilding())
                return false;
            unit.maelstromTimer = kMaelstromTimer;
            movement_.halt(world, unit.id);
            return true;
        });
        break;
    case TechTypes::Enum::Recall: {
        // Ids are gathered first and the units moved after the scan, so no position changes while
        // the area is still being searched. Allies are not taken along.
        std::vector<int> recalled;
        inArea(world, position, kRecallReach, [&](UnitState& unit) {
            if (unit.player == owner && !unit.type.isBuilding() && unit.id != casterId)
                recalled.push_back(unit.id);
        });
        const auto destination = world.unit(casterId).position;
        for (int id : recalled) {
            movement_.halt(world, id);
            world.setPosition(id, destination);
        }
        break;
    }
    case TechTypes::Enum::Spider_Mines: {
        auto& vulture = world.unit(casterId);
        // The count goes down before the mine is laid, because laying it may add a unit and leave
        // the `vulture` reference stale.
        --vulture.spiderMineCount;
        SpecialUnits::layMine(world, owner, position);
        break;
    }
    default: break; // Nuclear Strike: the energy is spent, the effect left out
    }
}

// The unit's lifetime is counted down in stepTemporaries. Callers should hold on to the returned
// id, not to references taken before the call.
int Spells::spawnTemporary(World& world, int player, BWAPI::UnitType type, BWAPI::Position position, int frames)
{
    const int id = world.createUnit(player, type, position);
    temporaries_.push_back(Temporary{id, frames});
    return id;
}

// The order matters. Temporaries expire before markSpellAreas, so a field that has just ended
// shelters nobody. The marks are cleared before stepMedics sets beingHealed again. holdDisabled
// follows the casts, so it also stops units disabled in this step.
void Spells::step(World& world)
{
    stepCastings(world);
    stepStorms(world);
    stepEmpMissiles(world);
    stepTemporaries(world);
    markSpellAreas(world);
    stepLingering(world);
    holdDisabled(world);
    stepMedics(world);
}

void Spells::stepStorms(World& world)
{
    // Indexed by unit id and grown as units appear. Starting at -8 lets a new entry be hit even on
    // frame 0, as 0 - (-8) meets the eight-frame gap.
    if (lastStormed_.size() < world.units().size())
        lastStormed_.resize(world.units().size(), -kStormTick);
    const auto weapon = BWAPI::WeaponTypes::Psionic_Storm;
    for (auto& storm : storms_) {
        ++storm.age;
        // With a life of 72 frames the storm strikes at ages 8, 16 and so on up to 64. Age 72 ends
        // it without a ninth strike.
        if (storm.age % kStormTick != 0 || storm.age >= kStormFrames)
            continue;
        // Victims are collected before any is struck, so deaths don't disturb the scan. If one
        // storm hits a unit on frame 100, a second storm ticking on frame 104 passes it over,
        // because 4 frames is less than 8.
        std::vector<int> caught;
        for (const auto& unit : world.units())
            if (isOnMap(unit) && !unit.type.isBuilding() && !unit.type.isSpell() &&
                !world.player(unit.player).neutral &&
                boxDistance(unit, storm.centre) <= weapon.outerSplashRadius() &&
                world.frame() - lastStormed_[static_cast<std::size_t>(unit.id)] >= kStormTick)
                caught.push_back(unit.id);
        for (int id : caught) {
            lastStormed_[static_cast<std::size_t>(id)] = world.frame();
            combat_.strike(world, kNoUnit, id, Strike{weapon.damageAmount(), 1, weapon.damageType()});
            noteStormHit(world, storm, id);
        }
    }
    // The bullets are ended before the storms are erased, as their indexes are lost with the
    // storms.
    for (const auto& storm : storms_)
        if (storm.age >= kStormFrames)
            world.bullets()[static_cast<std::size_t>(storm.bullet)].exists = false;
    std::erase_if(storms_, [](const Storm& storm) { return storm.age >= kStormFrames; });
}

// Must run after the strike, since it tells a kill by the unit no longer existing.
void Spells::noteStormHit(World& world, Storm& storm, int victim)
{
    const auto& unit = world.unit(victim);
    // A unit is hit once per storm, however many of its ticks it stands in.
    if (std::find(storm.caught.begin(), storm.caught.end(), victim) == storm.caught.end()) {
        storm.caught.push_back(victim);
        world.countSpellHit(storm.player, TechTypes::Psionic_Storm, unit.player);
    }
    if (!unit.exists)
        world.countSpellKill(storm.player, TechTypes::Psionic_Storm, unit.player);
}

void Spells::stepEmpMissiles(World& world)
{
    for (auto& [id, target] : empMissiles_) {
        auto& bullet = world.bullets()[static_cast<std::size_t>(id)];
        const double dx = target.x - bullet.position.x;
        const double dy = target.y - bullet.position.y;
        const double distance = std::hypot(dx, dy);
        // Within one step of the goal the missile lands exactly on it. This also keeps a distance
        // of zero away from the division below. Farther off, with 30 across and 40 down, the
        // distance is 50 and the step is 7 by 10 after rounding.
        if (distance <= kEmpSpeed) {
            bullet.position = target;
            bullet.exists = false;
            emp(world, target, bullet.player);
            continue;
        }
        bullet.position = BWAPI::Position(bullet.position.x + static_cast<int>(std::lround(dx / distance * kEmpSpeed)),
                                          bullet.position.y + static_cast<int>(std::lround(dy / distance * kEmpSpeed)));
    }
    // Landed missiles are removed after the loop, since erasing inside it would upset the
    // iteration.
    std::erase_if(empMissiles_, [&world](const auto& missile) {
        return !world.bullets()[static_cast<std::size_t>(missile.first)].exists;
    });
}

void Spells::emp(World& world, BWAPI::Position centre, int owner)
{
    // Shields and energy of everything where it strikes, friend or foe, are gone.
    affectArea(world, owner, TechTypes::EMP_Shockwave, centre, [&](UnitState& unit) {
        unit.shields = 0;
        combat_.setEnergy(world, unit.id, 0);
        return true;
    });
}

// Ends a unit when its time runs out or when something else has already destroyed it. One spawned
// with 262 frames survives 261 countdowns and is removed on the 262nd.
void Spells::stepTemporaries(World& world)
{
    for (auto& temporary : temporaries_) {
        if (--temporary.framesLeft > 0 && world.unit(temporary.unit).exists) {
            world.unit(temporary.unit).removeTimer = temporary.framesLeft;
            continue;
        }
        // A unit destroyed early still has frames left. Setting them to zero is what gets its
        // entry erased below.
        temporary.framesLeft = 0;
        world.killUnit(temporary.unit);
        if (world.unit(temporary.unit).hallucination)
            world.forgetLoss(temporary.unit);
    }
    std::erase_if(temporaries_, [](const Temporary& temporary) { return temporary.framesLeft <= 0; });
}

void Spells::markSpellAreas(World& world)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        // All marks start afresh each frame, so a unit that walks out of a field, or whose field
        // has ended, loses its mark without further bookkeeping.
        unit.underDarkSwarm = unit.underDisruptionWeb = unit.underStorm = unit.beingHealed = false;
    }
    for (const auto& temporary : temporaries_) {
        const auto& area = world.unit(temporary.unit);
        const bool swarm = area.type == UnitTypes::Spell_Dark_Swarm;
        if (!swarm && area.type != UnitTypes::Spell_Disruption_Web)
            continue;
        const Box box = boxOf(area);
        for (std::size_t i = 0; i < world.units().size(); ++i) {
            auto& unit = world.unit(static_cast<int>(i));
            // Flying units are passed over by both fields. Where fields overlap, a unit can carry
            // both marks.
            if (!isOnMap(unit) || isFlying(unit) || unit.type.isSpell() || !areaCovers(box, unit))
                continue;
            (swarm ? unit.underDarkSwarm : unit.underDisruptionWeb) = true;
        }
    }
    const int stormRadius = BWAPI::WeaponTypes::Psionic_Storm.outerSplashRadius();
    for (const auto& storm : storms_)
        for (std::size_t i = 0; i < world.units().size(); ++i) {
            auto& unit = world.unit(static_cast<int>(i));
            // The mark is wider than the damage: buildings inside the storm get it too, though
            // stepStorms doesn't hurt them.
            if (isOnMap(unit) && boxDistance(unit, storm.centre) <= stormRadius)
                unit.underStorm = true;
        }
}

void Spells::stepLingering(World& world)
{
    // Of the effect timers, this stage counts down Ensnare's. At one step every eighth frame, its
    // 75 steps last about 600 frames.
    const bool timerFrame = world.frame() % kTimerPeriod == 0;
    std::vector<int> irradiated;
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (!unit.exists)
            continue;
        if (timerFrame && unit.ensnareTimer > 0)
            --unit.ensnareTimer;
        // Points left over when the matrix runs out of time are dropped, so they can't absorb
        // later damage.
        if (unit.defenseMatrixTimer == 0)
            unit.defenseMatrixPoints = 0;
        if (unit.irradiateTimer > 0)
            irradiated.push_back(unit.id);
        if (unit.plagueTimer > 0) {
            // Works in 1/256 of a hit point and holds back one whole point. At 300/256 the unit
            // loses 44 and not the full 128, leaving 256, and from then on Plague takes nothing.
            const int left = combat_.vitals(world, unit.id).hitPoints - kFixedPoint;
            if (left > 0)
                combat_.adjustVitals(world, unit.id, -std::min(kPlaguePerFrame, left), 0, 0);
        }
    }
    // Irradiate burns the living around the unit it clings to, the unit itself among them.
    for (int source : irradiated) {
        if (!world.unit(source).exists)
            continue;
        // The box is copied before any damage is done. Sources are handled one after another, so a
        // unit near two irradiated units burns twice in the frame.
        const Box around = boxOf(world.unit(source));
        std::vector<int> burnt;
        for (const auto& unit : world.units())
            if (unit.exists && unit.type.isOrganic() && !unit.type.isBuilding() &&
                boxDistance(boxOf(unit), around) <= kIrradiateReach)
                burnt.push_back(unit.id);
        // Each loses 250 * 256 / 296 = 216 after rounding down, about 0.84 of a hit point a frame.
        // It comes straight off hit points, past the shields. Existence is checked again in case
        // an earlier loss in this loop removed the unit.
        for (int id : burnt)
            if (world.unit(id).exists)
                combat_.adjustVitals(world, id, -kIrradiatePerFrame, 0, 0);
    }
}

// Disabling spells halt their victims once. This catches a unit that was set moving again while
// its timer still runs.
void Spells::holdDisabled(World& world)
{
    for (const auto& unit : world.units())
        if (unit.exists && isDisabled(unit) && movement_.isMoving(unit.id))
            movement_.halt(world, unit.id);
}

// Adds two conditions to suits: the patient must be on the ground and hurt. Without the second, a
// healthy unit close by would be picked over a wounded one farther off.
int Spells::patientNear(const World& world, const UnitState& medic, int reach) const
{
    return nearestUnit(world, medic, reach, [&](const UnitState& unit) {
        return !isFlying(unit) && unit.hitPoints < unit.type.maxHitPoints() &&
               suits(world, medic, TechTypes::Healing, unit);
    });
}

// A plain move is missing from the list, so a Medic told to walk somewhere isn't drawn aside.
bool Spells::healsOnItsOwn(BWAPI::Order order)
{
    return order == Orders::PlayerGuard || order == Orders::Nothing || order == Orders::HoldPosition ||
           order == Orders::AttackMove;
}

void Spells::stepMedics(World& world)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& medic = world.unit(static_cast<int>(i));
        if (medic.type != UnitTypes::Terran_Medic || !isOnMap(medic) || !medic.completed || isDisabled(medic))
            continue;
        // A Medic already healing skips the search. One that finds a patient now falls through and
        // begins to heal or approach in the same frame.
        if (medic.order != Orders::MedicHeal && !lookForPatient(world, medic))
            continue;
        heal(world, medic);
    }
}

bool Spells::lookForPatient(World& world, UnitState& medic)
{
    // Medics look for the wounded now and then, each on its own frame, whatever they were told
    // but to move; one holding its position heals only those within its reach.
    if (!healsOnItsOwn(medic.order) || medic.energy <= 0 || (world.frame() + medic.id) % kMedicScanPeriod != 0)
        return false;
    const bool holding = medic.order == Orders::HoldPosition;
    const int patient = patientNear(world, medic, holding ? kHealReach : kHealSearch);
    if (patient == kNoUnit)
        return false;
    // The order is stored because it is overwritten just below. For an idle Medic any older entry
    // is erased, or finishHealing would bring back an order that no longer applies.
    if (medic.order == Orders::AttackMove || holding)
        resumeAfterHealing_[medic.id] = {medic.order, medic.orderTargetPosition};
    else
        resumeAfterHealing_.erase(medic.id);
    medic.order = Orders::MedicHeal;
    medic.orderTarget = patient;
    return true;
}

void Spells::heal(World& world, UnitState& medic)
{
    // The checks run left to right, so the target's id is proved valid before its record is read.
    const bool cured = !world.validUnit(medic.orderTarget) ||
                       !suits(world, medic, TechTypes::Healing, world.unit(medic.orderTarget)) ||
                       world.unit(medic.orderTarget).hitPoints >= world.unit(medic.orderTarget).type.maxHitPoints();
    const auto resume = resumeAfterHealing_.find(medic.id);
    const bool holding = resume != resumeAfterHealing_.end() && resume->second.first == Orders::HoldPosition;
    if (cured || medic.energy <= 0) {
        finishHealing(world, medic);
        return;
    }
    auto& patient = world.unit(medic.orderTarget);
    const bool outOfReach = boxDistance(medic, patient) > kHealReach;
    // A Medic holding its position gives up a patient that has left its reach, where any other
    // would follow.
    if (holding && outOfReach) {
        finishHealing(world, medic);
        return;
    }
    if (outOfReach) {
        if (!movement_.isMoving(medic.id) || world.frame() % kChaseReplan == 0)
            movement_.approach(world, medic.id, patient.position);
        return;
    }
    movement_.halt(world, medic.id);
    // Measured in 1/256 of a point, so the last bit of healing fills the unit exactly. With 120
    // missing, the patient gets 120 and not 200.
    const int missing = patient.type.maxHitPoints() * kFixedPoint - combat_.vitals(world, patient.id).hitPoints;
    const int healed = std::min(kHealPerFrame, missing);
    patient.beingHealed = true;
    combat_.adjustVitals(world, patient.id, healed, 0, 0);
    // Half of what was healed, rounded up: 200 costs 100, 121 costs 61, and even 1 costs 1, so no
    // healing is free.
    combat_.adjustVitals(world, medic.id, 0, 0, -(healed + 1) / 2);
}

void Spells::finishHealing(World& world, UnitState& medic)
{
    const int id = medic.id;
    movement_.halt(world, id);
    const auto resume = resumeAfterHealing_.find(id);
    if (resume == resumeAfterHealing_.end()) {
        becomeIdle(medic);
        return;
    }
    // Copied out first, because erasing the entry makes `resume` invalid.
    const auto [order, destination] = resume->second;
    resumeAfterHealing_.erase(resume);
    // A Medic healing on its way goes on; one holding its position holds it again.
    if (order == Orders::AttackMove && combat_.attackMove(world, id, destination))
        return;
    // becomeIdle clears the healed unit as target. The guard order it sets is then replaced by the
    // remembered one.
    becomeIdle(world.unit(id));
    world.unit(id).order = order;
}

}
