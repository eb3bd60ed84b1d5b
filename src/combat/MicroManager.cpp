#include "combat/MicroManager.h"

#include "combat/UnitCluster.h"

using namespace BWAPI;

void MicroManager::collectUnits()
{
}

void MicroManager::update()
{
    runRoutines();
}

void MicroManager::runRoutines()
{
    controlTransports();
    controlOverlords();
    controlCombatUnits();
    controlDarkTemplars();
    controlLurkers();
    controlSiegeTanks();
    controlCorsairsValkyries();
    controlMutalisks();
    controlObservers();
    controlArbiters();
    controlScienceVessels();
    controlHighTemplars();
    controlDefilers();
    controlMedics();
    controlDarkArchons();
    controlComsats();
    controlLiftedBuildings();
    expireSpellMemory();
}

void MicroManager::drawTargets() const
{
}

bool MicroManager::noMemberThreatensBase(const UnitCluster& cluster) const
{
    for (const auto info : cluster.units)
    {
        if (baseThreats.contains(info->unit))
            return false;
    }
    return true;
}

void MicroManager::clearUnitLists()
{
}

void MicroManager::listOwnUnit(const UnitInfo&)
{
}

void MicroManager::eraseStaleRecords()
{
}

void MicroManager::collectEnemyUnits()
{
}

void MicroManager::collectEnemiesInReach()
{
}

void MicroManager::updateBaseThreats()
{
}

void MicroManager::updateEnemiesNearMain()
{
}

void MicroManager::updateWorkerScouts()
{
}

int distanceToReservedBuildSpots(const UnitInfo&)
{
    return INT_MAX;
}
