#include "strategy/Strategy.h"

#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"

void Strategy::updatePositions()
{
}

void Strategy::updateArmyTargets()
{
}

void Strategy::onEnd(bool isWinner)
{
    auto& opponentModel = OpponentModel::instance();
    const auto enemyOpening = opponentModel.enemyOpeningName(opponentModel.enemyOpening);
    const auto lateGame = getLateGameStrategyName();
    const auto opening = getOpeningName();
    ResultStore::instance().addResult(opening, lateGame, enemyOpening, isWinner);
}
