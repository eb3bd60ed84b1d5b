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
