#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlCorsairsValkyries()
{
}

void MicroManager::pruneRoamTargets()
{
}
