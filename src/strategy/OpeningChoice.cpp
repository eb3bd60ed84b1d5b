/*
 * Picks the name of the opening to play. The enemy race selects a matchup, the matchup selects a
 * configured opening and filters the candidate names, and ResultStore chooses among those when
 * nothing is configured.
 */
#include "strategy/OpeningChoice.h"

#include "core/Configuration.h"
#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"

int matchupIndex(int enemyRace)
{
    return enemyRace >= 0 && enemyRace <= 2 ? enemyRace : 3;
}

std::string chooseMatchupOpening(const MatchupOpenings& matchup)
{
    // A null pointer and an empty string both count as not configured.
    if (matchup.configured && !matchup.configured->empty())
        return *matchup.configured;
    return ResultStore::instance().chooseOpening(matchup.candidates);
}

std::string chooseTableOpening(bool oneVsOne, std::string_view outsideOneVsOne,
                               const std::array<std::string Configuration::*, 4>& configured,
                               const std::vector<std::string_view>& names)
{
    if (!oneVsOne)
        return std::string(outsideOneVsOne);
    constexpr char kMatchupLetters[] = "ZTPU";
    const int matchup = matchupIndex(OpponentModel::instance().enemyRace);
    MatchupOpenings openings{&(Configuration::instance().*configured[matchup]), {}};
    for (const auto name : names)
    {
        // The size test guards the read of the third character: "PvZ_x" has 'Z' there and matches
        // index 0.
        if (name.size() > 2 && name[2] == kMatchupLetters[matchup])
            openings.candidates.emplace_back(name);
    }
    return chooseMatchupOpening(openings);
}
