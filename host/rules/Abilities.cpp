#include "host/rules/Abilities.h"
#include "host/rules/Construction.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
namespace TechTypes = BWAPI::TechTypes;

// Effect lengths, in the game's eight-frame timer steps.
constexpr int kStimTimer = 37;
constexpr int kLockdownTimer = 131;
constexpr int kMatrixTimer = 168;
constexpr int kIrradiateTimer = 37;
constexpr int kPlagueTimer = 75;
constexpr int kStasisTimer = 131;
constexpr int kMaelstromTimer = 22;
// Spell areas in pixels and lasting spell units in frames.
constexpr int kStormRadius = 48;
constexpr int kStormTick = 8;
constexpr int kStormDamage = 14;
constexpr int kEmpRadius = 64;
constexpr int kAreaRadius = 48;
constexpr int kScannerFrames = 262;
constexpr int kDarkSwarmFrames = 900;
constexpr int kDisruptionWebFrames = 360;
constexpr int kYamatoDamage = 260;
constexpr int kConsumeEnergy = 50;
constexpr int kBoardReach = 8;
constexpr int kCloakDrainPeriod = 24; // a cloaked Ghost or Wraith loses one energy this often
constexpr int kVultureMines = 3;

bool needsResearch(BWAPI::TechType tech)
{
    return tech.mineralPrice() + tech.gasPrice() > 0;
}

bool hasResearched(const World& world, int player, BWAPI::TechType tech)
{
    const auto& researched = world.player(player).researched;
    return !needsResearch(tech) ||
           (static_cast<std::size_t>(tech.getID()) < researched.size() && researched[tech.getID()]);
}

int spaceUsed(const World& world, const UnitState& carrier)
{
    int used = 0;
    for (int passenger : carrier.loadedUnits)
        used += world.unit(passenger).type.spaceRequired();
    return used;
}

}

bool Abilities::siege(World& world, int id, bool on)
{
    const auto& unit = world.unit(id);
    const auto from = on ? UnitTypes::Terran_Siege_Tank_Tank_Mode : UnitTypes::Terran_Siege_Tank_Siege_Mode;
    if (unit.type != from || transitions_.busy(id) || !hasResearched(world, unit.player, TechTypes::Tank_Siege_Mode))
        return false;
    return transitions_.siege(world, id, on);
}

bool Abilities::burrow(World& world, int id, bool on)
{
    const auto& unit = world.unit(id);
    if (!unit.type.isBurrowable() || unit.burrowed == on || transitions_.busy(id))
        return false;
    if (unit.type != UnitTypes::Zerg_Lurker && !hasResearched(world, unit.player, TechTypes::Burrowing))
        return false;
    return transitions_.burrow(world, id, on);
}

bool Abilities::cloak(World& world, int id, bool on)
{
    auto& unit = world.unit(id);
    const auto tech = unit.type.cloakingTech();
    if (tech == TechTypes::None || unit.cloaked == on || !hasResearched(world, unit.player, tech))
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
    if (!unit.type.isFlyingBuilding() || unit.lifted == on || !unit.completed || !unit.trainingQueue.empty() ||
        transitions_.busy(id))
        return false;
    if (on)
        return transitions_.liftOff(world, id);
    const auto& map = world.map();
    if (landing.x < 0 || landing.y < 0 || landing.x + unit.type.tileWidth() > map.width ||
        landing.y + unit.type.tileHeight() > map.height)
        return false;
    return transitions_.land(world, id, landing);
}

bool Abilities::load(World& world, int carrier, int passenger)
{
    if (!world.validUnit(carrier) || !world.validUnit(passenger) || carrier == passenger)
        return false;
    auto& bus = world.unit(carrier);
    auto& rider = world.unit(passenger);
    if (!bus.exists || !rider.exists || bus.player != rider.player || bus.type.spaceProvided() == 0 ||
        rider.transport != kNoUnit || isFlying(rider) || rider.type.spaceRequired() > 8 ||
        spaceUsed(world, bus) + rider.type.spaceRequired() > bus.type.spaceProvided())
        return false;
    if (bus.type == UnitTypes::Terran_Bunker && rider.type.getRace() != BWAPI::Races::Terran)
        return false;
    rider.order = Orders::EnterTransport;
    rider.orderTarget = carrier;
    boarding_.emplace_back(carrier, passenger);
    movement_.moveTo(world, passenger, bus.position);
    return true;
}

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
    world.setPosition(passenger, BWAPI::Position(bus.position.x, bus.position.y + bus.type.dimensionDown() +
                                                                     rider.type.dimensionUp() + 1));
    return true;
}

