#pragma once
#include "host/MapData.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A malformed map: the message names the file and line ("maps/x.qmap:12: ragged row ...").
class MapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the terrain of a map from a ".qmap" text file, or from a folder of raw grids
// (walkability.txt, ground-height.txt, buildable.txt, info.txt, optional neutrals.txt). info.txt holds
// "name NAME", "hash HEX" (40 hexadecimal digits), "start X Y" and "unit PLAYER TYPE X Y" lines.
//
// A ".qmap" file:
//   qmap 1
//   size W H                      build tiles, 1-256 each
//   start X Y                     town-hall top-left tile, one line per start location in order
//   neutral TYPE X Y [AMOUNT]     e.g. "neutral Resource_Mineral_Field 10 4 1500" (top-left tile)
//   unit PLAYER TYPE X Y          a scenario: e.g. "unit 0 Terran_Marine 20 30" gives the player at start
//                                 location 0 (in the order above) a completed Marine centred in tile 20,30
//                                 (a building: its top-left tile) in place of the usual start
//   height                        then H rows of W digits 0-5
//   buildable                     then H rows of W digits 0/1
//   walkable                      then 4H rows of 4W digits 0/1 (walk cells)
// Blank lines and lines starting with '#' are allowed between the keyword lines.
// The contents of a folder of raw grids.
struct RawMapFiles
{
    std::string buildable;
    std::string groundHeight;
    std::string walkability;
    std::string info;
    std::optional<std::string> neutrals;
};

class MapReader
{
public:
    // A file, a folder of raw grids, or "gen:SEED[:OPTIONS]" for a generated map (host/MapGenerator.h).
    static MapData readPath(const std::filesystem::path& path);
    static MapData readText(std::string_view text, const std::string& fileName);
    // Messages name the files as they would stand in `folder`.
    static MapData readRaw(const RawMapFiles& files, const std::filesystem::path& folder);

private:
    static MapData readFolder(const std::filesystem::path& folder);
};

}
