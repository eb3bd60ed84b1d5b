// Build orders against Protoss.
#include "strategy/zerg/ZergStrategy.h"
#include "strategy/zerg/ZergSteps.h"

void ZergStrategy::opening2HatchMutaZvP()
{
}

void ZergStrategy::opening3HatchMutaZvP()
{
}

void ZergStrategy::opening2HatchHydra()
{
}

void ZergStrategy::opening9734()
{
}

void ZergStrategy::opening3HatchLurkerZvP()
{
}

void ZergStrategy::openingNeosauron()
{
}

void ZergStrategy::opening4HatchBeforeGas()
{
}

void ZergStrategy::opening5HatchBeforeGas()
{
}

void ZergStrategy::opening6Hatch()
{
}
