#include "strategy/OpeningChoice.h"

#include "strategy/ResultStore.h"

int matchupIndex(int enemyRace)
{
    return enemyRace >= 0 && enemyRace <= 2 ? enemyRace : 3;
}

std::string chooseMatchupOpening(const MatchupOpenings& matchup)
{
    if (matchup.configured && !matchup.configured->empty())
        return *matchup.configured;
    return ResultStore::instance().chooseOpening(matchup.candidates);
}
