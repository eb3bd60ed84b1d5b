/*
 * Decides which units count as dangerous or hurt for the worker defence, and gathers the units
 * around given points. The single-unit tests build on each other, from armed to caster and from
 * badly hurt to under attack. Threat questions go through the enemy's cluster from TacticsManager,
 * either afresh on each call or through ClusterAnswers, which remembers one verdict per cluster.
 */
#include "economy/WorkerThreats.h"

#include "combat/TacticsManager.h"
#include "combat/UnitCluster.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <algorithm>

using namespace BWAPI;

bool isArmed(Unit unit)
{
    const UnitType type = unit->getType();
    if (type == UnitTypes::Terran_Bunker)
        return InformationManager::instance().bunkerMarineCount(unit) >= 1;
    // Carriers and Reavers hurt through Interceptors and Scarabs, so their own type reports no
    // ground weapon and must be named here.
    return type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver ||
           type.groundWeapon() != WeaponTypes::None;
}

bool isArmedOrCaster(Unit unit)
{
    return isArmed(unit) || (unit->getType().isSpellcaster() && !unit->getType().isBuilding());
}

bool isBadlyHurt(Unit unit)
{
    const UnitType type = unit->getType();
    if (type.maxShields() > 0)
        return unit->getHitPoints() < type.maxHitPoints();
    // Integer halves: with 40 maximum hit points, 19 is badly hurt and 20 is not.
    return unit->getHitPoints() < type.maxHitPoints() / 2;
}

bool isHurtOwnUnit(Unit unit)
{
    return unit->isUnderAttack() && (unit->getType().isWorker() || isBadlyHurt(unit));
}

namespace
{
bool isUnanswered(const UnitCluster& cluster)
{
    // With no engaged units this is true, so a cluster nobody faces counts as unanswered.
    return std::none_of(cluster.engagedUnits.begin(), cluster.engagedUnits.end(),
                        [&cluster](Unit own) { return cluster.isWinnableFor(own); });
}
} // namespace

bool isUnansweredThreat(Unit enemy)
{
    const UnitCluster* cluster = TacticsManager::instance().getCluster(enemy);
    return cluster && isUnanswered(*cluster);
}

bool ClusterAnswers::isUnansweredThreat(Unit enemy)
{
    const UnitCluster* cluster = TacticsManager::instance().getCluster(enemy);
    if (!cluster)
        return false;
    // The false is only a placeholder, replaced below when the cluster is new; later enemies of
    // that cluster skip the scan of its engaged units.
    const auto [entry, added] = unanswered.try_emplace(cluster, false);
    if (added)
        entry->second = isUnanswered(*cluster);
    return entry->second;
}

bool isWorkerUnchallenged(const UnitCluster& cluster, Unit enemyWorker)
{
    for (const Unit own : cluster.engagedUnits)
    {
        if (own->getType().isWorker())
            continue;
        const bool mobileArmed = own->getType().canMove() && isArmed(own);
        if (canAttackUnit(own, enemyWorker) || mobileArmed)
            return false;
    }
    return true;
}

std::vector<Unitset> ownAndEnemyUnitsNear(const std::vector<Position>& centres, int radius)
{
    std::vector<Unitset> near(centres.size());
    auto collect = [&](Player player) {
        for (const Unit unit : player->getUnits())
        {
            const UnitType type = unit->getType();
            const Position at = unit->getPosition();
            const int left = at.x - type.dimensionLeft();
            const int top = at.y - type.dimensionUp();
            const int right = at.x + type.dimensionRight();
            const int bottom = at.y + type.dimensionDown();
            for (std::size_t i = 0; i < centres.size(); ++i)
            {
                const Position c = centres[i];
                // Gap from the centre to the box on this axis, 0 inside it. For a box from 100 to
                // 131, a centre at 90 gives 10, one at 110 gives 0 and one at 150 gives 18.
                int dx = left - c.x;
                if (dx < 0)
                    dx = std::max(0, c.x - (right + 1));
                int dy = top - c.y;
                if (dy < 0)
                    dy = std::max(0, c.y - (bottom + 1));
                if (Position::approxDistance(dx, dy) <= radius)
                    near[i].insert(unit);
            }
        }
    };
    collect(Broodwar->self());
    for (const Player enemy : Broodwar->enemies())
        collect(enemy);
    return near;
}

Unitset ownAndEnemyUnitsNear(Position centre, int radius)
{
    return std::move(ownAndEnemyUnitsNear(std::vector<Position>{centre}, radius).front());
}