bool Abilities::unloadAll(World& world, int carrier, BWAPI::Position where)
{
    auto& bus = world.unit(carrier);
    if (bus.loadedUnits.empty())
        return false;
    if (where != BWAPI::Positions::None && where.isValid() && bus.position.getApproxDistance(where) > 32) {
        bus.order = Orders::MoveUnload;
        bus.orderTargetPosition = where;
        movement_.moveTo(world, carrier, where);
        return true;
    }
    const auto riders = bus.loadedUnits;
    for (int rider : riders)
        unload(world, carrier, rider);
    return true;
}

bool Abilities::spend(World& world, UnitState& caster, BWAPI::TechType tech)
{
    if (!hasResearched(world, caster.player, tech) || caster.energy < tech.energyCost())
        return false;
    combat_.setEnergy(world, caster.id, caster.energy - tech.energyCost());
    return true;
}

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
        if (!hasResearched(world, caster.player, tech) || caster.hitPoints <= cost)
            return false;
        caster.hitPoints -= cost;
        caster.stimTimer = kStimTimer;
        return true;
    }
    default: break;
    }
    if (world.validUnit(target) && world.unit(target).exists && tech.targetsUnit())
        return castOnUnit(world, caster, tech, world.unit(target));
    if (world.validUnit(target) && world.unit(target).exists)
        position = world.unit(target).position;
    if (position == BWAPI::Positions::None)
        position = caster.position;
    return castAtPosition(world, caster, tech, position);
}

bool Abilities::castOnUnit(World& world, UnitState& caster, BWAPI::TechType tech, UnitState& target)
{
    const int targetId = target.id;
    const int casterId = caster.id;
    if (tech == TechTypes::Consume &&
        (target.player != caster.player || target.type.getRace() != BWAPI::Races::Zerg || target.type.isBuilding()))
        return false;
    if (!spend(world, caster, tech))
        return false;
    auto& victim = world.unit(targetId);
    switch (tech) {
    case TechTypes::Enum::Lockdown: victim.lockdownTimer = kLockdownTimer; break;
    case TechTypes::Enum::Defensive_Matrix: victim.defenseMatrixTimer = kMatrixTimer; break;
    case TechTypes::Enum::Irradiate: victim.irradiateTimer = kIrradiateTimer; break;
    case TechTypes::Enum::Plague: victim.plagueTimer = kPlagueTimer; break;
    case TechTypes::Enum::Restoration:
        victim.lockdownTimer = victim.irradiateTimer = victim.plagueTimer = victim.maelstromTimer = 0;
        break;
    case TechTypes::Enum::Yamato_Gun:
        combat_.strike(world, casterId, targetId, Strike{kYamatoDamage, 1, BWAPI::DamageTypes::Explosive});
        break;
    case TechTypes::Enum::Feedback: {
        const int energy = victim.energy;
        combat_.setEnergy(world, targetId, 0);
        if (energy > 0)
            combat_.strike(world, casterId, targetId, Strike{energy, 1, BWAPI::DamageTypes::Ignore_Armor});
        break;
    }
    case TechTypes::Enum::Consume:
        combat_.die(world, targetId);
        combat_.setEnergy(world, casterId,
                          std::min(world.unit(casterId).energy + kConsumeEnergy, world.unit(casterId).type.maxEnergy()));
        break;
    case TechTypes::Enum::Spawn_Broodlings:
        if (!isFlying(victim) && !victim.type.isRobotic() && !victim.type.isBuilding()) {
            const auto where = victim.position;
            const int owner = world.unit(casterId).player;
            combat_.die(world, targetId);
            world.createUnit(owner, UnitTypes::Zerg_Broodling, where);
            world.createUnit(owner, UnitTypes::Zerg_Broodling, where + BWAPI::Position(8, 8));
        }
        break;
    case TechTypes::Enum::Mind_Control:
        world.changeOwner(targetId, world.unit(casterId).player);
        world.unit(casterId).shields = 0;
        break;
    case TechTypes::Enum::Healing:
        victim.hitPoints = std::min(victim.hitPoints + 10, victim.type.maxHitPoints());
        break;
    default:
        // Parasite, Optical Flare, Infestation, Hallucination and the area spells aimed at a
        // unit: the energy is spent and the effect lands where the unit stands.
        if (!tech.targetsPosition())
            break;
        return castAtPosition(world, world.unit(casterId), tech, victim.position, true);
    }
    return true;
}

