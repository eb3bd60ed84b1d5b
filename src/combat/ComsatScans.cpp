/*
 * No Comsat order is given, and scan requests report false.
 */
#include "combat/MicroManager.h"

using namespace BWAPI;

void MicroManager::controlComsats()
{
}

bool MicroManager::scanUndetected(Unit)
{
    return false;
}
