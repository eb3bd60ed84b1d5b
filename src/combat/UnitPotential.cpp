#include "combat/UnitPotential.h"

#include "combat/MicroManager.h"
#include "combat/PointBuckets.h"
#include "combat/RoutineReadings.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace BWAPI;

namespace
{
// No weapon reaches farther than a sieged tank's 384 px; the rest is margin and slack.
constexpr int kLongestWeaponRange = 480;
constexpr int kClimbSteps = 16;
// Sixteen steps of the largest step: no candidate of a climb lies farther from its start.
constexpr int kClimbReach = kClimbSteps * 8;
// No unit or building reaches farther than this from its centre.
constexpr int kLargestExtent = 128;
// Every storm has the same radius.
constexpr int kStormRadius = 80;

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

double evaluate(UnitPotential& potential, const Potential& function, Position position)
{
    potential.position = position;
    potential.value = 0.0;
    function(potential);
    return potential.value;
}

// The spots of a climb already scored. Each scored no better than the best of its pass, and the
// best only rises, so scoring one again could never move the climb.
class ScoredSpots
{
public:
    ScoredSpots(Position start, int step) : start(start), step(step) { markScored(start); }

    // True the first time a spot is asked about.
    bool markScored(Position spot)
    {
        const int column = (spot.x - start.x) / step + kClimbSteps;
        const int row = (spot.y - start.y) / step + kClimbSteps;
        const std::size_t index = std::size_t(row * kSide + column);
        if (scored.test(index))
            return false;
        scored.set(index);
        return true;
    }

private:
    static constexpr int kSide = 2 * kClimbSteps + 1;
    Position start;
    int step;
    std::bitset<kSide * kSide> scored;
};

Position climb(UnitPotential& potential, const Potential& function, double bestValue)
{
    const bool flying = isAir(potential.unit);
    const int step = flying ? 8 : 4;
    const Position offsets[8] = {{-step, 0}, {step, 0},     {0, -step},   {0, step},
                                 {-step, -step}, {step, -step}, {step, step}, {-step, step}};
    Position centre = potential.startPosition;
    ScoredSpots scored(centre, step);
    for (int pass = 0; pass < kClimbSteps; ++pass)
    {
        Position best = centre;
        for (const Position offset : offsets)
        {
            const Position candidate = centre + offset;
            // A flyer stands anywhere.
            if (!scored.markScored(candidate) || !isPositionInsideMap(candidate) ||
                (!flying && !canStandAt(potential.unit, 0, candidate)))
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
    return isPositionInsideMap(pushed) ? pushed : end;
}
} // namespace

bool UnitPotential::isNearStart() const
{
    return std::abs(position.x - startPosition.x) <= kClimbReach && std::abs(position.y - startPosition.y) <= kClimbReach;
}

namespace
{
// What a routine's units read alike of another player's unit: our commands within the routine
// change only our own units, so each of theirs is read once for all climbs of the routine.
struct SharedReading
{
    bool ours = false;
    Position position;
    bool described = false;
    UnitPotential::Description description;
};

// A list of units as the routine's climbs read it alike, in list order.
struct SharedList
{
    const std::vector<Unit>* list = nullptr;
    std::vector<Unit> content;
    bool againstAir = false;  // a unit's range depends on whether we fly
    std::vector<SharedReading> readings;
    // Other players' units by position (numbered by their place in the list); ours are read afresh.
    PointBuckets theirs{Broodwar->mapWidth() * 32, Broodwar->mapHeight() * 32, 256};
    std::vector<int> theirIndices;
    std::vector<int> ourIndices;
    std::vector<int> near;  // the places a climb looks at, in list order
};

KeptReading<std::vector<SharedList>> sharedLists;

UnitPotential::Description describeFor(Unit other, bool againstAir)
{
    UnitPotential::Description described;
    described.unit = other;
    described.type = other->getType();
    const Position predicted = predictPosition(other, Broodwar->getRemainingLatencyFrames());
    described.onMap = isPositionInsideMap(predicted);
    described.box = unitBox(described.type, predicted);
    described.canAct = canAct(other);
    described.canMove = described.type.canMove();
    described.range = unitRange(other, againstAir);
    described.flying = other->isFlying();
    described.groundMinRange = groundMinRange(other);
    return described;
}

// The routine's shared readings of the list's units; nullptr outside a routine.
SharedList* sharedList(const std::vector<Unit>& units, bool againstAir)
{
    if (!RoutineReadings::isOpen())
        return nullptr;
    auto& lists = sharedLists.get([] { return std::vector<SharedList>(); });
    for (SharedList& shared : lists)
    {
        if (shared.list == &units && shared.againstAir == againstAir && shared.content == units)
            return &shared;
    }
    SharedList& shared = lists.emplace_back();
    shared.list = &units;
    shared.content = units;
    shared.againstAir = againstAir;
    shared.readings.resize(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        if (!units[i])
            continue;
        shared.readings[i].ours = units[i]->getPlayer() == Broodwar->self();
        shared.readings[i].position = units[i]->getPosition();
        if (shared.readings[i].ours)
            shared.ourIndices.push_back(int(i));
        else
        {
            shared.theirs.add(shared.readings[i].position);
            shared.theirIndices.push_back(int(i));
        }
    }
    return &shared;
}

// The places in the shared list of every unit of ours and every other within the half-side of the
// centre, in list order.
const std::vector<int>& nearPlaces(SharedList& shared, Position centre, int halfSide)
{
    shared.near.clear();
    for (const int item : shared.theirs.within(centre, halfSide))
        shared.near.push_back(shared.theirIndices[std::size_t(item)]);
    const auto theirsEnd = shared.near.insert(shared.near.end(), shared.ourIndices.begin(), shared.ourIndices.end());
    std::inplace_merge(shared.near.begin(), theirsEnd, shared.near.end());
    return shared.near;
}
} // namespace

UnitPotential::Description UnitPotential::describe(Unit other) const
{
    return describeFor(other, isAir(unit));
}

UnitPotential::NearbyUnits& UnitPotential::unitsWithin(const std::vector<Unit>& units, int reach)
{
    const bool nearStart = isNearStart();
    if (nearStart)
    {
        for (NearbyUnits& cached : nearbyUnits)
        {
            if (cached.list == &units && cached.reach == reach && cached.content == units)
                return cached;
        }
    }
    // Away from the start (a term scored on its own) the list is filtered around the candidate
    // into one scratch entry.
    NearbyUnits* slot = nullptr;
    for (NearbyUnits& cached : nearbyUnits)
    {
        if (!nearStart && !cached.list)
            slot = &cached;
    }
    NearbyUnits& cached = slot ? *slot : nearbyUnits.emplace_back();
    cached.nearby.clear();
    cached.zonesTaken = false;
    cached.list = nearStart ? &units : nullptr;
    cached.content = units;
    cached.reach = reach;
    const Position centre = nearStart ? startPosition : position;
    const int slack = Broodwar->getRemainingLatencyFrames() * 16 + 1;
    const int bound = reach + (nearStart ? kClimbReach : 0) + largestExtent(ownUnitType()) + kLargestExtent + slack;
    const bool againstAir = isAir(unit);
    SharedList* shared = sharedList(units, againstAir);
    const auto consider = [&](std::size_t i) {
        const Unit other = units[i];
        if (!other)
            return;
        SharedReading* reading = shared && !shared->readings[i].ours ? &shared->readings[i] : nullptr;
        const Position there = reading ? reading->position : other->getPosition();
        if (std::abs(there.x - centre.x) > bound || std::abs(there.y - centre.y) > bound)
            return;
        if (!reading)
        {
            cached.nearby.push_back(describeFor(other, againstAir));
            return;
        }
        if (!reading->described)
        {
            reading->description = describeFor(other, againstAir);
            reading->described = true;
        }
        cached.nearby.push_back(reading->description);
    };
    if (shared)
    {
        for (const int i : nearPlaces(*shared, centre, bound))
            consider(std::size_t(i));
    }
    else
    {
        for (std::size_t i = 0; i < units.size(); ++i)
            consider(i);
    }
    return cached;
}

const std::vector<UnitPotential::ThreatZone>& UnitPotential::threatZonesWithin(const std::vector<Unit>& units,
                                                                             int extraMargin)
{
    NearbyUnits& cached = unitsWithin(units, kLongestWeaponRange + extraMargin);
    if (cached.zonesTaken && cached.zonesMargin == extraMargin)
        return cached.zones;
    cached.zonesTaken = true;
    cached.zonesMargin = extraMargin;
    cached.zones.clear();
    // A candidate's box lies at most the climb's reach from the start's box on each axis, so a zone
    // that far beyond it is never entered; a list filtered for one candidate is kept exactly.
    const bool wholeClimb = cached.list != nullptr;
    const UnitBox from = unitBox(ownUnitType(), wholeClimb ? startPosition : position);
    const int slack = wholeClimb ? kClimbReach : 0;
    for (const Description& threat : cached.nearby)
    {
        if (!threat.canAct || threat.range < 0 || !threat.onMap)
            continue;
        const int margin = threat.range + (threat.canMove ? 24 : 8) + extraMargin;
        const Position gap = gapBetween(from, threat.box);
        if (gap.x - slack < margin && gap.y - slack < margin)
            cached.zones.push_back({threat.box, margin, Octagon(margin)});
    }
    return cached.zones;
}

UnitType UnitPotential::ownUnitType()
{
    if (ownType == UnitTypes::None)
        ownType = unit->getType();
    return ownType;
}

const UnitBox& UnitPotential::ownBox()
{
    if (position != ownBoxPosition)
    {
        ownBoxCache = unitBox(ownUnitType(), position);
        ownBoxPosition = position;
    }
    return ownBoxCache;
}

void UnitPotential::repelFromBox(double weight, const Description& other, int margin)
{
    if (other.onMap)
        repelFromBox(weight, other.box, margin);
}

void UnitPotential::repelFromBox(double weight, const UnitBox& box, int margin)
{
    repelFromZone(weight, {box, margin, Octagon(margin)});
}

void UnitPotential::repelFromZone(double weight, const ThreatZone& zone)
{
    const Position gap = gapBetween(ownBox(), zone.box);
    // The octagon lies inside the square of half-size margin: beyond it nothing is added.
    if (gap.x >= zone.margin || gap.y >= zone.margin)
        return;
    const double distance = zone.octagon.distanceTo(gap);
    if (distance < 0.0)
        value += weight * distance;
}

void UnitPotential::addDistanceToBox(double weight, const Description& other)
{
    const Position gap = other.onMap ? gapBetween(ownBox(), other.box) : Positions::None;
    value += weight * std::sqrt(double(gap.x * gap.x + gap.y * gap.y));
}

void UnitPotential::repelFrom(double weight, Unit other, int margin)
{
    repelFromBox(weight, describe(other), margin);
}

void UnitPotential::addDistanceTo(double weight, Unit other)
{
    addDistanceToBox(weight, describe(other));
}

void UnitPotential::repelFromThreats(double weight, const std::vector<Unit>& units, int extraMargin)
{
    for (const ThreatZone& zone : threatZonesWithin(units, extraMargin))
        repelFromZone(weight, zone);
}

void UnitPotential::repelFromFriends(const std::vector<Unit>& units, Unit except, int margin)
{
    repelFromEach(1.0, units, except, margin + 4);
}

void UnitPotential::repelFromEach(double weight, const std::vector<Unit>& units, Unit except, int margin)
{
    for (const Description& other : unitsWithin(units, margin).nearby)
    {
        if (other.unit != except)
            repelFromBox(weight, other, margin);
    }
}

void UnitPotential::avoidStorms()
{
    if (!stormsCollected)
    {
        stormsCollected = true;
        storms = MicroManager::instance().getStormPositions();
    }
    // Every storm has the same radius: its polygon is worked out once.
    static const Octagon stormArea(kStormRadius);
    double deepest = 0.0;
    for (const Position storm : storms)
        deepest = std::max(deepest, -stormArea.distanceTo(boxGap(ownUnitType(), position, storm)));
    value -= deepest;
}

void UnitPotential::avoidEmpTargets()
{
    if (!empTargetsCollected)
    {
        empTargetsCollected = true;
        for (const Bullet bullet : Broodwar->getBullets())
        {
            if (bullet->getType() == BulletTypes::EMP_Missile && isPositionInsideMap(bullet->getTargetPosition()))
                empTargets.push_back(bullet->getTargetPosition());
        }
    }
    double deepest = 0.0;
    for (const Position target : empTargets)
    {
        const Position gap = boxGap(ownUnitType(), position, target);
        if (!isPositionInsideMap(gap))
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
    if (ownUnitType().isFlyer() || unit->isLifted())
        return;
    const int ownExtent = largestExtent(ownType);
    const bool nearStart = isNearStart();
    if (nearStart && !buildingsCollected)
    {
        buildingsCollected = true;
        for (const auto& [other, info] : InformationManager::instance().allUnits)
        {
            const int bound = 32 + kClimbReach + ownExtent + kLargestExtent;
            if (info.type.isBuilding() && !info.flying && std::abs(info.position.x - startPosition.x) <= bound &&
                std::abs(info.position.y - startPosition.y) <= bound)
                nearbyBuildings.push_back(&info);
        }
    }
    const auto avoid = [&](const UnitInfo& info) {
        if (!info.type.isBuilding() || info.flying)
            return;
        const int bound = 32 + ownExtent + largestExtent(info.type);
        if (std::abs(info.position.x - position.x) > bound || std::abs(info.position.y - position.y) > bound)
            return;
        const double distance = distanceToOctagon(boxesGap(ownType, position, info.type, info.position), 32);
        if (distance < 0.0)
            value += distance;
    };
    if (nearStart)
    {
        for (const UnitInfo* info : nearbyBuildings)
            avoid(*info);
    }
    else
    {
        for (const auto& [other, info] : InformationManager::instance().allUnits)
            avoid(info);
    }
}

void UnitPotential::kite(const std::vector<Unit>& enemies)
{
    for (const Description& enemy : unitsWithin(enemies, kLongestWeaponRange + 24).nearby)
    {
        if (!enemy.canAct || enemy.range < 0)
            continue;
        const int ours = unitRange(unit, enemy.flying);
        if (ours < 0)
            repelFromBox(1.0, enemy, enemy.range + 24);
        else if (const int distance = enemy.groundMinRange > 0 ? unit->getDistance(enemy.unit) : 0;
                 enemy.groundMinRange > 0 && distance - enemy.groundMinRange < enemy.range - distance)
            addDistanceToBox(-1.0, enemy);
        else
            repelFromBox(1.0, enemy, ours - 4);
    }
}

bool isStormWithinClimb(Unit unit, const std::vector<Position>& storms)
{
    // A storm weighs on a spot only while the box there lies within its radius on both axes, as the
    // storm's octagon lies within that square; each axis of the gap shrinks by at most the unit's
    // extent from the centre, and the climb keeps within its reach of its start, where the unit
    // stands or where it will stand.
    const int bound = kStormRadius + kClimbReach + largestExtent(unit->getType());
    const Position starts[] = {unit->getPosition(), predictPosition(unit, Broodwar->getRemainingLatencyFrames())};
    return std::any_of(storms.begin(), storms.end(), [&starts, bound](Position storm) {
        return std::any_of(std::begin(starts), std::end(starts), [storm, bound](Position start) {
            return std::abs(storm.x - start.x) <= bound && std::abs(storm.y - start.y) <= bound;
        });
    });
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
