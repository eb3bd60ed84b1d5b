#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlArbiters()
{
}

void MicroManager::controlScienceVessels()
{
}

void MicroManager::controlHighTemplars()
{
}

void MicroManager::controlDefilers()
{
}

void MicroManager::controlMedics()
{
}

void MicroManager::controlDarkArchons()
{
}

Unit MicroManager::nearestArmyUnit(Unit)
{
    return nullptr;
}

bool MicroManager::castIrradiate(Unit)
{
    return false;
}
