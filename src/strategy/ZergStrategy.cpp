#include "strategy/ZergStrategy.h"

void ZergStrategy::chooseOpening(bool oneVsOne)
{
    // Outside one-versus-one games the history says little about the players at hand.
    if (!oneVsOne)
        opening = "ZvU_9poolspeed";
}

std::string ZergStrategy::getModeName()
{
    return mode == 0 ? "Opening" : "?";
}

std::string ZergStrategy::getOpeningName()
{
    return opening;
}

std::string ZergStrategy::getLateGameStrategyName()
{
    return "none";
}

void ZergStrategy::update()
{
}
