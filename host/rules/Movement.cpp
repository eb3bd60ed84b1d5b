#include "host/rules/Movement.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Without progress for this long a unit gives up: the game calls it stuck.
constexpr int kStuckFrames = 24;
// Halt distances count in 1/256 pixel.
constexpr double kFixedPoint = 256;
// A braking unit still covers at least this much a frame, so it arrives.
constexpr double kCreepSpeed = 0.25;

double remainingDistance(double x, double y, const std::vector<GroundPaths::Point>& waypoints)
{
    double total = 0;
    for (const auto& point : waypoints) {
        total += std::hypot(point.x - x, point.y - y);
        x = point.x;
        y = point.y;
    }
    return total;
}

bool blocksGround(const UnitState& unit)
{
    return unit.exists && unit.type.isBuilding() && !unit.lifted;
}

// Speed upgrades of the game: each makes its unit type half again as fast.
BWAPI::UpgradeType speedUpgrade(BWAPI::UnitType type)
{
    using namespace BWAPI;
    switch (type) {
    case UnitTypes::Enum::Zerg_Zergling: return UpgradeTypes::Metabolic_Boost;
    case UnitTypes::Enum::Zerg_Hydralisk: return UpgradeTypes::Muscular_Augments;
    case UnitTypes::Enum::Zerg_Ultralisk: return UpgradeTypes::Anabolic_Synthesis;
    case UnitTypes::Enum::Zerg_Overlord: return UpgradeTypes::Pneumatized_Carapace;
    case UnitTypes::Enum::Terran_Vulture: return UpgradeTypes::Ion_Thrusters;
    case UnitTypes::Enum::Protoss_Zealot: return UpgradeTypes::Leg_Enhancements;
    case UnitTypes::Enum::Protoss_Shuttle: return UpgradeTypes::Gravitic_Drive;
    case UnitTypes::Enum::Protoss_Observer: return UpgradeTypes::Gravitic_Boosters;
    case UnitTypes::Enum::Protoss_Scout: return UpgradeTypes::Gravitic_Thrusters;
    default: return UpgradeTypes::None;
    }
}

}

Movement::Movement(const MapData& map)
    : paths_(map.width, map.height, [&map](int x, int y) { return map.walkable.at(x, y) != 0; })
{
}

Movement::Motion& Movement::motion(int id)
{
    if (static_cast<std::size_t>(id) >= motions_.size())
        motions_.resize(static_cast<std::size_t>(id) + 1);
    return motions_[static_cast<std::size_t>(id)];
}

double Movement::topSpeed(const World& world, const UnitState& unit)
{
    double speed = unit.type.topSpeed();
    const auto upgrade = speedUpgrade(unit.type);
    if (upgrade != BWAPI::UpgradeTypes::None && world.validPlayer(unit.player)) {
        const auto& levels = world.player(unit.player).upgradeLevels;
        if (static_cast<std::size_t>(upgrade.getID()) < levels.size() && levels[upgrade.getID()] > 0)
            speed *= 1.5;
    }
    if (unit.stimTimer > 0)
        speed *= 1.5;
    return speed;
}

void Movement::moveTo(World& world, int id, BWAPI::Position goal)
{
    trackBuildings(world);
    auto& unit = world.unit(id);
    auto& m = motion(id);
    if (std::lround(m.x) != unit.position.x || std::lround(m.y) != unit.position.y) {
        m.x = unit.position.x;
        m.y = unit.position.y;
    }
    goal = BWAPI::Position(std::clamp(goal.x, 0, world.map().width * 32 - 1),
                           std::clamp(goal.y, 0, world.map().height * 32 - 1));
    if (isFlying(unit))
        m.waypoints = {GroundPaths::Point{goal.x, goal.y}};
    else
        m.waypoints = paths_.path({unit.position.x, unit.position.y}, {goal.x, goal.y});
    m.active = !m.waypoints.empty();
    m.framesWithoutProgress = 0;
    unit.stuck = !m.active;
    unit.targetPosition = goal;
    unit.moving = m.active;
}

void Movement::approach(World& world, int id, BWAPI::Position goal)
{
    moveTo(world, id, goal);
    auto& m = motion(id);
    const auto& unit = world.unit(id);
    if (m.active && m.waypoints.back().x == goal.x && m.waypoints.back().y == goal.y)
        return;
    // The path ends short of the goal: once at its end, go straight, if the goal is near.
    constexpr int kStraightReach = 96;
    const auto end = m.active ? m.waypoints.back() : GroundPaths::Point{unit.position.x, unit.position.y};
    if (std::abs(end.x - unit.position.x) + std::abs(end.y - unit.position.y) <= 16 &&
        unit.position.getApproxDistance(goal) <= kStraightReach) {
        m.waypoints = {GroundPaths::Point{goal.x, goal.y}};
        m.active = true;
        world.unit(id).stuck = false;
        world.unit(id).moving = true;
    }
}

