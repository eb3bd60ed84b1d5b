#pragma once

#include "core/Singleton.h"
#include "strategy/Result.h"

#include <BWAPI.h>

#include <filesystem>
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

    // Fills the three paths for the current opponent.
    void setPaths();
    void setPaths(std::string_view opponentName);
    // Appends every readable record of the file; false when it does not open.
    bool read(const std::filesystem::path& path);
    // Appends every readable record; a line that is not one whole record is skipped.
    void read(std::istream& input);
    // Builds this game's record and appends it.
    void addResult(const std::string& opening, const std::string& lateGame, const std::string& enemyOpening,
                   bool win);
    // Writes the records from aiRecordCount on to the write path; false when it cannot be written.
    bool write() const;

    // One record from one line, or nothing when the line does not hold thirteen fields.
    static std::optional<Result> parseLine(std::string_view line);
    // The line of one record, line break included; text fields are made safe to read back.
    static std::string formatLine(const Result& result);
    // The opponent's name as it may stand in a file name without leaving its folder.
    static std::string safeFileName(std::string_view opponentName);

private:
    ResultStore() = default;
};

// "Computer" for a computer opponent, otherwise the opponent's player name.
std::string enemyName();

// The position on the map as the hour of a clock face centred on the map: 12 straight above the
// centre, 3 right, 6 below, 9 left.
int clockPosition(BWAPI::Position position);
