/*
 * Every defence method here has an empty body, so calling one changes no state.
 */
#include "strategy/ProtossStrategy.h"

void ProtossStrategy::defendFastPool()
{
}

void ProtossStrategy::defendFastPoolFfe()
{
}

void ProtossStrategy::defendProxyGate()
{
}

void ProtossStrategy::defendCannonRush()
{
}

void ProtossStrategy::defendFourGateGoon()
{
}

void ProtossStrategy::defendThreeHatchLingFfe()
{
}
