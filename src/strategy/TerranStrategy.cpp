#include "strategy/TerranStrategy.h"

void TerranStrategy::chooseOpening(bool oneVsOne)
{
    // Outside one-versus-one games the history says little about the players at hand.
    if (!oneVsOne)
        opening = "TvU_1fact";
}

std::string TerranStrategy::getModeName()
{
    return mode == 0 ? "Opening" : "?";
}

std::string TerranStrategy::getOpeningName()
{
    return opening;
}

std::string TerranStrategy::getLateGameStrategyName()
{
    return "none";
}

void TerranStrategy::update()
{
}
