#include "strategy/terran/TerranStrategy.h"

void TerranStrategy::chooseOpening(bool oneVsOne)
{
    opening = table().chooseOpening(oneVsOne);
}

std::string TerranStrategy::getModeName()
{
    return table().modeName(mode);
}

std::string TerranStrategy::getLateGameStrategyName()
{
    return "none";
}

void TerranStrategy::update()
{
    table().runMode(*this, mode);
}

void TerranStrategy::runOpening()
{
    table().runOpening(*this, opening);
}
