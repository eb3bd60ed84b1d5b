/*
 * Turns learnt mining points into text and back, within fixed bounds on size. Reading goes from
 * readMiningFile through readRegularFile, which fetches the bytes, to parseMiningPoints, which
 * splits them into lines and has parseLine check six fields in turn. formatMiningPoints writes the
 * same line format, so its output can be parsed again. The table belongs to the caller, and
 * parsing adds to what it already holds.
 */
#include "economy/OptimalMining.h"

#include "core/FileText.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
constexpr int kMaxTile = 255;
// The last pixel of a map 256 tiles wide: 256 * 32 - 1 = 8191.
constexpr int kMaxPixel = 256 * 32 - 1;
// Workers move a few pixels per frame; this leaves room for any speed the game can show.
constexpr int kMaxVelocity = 6400;

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Takes one number off the front of the line together with the comma after it: "12,7" gives 12 and
// leaves "7". The last field must end the line instead, so a seventh field or a trailing comma
// fails the whole line.
bool readField(std::string_view& line, int& value, bool last)
{
    if (!readInt(line, value))
        return false;
    if (last)
        return line.empty();
    if (line.empty() || line.front() != ',')
        return false;
    line.remove_prefix(1);
    return true;
}

// The six fields of one line, when it holds exactly six integers within the map's ranges.
bool parseLine(std::string_view line, int (&fields)[6])
{
    // The text is split at '\n', so a CRLF line still carries its '\r', which would fail the last
    // field's end test.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    for (int i = 0; i < 6; ++i)
        if (!readField(line, fields[i], i == 5))
            return false;
    return inRange(fields[0], 0, kMaxTile) && inRange(fields[1], 0, kMaxTile) && inRange(fields[2], 0, kMaxPixel) &&
           inRange(fields[3], 0, kMaxPixel) && inRange(fields[4], -kMaxVelocity, kMaxVelocity) &&
           inRange(fields[5], -kMaxVelocity, kMaxVelocity);
}

#ifndef _WIN32
// Opens without blocking (a FIFO would otherwise hang the game start) and reads at most `limit`
// bytes of a regular file.
MiningFileStatus readRegularFile(const std::filesystem::path& path, std::string& text, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that does not exist is told apart from one that cannot be opened, for want of
    // permission, say.
    if (fd < 0)
        return errno == ENOENT ? MiningFileStatus::Missing : MiningFileStatus::Unreadable;
    struct stat info{};
    MiningFileStatus status = MiningFileStatus::Read;
    // Asks the open descriptor rather than the path, so the file tested is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        status = MiningFileStatus::Unreadable;
    char buffer[65536];
    while (status == MiningFileStatus::Read && text.size() < limit)
    {
        const auto wanted = std::min(sizeof buffer, limit - text.size());
        const auto got = ::read(fd, buffer, wanted);
        if (got < 0)
        {
            // A signal broke off the read before any byte came; the same request is simply made
            // again.
            if (errno == EINTR)
                continue;
            status = MiningFileStatus::Unreadable;
        }
        else if (got == 0)
            break;
        else
            text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return status;
}
#else
MiningFileStatus readRegularFile(const std::filesystem::path& path, std::string& text, std::size_t limit)
{
    std::error_code error;
    const auto kind = std::filesystem::status(path, error).type();
    // Tested before the error code, because a missing path may set that as well and would then
    // count as unreadable.
    if (kind == std::filesystem::file_type::not_found)
        return MiningFileStatus::Missing;
    if (error || kind != std::filesystem::file_type::regular)
        return MiningFileStatus::Unreadable;
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return MiningFileStatus::Unreadable;
    char buffer[65536];
    while (text.size() < limit)
    {
        const auto got = std::fread(buffer, 1, std::min(sizeof buffer, limit - text.size()), file);
        text.append(buffer, got);
        if (got == 0)
            break;
    }
    // fread gives 0 both at the end of the file and on failure; ferror tells them apart and must
    // be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? MiningFileStatus::Unreadable : MiningFileStatus::Read;
}
#endif
} // namespace

