/*
 * Sorts units into the groups the combat arithmetic works with, from their type and present state.
 * The tests share no state, and several build on each other.
 */
#include "combat/UnitKinds.h"

#include "core/InformationManager.h"

using namespace BWAPI;

namespace
{
bool isBunkerWithMarines(Unit unit)
{
    // An empty Bunker counts as unable to hit anything.
    return unit->getType() == UnitTypes::Terran_Bunker && InformationManager::instance().bunkerMarineCount(unit) > 0;
}
} // namespace

bool isMeleeKind(UnitType type)
{
    return type.isWorker() || type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
           type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk;
}

bool isAirUnit(Unit unit)
{
    // The lifted state belongs to the unit, not its type, so a type alone cannot answer this.
    return unit->getType().isFlyer() || unit->isLifted();
}

bool isDisabledNow(Unit unit)
{
    return unit->getStasisTimer() > 0 || unit->getLockdownTimer() > 0 || unit->getMaelstromTimer() > 0;
}

bool canHitGround(Unit unit)
{
    const UnitType type = unit->getType();
    // Carriers and Reavers strike through Interceptors and Scarabs, so their own types show no
    // ground weapon.
    return isBunkerWithMarines(unit) || type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver ||
           type.groundWeapon() != WeaponTypes::None;
}

bool canHitAir(Unit unit)
{
    const UnitType type = unit->getType();
    return isBunkerWithMarines(unit) || type == UnitTypes::Protoss_Carrier || type.airWeapon() != WeaponTypes::None;
}

bool isFreeToAct(Unit unit)
{
    return unit->isCompleted() && unit->isVisible() && !isDisabledNow(unit) && !unit->getTransport();
}
