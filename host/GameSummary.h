#pragma once
#include "host/FrameTimes.h"

#include <string>
#include <vector>

namespace host {

class World;
class Match;

struct PlayerSummary
{
    std::string name;
    std::string race;
    int mineralsGathered = 0;
    int gasGathered = 0;
    int unitsMade = 0;
    int unitsLost = 0;
    int buildingsMade = 0;
    int buildingsLost = 0;
    std::vector<std::string> chat;
    int workersMade = 0; // of the units, the workers; the rest is the army
    int workersLost = 0;
};

// What one game came to, for the console and for --json.
struct GameSummary
{
    std::string map;
    int frames = 0;
    std::string result; // for the first player: win, loss, draw or undecided
    std::vector<PlayerSummary> players;
    FrameTimes botFrameTimes; // of the first player's bot

    static GameSummary of(const World& world, const Match& match);
    std::string text() const;
    std::string json() const;
};

}
