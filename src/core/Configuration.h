#pragma once

#include "core/Singleton.h"

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

// Settings that change the bot's behaviour without rebuilding it. The constructor sets the
// defaults; the game start fills the fields from the marker file and two optional files of
// "key=value" lines. Nothing writes them after the start of a game.
class Configuration : public Singleton<Configuration>
{
    friend class Singleton<Configuration>;

public:
    bool schnail = false;    // the marker file exists: chat lines and the opening choice by UCB1
    bool draw = false;       // debug drawing and debug text
    bool ucb1 = false;       // choose the opening by UCB1
    bool tournament = false; // opening statistics over all past games

    // A fixed opening per matchup: own race, then the enemy's (U: not yet identified). Empty: none.
    std::string PvZ_opening;
    std::string PvT_opening;
    std::string PvP_opening;
    std::string PvU_opening;
    std::string TvZ_opening;
    std::string TvT_opening;
    std::string TvP_opening;
    std::string TvU_opening;
    std::string ZvZ_opening;
    std::string ZvT_opening;
    std::string ZvP_opening;
    std::string ZvU_opening;

    // Reads the file if it opens; a missing file leaves everything as it was.
    void load(const std::filesystem::path& path);
    // Applies every usable line of the text, in order.
    void read(std::istream& input);
    // Applies one line; lines without a key, "=" and a value are skipped.
    void readLine(std::string_view line);
    // Applies one setting; keys are matched exactly, unknown keys have no effect.
    void set(std::string_view key, std::string_view value);

private:
    Configuration() = default;
};
