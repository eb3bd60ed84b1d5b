// Build orders against Terran.
#include "strategy/zerg/ZergStrategy.h"
#include "strategy/zerg/ZergSteps.h"

void ZergStrategy::opening7Pool()
{
}

void ZergStrategy::opening2HatchMutaZvT([[maybe_unused]] bool twelvePool)
{
}

void ZergStrategy::opening2_5HatchMuta()
{
}

void ZergStrategy::opening3HatchMutaZvT()
{
}

void ZergStrategy::opening13PoolMuta()
{
}

void ZergStrategy::openingMutaHydra([[maybe_unused]] bool ninePool)
{
}

void ZergStrategy::opening3HatchLurkerZvT()
{
}
