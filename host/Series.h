#pragma once
#include "host/GameSummary.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace host {

// What a tournament manager does between two games of a series: every file the bot wrote
// becomes a file it reads next game.
void passLearningFiles(const std::filesystem::path& botFolder);

// The results of a series of games for the first player's bot.
struct SeriesTable
{
    int games = 0;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    int undecided = 0;
    int frames = 0;            // frames after frame 0, over all games
    double meanFrameMs = 0;    // over those frames
    double worstFrameMs = 0;   // the slowest of them
    double worstFrameZeroMs = 0;

    void add(const GameSummary& game);
    std::string text() const;
    nlohmann::json toJson() const;
};

}
