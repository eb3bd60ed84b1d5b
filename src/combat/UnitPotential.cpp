#include "combat/UnitPotential.h"

#include "combat/MicroManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace BWAPI;

namespace
{
// No weapon reaches farther than a sieged tank's 384 px; the rest is margin and slack.
constexpr int kLongestWeaponRange = 480;

bool isAir(Unit unit)
{
    return unit->getType().isFlyer() || unit->isLifted();
}

bool canAct(Unit unit)
{
    return unit->isCompleted() && unit->getStasisTimer() == 0 && unit->getLockdownTimer() == 0 &&
           unit->getMaelstromTimer() == 0 && unit->isPowered();
}

int largestExtent(UnitType type)
{
    return std::max({type.dimensionLeft(), type.dimensionRight(), type.dimensionUp(), type.dimensionDown()}) + 1;
}

// True when the other unit, wherever latency lets it move, cannot come within `reach` of the
// candidate's box: such units need no prediction or box test.
bool isBeyond(const UnitPotential& potential, Unit other, int reach)
{
    const int slack = Broodwar->getRemainingLatencyFrames() * 16 + 1;
    const int bound = reach + largestExtent(potential.unit->getType()) + largestExtent(other->getType()) + slack;
    const Position there = other->getPosition();
    return std::abs(there.x - potential.position.x) > bound || std::abs(there.y - potential.position.y) > bound;
}

Position gapTo(const UnitPotential& potential, Unit other)
{
    const Position predicted = predictPosition(other, Broodwar->getRemainingLatencyFrames());
    return boxesGap(potential.unit->getType(), potential.position, other->getType(), predicted);
}

// Map positions of the start and the neighbours must stay inside the map.
bool isInsideMap(Position position)
{
    return position.x >= 0 && position.y >= 0 && position.x < Broodwar->mapWidth() * 32 &&
           position.y < Broodwar->mapHeight() * 32;
}

double evaluate(UnitPotential& potential, const Potential& function, Position position)
{
    potential.position = position;
    potential.value = 0.0;
    function(potential);
    return potential.value;
}

Position climb(UnitPotential& potential, const Potential& function, double bestValue)
{
    const int step = isAir(potential.unit) ? 8 : 4;
    const Position offsets[8] = {{-step, 0}, {step, 0},     {0, -step},   {0, step},
                                 {-step, -step}, {step, -step}, {step, step}, {-step, step}};
    Position centre = potential.startPosition;
    for (int pass = 0; pass < 16; ++pass)
    {
        Position best = centre;
        for (const Position offset : offsets)
        {
            const Position candidate = centre + offset;
            if (!isInsideMap(candidate) || !canStandAt(potential.unit, 0, candidate))
                continue;
            const double value = evaluate(potential, function, candidate);
            if (value > bestValue)
            {
                bestValue = value;
                best = candidate;
            }
        }
        if (best == centre)
            break;
        centre = best;
    }
    return centre.makeValid();
}

// A flyer ordered closer than its halting distance would not start moving at all.
Position pushOutFlyer(Unit unit, Position start, Position end)
{
    const int haltDistance = unit->getType().haltDistance();
    if (!isAir(unit) || haltDistance <= 1)
        return end;
    const int distance = start.getApproxDistance(end);
    const double travel = unit->getPlayer()->topSpeed(unit->getType()) * Broodwar->getRemainingLatencyFrames();
    if (distance <= travel || distance * 256 >= haltDistance)
        return end;
    const double reach = haltDistance * 1.02 / 256.0;
    const Position pushed(start.x + int((end.x - start.x) * reach / distance + 0.5),
                          start.y + int((end.y - start.y) * reach / distance + 0.5));
    return isInsideMap(pushed) ? pushed : end;
}
} // namespace

void UnitPotential::repelFrom(double weight, Unit other, int margin)
{
    if (isBeyond(*this, other, margin))
        return;
    const double distance = distanceToOctagon(gapTo(*this, other), margin);
    if (distance < 0.0)
        value += weight * distance;
}

