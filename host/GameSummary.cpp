#include "host/GameSummary.h"

#include "host/Match.h"
#include "host/World.h"

#include <cstdio>

namespace host {

namespace {

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}

GameSummary GameSummary::of(const World& world, const Match& match)
{
    GameSummary summary;
    summary.map = world.map().fileName;
    summary.frames = world.frame() + 1;
    int first = kNoPlayer;
    for (const PlayerState& player : world.players()) {
        if (player.neutral)
            continue;
        if (first == kNoPlayer)
            first = player.id;
        summary.players.push_back({player.name, player.race.getName(), player.gatheredMinerals, player.gatheredGas,
                                   player.unitsMade, player.unitsLost, player.buildingsMade, player.buildingsLost,
                                   player.chat, player.workersMade, player.workersLost});
    }
    summary.result = outcomeName(match.outcome(first));
    for (const auto& seat : match.seats())
        if (seat->player == first)
            summary.botFrameTimes = seat->times;
    return summary;
}

std::string GameSummary::text() const
{
    std::string out = "map " + map + ", " + std::to_string(frames) + " frames, result for " +
                      (players.empty() ? std::string("nobody") : players.front().name) + ": " + result + "\n";
    char line[256];
    std::snprintf(line, sizeof line, "%-16s %-8s %9s %6s %12s %12s %16s\n", "player", "race", "minerals", "gas",
                  "workers m/l", "army m/l", "buildings m/l");
    out += line;
    for (const PlayerSummary& player : players) {
        std::snprintf(line, sizeof line, "%-16s %-8s %9d %6d %6d/%-5d %6d/%-5d %9d/%-6d\n", player.name.c_str(),
                      player.race.c_str(), player.mineralsGathered, player.gasGathered, player.workersMade,
                      player.workersLost, player.unitsMade - player.workersMade, player.unitsLost - player.workersLost,
                      player.buildingsMade, player.buildingsLost);
        out += line;
    }
    const FrameTimes& times = botFrameTimes;
    std::snprintf(line, sizeof line,
                  "bot frame ms: mean %.3f, p99 %.3f, max %.3f; frames over 55 ms: %d, over 1 s: %d, over 10 s: %d\n",
                  times.mean(), times.percentile99(), times.max(), times.over(55), times.over(1000),
                  times.over(10000));
    return out + line;
}

std::string GameSummary::json() const
{
    std::string out = "{\n  \"map\": " + jsonString(map) + ",\n  \"frames\": " + std::to_string(frames) +
                      ",\n  \"result\": " + jsonString(result) + ",\n  \"players\": [";
    for (std::size_t i = 0; i < players.size(); ++i) {
        const PlayerSummary& player = players[i];
        out += std::string(i ? "," : "") + "\n    {\"name\": " + jsonString(player.name) +
               ", \"race\": " + jsonString(player.race) +
               ", \"minerals_gathered\": " + std::to_string(player.mineralsGathered) +
               ", \"gas_gathered\": " + std::to_string(player.gasGathered) +
               ", \"units_made\": " + std::to_string(player.unitsMade) +
               ", \"units_lost\": " + std::to_string(player.unitsLost) +
               ", \"buildings_made\": " + std::to_string(player.buildingsMade) +
               ", \"buildings_lost\": " + std::to_string(player.buildingsLost) +
               ", \"workers_made\": " + std::to_string(player.workersMade) +
               ", \"workers_lost\": " + std::to_string(player.workersLost) +
               ", \"army_made\": " + std::to_string(player.unitsMade - player.workersMade) +
               ", \"army_lost\": " + std::to_string(player.unitsLost - player.workersLost) + ", \"chat\": [";
        for (std::size_t j = 0; j < player.chat.size(); ++j)
            out += (j ? ", " : "") + jsonString(player.chat[j]);
        out += "]}";
    }
    const FrameTimes& times = botFrameTimes;
    out += "\n  ],\n  \"bot_frame_ms\": {\"mean\": " + number(times.mean()) + ", \"p99\": " +
           number(times.percentile99()) + ", \"max\": " + number(times.max()) +
           ", \"over_55ms\": " + std::to_string(times.over(55)) + ", \"over_1s\": " + std::to_string(times.over(1000)) +
           ", \"over_10s\": " + std::to_string(times.over(10000)) + "}\n}\n";
    return out;
}

}