bool isMapHash(std::string_view hash)
{
    // With 40 hexadecimal digits and nothing else, the hash cannot bring a dot or a path separator
    // into a file name.
    if (hash.size() != 40)
        return false;
    for (const char c : hash)
    {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

std::string miningFileName(std::string_view mapHash)
{
    return "OptimalMining_" + std::string(mapHash) + ".txt";
}

// True when the point is new and was stored; false when it is already known or the patch is full.
bool addMiningPoint(OptimalMiningTable& table, BWAPI::TilePosition tile, const OptimalMiningPoint& point)
{
    auto& points = table[tile];
    if (points.size() >= kMaxMiningPointsPerPatch)
        return false;
    return points.insert(point).second;
}

std::size_t miningPointCount(const OptimalMiningTable& table)
{
    std::size_t count = 0;
    for (const auto& [tile, points] : table)
        count += points.size();
    return count;
}

void parseMiningPoints(std::string_view text, OptimalMiningTable& table)
{
    // Starts from the points already in the table, so the overall bound holds across several
    // calls.
    std::size_t count = miningPointCount(table);
    // A written file lists tiles and points in order: remember the tile and insert at the end.
    std::set<OptimalMiningPoint>* points = nullptr;
    BWAPI::TilePosition tile = BWAPI::TilePositions::None;
    while (!text.empty() && count < kMaxMiningPoints)
    {
        // A last line without '\n' runs to the end of the text: for "cd", find gives npos, end
        // becomes 2 and both characters are removed.
        const auto end = std::min(text.find('\n'), text.size());
        const auto line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        int fields[6];
        if (line.size() > kMaxMiningLineLength || !parseLine(line, fields))
            continue;
        const BWAPI::TilePosition lineTile(fields[0], fields[1]);
        if (!points || lineTile != tile)
        {
            tile = lineTile;
            points = &table[tile];
        }
        // A full patch drops its further points, but reading goes on for the other tiles.
        if (points->size() >= kMaxMiningPointsPerPatch)
            continue;
        // emplace_hint does not say whether it inserted, so the size before and after tells; a
        // duplicate adds 0 to the count. A point out of order still lands in its place, just more
        // slowly.
        const auto before = points->size();
        points->emplace_hint(points->end(), OptimalMiningPoint{fields[2], fields[3], fields[4], fields[5]});
        count += points->size() - before;
    }
}

std::string formatMiningPoints(const OptimalMiningTable& table)
{
    // Six numbers of at most eleven characters, their separators and the line break.
    constexpr std::size_t kLongestLine = 6 * 12;
    std::string out(miningPointCount(table) * kLongestLine, '\0');
    char* next = out.data();
    for (const auto& [tile, points] : table)
        for (const auto& point : points)
        {
            const int values[6] = {tile.x, tile.y, point.x, point.y, point.velocityX, point.velocityY};
            for (int i = 0; i < 6; ++i)
            {
                // Eleven characters hold the longest int, -2147483648. Two points reserve 2 * 72 =
                // 144 characters, and the unused rest is cut off at the end.
                next = std::to_chars(next, next + 11, values[i]).ptr;
                *next++ = i < 5 ? ',' : '\n';
            }
        }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

MiningFileStatus readMiningFile(const std::filesystem::path& path, OptimalMiningTable& table)
{
    std::string text;
    // Any status but Read returns before parsing and leaves the table as it was.
    const auto status = readRegularFile(path, text, kMaxMiningFileBytes);
    if (status != MiningFileStatus::Read)
        return status;
    // A file cut at the size bound ends in a partial line that might still read as numbers.
    if (text.size() >= kMaxMiningFileBytes)
        text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    parseMiningPoints(text, table);
    return status;
}