void UnitPotential::addDistanceTo(double weight, Unit other)
{
    const Position gap = gapTo(*this, other);
    value += weight * std::sqrt(double(gap.x * gap.x + gap.y * gap.y));
}

void UnitPotential::repelFromThreats(double weight, const std::vector<Unit>& units, int extraMargin)
{
    const bool air = isAir(unit);
    for (const Unit threat : units)
    {
        if (isBeyond(*this, threat, kLongestWeaponRange + extraMargin) || !canAct(threat))
            continue;
        const int range = unitRange(threat, air);
        if (range < 0)
            continue;
        const int margin = range + (threat->getType().canMove() ? 24 : 8) + extraMargin;
        repelFrom(weight, threat, margin);
    }
}

void UnitPotential::repelFromFriends(const std::vector<Unit>& units, Unit except, int margin)
{
    for (const Unit other : units)
    {
        if (other != except)
            repelFrom(1.0, other, margin + 4);
    }
}

void UnitPotential::avoidStorms()
{
    double deepest = 0.0;
    for (const Position storm : MicroManager::instance().getStormPositions())
        deepest = std::max(deepest, -distanceToOctagon(boxGap(unit->getType(), position, storm), 80));
    value -= deepest;
}

void UnitPotential::avoidEmpTargets()
{
    double deepest = 0.0;
    for (const Bullet bullet : Broodwar->getBullets())
    {
        if (bullet->getType() != BulletTypes::EMP_Missile || !isInsideMap(bullet->getTargetPosition()))
            continue;
        const Position gap = boxGap(unit->getType(), position, bullet->getTargetPosition());
        if (!isInsideMap(gap))
            continue;
        const double u = gap.x - 96.0;
        const double v = gap.y - 96.0;
        const double distance = u > 0.0 && v > 0.0 ? std::sqrt(u * u + v * v) : std::max(u, v);
        deepest = std::max(deepest, -distance);
    }
    value -= deepest;
}

void UnitPotential::avoidBuildings()
{
    if (isAir(unit))
        return;
    const UnitType ownType = unit->getType();
    const int ownExtent = largestExtent(ownType);
    for (const auto& [other, info] : InformationManager::instance().allUnits)
    {
        if (!info.type.isBuilding() || info.flying)
            continue;
        const int bound = 32 + ownExtent + largestExtent(info.type);
        if (std::abs(info.position.x - position.x) > bound || std::abs(info.position.y - position.y) > bound)
            continue;
        const double distance = distanceToOctagon(boxesGap(ownType, position, info.type, info.position), 32);
        if (distance < 0.0)
            value += distance;
    }
}

void UnitPotential::kite(const std::vector<Unit>& enemies)
{
    const bool air = isAir(unit);
    for (const Unit enemy : enemies)
    {
        if (!enemy || !canAct(enemy))
            continue;
        const int range = unitRange(enemy, air);
        if (range < 0)
            continue;
        const int ours = unitRange(unit, enemy->isFlying());
        if (ours < 0)
        {
            repelFrom(1.0, enemy, range + 24);
            continue;
        }
        const int minimumRange = groundMinRange(enemy);
        const int distance = unit->getDistance(enemy);
        if (minimumRange > 0 && distance - minimumRange < range - distance)
            addDistanceTo(-1.0, enemy);
        else
            repelFrom(1.0, enemy, ours - 4);
    }
}

bool moveByPotential(Unit unit, Potential potential)
{
    if (!potential)
        return false;
    const Position predicted = predictPosition(unit, Broodwar->getRemainingLatencyFrames());
    UnitPotential candidate;
    candidate.unit = unit;
    candidate.startPosition = canStandAt(unit, 0, predicted) ? predicted : unit->getPosition();
    const double startValue = evaluate(candidate, potential, candidate.startPosition);
    const Position start = candidate.startPosition;
    const Position end = pushOutFlyer(unit, start, climb(candidate, potential, startValue));
    if (end == start)
        return false;
    issueMove(unit, end);
    return true;
}
