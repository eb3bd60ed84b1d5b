// Build orders against Zerg: early Mutalisks or Zergling speed with a Lair, then Main ZvZ.
#include "strategy/zerg/ZergStrategy.h"
#include "strategy/zerg/ZergSteps.h"

void ZergStrategy::opening9PoolSpire()
{
}

void ZergStrategy::opening9Gas9Pool()
{
}

void ZergStrategy::opening9Gas10Pool()
{
}

void ZergStrategy::opening11Gas10Pool()
{
}

void ZergStrategy::openingOverpool9Gas()
{
}

void ZergStrategy::opening12Pool()
{
}

void ZergStrategy::opening12PoolMain()
{
}
