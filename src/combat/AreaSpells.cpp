#include "combat/MicroManager.h"
#include "combat/PointBuckets.h"
#include "combat/RoutineReadings.h"
#include "core/util/GameClock.h"

#include "core/util/Commands.h"
#include "core/util/Geometry.h"
#include "core/util/UnitBoxes.h"
#include "core/util/Weapons.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace BWAPI;

// Every area spell weighs the units around its caster, scores the spots of a 32-px lattice around
// it by the units each would hit, and casts at the best spot that scores enough.

namespace
{
constexpr int kLatticeStep = 32;
// Farther from the Arbiter than the farthest spot, the field's radius and a fast unit's run during
// the command latency, no unit can be frozen.
constexpr int kStasisReach = 288 + 48 + 96;

// Whose a unit is, as the spells ask it.
struct UnitSide
{
    bool ours = false;
    bool allied = false;  // ours or an ally's
    bool enemy = false;
    bool neutral = false;
};

UnitSide sideOf(Unit unit)
{
    const Player self = Broodwar->self();
    const Player player = unit->getPlayer();
    UnitSide side;
    side.ours = player == self;
    side.allied = side.ours || self->isAlly(player);
    side.enemy = self->isEnemy(player);
    side.neutral = player == nullptr || player->isNeutral();
    return side;
}

// A unit an area spell would touch, with what it is worth to hit it.
struct WeightedUnit
{
    Unit unit = nullptr;
    UnitSide side;
    bool burrowed = false;
    int weight = 0;
    bool forbids = false;    // hitting it rules the spot out
    bool highValue = false;  // EMP Shockwave: worth casting for it alone
    bool engaged = false;    // Dark Swarm: an allied unit in a fight
    UnitType type;
    Position predicted;
};

// What a spot would hit.
struct SpotScore
{
    Position spot;
    int score = 0;
    int depth = 0;
    int nearestHitDistance = INT_MAX;  // approximate distance from the caster to the nearest hit unit
    bool highValueHit = false;
    bool engagedHit = false;
};

struct SpellShape
{
    int hitRadius = 0;
    bool measuredFromCentre = false;  // Psionic Storm: distance to the unit's centre, not its box
    int spotRadius = 288;
};

bool isAboutToDie(Unit caster)
{
    return framesToDeath(caster) <= latency() + 12;
}

// Units that exist, can be seen, are finished and are not frozen: the only ones a spell should weigh.
bool isWeighable(Unit unit)
{
    return unit->exists() && unit->isVisible() && unit->isCompleted() && unit->getStasisTimer() == 0;
}

// What the spells ask of a unit beyond its place: read once a caster is near it.
struct UnitFacts
{
    bool weighable = false;
    UnitSide side;
    bool burrowed = false;
};

// A unit as the spells see it: what it is, the box it covers, and whether it may be weighed at all.
struct UnitReading
{
    Unit unit = nullptr;
    UnitType type;
    UnitBox box;
    std::optional<UnitFacts> facts;
    std::optional<Position> predicted;  // where it will be once the command latency has passed, once asked
};

// Every unit as the spells see it, bucketed by position so that a caster visits only those near it.
struct RoutineUnits
{
    std::vector<UnitReading> readings;
    PointBuckets buckets{Broodwar->mapWidth() * 32, Broodwar->mapHeight() * 32, 256};
    int largestExtent = 0;  // no box reaches farther from its unit's position
};

RoutineUnits readUnits()
{
    RoutineUnits units;
    units.readings.reserve(Broodwar->getAllUnits().size());
    for (const Unit unit : Broodwar->getAllUnits())
    {
        const UnitType type = unit->getType();
        const Position position = unit->getPosition();
        units.readings.push_back({unit, type, unitBox(type, position), std::nullopt, std::nullopt});
        units.buckets.add(position);
        units.largestExtent = std::max({units.largestExtent, type.dimensionLeft(), type.dimensionRight(),
                                        type.dimensionUp(), type.dimensionDown()});
    }
    return units;
}

KeptReading<RoutineUnits> routineUnits;

// Does the box reach into the square of the half-side around the centre?
bool reachesSquare(const UnitBox& box, Position centre, int halfSide)
{
    return box.right >= centre.x - halfSide && box.left <= centre.x + halfSide &&
           box.bottom >= centre.y - halfSide && box.top <= centre.y + halfSide;
}

// The units around the caster that a spell weighs; `weigh` fills in a weight or returns false to skip.
// Only units whose box reaches into the square of the half-side around the caster take part.
std::vector<WeightedUnit> weighUnits(Unit caster, int halfSide, const std::function<bool(WeightedUnit&)>& weigh)
{
    std::vector<WeightedUnit> units;
    const int ahead = latency();
    const Position centre = caster->getPosition();
    RoutineUnits& all = routineUnits.get(readUnits);
    const std::vector<int>& near = all.buckets.within(centre, halfSide + all.largestExtent);
    units.reserve(near.size());
    for (const int index : near)
    {
        UnitReading& reading = all.readings[std::size_t(index)];
        if (!reachesSquare(reading.box, centre, halfSide))
            continue;
        if (!reading.facts)
            reading.facts = UnitFacts{isWeighable(reading.unit), sideOf(reading.unit), reading.unit->isBurrowed()};
        if (!reading.facts->weighable)
            continue;
        WeightedUnit candidate;
        candidate.unit = reading.unit;
        candidate.side = reading.facts->side;
        candidate.burrowed = reading.facts->burrowed;
        candidate.type = reading.type;
        if (!weigh(candidate))
            continue;
        if (!reading.predicted)
            reading.predicted = predictPosition(reading.unit, ahead);
        candidate.predicted = *reading.predicted;
        units.push_back(candidate);
    }
    return units;
}

int positiveTotal(const std::vector<WeightedUnit>& units)
{
    int total = 0;
    for (const WeightedUnit& unit : units)
        total += std::max(0, unit.weight);
    return total;
}

// The spots of the lattice around the caster, row by row, each scored by the units it would hit.
// Each unit is added to the few spots within its reach only, rather than every spot weighing every unit.
// The scores are kept in one list reused by every call.
const std::vector<SpotScore>& scoreLattice(Unit caster, const std::vector<WeightedUnit>& units, const SpellShape& shape)
{
    static std::vector<SpotScore> spots;
    static std::vector<char> forbidden;
    const Position centre = caster->getPosition();
    const int side = 2 * shape.spotRadius / kLatticeStep + 1;
    spots.assign(std::size_t(side * side), SpotScore{});
    forbidden.assign(spots.size(), 0);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            spots[std::size_t(row * side + column)].spot = Position(
                centre.x - shape.spotRadius + column * kLatticeStep, centre.y - shape.spotRadius + row * kLatticeStep);

    // The lattice rows or columns whose spots lie within [low, high] on one axis, and on the map:
    // a unit's box is never measured against a spot off the map.
    const auto range = [&](int low, int high, int origin, int mapExtent) {
        if (!shape.measuredFromCentre)
        {
            low = std::max(low, 0);
            high = std::min(high, mapExtent - 1);
        }
        const int first = std::max(0, ceilDivide(low - origin + shape.spotRadius, kLatticeStep));
        const int last = std::min(side - 1, floorDivide(high - origin + shape.spotRadius, kLatticeStep));
        return std::pair{first, last};
    };
    const int mapWidth = Broodwar->mapWidth() * 32;
    const int mapHeight = Broodwar->mapHeight() * 32;
    for (const WeightedUnit& unit : units)
    {
        // Nor is the box of a unit off the map.
        if (!shape.measuredFromCentre && !isPositionInsideMap(unit.predicted))
            continue;
        // A spot farther than this on either axis misses the unit whatever the measure.
        const UnitBox box = shape.measuredFromCentre
                                ? UnitBox{unit.predicted.x, unit.predicted.y, unit.predicted.x, unit.predicted.y}
                                : unitBox(unit.type, unit.predicted);
        const int reach = shape.hitRadius + 1;
        const auto [firstColumn, lastColumn] = range(box.left - reach, box.right + reach, centre.x, mapWidth);
        const auto [firstRow, lastRow] = range(box.top - reach, box.bottom + reach, centre.y, mapHeight);
        const int hitDistance = centre.getApproxDistance(unit.predicted);
        for (int row = firstRow; row <= lastRow; ++row)
        {
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                SpotScore& score = spots[std::size_t(row * side + column)];
                const Position spot = score.spot;
                int margin = 0;
                if (shape.measuredFromCentre)
                    margin = shape.hitRadius - unit.predicted.getApproxDistance(spot);
                else
                {
                    // The larger of the gaps between the box and the spot on each axis.
                    const int dx = std::max({0, box.left - spot.x, spot.x - box.right - 1});
                    const int dy = std::max({0, box.top - spot.y, spot.y - box.bottom - 1});
                    margin = shape.hitRadius - std::max(dx, dy);
                }
                if (margin < 0)
                    continue;
                if (unit.forbids)
                    forbidden[std::size_t(row * side + column)] = 1;
                score.score += unit.weight;
                if (unit.weight > 0)
                    score.depth = std::max(score.depth, margin);
                score.highValueHit = score.highValueHit || unit.highValue;
                score.engagedHit = score.engagedHit || unit.engaged;
                score.nearestHitDistance = std::min(score.nearestHitDistance, hitDistance);
            }
        }
    }
    // A spot that touches a forbidding unit never qualifies.
    for (std::size_t i = 0; i < spots.size(); ++i)
    {
        if (forbidden[i])
        {
            spots[i].score = INT_MIN;
            spots[i].depth = INT_MIN;
        }
    }
    return spots;
}

