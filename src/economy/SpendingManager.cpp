#include "economy/SpendingManager.h"

void SpendingManager::update()
{
}

ResourceRates SpendingManager::projectedArmySpending(BWAPI::Race) const
{
    return {};
}
