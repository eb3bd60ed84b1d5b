// Build orders of several matchups, and those against an unknown race.
#include "strategy/zerg/ZergStrategy.h"
#include "strategy/zerg/ZergSteps.h"

void ZergStrategy::opening4Pool()
{
}

void ZergStrategy::opening5Pool()
{
}

void ZergStrategy::opening2HatchLing()
{
}

void ZergStrategy::opening3HatchLing()
{
}

void ZergStrategy::opening9HatchLing()
{
}

void ZergStrategy::opening10HatchLing()
{
}

void ZergStrategy::opening9PoolSpeed()
{
}

void ZergStrategy::opening11Pool()
{
}
