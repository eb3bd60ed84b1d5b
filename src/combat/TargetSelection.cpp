#include "combat/MicroManager.h"

using namespace BWAPI;

TargetDecision MicroManager::chooseTarget(Unit)
{
    return {};
}

EngagementDecision MicroManager::engageableTargets(Unit)
{
    return {};
}

std::pair<bool, bool> MicroManager::movementFlags(Unit)
{
    return {true, true};
}

bool MicroManager::isEngageable(Unit, Unit)
{
    return false;
}

Unit MicroManager::chooseBestTarget(Unit, const std::vector<Unit>&)
{
    return nullptr;
}

Unit MicroManager::chooseReaverTarget(Unit, const std::vector<Unit>&)
{
    return nullptr;
}

MicroManager::UnitMap<AttackSpot> MicroManager::attackSpots(Unit, const std::vector<Unit>&)
{
    return {};
}

Unit MicroManager::preferRepairer(Unit, Unit target)
{
    return target;
}
