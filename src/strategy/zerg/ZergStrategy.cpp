#include "strategy/zerg/ZergStrategy.h"

void ZergStrategy::chooseOpening(bool oneVsOne)
{
    opening = table().chooseOpening(oneVsOne);
}

std::string ZergStrategy::getModeName()
{
    return table().modeName(mode);
}

std::string ZergStrategy::getLateGameStrategyName()
{
    return "none";
}

void ZergStrategy::update()
{
    table().runMode(*this, mode);
}

void ZergStrategy::runOpening()
{
    table().runOpening(*this, opening);
}
