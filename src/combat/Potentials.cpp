/*
 * Builds the scoring functions and the closing orders used to steer a unit in small steps. A
 * Potential adds to the value of one candidate position, where lower is worse, and a LastStep
 * issues a command when it is run. Most scores apply dangers first and add a pull towards the goal
 * only while the value is still exactly zero, so the order of the terms matters. Several
 * potentials hold references to the unit lists they are given, so those lists must outlive them.
 */
#include "combat/Potentials.h"

#include "combat/MicroManager.h"
#include "combat/UnitKinds.h"
#include "core/Util.h"
#include "map/ThreatGrid.h"

#include <cmath>
#include <limits>

using namespace BWAPI;

namespace
{
double distanceBetween(Position a, Position b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return std::sqrt(double(dx * dx + dy * dy));
}

// Keeps the unit within `limit` of the target; only moved candidates are held to the limit and
// judged by threats, so the start stays a fallback.
void scoreRange(UnitPotential& potential, Unit target, int limit, int attractBeyond)
{
    const int distance =
        edgeDistance(potential.unit->getType(), potential.position, target->getType(), target->getPosition());
    // The limit itself is already too far. Minus infinity rules the candidate out whatever other
    // terms are added, so the remaining ones are skipped.
    if (potential.isMoved() && distance >= limit)
    {
        potential.value = -std::numeric_limits<double>::infinity();
        return;
    }
    if (potential.isMoved())
        potential.repelFromThreats(1.0, MicroManager::instance().enemyUnits, 0);
    potential.avoidStorms();
    // The pull comes last, so it only ranks positions that no threat or storm has marked.
    if (potential.value == 0.0 && distance > attractBeyond)
        potential.addDistanceTo(-0.1, target);
}
} // namespace

Potential stormAvoidPotential()
{
    return [](UnitPotential& potential) { potential.avoidStorms(); };
}

Potential weightedRepelPotential(std::map<Unit, int, UnitIdLess> weights)
{
    // The map is moved into the function, so the caller need not keep it alive.
    return [weights = std::move(weights)](UnitPotential& potential) {
        for (const auto& [other, weight] : weights)
            potential.repelFrom(double(weight), other, 132);
    };
}

Potential stayInRangePotential(Unit target, int limit)
{
    return [target, limit](UnitPotential& potential) {
        // The lowest int as the inner bound makes every distance lie beyond it, so the pull
        // towards the target has no dead zone.
        scoreRange(potential, target, limit, std::numeric_limits<int>::min());
    };
}

Potential siegeRangePotential(Unit target, int innerLimit, int outerLimit)
{
    return [target, innerLimit, outerLimit](UnitPotential& potential) {
        // With limits of 200 and 300, a moved candidate at 310 is ruled out, one at 250 is pulled
        // closer and one at 150 feels no pull.
        scoreRange(potential, target, outerLimit, innerLimit);
    };
}

Potential combatPotential(Unit target, const std::vector<Unit>& enemies, const std::vector<Unit>& friends,
                          bool repelGroup)
{
    // Both lists are captured by reference and read each time a candidate is scored.
    return [target, &enemies, &friends, repelGroup](UnitPotential& potential) {
        potential.kite(enemies);
        if (repelGroup)
            potential.repelFromThreats(100.0, MicroManager::instance().attackGroupEnemies, 0);
        const bool ground = !isAirUnit(potential.unit);
        const TilePosition tile(potential.position.x / 32, potential.position.y / 32);
        // The splash grid is indexed by tile, so a position off the map must not reach it.
        if (ground && tile.isValid())
        {
            // Spread out where enemy splash reaches.
            const int splash = ThreatGrid::instance().splashThreat.at(tile.x, tile.y);
            if (splash > 0)
                potential.repelFromFriends(friends, potential.unit, splash);
        }
        potential.avoidStorms();
        // Taken before buildings and altitude are scored, so that those terms shape the way to the
        // target without switching off the pull towards it.
        const bool untouched = potential.value == 0.0;
        potential.avoidBuildings();
        if (ground)
        {
            // Ground with an altitude below 32 costs the shortfall: an altitude of 10 adds -22.
            const int altitude = altitudeAt(potential.position) - 32;
            if (altitude < 0)
                potential.value += altitude;
        }
        if (untouched)
            potential.addDistanceTo(-0.1, target);
    };
}

