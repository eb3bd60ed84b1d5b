#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlDarkTemplars()
{
}

Unit MicroManager::findThreateningSpiderMine(Unit)
{
    return nullptr;
}

bool MicroManager::raid(Unit, const RaidSurroundings&)
{
    return false;
}