void Movement::halt(World& world, int id)
{
    auto& m = motion(id);
    m.active = false;
    m.speed = 0;
    m.waypoints.clear();
    auto& unit = world.unit(id);
    unit.moving = false;
    unit.accelerating = false;
    unit.braking = false;
    unit.velocityX = 0;
    unit.velocityY = 0;
}

bool Movement::isMoving(int id) const
{
    return static_cast<std::size_t>(id) < motions_.size() && motions_[static_cast<std::size_t>(id)].active;
}

void Movement::trackBuildings(const World& world)
{
    const auto& units = world.units();
    if (blocking_.size() < units.size())
        blocking_.resize(units.size(), false);
    for (const auto& unit : units) {
        const bool blocks = blocksGround(unit);
        if (blocks == blocking_[static_cast<std::size_t>(unit.id)])
            continue;
        const int left = (unit.position.x - unit.type.tileWidth() * 16) / 32;
        const int top = (unit.position.y - unit.type.tileHeight() * 16) / 32;
        if (blocks)
            paths_.block(left, top, unit.type.tileWidth(), unit.type.tileHeight());
        else
            paths_.unblock(left, top, unit.type.tileWidth(), unit.type.tileHeight());
        blocking_[static_cast<std::size_t>(unit.id)] = blocks;
    }
}

void Movement::step(World& world)
{
    trackBuildings(world);
    for (std::size_t id = 0; id < motions_.size(); ++id) {
        auto& m = motions_[id];
        if (!m.active)
            continue;
        auto& unit = world.unit(static_cast<int>(id));
        if (!isOnMap(unit) || unit.burrowed || !unit.type.canMove()) {
            halt(world, static_cast<int>(id));
            continue;
        }
        advance(world, unit, m);
    }
}

void Movement::advance(World& world, UnitState& unit, Motion& m)
{
    if (std::lround(m.x) != unit.position.x || std::lround(m.y) != unit.position.y) {
        m.x = unit.position.x;
        m.y = unit.position.y;
    }
    const double top = topSpeed(world, unit);
    // Walkers whose pace comes from their animation (acceleration 1 in the data) are at full
    // speed from the first step and stop dead; the others build up speed by their acceleration
    // and brake into the end of their move over the type's halt distance.
    const bool paced = unit.type.acceleration() <= 1;
    const double acceleration = paced ? top : unit.type.acceleration() / 256.0;
    unit.accelerating = m.speed < top;
    m.speed = std::min(top, m.speed + acceleration);
    if (!paced && unit.type.haltDistance() > 1) {
        // Braking that stops from top speed within the halt distance: v^2 = 2 * a * d.
        const double braking = top * top * kFixedPoint / (2.0 * unit.type.haltDistance());
        const double brakingSpeed = std::sqrt(2 * braking * remainingDistance(m.x, m.y, m.waypoints));
        unit.braking = brakingSpeed < m.speed;
        m.speed = std::min(m.speed, std::max(brakingSpeed, kCreepSpeed));
    }

    double budget = m.speed;
    double moved = 0;
    double dirX = 0;
    double dirY = 0;
    while (budget > 1e-9 && !m.waypoints.empty()) {
        const auto next = m.waypoints.front();
        const double dx = next.x - m.x;
        const double dy = next.y - m.y;
        const double length = std::hypot(dx, dy);
        if (length <= budget) {
            m.x = next.x;
            m.y = next.y;
            budget -= length;
            moved += length;
            m.waypoints.erase(m.waypoints.begin());
            continue;
        }
        dirX = dx / length;
        dirY = dy / length;
        m.x += dirX * budget;
        m.y += dirY * budget;
        moved += budget;
        budget = 0;
    }
    // The straight last stretch may lead at a cliff: ground units never step off walkable ground.
    if (!isFlying(unit) && !paths_.isTerrainOpen(static_cast<int>(m.x) / 32, static_cast<int>(m.y) / 32) &&
        paths_.isTerrainOpen(unit.position.x / 32, unit.position.y / 32)) {
        halt(world, unit.id);
        unit.stuck = true;
        return;
    }
    unit.velocityX = dirX * moved;
    unit.velocityY = dirY * moved;
    world.setPosition(unit.id, BWAPI::Position(static_cast<int>(std::lround(m.x)), static_cast<int>(std::lround(m.y))));
    if (m.waypoints.empty()) {
        halt(world, unit.id);
        return;
    }
    if (moved > 0.01) {
        m.framesWithoutProgress = 0;
    } else if (++m.framesWithoutProgress >= kStuckFrames) {
        halt(world, unit.id);
        unit.stuck = true;
    }
}

}
