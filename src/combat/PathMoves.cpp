#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::moveAlongPath(Unit, Position)
{
}

void MicroManager::moveToGroupPosition(Unit, Position)
{
}

bool MicroManager::useShieldBattery(Unit)
{
    return false;
}

bool MicroManager::rechargeAtBattery(Unit, Unit)
{
    return false;
}