// The best qualifying spot of the lattice; None when no spot qualifies. A spot qualifies with at
// least the least score, when `qualifies` holds as well. `better` compares two qualifying scores and
// must be strict, so the first spot in lattice order wins a tie.
Position bestSpot(Unit caster, const std::vector<WeightedUnit>& units, const SpellShape& shape, int leastScore,
                  const std::function<bool(Position)>& excluded, const std::function<bool(const SpotScore&)>& qualifies,
                  const std::function<bool(const SpotScore&, const SpotScore&)>& better)
{
    const Position centre = caster->getPosition();
    const std::vector<SpotScore>& spots = scoreLattice(caster, units, shape);
    const SpotScore* best = nullptr;
    for (const SpotScore& score : spots)
    {
        // Whether a spot qualifies is the cheap question, and most do not.
        if (score.score < leastScore || !qualifies(score) || centre.getApproxDistance(score.spot) >= shape.spotRadius ||
            excluded(score.spot))
            continue;
        if (!best || better(score, *best))
            best = &score;
    }
    return best ? best->spot : Positions::None;
}

bool anySpot(const SpotScore&)
{
    return true;
}

bool byScoreThenDepth(const SpotScore& a, const SpotScore& b)
{
    return a.score != b.score ? a.score > b.score : a.depth > b.depth;
}

