#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlTransports()
{
}

void MicroManager::pruneDropTasks()
{
}

void MicroManager::startDrop(UnitType)
{
}

bool MicroManager::loadCargo(Unit, UnitType, bool)
{
    return false;
}

void MicroManager::pickUp(Unit, Unit)
{
}

Position MicroManager::siegedTankTarget(Position)
{
    return Positions::None;
}

bool MicroManager::canScarabHit(Unit)
{
    return false;
}

Unit MicroManager::nearestGroundUnit(Position)
{
    return nullptr;
}

Unit MicroManager::nearestGroundUnitWithinBorder(int, Position)
{
    return nullptr;
}
