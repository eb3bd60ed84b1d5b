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

// The command line of quorvex-host.
struct Options
{
    std::filesystem::path map;
    std::string race = "protoss";      // protoss, terran, zerg or random
    std::string enemyRace = "zerg";
    Opponent opponent = Opponent::Idle;
    int frames = 24000;
    std::filesystem::path runFolder = "run";
    unsigned seed = 0;
    std::optional<std::filesystem::path> jsonFile;
    std::optional<std::filesystem::path> botLibrary; // default: next to the executable
    struct Snapshot
    {
        int frame = 0;
        std::filesystem::path file;
    };
    std::vector<Snapshot> snapshots; // --snapshot FRAME:FILE.png, as often as wanted
    int latency = 2;                                // frames, as in a LAN game
    std::optional<std::string> enemyName;            // default: after the opponent
    std::optional<std::string> enemyType;            // "player" or "computer"; default: after the opponent

    // Throws UsageError with the reason for anything it does not accept.
    static Options parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

}
