#include "combat/MicroManager.h"

using namespace BWAPI;

bool MicroManager::moveSafely(Unit, Position)
{
    return false;
}

bool MicroManager::moveSafelyOrDirectly(Unit, Position)
{
    return false;
}

bool MicroManager::moveAlongSafePath(Unit, Position)
{
    return false;
}
