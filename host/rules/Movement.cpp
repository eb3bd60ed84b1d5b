#include "host/rules/Movement.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host {

namespace {

// Without progress for this long a unit gives up: the game calls it stuck.
constexpr int kStuckFrames = 24;
// Halt distances count in 1/256 pixel.
constexpr double kFixedPoint = 256;
// A braking unit still covers at least this much a frame, so it arrives.
constexpr double kCreepSpeed = 0.25;
// Type data gives turning in 1/256 of a full turn per frame.
constexpr double kTurnUnit = 6.283185307179586 / 256;
// A unit facing further off its way than this turns on the spot before it walks on.
constexpr double kWalkingTurn = 1.5707963267948966;
// Held up by a walking body, a unit waits this long before it steps round it.
constexpr int kWaitForWalker = 8;
// Held up by bodies this long, a unit gives up, as the game's units do in a jam.
constexpr int kGiveUpFrames = 120;
// A unit held up by a standing body this near its goal has arrived as near as it gets.
constexpr int kCrowdedArrival = 64;
// A goal this near is walked to straight.
constexpr int kStraightReach = 96;
// Spots round a target, for attackers to spread to, lie this far apart along its box.
constexpr int kSpotSpacing = 4;
// How far back from a spot its way must be clear of bodies to count as a straight walk.
constexpr double kClearApproach = 64;
// How far a unit standing inside a building's box looks for ground to step out to.
constexpr int kClearBuildingReach = 96;
// Turns tried when stepping round a body, nearest the way ahead first. None leads back, and a unit
// keeps to one side while held up, so it cannot swing back and forth.
constexpr double kSidestepTurns[] = {0.6, 1.2, 1.5707963267948966};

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

GroundPaths::Body bodyOf(BWAPI::UnitType type)
{
    return {type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()};
}

GroundPaths::Rect rectOf(const UnitState& unit)
{
    const auto box = boxOf(unit);
    return {box.left, box.top, box.right, box.bottom};
}

bool standsIdle(const UnitState& unit)
{
    using namespace BWAPI;
    return !unit.attacking && (unit.order == Orders::PlayerGuard || unit.order == Orders::Guard ||
                               unit.order == Orders::Stop || unit.order == Orders::Nothing);
}

double wrapAngle(double angle)
{
    constexpr double kPi = 3.141592653589793;
    while (angle > kPi)
        angle -= 2 * kPi;
    while (angle < -kPi)
        angle += 2 * kPi;
    return angle;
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
    // Lifted Terran buildings drift at about a pixel a frame in the game; the type data gives them none.
    constexpr double kLiftedBuildingSpeed = 1.0;
    double speed = unit.lifted ? kLiftedBuildingSpeed : unit.type.topSpeed();
    const auto upgrade = speedUpgrade(unit.type);
    if (upgrade != BWAPI::UpgradeTypes::None && world.validPlayer(unit.player)) {
        const auto& levels = world.player(unit.player).upgradeLevels;
        if (static_cast<std::size_t>(upgrade.getID()) < levels.size() && levels[upgrade.getID()] > 0)
            speed *= 1.5;
    }
    if (unit.stimTimer > 0)
        speed *= 1.5;
    // Ensnare slows a unit to half its speed.
    if (unit.ensnareTimer > 0)
        speed /= 2;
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
        m.waypoints = paths_.path({unit.position.x, unit.position.y}, {goal.x, goal.y}, bodyOf(unit.type));
    m.active = !m.waypoints.empty();
    m.framesWithoutProgress = 0;
    m.sidestep = 0;
    m.waitedFrames = 0;
    m.spot = BWAPI::Positions::None;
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
    const auto end = m.active ? m.waypoints.back() : GroundPaths::Point{unit.position.x, unit.position.y};
    if (std::abs(end.x - unit.position.x) + std::abs(end.y - unit.position.y) <= 16 &&
        unit.position.getApproxDistance(goal) <= kStraightReach) {
        m.waypoints = {GroundPaths::Point{goal.x, goal.y}};
        m.active = true;
        world.unit(id).stuck = false;
        world.unit(id).moving = true;
    }
}

BWAPI::Position Movement::freeSpotBeside(const World& world, const UnitState& unit, const UnitState& target,
                                         int reach) const
{
    // Spots on a ring round the target's box, half the reach out, so the weapon reaches from the corners too.
    const auto type = unit.type;
    const int gap = std::max(reach, 0) / 2;
    const Box box = boxOf(target);
    const int left = box.left - 1 - gap - type.dimensionRight();
    const int right = box.right + 1 + gap + type.dimensionLeft();
    const int top = box.top - 1 - gap - type.dimensionDown();
    const int bottom = box.bottom + 1 + gap + type.dimensionUp();
    std::vector<BWAPI::Position> spots;
    for (int x = left; x <= right; x += kSpotSpacing) {
        spots.emplace_back(x, top);
        spots.emplace_back(x, bottom);
    }
    for (int y = top + kSpotSpacing; y < bottom; y += kSpotSpacing) {
        spots.emplace_back(left, y);
        spots.emplace_back(right, y);
    }
    const auto from = unit.position;
    std::sort(spots.begin(), spots.end(), [from](BWAPI::Position a, BWAPI::Position b) {
        return from.getDistance(a) < from.getDistance(b);
    });
    std::vector<Box> claimed;
    for (std::size_t id = 0; id < motions_.size(); ++id) {
        const auto& other = motions_[id];
        if (other.active && other.spot != BWAPI::Positions::None && static_cast<int>(id) != unit.id)
            claimed.push_back(boxOf(world.unit(static_cast<int>(id)).type, other.spot));
    }
    const auto overlaps = [](const Box& a, const Box& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    };
    const int width = world.map().width * 32;
    const int height = world.map().height * 32;
    // A spot it can walk straight to beats a nearer one behind others already fighting.
    const auto walksStraightTo = [&](BWAPI::Position spot) {
        const double length = from.getDistance(spot);
        for (double along = std::max(0.0, length - kClearApproach); along < length; along += kSpotSpacing) {
            const BWAPI::Position at(from.x + static_cast<int>(std::lround((spot.x - from.x) * along / length)),
                                     from.y + static_cast<int>(std::lround((spot.y - from.y) * along / length)));
            if (bodies_.stepBlocker(world, unit, at) != kNoUnit)
                return false;
        }
        return true;
    };
    BWAPI::Position nearestFree = BWAPI::Positions::None;
    for (const auto spot : spots) {
        if (spot.x < 0 || spot.y < 0 || spot.x >= width || spot.y >= height || !fitsGround(unit, spot) ||
            bodies_.blocker(world, unit, spot) != kNoUnit)
            continue;
        const Box at = boxOf(type, spot);
        if (std::any_of(claimed.begin(), claimed.end(), [&](const Box& other) { return overlaps(at, other); }))
            continue;
        if (walksStraightTo(spot))
            return spot;
        if (nearestFree == BWAPI::Positions::None)
            nearestFree = spot;
    }
    return nearestFree;
}

void Movement::surround(World& world, int id, const UnitState& target, int reach)
{
    const auto& unit = world.unit(id);
    const auto spot = Bodies::hasBody(unit) ? freeSpotBeside(world, unit, target, reach) : BWAPI::Positions::None;
    if (spot != BWAPI::Positions::None) {
        moveTo(world, id, spot);
        auto& m = motion(id);
        if (m.active && m.waypoints.back() == GroundPaths::Point{spot.x, spot.y}) {
            m.spot = spot;
            return;
        }
    }
    approach(world, id, target.position);
}

bool Movement::steer(World& world, int id, BWAPI::Position goal)
{
    auto& m = motion(id);
    const auto& unit = world.unit(id);
    if (!m.active || m.waypoints.size() != 1 || unit.position.getApproxDistance(goal) > kStraightReach ||
        (!isFlying(unit) && !fitsGround(unit, goal)))
        return false;
    m.waypoints.front() = GroundPaths::Point{goal.x, goal.y};
    m.spot = BWAPI::Positions::None;
    world.unit(id).targetPosition = goal;
    return true;
}

void Movement::halt(World& world, int id)
{
    auto& m = motion(id);
    m.active = false;
    m.spot = BWAPI::Positions::None;
    m.speed = 0;
    m.sidestep = 0;
    m.waitedFrames = 0;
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
        blocking_.resize(units.size());
    for (const auto& unit : units) {
        auto& blocked = blocking_[static_cast<std::size_t>(unit.id)];
        const auto rect = blocksGround(unit) ? std::optional(rectOf(unit)) : std::nullopt;
        if (rect == blocked)
            continue;
        obstaclesChanged_ = true;
        if (blocked)
            paths_.removeObstacle(*blocked);
        if (rect)
            paths_.addObstacle(*rect);
        blocked = rect;
    }
}

bool Movement::fitsGround(const UnitState& unit, BWAPI::Position at) const
{
    return paths_.fits({at.x, at.y}, bodyOf(unit.type));
}

void Movement::step(World& world)
{
    trackBuildings(world);
    bodies_.rebuild(world);
    for (std::size_t id = 0; id < motions_.size(); ++id) {
        auto& m = motions_[id];
        if (!m.active)
            continue;
        auto& unit = world.unit(static_cast<int>(id));
        if (!isOnMap(unit) || unit.burrowed || (!unit.type.canMove() && !unit.lifted)) {
            halt(world, static_cast<int>(id));
            continue;
        }
        advance(world, unit, m);
    }
    clearBuildings(world);
    obstaclesChanged_ = false;
    // Every other frame is enough for a clump to spread, at half the cost.
    if (world.frame() % 2 == 0)
        bodies_.separate(
        world, [this](const UnitState& unit, BWAPI::Position at) { return fitsGround(unit, at); },
        [this](int id) { return isMoving(id); });
}

void Movement::clearBuildings(World& world)
{
    for (std::size_t id = 0; id < world.units().size(); ++id) {
        auto& unit = world.unit(static_cast<int>(id));
        if (!isOnMap(unit) || isFlying(unit) || unit.type.isBuilding() || !unit.type.canMove() ||
            unit.burrowed || isMoving(unit.id))
            continue;
        auto& m = motion(unit.id);
        // Standing where it stood clear last frame, with no building risen since: still clear.
        if (!obstaclesChanged_ && m.clearAt == unit.position)
            continue;
        if (fitsGround(unit, unit.position)) {
            m.clearAt = unit.position;
            continue;
        }
        if (m.strandedAt == unit.position)
            continue; // looked before and found no room: it waits where it is
        const auto out = paths_.nearestFit({unit.position.x, unit.position.y}, bodyOf(unit.type), kClearBuildingReach);
        if (!out) {
            m.strandedAt = unit.position;
            continue;
        }
        const auto from = unit.position;
        world.setPosition(unit.id, BWAPI::Position(out->x, out->y));
        bodies_.moved(world.unit(unit.id), from);
    }
}

bool Movement::isClear(const World& world, const UnitState& unit, BWAPI::Position at) const
{
    return fitsGround(unit, at) && (!Bodies::hasBody(unit) || bodies_.stepBlocker(world, unit, at) == kNoUnit);
}

bool Movement::cutsCorner(const World& world, const UnitState& unit, BWAPI::Position to) const
{
    const auto from = unit.position;
    if (from.x == to.x || from.y == to.y)
        return false;
    return !isClear(world, unit, BWAPI::Position(to.x, from.y)) && !isClear(world, unit, BWAPI::Position(from.x, to.y));
}

bool Movement::turnToward(UnitState& unit, double dx, double dy) const
{
    if (dx == 0 && dy == 0)
        return true;
    const double wanted = std::atan2(dy, dx);
    const double rate = unit.type.turnRadius() * kTurnUnit;
    const double off = wrapAngle(wanted - unit.angle);
    if (rate <= 0 || std::abs(off) <= rate) {
        unit.angle = wanted;
        return true;
    }
    unit.angle = wrapAngle(unit.angle + (off > 0 ? rate : -rate));
    return std::abs(wrapAngle(wanted - unit.angle)) <= kWalkingTurn;
}

std::optional<BWAPI::Position> Movement::slide(const UnitState& unit, BWAPI::Position toward, double speed) const
{
    // Along the wall or building edge in the way, a whole pixel at least, the larger part first.
    const int stride = std::max(1, static_cast<int>(std::lround(speed)));
    const int dx = toward.x - unit.position.x;
    const int dy = toward.y - unit.position.y;
    const BWAPI::Position alongX(unit.position.x + std::clamp(dx, -stride, stride), unit.position.y);
    const BWAPI::Position alongY(unit.position.x, unit.position.y + std::clamp(dy, -stride, stride));
    for (const auto& candidate : std::abs(dx) >= std::abs(dy) ? std::array{alongX, alongY} : std::array{alongY, alongX})
        if (candidate != unit.position && fitsGround(unit, candidate))
            return candidate;
    return std::nullopt;
}

BWAPI::Position Movement::makeRoom(World& world, UnitState& unit, Motion& m, BWAPI::Position next,
                                   BWAPI::Position goal)
{
    int blocker = bodies_.stepBlocker(world, unit, next);
    if (blocker != kNoUnit && shove(world, unit, world.unit(blocker), next))
        blocker = bodies_.stepBlocker(world, unit, next);
    if (blocker == kNoUnit) {
        m.waitedFrames = 0;
        m.sidestep = 0;
        return next;
    }
    const bool blockerWalks = isMoving(blocker);
    // Heading for a free spot beside its target, it walks round whoever stands in the way.
    const bool crowdedGoal = m.spot == BWAPI::Positions::None;
    if (!blockerWalks && crowdedGoal && unit.position.getApproxDistance(goal) <= kCrowdedArrival) {
        halt(world, unit.id);
        return unit.position;
    }
    if (++m.waitedFrames > kGiveUpFrames) {
        halt(world, unit.id);
        unit.stuck = true;
        return unit.position;
    }
    if (blockerWalks && m.waitedFrames <= kWaitForWalker)
        return unit.position;
    const double length = next.getDistance(unit.position);
    if (length < 1e-9)
        return unit.position;
    if (m.sidestep == 0) {
        // Round the side away from the body in the way, and keep to that side and to the way it
        // was heading while held up: every step round then leads the same way.
        m.heldX = (next.x - unit.position.x) / length;
        m.heldY = (next.y - unit.position.y) / length;
        const auto& body = world.unit(blocker);
        const double side = (body.position.x - unit.position.x) * m.heldY - (body.position.y - unit.position.y) * m.heldX;
        m.sidestep = side > 0 || (side == 0 && unit.id % 2 == 0) ? -1 : 1;
    }
    const double stride = std::max(length, 1.0);
    for (const int side : {m.sidestep, -m.sidestep})
        for (const double turn : kSidestepTurns) {
            const double c = std::cos(turn * side);
            const double s = std::sin(turn * side);
            const double x = (m.heldX * c - m.heldY * s) * stride;
            const double y = (m.heldX * s + m.heldY * c) * stride;
            const BWAPI::Position around(unit.position.x + static_cast<int>(std::lround(x)),
                                         unit.position.y + static_cast<int>(std::lround(y)));
            if (around != unit.position && fitsGround(unit, around) &&
                bodies_.stepBlocker(world, unit, around) == kNoUnit && !cutsCorner(world, unit, around)) {
                m.sidestep = side;
                return around;
            }
        }
    return unit.position;
}

bool Movement::shove(World& world, const UnitState& mover, UnitState& other, BWAPI::Position next)
{
    // Only own idle units make way, as in the game; enemies and busy units are walked round.
    if (other.player != mover.player || isMoving(other.id) || !other.type.canMove() || !standsIdle(other))
        return false;
    // Aside, off the mover's line, on the side it already stands.
    const double dx = next.x - mover.position.x;
    const double dy = next.y - mover.position.y;
    const double length = std::max(std::hypot(dx, dy), 1e-9);
    const double side = (other.position.x - mover.position.x) * dy - (other.position.y - mover.position.y) * dx;
    const int sign = side > 0 || (side == 0 && other.id % 2 == 0) ? 1 : -1;
    const double stride = std::ceil(length) + 1;
    const double ux = dx / length;
    const double uy = dy / length;
    const std::array<std::pair<double, double>, 3> ways = {
        {{uy * sign, -ux * sign}, {-uy * sign, ux * sign}, {ux, uy}}};
    for (const auto& [wx, wy] : ways) {
        const BWAPI::Position to(other.position.x + static_cast<int>(std::lround(wx * stride)),
                                 other.position.y + static_cast<int>(std::lround(wy * stride)));
        // It may be pushed into others standing idle beside it: they spread out in turn.
        const auto makesWayToo = [&](const UnitState& body) {
            return body.id != mover.id && body.player == mover.player && !isMoving(body.id) &&
                   body.type.canMove() && standsIdle(body);
        };
        if (!fitsGround(other, to) || bodies_.blocker(world, other, to, makesWayToo) != kNoUnit)
            continue;
        const auto from = other.position;
        world.setPosition(other.id, to);
        bodies_.moved(world.unit(other.id), from);
        return true;
    }
    return false;
}

void Movement::advance(World& world, UnitState& unit, Motion& m)
{
    if (std::lround(m.x) != unit.position.x || std::lround(m.y) != unit.position.y) {
        m.x = unit.position.x;
        m.y = unit.position.y;
    }
    // A turn it stands on is behind it, though a step held up or turned aside left it listed.
    while (m.waypoints.size() > 1 && m.waypoints.front() == GroundPaths::Point{unit.position.x, unit.position.y})
        m.waypoints.erase(m.waypoints.begin());
    if (m.waypoints.empty()) {
        halt(world, unit.id);
        return;
    }
    if (!turnToward(unit, m.waypoints.front().x - m.x, m.waypoints.front().y - m.y)) {
        unit.velocityX = 0;
        unit.velocityY = 0;
        return;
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

    const auto plannedWaypoints = m.waypoints;
    const auto goal = BWAPI::Position(m.waypoints.back().x, m.waypoints.back().y);
    double budget = m.speed;
    double moved = 0;
    double dirX = 0;
    double dirY = 0;
    while (budget > 1e-9 && !m.waypoints.empty()) {
        const auto waypoint = m.waypoints.front();
        const double dx = waypoint.x - m.x;
        const double dy = waypoint.y - m.y;
        const double length = std::hypot(dx, dy);
        if (length <= budget) {
            m.x = waypoint.x;
            m.y = waypoint.y;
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
    const auto planned = BWAPI::Position(static_cast<int>(std::lround(m.x)), static_cast<int>(std::lround(m.y)));
    auto next = planned;
    bool terrainBlocked = false;
    if (!isFlying(unit) && next != unit.position && !fitsGround(unit, next) && fitsGround(unit, unit.position)) {
        // Terrain or a building's box in the way (a straight last stretch, a corner cut by rounding).
        const auto along = slide(unit, BWAPI::Position(plannedWaypoints.front().x, plannedWaypoints.front().y), m.speed);
        terrainBlocked = !along;
        next = along.value_or(unit.position);
    }
    if (!isFlying(unit) && next != unit.position && !terrainBlocked && cutsCorner(world, unit, next)) {
        const auto along = slide(unit, BWAPI::Position(plannedWaypoints.front().x, plannedWaypoints.front().y), m.speed);
        terrainBlocked = !along;
        next = along.value_or(unit.position);
    }
    if (Bodies::hasBody(unit) && next != unit.position) {
        next = makeRoom(world, unit, m, next, goal);
        if (!m.active)
            return; // arrived as near as the crowd lets it, or gave up
    }
    if (next != planned) {
        // Held up or turned aside: the way still ahead stays as it was.
        m.waypoints = plannedWaypoints;
        m.x = next.x;
        m.y = next.y;
        moved = next.getDistance(unit.position);
        if (moved > 0) {
            dirX = (next.x - unit.position.x) / moved;
            dirY = (next.y - unit.position.y) / moved;
        }
    }
    unit.velocityX = dirX * moved;
    unit.velocityY = dirY * moved;
    const auto from = unit.position;
    world.setPosition(unit.id, next);
    bodies_.moved(world.unit(unit.id), from);
    if (m.waypoints.empty()) {
        halt(world, unit.id);
        return;
    }
    if (moved > 0.01 || (!terrainBlocked && m.waitedFrames > 0)) {
        m.framesWithoutProgress = 0;
    } else if (++m.framesWithoutProgress >= kStuckFrames) {
        halt(world, unit.id);
        unit.stuck = true;
    }
}

}
