#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlCombatUnits()
{
}

void MicroManager::findNearbyUnits(std::vector<Unit>& enemies, std::vector<Unit>& friends, Unit)
{
    enemies.clear();
    friends.clear();
}

void MicroManager::moveToDefencePosition(Unit, Position)
{
}

Unit MicroManager::siegedTankInReach(Unit)
{
    return nullptr;
}

bool MicroManager::castYamatoGun(Unit)
{
    return false;
}

bool MicroManager::castLockdown(Unit)
{
    return false;
}

void MicroManager::layMine(Unit, Position)
{
}
