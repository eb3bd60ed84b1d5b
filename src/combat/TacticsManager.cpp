#include "combat/TacticsManager.h"

#include "map/BaseState.h"

void TacticsManager::updateOwnSupply()
{
}

void TacticsManager::updateEnemySupply()
{
}

void TacticsManager::updateActiveDefences()
{
}

void TacticsManager::updateClusters()
{
}

void TacticsManager::drawClusters() const
{
}

UnitCluster* TacticsManager::getCluster(BWAPI::Unit unit) const
{
    const auto found = clusterOfUnit.find(unit);
    return found == clusterOfUnit.end() ? nullptr : found->second;
}

std::vector<const Terrain::Base*> TacticsManager::getPossibleEnemyStartBases() const
{
    if (enemyMainBase)
        return {enemyMainBase};
    const auto& baseState = BaseState::instance();
    std::vector<const Terrain::Base*> bases;
    for (const auto base : baseState.unseenStartBases)
    {
        if (!baseState.plannedBases.contains(base))
            bases.push_back(base);
    }
    return bases;
}

BWAPI::Position TacticsManager::getEnemyStartPosition() const
{
    return BWAPI::Positions::None;
}
