#pragma once

#include "core/Singleton.h"
#include "strategy/Result.h"

#include <BWAPI.h>

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The history of one-versus-one games against one opponent: read at game start from the AI,
// read and write folders, written back to the write folder at game end.
class ResultStore : public Singleton<ResultStore>
{
    friend class Singleton<ResultStore>;

public:
    std::filesystem::path aiPath;    // "bwapi-data/AI/Results_<opponent>.txt", read first, never written
    std::filesystem::path readPath;  // "bwapi-data/read/Results_<opponent>.txt"
    std::filesystem::path writePath; // "bwapi-data/write/Results_<opponent>.txt"
    std::vector<Result> results;     // in load order, this game's record last
    int aiRecordCount = 0;           // the first records, which came from the AI folder

    // Forgets the history of an earlier game in this process.
    void reset();
    // Loads the history of one-versus-one games against the current opponent: the AI folder's
    // records first, then the read folder's, or the write folder's when the read folder has no file.
    void load();
    // Fills the three paths for the current opponent.
    void setPaths();
    void setPaths(std::string_view opponentName);
    // Appends every readable record of the newest part of a regular file; false when there is
    // no regular file there or it does not open.
    bool read(const std::filesystem::path& path);
    // Appends every readable record; a line that is not one whole record is skipped, and reading
    // stops after kMaxReadBytes.
    void read(std::istream& input);
    // Builds this game's record and appends it.
    void addResult(const std::string& opening, const std::string& lateGame, const std::string& enemyOpening,
                   bool win);
    // The opening to play from the candidates (never empty, in the race's order): by UCB1 when
    // the configuration asks for it, else by recency-weighted win rate.
    std::string chooseOpening(const std::vector<std::string>& candidates) const;
    std::string chooseByWinRate(const std::vector<std::string>& candidates) const;
    std::string chooseByUcb1(const std::vector<std::string>& candidates) const;
    // The smallest selected value over the newest recentCount records; defaultValue with fewer
    // than minCount records, INT_MAX when no record is visited.
    int minOverRecent(const std::function<int(const Result&)>& selector, int defaultValue, int minCount,
                      int recentCount) const;

    // Writes the records from aiRecordCount on to the write path; false when it cannot be written.
    bool write() const;

    // One record from one line, or nothing when the line does not hold thirteen fields.
    static std::optional<Result> parseLine(std::string_view line);
    // The line of one record, line break included; text fields are made safe to read back.
    static std::string formatLine(const Result& result);
    // The opponent's name as it may stand in a file name without leaving its folder; two names
    // that differ give two file names.
    static std::string safeFileName(std::string_view opponentName);

    // A file is read from its last kMaxReadBytes only, and a line longer than kMaxLineBytes is
    // skipped: no record comes near that length, and a hostile file must not stall the start.
    static constexpr std::size_t kMaxReadBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxLineBytes = 4 * 1024;

private:
    ResultStore() = default;
};

// A uniformly random element; the only element without a draw; empty for an empty list.
std::string pickRandom(const std::vector<std::string>& list);

// The estimated production frame of the enemy's first Dark Templar, INT_MAX when there was none.
int darkTemplarFrameSelector(const Result& result);
// The frame the enemy's first Lurker was noted, INT_MAX when there was none.
int lurkerFrameSelector(const Result& result);

// "Computer" for a computer opponent, otherwise the opponent's player name.
std::string enemyName();

// The position on the map as the hour of a clock face centred on the map: 12 straight above the
// centre, 3 right, 6 below, 9 left.
int clockPosition(BWAPI::Position position);
