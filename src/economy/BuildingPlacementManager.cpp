#include "economy/BuildingPlacementManager.h"

void BuildingPlacementManager::onStart()
{
}

void BuildingPlacementManager::draw() const
{
}
