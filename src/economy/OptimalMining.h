#pragma once

#include <BWAPI.h>

#include <compare>
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

// One learnt worker state on the way to a mineral patch: where the worker was and how fast it
// moved (pixels per frame x 100, truncated toward zero). Replaying the gather command in exactly
// this state saves the frames the game's own approach wastes.
struct OptimalMiningPoint
{
    int x = 0;
    int y = 0;
    int velocityX = 0;
    int velocityY = 0;

    auto operator<=>(const OptimalMiningPoint&) const = default;
};

// Mineral patch initial tile -> the states learnt for it.
using OptimalMiningTable = std::map<BWAPI::TilePosition, std::set<OptimalMiningPoint>>;

// Bounds on what a mining file may hold; anything beyond is not read, so a hostile file cannot
// make the game start slowly or run out of memory.
constexpr std::size_t kMaxMiningPointsPerPatch = 2048;
constexpr std::size_t kMaxMiningPoints = 262144;
constexpr std::size_t kMaxMiningLineLength = 128;
constexpr std::size_t kMaxMiningFileBytes = kMaxMiningPoints * 48;

enum class MiningFileStatus
{
    Missing,    // no such file
    Read,       // read, bad lines skipped
    Unreadable, // exists but is no regular file or could not be read
};

// The map hash as it may stand in a file name: exactly 40 hexadecimal digits.
bool isMapHash(std::string_view hash);
// "OptimalMining_<hash>.txt".
std::string miningFileName(std::string_view mapHash);

// Adds the points of every line "tileX,tileY,x,y,velocityX,velocityY" (CRLF allowed) that holds
// exactly six integers within the map's ranges; other lines are skipped.
void parseMiningPoints(std::string_view text, OptimalMiningTable& table);
bool addMiningPoint(OptimalMiningTable& table, BWAPI::TilePosition tile, const OptimalMiningPoint& point);
std::size_t miningPointCount(const OptimalMiningTable& table);
// One line per point, tiles and points in order.
std::string formatMiningPoints(const OptimalMiningTable& table);

MiningFileStatus readMiningFile(const std::filesystem::path& path, OptimalMiningTable& table);