// Orders the spell at the spot and remembers it until the game shows it; a spot off the map would be refused.
bool castAt(Unit caster, TechType tech, Position spot, std::vector<PendingAreaCast>& pending, int margin)
{
    if (!spot.isValid() || !isPositionInsideMap(spot))
        return false;
    caster->issueCommand(UnitCommand::useTech(caster, tech.getID(), spot));
    pending.push_back({caster, Broodwar->getFrameCount() + latency() + margin, spot});
    return true;
}

bool isMeleeSwarmTarget(UnitType type)
{
    return type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
           type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk || type == UnitTypes::Zerg_Lurker ||
           type == UnitTypes::Terran_Firebat;
}

// Units Stasis Field is wasted on: cheap, unable to fight, or not really units.
bool isStasisExempt(UnitType type)
{
    return type.isBuilding() || type.isWorker() || type == UnitTypes::Zerg_Overlord ||
           type == UnitTypes::Protoss_Interceptor || type == UnitTypes::Zerg_Egg ||
           type == UnitTypes::Zerg_Lurker_Egg || type == UnitTypes::Zerg_Larva;
}

// A unit in a fight: hit, or attacking something that fights back.
bool isEngaged(Unit unit)
{
    if (unit->isUnderAttack())
        return true;
    if (!unit->isAttacking())
        return false;
    for (const Unit target : {unit->getOrderTarget(), unit->getTarget()})
    {
        if (target && target->exists() && canAttack(target))
            return true;
    }
    return false;
}

