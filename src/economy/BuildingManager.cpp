#include "economy/BuildingManager.h"

void BuildingManager::countBuildings()
{
}

void BuildingManager::countDefences()
{
}

void BuildingManager::planSupplyProviders()
{
}

void BuildingManager::buildPlannedBuildings(bool)
{
}

void BuildingManager::startUpgrades(bool)
{
}

void BuildingManager::startResearch(bool)
{
}

void BuildingManager::repairBuildings()
{
}

void BuildingManager::continueUnfinishedBuildings()
{
}
