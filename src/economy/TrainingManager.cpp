#include "economy/TrainingManager.h"

void TrainingManager::countUnits()
{
}

void TrainingManager::trainWorkers()
{
}

void TrainingManager::trainArmy()
{
}

int TrainingManager::extraCount(BWAPI::UnitType type) const
{
    const auto found = completedCounts.find(type);
    return found == completedCounts.end() ? 0 : found->second;
}

int TrainingManager::countInProduction(BWAPI::UnitType type)
{
    const UnitCount& count = unitCounts[type];
    return extraCount(type) + count.all - count.completed;
}

int TrainingManager::ownWorkerCount() const
{
    return 0;
}

bool TrainingManager::hasEnoughWorkers() const
{
    return true;
}

bool TrainingManager::isProducerIdle(BWAPI::Unit) const
{
    return false;
}

bool TrainingManager::tryTrain(BWAPI::UnitType)
{
    return false;
}

void TrainingManager::morphLurkers()
{
}

void TrainingManager::trainFromMix(const UnitMix&, Cost&)
{
}
