#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::expireSpellMemory()
{
}

std::vector<Position> MicroManager::getStormPositions() const
{
    return {};
}

std::vector<Position> MicroManager::getScanPositions() const
{
    return {};
}

bool isNearAny(const std::vector<Position>&, int, Position)
{
    return false;
}
