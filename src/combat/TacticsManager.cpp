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

const Terrain::Base* TacticsManager::predictEnemyStartBase() const
{
    return nullptr;
}

BWAPI::Position TacticsManager::getAttackPosition(bool) const
{
    return BWAPI::Positions::Unknown;
}

BWAPI::Position TacticsManager::getEnemyMineralLinePosition() const
{
    return BWAPI::Positions::None;
}

bool TacticsManager::isEnemyArmyAhead(double) const
{
    return false;
}

bool TacticsManager::isEnemyArmyAheadOfProduction() const
{
    return false;
}

void SupplyTally::add(const UnitInfo&, int)
{
}

bool hasDetector()
{
    return false;
}

int antiAirScore()
{
    return 0;
}
