#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class Opponent { Idle, Bot, Script };
// What the bot's frame times count: the wall clock, as a tournament does, or the bot's own CPU time,
// which other work on the machine does not inflate.
enum class FrameClock { Wall, Cpu };

// The command line of quorvex-host.
struct Options
{
    std::filesystem::path map;
    std::string race = "protoss";      // protoss, terran, zerg or random
    std::string enemyRace = "zerg";
    Opponent opponent = Opponent::Idle;
    std::string opening; // of a scripted opponent: "" for the plain script, else "4pool", "bbs", ...
    int frames = 24000;
    int games = 1; // a series: one run folder per bot, learning files passed from game to game
    std::filesystem::path runFolder = "run";
    unsigned seed = 0;
    std::optional<std::filesystem::path> jsonFile;
    std::optional<std::filesystem::path> frameLog; // the bot's time in every frame (a series: the last game's)
    std::optional<std::filesystem::path> botLibrary; // default: next to the executable
    struct Snapshot
    {
        int frame = 0;
        std::filesystem::path file;
    };
    std::vector<Snapshot> snapshots; // --snapshot FRAME:FILE.png, as often as wanted
    std::vector<Snapshot> drawings;  // --drawings FRAME:FILE.json: what the bot drew that frame
    int latency = 2;                                // frames, as in a LAN game
    FrameClock frameClock = FrameClock::Wall;
    std::optional<std::string> enemyName;            // default: after the opponent
    std::optional<std::string> enemyType;            // "player" or "computer"; default: after the opponent

    // Throws UsageError with the reason for anything it does not accept.
    static Options parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

}
