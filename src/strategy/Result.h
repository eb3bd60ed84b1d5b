#pragma once

#include <string>

// One past game of the results file, its thirteen fields in file order.
struct Result
{
    std::string time;           // UTC end of the game, "%Y-%m-%d %H:%M:%S"
    int startLocationCount = 0; // start locations of the map
    int selfClock = 0;          // our start base as a clock position 1..12
    int enemyClock = 0;         // the enemy start base as a clock position, -1 when unknown
    std::string map;            // the map's file name
    std::string opening;        // our opening
    std::string lateGame;       // our late-game plan: "none", "arbiters", "carriers"
    std::string enemyOpening;   // the recognised enemy opening's text
    int frames = 0;             // game length
    int enemyDtFrame = -1;      // estimated production frame of the first enemy Dark Templar, -1 when none
    int enemyMutaFrame = -1;    // the same for the first enemy Mutalisk
    int enemyLurkerFrame = -1;  // frame the first enemy Lurker was noted, -1 when none
    bool win = false;

    bool operator==(const Result&) const = default;
};