Potential tankCombatPotential(Unit target, const std::vector<Unit>& enemies, const std::vector<Unit>& friends)
{
    return combatPotential(target, enemies, friends, false);
}

Potential threatFleePotential(const std::vector<Unit>& enemies)
{
    return [&enemies](UnitPotential& potential) {
        potential.repelFromThreats(1.0, enemies, 32);
        potential.avoidStorms();
    };
}

Potential spreadPotential(Position point, const std::vector<Unit>& siblings)
{
    return [point, &siblings](UnitPotential& potential) {
        potential.repelFromThreats(1.0, MicroManager::instance().enemyUnits, 0);
        potential.avoidStorms();
        potential.avoidEmpTargets();
        // Under threat, neither the point nor the spacing counts; the unit only gets away.
        if (potential.value != 0.0)
            return;
        potential.value -= 0.1 * distanceBetween(potential.position, point);
        // Weak enough to balance against the pull towards the point, so siblings spread around it.
        potential.repelFromEach(0.1, siblings, potential.unit, 128);
    };
}

Potential approachPotential(Position point)
{
    return [point](UnitPotential& potential) {
        potential.repelFromThreats(1.0, MicroManager::instance().enemyUnits, 0);
        potential.avoidStorms();
        if (potential.value == 0.0)
            potential.value -= 0.1 * distanceBetween(potential.position, point);
    };
}

LastStep moveFallback(Unit unit, Position position)
{
    return [unit, position] { issueMove(unit, position); };
}

// A Dragoon's attack command is wasted unless the target will be in range when it lands.
LastStep attackOrMoveFallback(Unit unit, Unit target, Position position)
{
    return [unit, target, position] {
        // A position equal to the target's means the unit is meant to attack; any other is a place
        // to go to first. The target's position is read when the step runs, not when it is built.
        if (target->getPosition() != position)
        {
            issueMove(unit, position);
            return;
        }
        if (unit->getType() != UnitTypes::Protoss_Dragoon)
        {
            issueAttack(unit, target);
            return;
        }
        // Both positions are predicted to the frame when the command takes effect. If the target
        // would be out of range by then, the unit moves instead.
        const int latency = Broodwar->getRemainingLatencyFrames();
        if (isInWeaponRangeAt(unit, target, predictPosition(unit, latency), predictPosition(target, latency)))
            issueAttack(unit, target);
        else
            issueMove(unit, position);
    };
}

// Ground units near the point only re-issue the move once a second, so they do not jam together.
LastStep throttledMoveFallback(Unit unit, Position position)
{
    return [unit, position] {
        // Returning without an order leaves the unit on its earlier command. Near the point,
        // orders go out on frames 48 and 72 but not between them; air units and distant ones are
        // not held back.
        if (!isAirUnit(unit) && unit->getDistance(position) <= 384 && Broodwar->getFrameCount() % 24 != 0)
            return;
        issueMove(unit, position);
    };
}

LastStep tankAttackOrMoveFallback(Unit unit, Unit target, Position position)
{
    return [unit, target, position] {
        if (target->getPosition() == position)
            issueAttack(unit, target);
        else
            issueMove(unit, position);
    };
}

LastStep followFallback(Unit unit, Unit other)
{
    // The other unit's position is read when the step runs, so the follower heads for where it is
    // then.
    return [unit, other] { issueMove(unit, other->getPosition()); };
}

LastStep attackOrChaseFallback(Unit unit, Unit target)
{
    return [unit, target] {
        // Judged by the current range, without the latency prediction used for Dragoons.
        if (isInWeaponRange(unit, target, 0))
            issueAttack(unit, target);
        else
            issueMove(unit, target->getPosition());
    };
}
