/*
 * Turns map text into MapData, from one sectioned text, from a folder with a text per grid, or by
 * handing a generator spec on to MapGenerator. Both text forms are cut into numbered lines that
 * view the input, so a parse error can name its file and line in a MapError. Starts, neutrals and
 * units are collected first with their line numbers and placed once the map size is known. Starts
 * are placed before units, because a unit's player number is checked against the count of start
 * locations.
 */
#include "host/MapReader.h"

#include "host/MapGenerator.h"
#include "host/Sha1.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace host {

namespace {

// The message in checkSize spells this limit out as 256, so the two have to change together.
constexpr int kMaxMapTiles = 256;
// Footprint used to check starts against the map edges and each other; a start tile is the top
// left corner of this 4 x 3 box.
constexpr int kTownHallTileWidth = 4;
constexpr int kTownHallTileHeight = 3;

// The text is a view into the string that was split, which must outlive the line.
struct Line
{
    std::string_view text;
    int number; // 1-based
};

// Being noreturn, it lets callers use a value straight after the check that would have failed.
[[noreturn]] void fail(const std::string& file, int line, const std::string& message)
{
    throw MapError(file + ":" + std::to_string(line) + ": " + message);
}

// A final newline adds no extra line: "a\nb\n" and "a\nb" both give two lines, and empty text
// gives none. readRaw depends on this, since it takes the number of lines as the map height.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 1;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without this, a file with Windows line ends would have rows one cell too wide.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({line, number++});
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A word of the input in quotes, for messages.
std::string inQuotes(std::string_view text)
{
    std::string out(1, '\'');
    out.append(text);
    out += '\'';
    return out;
}

// Runs of spaces and tabs count as one separator, so no word is ever empty and callers may look at
// a word's first character unchecked.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// The whole word must be a number that fits an int: "12x", "+5" and an empty word give nullopt,
// while "-3" is accepted.
std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Negative numbers pass; limits on range are left to the callers and to the placing functions.
int needInt(std::string_view text, const std::string& file, int line, const char* what)
{
    auto value = parseInt(text);
    if (!value)
        fail(file, line, std::string("bad ") + what + " " + inQuotes(text));
    return *value;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on disk, so the SHA-1 taken from the text does not
    // depend on the platform's newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw MapError(path.string() + ":0: cannot open the file");
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Matches the exact spelling of getName, case included. The table is built on the first call, and
// std::less<> allows a lookup by string_view without making a string.
BWAPI::UnitType findUnitType(std::string_view name)
{
    static const std::map<std::string, BWAPI::UnitType, std::less<>> byName = [] {
        std::map<std::string, BWAPI::UnitType, std::less<>> names;
        for (BWAPI::UnitType type : BWAPI::UnitTypes::allUnitTypes())
            names.emplace(type.getName(), type);
        return names;
    }();
    auto found = byName.find(name);
    return found == byName.end() ? BWAPI::UnitTypes::Unknown : found->second;
}

// Reads `rows` lines of `columns` digits from 0 to `maxDigit` starting at lines[first].
void readRows(Grid<std::uint8_t>& grid, const std::vector<Line>& lines, std::size_t first, int rows,
              int columns, int maxDigit, const std::string& file, const char* section)
{
    // The caller has already bounded the size with checkSize, so the allocation stays small.
    grid = Grid<std::uint8_t>(columns, rows, 0);
    for (int y = 0; y < rows; ++y) {
        // Text that ends early is reported at its last line: with 96 rows wanted and 90 present,
        // the message says "expected 96 rows, found 90".
        if (first + y >= lines.size()) {
            int lastLine = lines.empty() ? 0 : lines.back().number;
            fail(file, lastLine, std::string(section) + ": expected " + std::to_string(rows) + " rows, found " +
                                     std::to_string(y));
        }
        // Rows must follow one another directly; a blank or comment line among them counts as a
        // row and fails the width check.
        const Line& line = lines[first + y];
        if (static_cast<int>(line.text.size()) != columns)
            fail(file, line.number, std::string(section) + ": ragged row of " + std::to_string(line.text.size()) +
                                        " cells, expected " + std::to_string(columns));
        for (int x = 0; x < columns; ++x) {
            char symbol = line.text[x];
            // With maxDigit 5 the symbols '0' to '5' pass. The column in the message counts from
            // 1, like line numbers.
            if (symbol < '0' || symbol > '0' + maxDigit)
                fail(file, line.number, std::string(section) + ": unknown symbol " + inQuotes(std::string(1, symbol)) +
                                            " in column " + std::to_string(x + 1));
            grid.set(x, y, static_cast<std::uint8_t>(symbol - '0'));
        }
    }
}

// A start may be written before 'size', so its bounds cannot be checked while parsing; the file
// and line are kept for the later error.
struct PendingStart
{
    BWAPI::TilePosition tile;
    std::string file;
    int line;
};

struct PendingNeutral
{
    NeutralPlacement placement;
    std::string file;
    int line;
};

// Takes the fields without a leading keyword, so both the 'neutral' lines of a map text and the
// bare lines of neutrals.txt can use it. If the amount is left out, resources keeps the default of
// NeutralPlacement.
NeutralPlacement parseNeutral(const std::vector<std::string_view>& fields, const std::string& file, int line)
{
    if (fields.size() != 3 && fields.size() != 4)
        fail(file, line, "a neutral needs TYPE X Y [AMOUNT]");
    NeutralPlacement neutral;
    neutral.type = findUnitType(fields[0]);
    // Unknown is what a failed lookup returns; None is refused as well, since it is no unit that
    // could be placed.
    if (neutral.type == BWAPI::UnitTypes::Unknown || neutral.type == BWAPI::UnitTypes::None)
        fail(file, line, std::string("unknown unit type ") + inQuotes(fields[0]));
    neutral.tile = BWAPI::TilePosition(needInt(fields[1], file, line, "x"), needInt(fields[2], file, line, "y"));
    if (fields.size() == 4) {
        neutral.resources = needInt(fields[3], file, line, "amount");
        if (neutral.resources < 0)
            fail(file, line, "negative amount");
    }
    return neutral;
}

struct PendingUnit
{
    UnitPlacement placement;
    std::string file;
    int line;
};

// Only the lower bound of the player number is checked here, because start lines may still follow;
// placeUnits checks the upper one.
PendingUnit parseUnit(const std::vector<std::string_view>& fields, const std::string& file, int line)
{
    if (fields.size() != 4)
        fail(file, line, "a unit needs PLAYER TYPE X Y");
    PendingUnit unit{{}, file, line};
    unit.placement.player = needInt(fields[0], file, line, "player");
    if (unit.placement.player < 0)
        fail(file, line, "negative player");
    unit.placement.type = findUnitType(fields[1]);
    if (unit.placement.type == BWAPI::UnitTypes::Unknown || unit.placement.type == BWAPI::UnitTypes::None)
        fail(file, line, std::string("unknown unit type ") + inQuotes(fields[1]));
    unit.placement.tile =
        BWAPI::TilePosition(needInt(fields[2], file, line, "x"), needInt(fields[3], file, line, "y"));
    return unit;
}

// The game names a map by the SHA-1 of its file: 40 hexadecimal digits.
std::string parseHash(std::string_view text, const std::string& file, int line)
{
    const bool hex = text.size() == 40 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    if (!hex)
        fail(file, line, "a hash is 40 hexadecimal digits, not " + inQuotes(text));
    // Lower case makes the same hash compare equal however it was typed.
    std::string hash(text);
    for (char& digit : hash)
        digit = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
    return hash;
}

// The far edge is exclusive: on a map 128 tiles wide, a box 4 wide fits at x = 124 but not at 125.
bool boxInside(const MapData& map, BWAPI::TilePosition tile, int width, int height)
{
    return tile.x >= 0 && tile.y >= 0 && tile.x + width <= map.width && tile.y + height <= map.height;
}

// Both boxes have the same size, and touching sides do not overlap: with width 4, boxes at x = 10
// and x = 14 are neighbours, as 14 < 10 + 4 is false.
bool boxesOverlap(BWAPI::TilePosition a, BWAPI::TilePosition b, int width, int height)
{
    return a.x < b.x + width && b.x < a.x + width && a.y < b.y + height && b.y < a.y + height;
}

// Keeps the order of the input, which gives each start the index that unit lines use as their
// player number. Each start is compared with those before it, so the later of two overlapping
// starts is the one reported.
void placeStarts(MapData& map, const std::vector<PendingStart>& starts)
{
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const PendingStart& start = starts[i];
        if (!boxInside(map, start.tile, kTownHallTileWidth, kTownHallTileHeight))
            fail(start.file, start.line, "start location off the map");
        for (std::size_t j = 0; j < i; ++j)
            if (boxesOverlap(start.tile, starts[j].tile, kTownHallTileWidth, kTownHallTileHeight))
                fail(start.file, start.line, "start location overlaps the one on line " +
                                                 std::to_string(starts[j].line));
        map.startLocations.push_back(start.tile);
    }
}

// Needs placeStarts to have run: with two starts, players 0 and 1 are accepted and player 2 fails.
void placeUnits(MapData& map, const std::vector<PendingUnit>& units)
{
    for (const PendingUnit& unit : units) {
        const UnitPlacement& placement = unit.placement;
        if (placement.player >= static_cast<int>(map.startLocations.size()))
            fail(unit.file, unit.line, "player " + std::to_string(placement.player) + " has no start location");
        // A building must fit with its whole footprint, while any other unit needs just its one
        // tile on the map.
        const bool onTiles = placement.type.isBuilding();
        if (!boxInside(map, placement.tile, onTiles ? placement.type.tileWidth() : 1,
                       onTiles ? placement.type.tileHeight() : 1))
            fail(unit.file, unit.line, placement.type.getName() + " off the map");
        map.units.push_back(placement);
    }
}

// Unlike units, neutrals are checked with the tile size of their type whether or not it is a
// building.
void placeNeutrals(MapData& map, const std::vector<PendingNeutral>& neutrals)
{
    for (const PendingNeutral& neutral : neutrals) {
        const NeutralPlacement& placement = neutral.placement;
        if (!boxInside(map, placement.tile, placement.type.tileWidth(), placement.type.tileHeight()))
            fail(neutral.file, neutral.line, placement.type.getName() + " off the map");
        map.neutrals.push_back(placement);
    }
}

// Runs before any grid is allocated, so later products such as height * 4 stay at 1024 or less.
void checkSize(int width, int height, const std::string& file, int line)
{
    if (width < 1 || height < 1 || width > kMaxMapTiles || height > kMaxMapTiles)
        fail(file, line, "bad size " + std::to_string(width) + " x " + std::to_string(height) +
                             " (1 to 256 tiles each)");
}

bool isBlankOrComment(std::string_view text)
{
    auto fields = words(text);
    return fields.empty() || fields[0].front() == '#';
}

}

