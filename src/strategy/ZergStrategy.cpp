/*
 * Chooses the Zerg opening by name and reports it. chooseOpening takes the row of candidates for
 * the enemy race, has chooseMatchupOpening select one and keeps the name in opening;
 * getOpeningName hands out that name, so the choice must come before it is asked for.
 */
#include "strategy/ZergStrategy.h"

#include "core/Configuration.h"
#include "strategy/OpeningChoice.h"
#include "strategy/OpponentModel.h"

void ZergStrategy::chooseOpening(bool oneVsOne)
{
    // Outside one-versus-one games the history says little about the players at hand.
    if (!oneVsOne)
    {
        opening = "ZvU_9poolspeed";
        return;
    }
    const auto& configuration = Configuration::instance();
    // The rows stand in the order Zerg, Terran, Protoss, unknown race, and matchupIndex must
    // number the races the same way. A new opening belongs in the row of its own matchup, since
    // the selection sees that single row and its configuration setting.
    const MatchupOpenings matchups[] = {
        {&configuration.ZvZ_opening,
          {"ZvZ_4pool", "ZvZ_5pool", "ZvZ_2hatchling", "ZvZ_3hatchling", "ZvZ_9hatchling", "ZvZ_10hatchling",
           "ZvZ_9poolspire", "ZvZ_9gas9pool", "ZvZ_9gas10pool", "ZvZ_11gas10pool", "ZvZ_overpool9gas",
           "ZvZ_12pool", "ZvZ_12poolmain"}},
        {&configuration.ZvT_opening,
          {"ZvT_4pool", "ZvT_5pool", "ZvT_7pool", "ZvT_2hatchling", "ZvT_3hatchling", "ZvT_9hatchling",
           "ZvT_2hatchmuta_12hatch", "ZvT_2hatchmuta_12pool", "ZvT_2.5hatchmuta", "ZvT_3hatchmuta",
           "ZvT_13poolmuta", "ZvT_mutahydra_12hatch", "ZvT_mutahydra_9pool", "ZvT_3hatchlurker"}},
        {&configuration.ZvP_opening,
          {"ZvP_5pool", "ZvP_2hatchling", "ZvP_3hatchling", "ZvP_9hatchling", "ZvP_10hatchling",
           "ZvP_2hatchmuta", "ZvP_3hatchmuta", "ZvP_2hatchhydra", "ZvP_9734", "ZvP_3hatchlurker",
           "ZvP_neosauron", "ZvP_4hatchbeforegas", "ZvP_5hatchbeforegas", "ZvP_6hatch"}},
        {&configuration.ZvU_opening,
          {"ZvU_4pool", "ZvU_5pool", "ZvU_2hatchling", "ZvU_3hatchling", "ZvU_9hatchling", "ZvU_10hatchling",
           "ZvU_9poolspeed", "ZvU_11pool"}},
    };
    opening = chooseMatchupOpening(matchups[matchupIndex(OpponentModel::instance().enemyRace)]);
}

std::string ZergStrategy::getModeName()
{
    // Mode 0 is the only one named here; for other values the result is a question mark.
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
