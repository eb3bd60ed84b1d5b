#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlOverlords()
{
}

void MicroManager::controlObservers()
{
}

void MicroManager::pruneTasks()
{
}

void MicroManager::watchBase(const Terrain::Base*)
{
}

void MicroManager::watchBlockedBuildSite()
{
}

Position MicroManager::detectionTarget(Unit)
{
    return Positions::None;
}