// Hit points Plague would still take: it never kills, and a running plague has taken its share.
int plagueDamage(Unit unit)
{
    const int hitPoints = unit->getHitPoints();
    int damage = std::min(hitPoints - 1, 296);
    if (unit->getPlagueTimer() != 0)
        damage -= std::min(static_cast<int>(unit->getPlagueTimer() * 0.125 * 3.95 + 0.5), hitPoints - 1);
    return damage;
}

bool isHighValueEmpTarget(Unit unit)
{
    const UnitType type = unit->getType();
    const bool caster = type == UnitTypes::Protoss_Arbiter || type == UnitTypes::Protoss_High_Templar ||
                        type == UnitTypes::Protoss_Archon || type == UnitTypes::Protoss_Dark_Archon;
    return caster && unit->getShields() * 2 >= type.maxShields();
}
} // namespace

bool MicroManager::castPsionicStorm(Unit highTemplar)
{
    const int energy = highTemplar->getEnergy();
    const bool urgent = highTemplar->isUnderAttack() && (energy >= 150 || (energy >= 75 && isAboutToDie(highTemplar)));
    const int threshold = urgent ? 1 : 5;

    const auto units = weighUnits(highTemplar, 336, [](WeightedUnit& candidate) {
        if (candidate.type.isBuilding())
            return false;
        const int supply = candidate.type.supplyRequired();
        if (candidate.side.ours)
            candidate.weight = -supply;
        else if (candidate.side.enemy)
            candidate.weight = supply;
        else
            return false;
        return true;
    });
    if (positiveTotal(units) < threshold)
        return false;

    const auto storms = getStormPositions();
    const Position spot = bestSpot(
        highTemplar, units, {48, true, 288}, threshold, [&storms](Position spot) { return isNearAny(storms, 48, spot); },
        anySpot, byScoreThenDepth);
    return castAt(highTemplar, TechTypes::Psionic_Storm, spot, pendingStorms, 24);
}

bool MicroManager::castStasisField(Unit arbiter)
{
    constexpr int threshold = 5;
    // Every unit counts, but only those within reach of some spot can change a spot's score.
    const auto units = weighUnits(arbiter, kStasisReach, [](WeightedUnit& candidate) {
        const Unit unit = candidate.unit;
        if (isStasisExempt(candidate.type) || candidate.burrowed || unit->getDefenseMatrixTimer() != 0)
            return false;
        if (candidate.side.ours)
            candidate.forbids = true;
        else if (!candidate.side.enemy)
            return false;
        const bool precious = isSiegeTank(candidate.type) || candidate.type == UnitTypes::Terran_Science_Vessel;
        candidate.weight = candidate.forbids ? -1 : precious ? 2 : 1;
        return true;
    });
    if (positiveTotal(units) < threshold)
        return false;

    const auto storms = getStormPositions();
    // Between equal scores the spot farthest from the Arbiter keeps it out of the fight it freezes.
    const Position spot = bestSpot(
        arbiter, units, {48, false, 288}, threshold, [&storms](Position spot) { return isNearAny(storms, 48, spot); },
        anySpot,
        [](const SpotScore& a, const SpotScore& b) {
            if (a.score != b.score)
                return a.score > b.score;
            if (a.nearestHitDistance != b.nearestHitDistance)
                return a.nearestHitDistance > b.nearestHitDistance;
            return a.depth > b.depth;
        });
    return castAt(arbiter, TechTypes::Stasis_Field, spot, pendingStases, 12);
}