// Reads nothing from disk: fileName serves the error messages, and its last component becomes the
// map's name.
MapData MapReader::readText(std::string_view text, const std::string& fileName)
{
    const std::string& file = fileName;
    std::vector<Line> lines = splitLines(text);
    std::size_t at = 0;
    while (at < lines.size() && isBlankOrComment(lines[at].text))
        ++at;
    if (at >= lines.size() || words(lines[at].text) != std::vector<std::string_view>{"qmap", "1"})
        fail(file, at < lines.size() ? lines[at].number : 1, "not a map file: expected 'qmap 1'");
    ++at;

    MapData map;
    map.fileName = std::filesystem::path(fileName).filename().string();
    // Hashes the raw text, so even a changed comment or line end gives another hash.
    map.hash = sha1Hex(text);
    bool haveSize = false;
    bool haveHeight = false, haveBuildable = false, haveWalkable = false;
    std::vector<PendingStart> starts;
    std::vector<PendingNeutral> neutrals;
    std::vector<PendingUnit> units;

    for (; at < lines.size(); ++at) {
        const Line& line = lines[at];
        auto fields = words(line.text);
        if (fields.empty() || fields[0].front() == '#')
            continue;
        std::string_view keyword = fields[0];
        std::vector<std::string_view> args(fields.begin() + 1, fields.end());
        bool isSection = keyword == "height" || keyword == "buildable" || keyword == "walkable";
        // The number and width of a section's rows come from 'size', so it must come first. Start,
        // neutral and unit lines may stand before it.
        if (isSection && !haveSize)
            fail(file, line.number, inQuotes(keyword) + " before 'size'");
        if (keyword == "size") {
            if (haveSize)
                fail(file, line.number, "second 'size'");
            if (args.size() != 2)
                fail(file, line.number, "'size' needs W H");
            map.width = needInt(args[0], file, line.number, "width");
            map.height = needInt(args[1], file, line.number, "height");
            checkSize(map.width, map.height, file, line.number);
            haveSize = true;
        } else if (keyword == "start") {
            if (args.size() != 2)
                fail(file, line.number, "'start' needs X Y");
            starts.push_back({BWAPI::TilePosition(needInt(args[0], file, line.number, "x"),
                                                  needInt(args[1], file, line.number, "y")),
                              file, line.number});
        } else if (keyword == "neutral") {
            neutrals.push_back({parseNeutral(args, file, line.number), file, line.number});
        } else if (keyword == "unit") {
            units.push_back(parseUnit(args, file, line.number));
        } else if (isSection) {
            // A reference to the flag of this section, so that one check and one assignment serve
            // all three.
            bool& seen = keyword == "height" ? haveHeight : keyword == "buildable" ? haveBuildable : haveWalkable;
            if (seen)
                fail(file, line.number, std::string("second ") + inQuotes(keyword) + " section");
            seen = true;
            // Walkability is four times finer in each direction: a map of 128 x 96 tiles needs 384
            // rows of 512 digits.
            if (keyword == "height")
                readRows(map.groundHeight, lines, at + 1, map.height, map.width, 5, file, "height");
            else if (keyword == "buildable")
                readRows(map.buildable, lines, at + 1, map.height, map.width, 1, file, "buildable");
            else
                readRows(map.walkable, lines, at + 1, map.height * 4, map.width * 4, 1, file, "walkable");
            // Moves to the last row of the section, and the loop's own step then goes past it.
            // With 'height' at index 10 and 96 rows, the rows are 11 to 106, and parsing goes on
            // at 107.
            at += static_cast<std::size_t>(keyword == "walkable" ? map.height * 4 : map.height);
        } else {
            fail(file, line.number, std::string("unknown keyword ") + inQuotes(keyword));
        }
    }

    int lastLine = lines.empty() ? 1 : lines.back().number;
    if (!haveSize)
        fail(file, lastLine, "missing 'size'");
    // Names the first missing section, in the order height, buildable, walkable.
    if (!haveHeight || !haveBuildable || !haveWalkable)
        fail(file, lastLine, std::string("missing '") +
                                 (!haveHeight ? "height" : !haveBuildable ? "buildable" : "walkable") + "' section");
    placeStarts(map, starts);
    placeNeutrals(map, neutrals);
    placeUnits(map, units);
    return map;
}

