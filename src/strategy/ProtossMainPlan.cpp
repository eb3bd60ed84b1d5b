/*
 * Supplies main-plan steps that leave all state as it was, while both tech queries answer false on
 * every call.
 */
#include "strategy/ProtossStrategy.h"

void ProtossStrategy::runMain()
{
}

void ProtossStrategy::defendBasesWithCannons(bool)
{
}

void ProtossStrategy::thirdCannonAtBases()
{
}

void ProtossStrategy::updateLateGameStrategy()
{
}

void ProtossStrategy::requestReaverTech()
{
}

bool ProtossStrategy::reaverTechReady()
{
    return false;
}

void ProtossStrategy::requestTemplarTech()
{
}

bool ProtossStrategy::templarTechReady()
{
    return false;
}