bool Abilities::castAtPosition(World& world, UnitState& caster, BWAPI::TechType tech, BWAPI::Position position,
                               bool paid)
{
    const int casterId = caster.id;
    const int owner = caster.player;
    if (tech == TechTypes::Spider_Mines) {
        if (caster.spiderMineCount <= 0)
            return false;
        --caster.spiderMineCount;
        const int mine = world.createUnit(owner, UnitTypes::Terran_Vulture_Spider_Mine, position);
        world.unit(mine).burrowed = true;
        world.unit(mine).order = Orders::Burrowed;
        return true;
    }
    if (!paid && !spend(world, caster, tech))
        return false;
    auto inArea = [&](int radius, auto apply) {
        for (std::size_t i = 0; i < world.units().size(); ++i) {
            auto& unit = world.unit(static_cast<int>(i));
            if (isOnMap(unit) && !world.player(unit.player).neutral && boxDistance(unit, position) <= radius)
                apply(unit);
        }
    };
    switch (tech) {
    case TechTypes::Enum::Psionic_Storm: {
        BulletState bullet;
        bullet.type = BWAPI::BulletTypes::Psionic_Storm;
        bullet.player = owner;
        bullet.source = casterId;
        bullet.position = bullet.targetPosition = position;
        storms_.push_back(Storm{world.createBullet(bullet), owner, position, kStormFrames});
        break;
    }
    case TechTypes::Enum::EMP_Shockwave: {
        BulletState bullet;
        bullet.type = BWAPI::BulletTypes::EMP_Missile;
        bullet.player = owner;
        bullet.source = casterId;
        bullet.position = world.unit(casterId).position;
        bullet.targetPosition = position;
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
        inArea(kAreaRadius, [&](UnitState& unit) { unit.plagueTimer = kPlagueTimer; });
        break;
    case TechTypes::Enum::Stasis_Field:
        inArea(kAreaRadius, [&](UnitState& unit) { unit.stasisTimer = kStasisTimer; });
        break;
    case TechTypes::Enum::Maelstrom:
        inArea(kAreaRadius, [&](UnitState& unit) {
            if (unit.type.isOrganic())
                unit.maelstromTimer = kMaelstromTimer;
        });
        break;
    case TechTypes::Enum::Recall: {
        const auto destination = world.unit(casterId).position;
        std::vector<int> recalled;
        inArea(kAreaRadius * 2, [&](UnitState& unit) {
            if (unit.player == owner && !unit.type.isBuilding() && unit.id != casterId)
                recalled.push_back(unit.id);
        });
        for (int id : recalled)
            world.setPosition(id, destination);
        break;
    }
    default:
        break; // Ensnare, Nuclear Strike and the rest: the energy is spent, the effect left out
    }
    return true;
}

void Abilities::emp(World& world, BWAPI::Position centre)
{
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (!isOnMap(unit) || boxDistance(unit, centre) > kEmpRadius)
            continue;
        unit.shields = 0;
        combat_.setEnergy(world, unit.id, 0);
    }
}

int Abilities::spawnTemporary(World& world, int player, BWAPI::UnitType type, BWAPI::Position position, int frames)
{
    const int id = world.createUnit(player, type, position);
    temporaries_.push_back(Temporary{id, frames});
    return id;
}

void Abilities::step(World& world)
{
    transitions_.step(world);
    boardPending(world);
    stepPassengers(world);
    stepStorms(world);
    stepEmpMissiles(world);
    stepCloaks(world);
    stepTemporaries(world);
    armVultures(world);
}

