#include "economy/BuildingManager.h"

using namespace BWAPI;

int BuildingManager::countWithPlanned(UnitType type)
{
    const BuildingRequest& request = buildingRequests[type];
    return request.completed + request.pending;
}

int BuildingManager::countExisting(UnitType type)
{
    const BuildingRequest& request = buildingRequests[type];
    return request.completed + request.incomplete;
}

bool BuildingManager::hasPylonAt(const Terrain::Base* base)
{
    return defenceRequests[base].pylonExists;
}

bool BuildingManager::isPlacementDelayed() const
{
    const int now = Broodwar->getFrameCount();
    return now < pylonRetryFrame || now < placementRetryFrame;
}

void BuildingManager::requestDepotAtBase(const Terrain::Base*, bool)
{
}

bool BuildingManager::requestExpansion(bool)
{
    return false;
}

bool BuildingManager::expandIfFewerBases(int)
{
    return false;
}

void BuildingManager::requestPylonAt(const Terrain::Base*)
{
}

void BuildingManager::requestCannonsAt(const Terrain::Base*, int)
{
}

void BuildingManager::requestTurretsAt(const Terrain::Base*, int)
{
}

void BuildingManager::requestSunkenAt(const Terrain::Base*)
{
}

void BuildingManager::requestUpgrade(UpgradeType upgrade, bool priority)
{
    upgradeRequests[upgrade] |= priority;
}

void BuildingManager::requestResearch(TechType tech, bool priority)
{
    researchRequests[tech] |= priority;
}

void BuildingManager::cancelAll(UnitType)
{
}

void BuildingManager::cancelExcess(UnitType, int, int)
{
}

void BuildingManager::cancelHatcheriesOnBaseLocations()
{
}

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

LocationCacheEntry& BuildingManager::cachedBuildingLocation(UnitType type)
{
    return locationCache[type];
}

std::vector<TilePosition> BuildingManager::freeGeysers()
{
    return {};
}
