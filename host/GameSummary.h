#pragma once
#include "host/FrameTimes.h"
#include "host/GameRecorder.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace host {

class World;
class Match;

// What the player's special units brought about.
struct ActionEffects
{
    int unitsLoaded = 0;
    int unitsUnloaded = 0;
    int cloakedRevealed = 0;
    std::map<std::string, int> spellsCast; // by spell name
    std::map<std::string, int> spellHits;  // enemy units caught
    std::map<std::string, int> spellKills; // enemy units killed by the spell's own damage

    bool operator==(const ActionEffects&) const = default;
};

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
    int workersMade = 0; // of the units, the workers and the Overlords; the rest is the army
    int workersLost = 0;
    int supplyUnitsMade = 0;
    int supplyUnitsLost = 0;
    std::map<std::string, int> madeByType; // by unit type name
    std::map<std::string, int> lostByType;
    int minerals = 0; // the bank at the end
    int gas = 0;
    int supplyUsed = 0; // at the end, in the interface's half units
    int supplyTotal = 0;
    int supplyBlockedFrames = 0;
    std::vector<Completion> upgrades;
    std::vector<Completion> techs;
    std::map<std::string, int> firstStarted; // unit type name to frame
    std::map<std::string, int> firstCompleted;
    std::map<std::string, int> commandsRefused; // by reason
    // By unit type name: order or spell name to how often the game took it on, repeats counted once.
    std::map<std::string, std::map<std::string, int>> actionsByType;
    ActionEffects effects;
    std::vector<std::string> printed;           // the bot's Game::printf lines

    int armyMade() const { return unitsMade - workersMade - supplyUnitsMade; }
    int armyLost() const { return unitsLost - workersLost - supplyUnitsLost; }
};

// A bot's time per frame: the first frame, which holds the game's start, on its own.
struct FrameFigures
{
    double frameZero = 0;
    int frames = 0; // after frame 0
    double mean = 0;
    double p99 = 0;
    double max = 0;
    int maxFrame = 0; // the game frame that took max
    int over55ms = 0;
    int over1s = 0;
    int over10s = 0;

    static FrameFigures of(double frameZero, const FrameTimes& later);
};

// What one game came to, for the console and for --json.
struct GameSummary
{
    std::string map;
    int frames = 0;
    std::string result; // for the first player: win, loss, draw or undecided
    std::vector<PlayerSummary> players;
    FrameFigures botFrames; // of the first player's bot

    static GameSummary of(const World& world, const Match& match, const GameRecorder& recorder);
    std::string text() const;
    // One line for a game of a series.
    std::string line(int game) const;
    nlohmann::json toJson() const;
    static GameSummary fromJson(const nlohmann::json& json);
};

}