bool MicroManager::castDarkSwarm(Unit defiler)
{
    const int energy = defiler->getEnergy();
    const bool urgent = defiler->isUnderAttack() && (energy >= 200 || (energy >= 100 && isAboutToDie(defiler)));
    const int threshold = urgent ? 1 : 4;

    const auto units = weighUnits(defiler, 368, [](WeightedUnit& candidate) {
        const Unit unit = candidate.unit;
        const int supply = candidate.type.supplyRequired();
        if (candidate.side.allied && !unit->isFlying())
        {
            candidate.weight = supply;
            candidate.engaged = isEngaged(unit);
            return true;
        }
        if (candidate.side.enemy && isMeleeSwarmTarget(candidate.type))
        {
            // Melee attackers fight on under a swarm, so covering them helps the enemy.
            candidate.weight = -2 * supply;
            return true;
        }
        return false;
    });
    const bool someEngaged = std::any_of(units.begin(), units.end(), [](const WeightedUnit& u) { return u.engaged; });
    if (positiveTotal(units) <= 0 || !someEngaged)
        return false;

    std::vector<Position> swarms;
    for (const Unit unit : Broodwar->getNeutralUnits())
    {
        if (unit->getType() == UnitTypes::Spell_Dark_Swarm)
            swarms.push_back(unit->getPosition());
    }
    for (const PendingAreaCast& swarm : pendingDarkSwarms)
        swarms.push_back(swarm.position);
    const auto coveredBySwarm = [&swarms](Position spot) {
        return std::any_of(swarms.begin(), swarms.end(), [spot](Position swarm) {
            return std::abs(swarm.x - spot.x) <= 160 && std::abs(swarm.y - spot.y) <= 160;
        });
    };

    const Position spot = bestSpot(
        defiler, units, {80, false, 288}, threshold, coveredBySwarm,
        [](const SpotScore& score) { return score.engagedHit; }, byScoreThenDepth);
    return castAt(defiler, TechTypes::Dark_Swarm, spot, pendingDarkSwarms, 24);
}

bool MicroManager::castPlague(Unit defiler)
{
    const bool urgent = defiler->isUnderAttack() && isAboutToDie(defiler);
    const int threshold = urgent ? 100 : 1;

    const auto units = weighUnits(defiler, 352, [defiler](WeightedUnit& candidate) {
        const Unit unit = candidate.unit;
        if (unit == defiler || candidate.burrowed || candidate.side.neutral)
            return false;
        if (candidate.side.allied)
        {
            candidate.weight = -1;
            candidate.forbids = true;
            return true;
        }
        if (!candidate.side.enemy || (candidate.type.isBuilding() && !canAttack(unit)))
            return false;
        candidate.weight = plagueDamage(unit);
        return candidate.weight > 0;
    });
    if (positiveTotal(units) < threshold)
        return false;

    const Position spot = bestSpot(
        defiler, units, {64, false, 288}, threshold, [](Position) { return false; }, anySpot, byScoreThenDepth);
    return castAt(defiler, TechTypes::Plague, spot, pendingPlagues, 24);
}

bool MicroManager::castEmpShockwave(Unit scienceVessel)
{
    const auto units = weighUnits(scienceVessel, 320, [scienceVessel](WeightedUnit& candidate) {
        const Unit unit = candidate.unit;
        if (unit == scienceVessel || candidate.burrowed || candidate.side.neutral)
            return false;
        if (candidate.side.allied)
        {
            if (candidate.type.maxEnergy() <= 0 && candidate.type.maxShields() <= 0)
                return false;
            candidate.weight = -1;
            candidate.forbids = true;
            return true;
        }
        if (!candidate.side.enemy)
            return false;
        candidate.highValue = isHighValueEmpTarget(unit);
        if (candidate.highValue)
            candidate.weight = 10;
        else if (unit->getShields() >= 10)
            candidate.weight = 1;
        else
            return false;
        return true;
    });

    // Without a caster worth draining, the energy is kept for Irradiate unless it is plentiful or about to be lost.
    const bool spendFreely = scienceVessel->getEnergy() >= 200 || isAboutToDie(scienceVessel);
    const bool someHighValue = std::any_of(units.begin(), units.end(), [](const WeightedUnit& u) { return u.highValue; });
    if (positiveTotal(units) <= 0 || !(spendFreely || someHighValue))
        return false;
    const Position spot = bestSpot(
        scienceVessel, units, {64, false, 256}, 1, [](Position) { return false; },
        [spendFreely](const SpotScore& score) { return spendFreely || score.highValueHit; }, byScoreThenDepth);
    return castAt(scienceVessel, TechTypes::EMP_Shockwave, spot, pendingEmps, 24);
}
