#include "combat/MicroManager.h"

void MicroManager::collectUnits()
{
}

void MicroManager::update()
{
}

void MicroManager::drawTargets() const
{
}
