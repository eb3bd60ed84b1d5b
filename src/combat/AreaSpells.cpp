#include "combat/MicroManager.h"

using namespace BWAPI;

bool MicroManager::castPsionicStorm(Unit)
{
    return false;
}

bool MicroManager::castStasisField(Unit)
{
    return false;
}

bool MicroManager::castDarkSwarm(Unit)
{
    return false;
}

bool MicroManager::castPlague(Unit)
{
    return false;
}

bool MicroManager::castEmpShockwave(Unit)
{
    return false;
}
