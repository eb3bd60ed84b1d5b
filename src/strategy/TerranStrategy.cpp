/*
 * Chooses the Terran opening by name and reports it. chooseOpening picks the candidate list for
 * the enemy race, lets chooseMatchupOpening select from it and stores the name in opening, which
 * getOpeningName returns, so it has to run first.
 */
#include "strategy/TerranStrategy.h"

#include "core/Configuration.h"
#include "strategy/OpeningChoice.h"
#include "strategy/OpponentModel.h"

void TerranStrategy::chooseOpening(bool oneVsOne)
{
    // Outside one-versus-one games the history says little about the players at hand.
    if (!oneVsOne)
    {
        opening = "TvU_1fact";
        return;
    }
    const auto& configuration = Configuration::instance();
    // matchupIndex picks the row, so the order Zerg, Terran, Protoss, unknown race must stay in
    // step with it; a swapped row would yield an opening for another matchup. Each row pairs the
    // matchup's configuration setting with its candidates.
    const MatchupOpenings matchups[] = {
        {&configuration.TvZ_opening,
          {"TvZ_mirelo", "TvZ_drumet", "TvZ_koshen", "TvZ_1raxfe", "TvZ_2rax", "TvZ_14cc",
           "TvZ_5factgoliath", "TvZ_2portwraith", "TvZ_8raxmech", "TvZ_bbs", "TvZ_proxybbs"}},
        {&configuration.TvT_opening,
          {"TvT_2factvults", "TvT_3factvults", "TvT_1factfe", "TvT_1factfebiomech", "TvT_1raxfe", "TvT_14cc",
           "TvT_1portwraith", "TvT_2portwraith", "TvT_proxy5rax", "TvT_8raxmech", "TvT_bbs", "TvT_proxybbs"}},
        {&configuration.TvP_opening,
          {"TvP_2factvults", "TvP_gundamrush", "TvP_pelkarush", "TvP_shallowtwo", "TvP_deepsix",
           "TvP_siegeexpand", "TvP_1factfe", "TvP_1raxfe", "TvP_14cc", "TvP_strongfd", "TvP_101010fd",
           "TvP_bbs", "TvP_proxybbs"}},
        {&configuration.TvU_opening,
          {"TvU_1fact", "TvU_2rax", "TvU_bbs", "TvU_proxybbs"}},
    };
    opening = chooseMatchupOpening(matchups[matchupIndex(OpponentModel::instance().enemyRace)]);
}

std::string TerranStrategy::getModeName()
{
    // Only mode 0 has a name here; other values give a question mark.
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
