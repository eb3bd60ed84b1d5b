/*
 * Defines controlLiftedBuildings with an empty body, so it issues no commands.
 */
#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlLiftedBuildings()
{
}