void Abilities::boardPending(World& world)
{
    std::vector<std::pair<int, int>> waiting;
    for (auto [carrier, passenger] : boarding_) {
        auto& bus = world.unit(carrier);
        auto& rider = world.unit(passenger);
        const bool entering = rider.order == Orders::EnterTransport && rider.orderTarget == carrier;
        const bool pickedUp = bus.order == Orders::PickupTransport && bus.orderTarget == passenger;
        if (!bus.exists || !rider.exists || !(entering || pickedUp))
            continue;
        if (boxDistance(bus, rider) > kBoardReach) {
            if (!movement_.isMoving(passenger))
                movement_.approach(world, passenger, bus.position);
            waiting.emplace_back(carrier, passenger);
            continue;
        }
        if (spaceUsed(world, bus) + rider.type.spaceRequired() > bus.type.spaceProvided()) {
            rider.order = Orders::PlayerGuard;
            continue;
        }
        movement_.halt(world, passenger);
        bus.loadedUnits.push_back(passenger);
        rider.transport = carrier;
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

void Abilities::stepStorms(World& world)
{
    for (auto& storm : storms_) {
        --storm.framesLeft;
        if (storm.framesLeft % kStormTick == 0) {
            std::vector<int> caught;
            for (const auto& unit : world.units())
                if (isOnMap(unit) && !unit.type.isBuilding() && boxDistance(unit, storm.centre) <= kStormRadius)
                    caught.push_back(unit.id);
            for (int id : caught)
                combat_.strike(world, kNoUnit, id, Strike{kStormDamage, 1, BWAPI::DamageTypes::Ignore_Armor});
        }
        if (storm.framesLeft <= 0)
            world.bullets()[static_cast<std::size_t>(storm.bullet)].exists = false;
    }
    std::erase_if(storms_, [](const Storm& storm) { return storm.framesLeft <= 0; });
}

void Abilities::stepEmpMissiles(World& world)
{
    // The missile covers about this many pixels a frame.
    constexpr double kEmpSpeed = 12.0;
    for (auto& [id, target] : empMissiles_) {
        auto& bullet = world.bullets()[static_cast<std::size_t>(id)];
        const double dx = target.x - bullet.position.x;
        const double dy = target.y - bullet.position.y;
        const double distance = std::hypot(dx, dy);
        if (distance <= kEmpSpeed) {
            bullet.position = target;
            bullet.exists = false;
            emp(world, target);
            continue;
        }
        bullet.position = BWAPI::Position(bullet.position.x + static_cast<int>(std::lround(dx / distance * kEmpSpeed)),
                                          bullet.position.y + static_cast<int>(std::lround(dy / distance * kEmpSpeed)));
    }
    std::erase_if(empMissiles_, [&world](const auto& missile) {
        return !world.bullets()[static_cast<std::size_t>(missile.first)].exists;
    });
}

void Abilities::stepCloaks(World& world)
{
    const bool drain = world.frame() % kCloakDrainPeriod == 0;
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (!unit.exists)
            continue;
        if (unit.type.hasPermanentCloak() || unit.type == UnitTypes::Terran_Vulture_Spider_Mine)
            unit.cloaked = unit.type.hasPermanentCloak();
        if (!drain || !unit.cloaked || unit.type.cloakingTech() == TechTypes::None)
            continue;
        if (unit.energy <= 0)
            unit.cloaked = false;
        else
            combat_.setEnergy(world, unit.id, unit.energy - 1);
    }
}

void Abilities::stepTemporaries(World& world)
{
    for (auto& temporary : temporaries_) {
        if (--temporary.framesLeft > 0)
            continue;
        world.killUnit(temporary.unit);
    }
    std::erase_if(temporaries_, [](const Temporary& temporary) { return temporary.framesLeft <= 0; });
    // Dark Swarm shelters the ground units beneath it.
    for (std::size_t i = 0; i < world.units().size(); ++i)
        world.unit(static_cast<int>(i)).underDarkSwarm = false;
    for (const auto& temporary : temporaries_) {
        const auto& swarm = world.unit(temporary.unit);
        if (swarm.type != UnitTypes::Spell_Dark_Swarm)
            continue;
        const Box area = boxOf(swarm);
        for (std::size_t i = 0; i < world.units().size(); ++i) {
            auto& unit = world.unit(static_cast<int>(i));
            if (isOnMap(unit) && !isFlying(unit) && boxDistance(boxOf(unit), area) == 0)
                unit.underDarkSwarm = true;
        }
    }
}

void Abilities::armVultures(World& world)
{
    if (minesGiven_.size() < world.units().size())
        minesGiven_.resize(world.units().size(), false);
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        auto& unit = world.unit(static_cast<int>(i));
        if (minesGiven_[i] || !unit.exists || !unit.completed || unit.type != UnitTypes::Terran_Vulture ||
            !hasResearched(world, unit.player, TechTypes::Spider_Mines))
            continue;
        unit.spiderMineCount = kVultureMines;
        minesGiven_[i] = true;
    }
}

}
