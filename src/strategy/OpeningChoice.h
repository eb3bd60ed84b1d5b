#pragma once

#include <string>
#include <vector>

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
