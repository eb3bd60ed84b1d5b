/*
 * Each step here leaves the strategy's state untouched: the void methods return at once and the
 * queries answer with false, WalkPositions::None and 0.
 */
#include "strategy/ProtossStrategy.h"

using namespace BWAPI;

void ProtossStrategy::trainFirst(UnitType, int)
{
}

void ProtossStrategy::trainInProduction(UnitType, int)
{
}

void ProtossStrategy::addGatewaysByBudget()
{
}

void ProtossStrategy::requestObserverTech(bool)
{
}

bool ProtossStrategy::observerTechReady()
{
    return false;
}

void ProtossStrategy::cannonsAtNatural(int)
{
}

WalkPosition ProtossStrategy::findGatherSpot()
{
    return WalkPositions::None;
}

int ProtossStrategy::templarArchivesRemainingTime()
{
    return 0;
}
