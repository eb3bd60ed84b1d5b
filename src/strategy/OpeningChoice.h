#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class Configuration;

// The opening lists and configured openings of one race, one entry per enemy race.
struct MatchupOpenings
{
    const std::string* configured;        // the configuration's opening of the matchup; empty: none
    std::vector<std::string> candidates;  // in the order the chooser sees them
};

// The index of the matchup against the enemy race: 0 Zerg, 1 Terran, 2 Protoss, 3 unknown.
int matchupIndex(int enemyRace);

// The configured opening when there is one, taken as written; else the learnt choice over the
// candidates.
std::string chooseMatchupOpening(const MatchupOpenings& matchup);

// Outside one-versus-one games the fixed opening, since the history says little about the players
// at hand; else the opening of the matchup against the enemy race, among the names whose matchup
// letter ("PvZ_": 'Z', "TvU_": 'U') is that race's.
std::string chooseTableOpening(bool oneVsOne, std::string_view outsideOneVsOne,
                               const std::array<std::string Configuration::*, 4>& configured,
                               const std::vector<std::string_view>& names);
