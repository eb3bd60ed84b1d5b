#include "strategy/OpponentModel.h"

#include <array>
#include <set>

void OpponentModel::onStart()
{
    std::set<int> races;
    for (const auto player : BWAPI::BroodwarPtr->enemies())
        races.insert(player->getRace().getID());
    if (races.size() != 1)
        return;
    const int race = *races.begin();
    if (race == BWAPI::Races::Zerg.getID() || race == BWAPI::Races::Terran.getID() ||
        race == BWAPI::Races::Protoss.getID())
    {
        initialEnemyRace = race;
        enemyRace = race;
    }
}

void OpponentModel::update()
{
}

std::string OpponentModel::enemyOpeningName(int opening) const
{
    // Value 20 has no name of its own.
    static const std::array<const char*, 30> names = {
        nullptr,       "Z_4/5pool",    "Z_9pool",     "Z_9poolspeed", "Z_overpool",     "Z_12pool",
        "Z_10hatch",   "Z_12hatch",    "Z_12hatchmain", "Z_workerrush", "T_bbs",        "T_2rax",
        "T_proxyrax",  "T_1fact",      "T_2fact",     "T_fastexpand", "T_1raxfe",       "T_1factfe",
        "T_wallin",    "T_workerrush", nullptr,       "P_4gategoon",  "P_2gate",        "P_2gatefast",
        "P_proxygate", "P_fastexpand", "P_ffe",       "P_cannonrush", "P_cannonturtle", "P_workerrush",
    };
    if (opening > 0 && opening < static_cast<int>(names.size()) && names[opening])
        return names[opening];
    switch (enemyRace)
    {
    case 0:
        return "Z_unknown";
    case 1:
        return "T_unknown";
    case 2:
        return "P_unknown";
    default:
        return "unknown";
    }
}