// The spec is tested first because it is not a path on disk, though it arrives as one. A folder is
// read as separate grids, anything else as a single map text.
MapData MapReader::readPath(const std::filesystem::path& path)
{
    if (MapGenerator::isSpec(path.string()))
        return MapGenerator::fromSpec(path.string());
    if (std::filesystem::is_directory(path))
        return readFolder(path);
    return readText(readWholeFile(path), path.string());
}

MapData MapReader::readFolder(const std::filesystem::path& folder)
{
    RawMapFiles files;
    files.buildable = readWholeFile(folder / "buildable.txt");
    files.groundHeight = readWholeFile(folder / "ground-height.txt");
    files.walkability = readWholeFile(folder / "walkability.txt");
    files.info = readWholeFile(folder / "info.txt");
    // The neutrals file is optional, while a missing one of the four above throws from
    // readWholeFile.
    if (std::filesystem::exists(folder / "neutrals.txt"))
        files.neutrals = readWholeFile(folder / "neutrals.txt");
    return readRaw(files, folder);
}

// Works on texts already in memory; folder is used for error messages and as the fallback name.
MapData MapReader::readRaw(const RawMapFiles& files, const std::filesystem::path& folder)
{
    auto filePath = [&](const char* name) { return folder / name; };
    const std::string& buildableText = files.buildable;
    const std::string& heightText = files.groundHeight;
    const std::string& walkText = files.walkability;
    const std::string& infoText = files.info;

    std::string buildableFile = filePath("buildable.txt").string();
    std::vector<Line> buildableLines = splitLines(buildableText);
    MapData map;
    // No size is written in this form, so the buildable grid sets it: 96 lines, the first with 128
    // digits, make a 128 x 96 map. The other grids must then agree. Empty text gives 0 x 0, which
    // checkSize rejects.
    map.height = static_cast<int>(buildableLines.size());
    map.width = buildableLines.empty() ? 0 : static_cast<int>(buildableLines.front().text.size());
    checkSize(map.width, map.height, buildableFile, 1);
    readRows(map.buildable, buildableLines, 0, map.height, map.width, 1, buildableFile, "buildable");
    readRows(map.groundHeight, splitLines(heightText), 0, map.height, map.width, 5,
             filePath("ground-height.txt").string(), "ground height");
    readRows(map.walkable, splitLines(walkText), 0, map.height * 4, map.width * 4, 1,
             filePath("walkability.txt").string(), "walkability");

    std::string infoFile = filePath("info.txt").string();
    std::vector<PendingStart> starts;
    std::vector<PendingUnit> units;
    for (const Line& line : splitLines(infoText)) {
        auto fields = words(line.text);
        if (fields.empty() || fields[0].front() == '#')
            continue;
        if (fields[0] == "name") {
            // Takes the rest of the line rather than the words, so a name with spaces inside stays
            // whole. The search cannot miss, as "name" is the first word.
            std::string_view rest = line.text.substr(line.text.find("name") + 4);
            // For a bare "name" the search gives npos, which substr would throw on; clipped to the
            // size it yields an empty name, and the folder name is used below.
            map.fileName = std::string(rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size())));
        } else if (fields[0] == "hash") {
            std::string_view rest = line.text.substr(line.text.find("hash") + 4);
            rest = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
            // A single word is passed without trailing blanks, which would spoil the 40 digit
            // length. With no word or several, the whole rest goes in, so the error quotes what
            // was written.
            map.hash = parseHash(fields.size() == 2 ? fields[1] : rest, infoFile, line.number);
        } else if (fields[0] == "unit") {
            // Drops the keyword, since parseUnit expects PLAYER first.
            units.push_back(parseUnit({fields.begin() + 1, fields.end()}, infoFile, line.number));
        } else if (fields[0] == "start" && fields.size() == 3) {
            // A start with the wrong number of fields falls through to the "unknown line" error.
            starts.push_back({BWAPI::TilePosition(needInt(fields[1], infoFile, line.number, "x"),
                                                  needInt(fields[2], infoFile, line.number, "y")),
                              infoFile, line.number});
        } else {
            fail(infoFile, line.number, std::string("unknown line ") + inQuotes(line.text));
        }
    }
    if (map.fileName.empty())
        map.fileName = folder.filename().string();
    // The order of the texts is part of the result: joining them differently would change the hash
    // of every folder without a hash line.
    if (map.hash.empty())
        map.hash = sha1Hex(walkText + heightText + buildableText + infoText);

    std::vector<PendingNeutral> neutrals;
    if (files.neutrals) {
        std::string neutralFile = filePath("neutrals.txt").string();
        for (const Line& line : splitLines(*files.neutrals)) {
            auto fields = words(line.text);
            if (fields.empty() || fields[0].front() == '#')
                continue;
            neutrals.push_back({parseNeutral(fields, neutralFile, line.number), neutralFile, line.number});
        }
    }
    // The same order as in readText: units need the starts in place.
    placeStarts(map, starts);
    placeNeutrals(map, neutrals);
    placeUnits(map, units);
    return map;
}

}
