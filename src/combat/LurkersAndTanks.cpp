#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlLurkers()
{
}

void MicroManager::controlSiegeTanks()
{
}

TargetDecision MicroManager::chooseLurkerTarget(Unit)
{
    return {};
}
