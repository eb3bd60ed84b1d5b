#include "strategy/ProtossStrategy.h"

void ProtossStrategy::chooseOpening(bool oneVsOne)
{
    // Outside one-versus-one games the history says little about the players at hand.
    if (!oneVsOne)
        opening = "PvU_10/12gate";
}

std::string ProtossStrategy::getModeName()
{
    return mode == 0 ? "Opening" : "?";
}

std::string ProtossStrategy::getOpeningName()
{
    return opening;
}

std::string ProtossStrategy::getLateGameStrategyName()
{
    switch (lateGameStrategy)
    {
    case 0:
        return "none";
    case 1:
        return "arbiters";
    case 2:
        return "carriers";
    default:
        return "?";
    }
}

void ProtossStrategy::update()
{
}
