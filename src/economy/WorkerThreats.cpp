#include "economy/WorkerThreats.h"

#include "combat/TacticsManager.h"
#include "combat/UnitCluster.h"
#include "core/InformationManager.h"
#include "core/Util.h"

using namespace BWAPI;

bool isArmed(Unit unit)
{
    const UnitType type = unit->getType();
    if (type == UnitTypes::Terran_Bunker)
        return InformationManager::instance().bunkerMarineCount(unit) >= 1;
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
    return unit->getHitPoints() < type.maxHitPoints() / 2;
}

bool isHurtOwnUnit(Unit unit)
{
    return unit->isUnderAttack() && (unit->getType().isWorker() || isBadlyHurt(unit));
}

bool isUnansweredThreat(Unit enemy)
{
    const UnitCluster* cluster = TacticsManager::instance().getCluster(enemy);
    if (!cluster)
        return false;
    for (const Unit own : cluster->engagedUnits)
        if (cluster->isWinnableFor(own))
            return false;
    return true;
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
