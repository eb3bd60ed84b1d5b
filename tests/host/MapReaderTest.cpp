/*
 * Checks that map text and raw grid folders turn into the expected map data, and that bad input is
 * refused with the right place and reason. Most cases start from one small valid text and change a
 * single piece of it, so an error can be traced to that change. Written maps are read again to
 * show that the writer and the reader agree. SHA-1 is tested against known digests first, because
 * later tests use it to work out the hash a map should have.
 */
#include "host/MapReader.h"
#include "host/MapWriter.h"
#include "host/Sha1.h"
#include "support/MapBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kMaps = std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps";

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are on disk. A translated line end would change the hash
    // that the repository map test computes from this text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A valid 8 x 6 map. Line numbers: 1 magic, 2 size, 3 start, 4 neutral, 5 "height",
// 6-11 height rows, 12 "buildable", 13-18 rows, 19 "walkable", 20-43 walk rows.
std::string smallMap()
{
    // The mineral field is 2 x 1 tiles, so at (5, 4) it covers columns 5 and 6 of the 8. The
    // malformed cases rely on these exact lines, both for the text they replace and for the line
    // numbers they expect.
    std::string text = "qmap 1\nsize 8 6\nstart 0 0\nneutral Resource_Mineral_Field 5 4 1500\nheight\n";
    for (int y = 0; y < 6; ++y)
        text += "00000000\n";
    text += "buildable\n";
    for (int y = 0; y < 6; ++y)
        text += "11111111\n";
    text += "walkable\n";
    // Walk cells are four to a tile side: 6 tile rows give 24 rows, and 8 tiles give 32 cells in
    // each.
    for (int y = 0; y < 24; ++y)
        text += std::string(32, '1') + "\n";
    return text;
}

// Changes the first match only, so a case has to quote enough text to hit the right spot:
// "height\n00000000" picks the first height row. Text that is not found fails the test, since the
// unchanged map would otherwise be tested under the wrong name.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "case text not found: " << from;
    else
        text.replace(at, from.size(), to);
    return text;
}

TEST(Sha1, MatchesPublishedTestVectors)
{
    EXPECT_EQ(host::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(host::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length, so the
    // padding runs into a second block.
    EXPECT_EQ(host::sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // 1000000 bytes are exactly 15625 blocks of 64, so the padding takes up a block of its own.
    EXPECT_EQ(host::sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(MapReader, ReadsSmallMap)
{
    // The folder part of the given name is dropped from fileName, and the hash is taken over the
    // text itself.
    host::MapData map = host::MapReader::readText(smallMap(), "some/folder/small.qmap");
    EXPECT_EQ(map.fileName, "small.qmap");
    EXPECT_EQ(map.hash, host::sha1Hex(smallMap()));
    EXPECT_EQ(map.width, 8);
    EXPECT_EQ(map.height, 6);
    ASSERT_EQ(map.startLocations.size(), 1u);
    EXPECT_EQ(map.startLocations[0], BWAPI::TilePosition(0, 0));
    ASSERT_EQ(map.neutrals.size(), 1u);
    EXPECT_EQ(map.neutrals[0].type, BWAPI::UnitTypes::Resource_Mineral_Field);
    EXPECT_EQ(map.neutrals[0].resources, 1500);
    EXPECT_EQ(map.walkable.width(), 32);
    // The last cell of the grid, followed by the one just past its right edge.
    EXPECT_EQ(map.walkable.at(31, 23), 1);
    EXPECT_EQ(map.walkable.at(32, 23), 0) << "off the grid reads as unwalkable";
}

// One bad text, with the line the error has to name and a piece of its message.
struct MalformedCase
{
    const char* name;
    std::string text;
    int line;
    const char* message;
};

TEST(MapReader, RejectsEveryMalformedFileWithItsLine)
{
    const std::string good = smallMap();
    const MalformedCase cases[] = {
        {"empty file", "", 1, "expected 'qmap 1'"},
        {"wrong magic", replaced(good, "qmap 1", "qmap 2"), 1, "expected 'qmap 1'"},
        {"zero width", replaced(good, "size 8 6", "size 0 6"), 2, "bad size 0 x 6"},
        {"too tall", replaced(good, "size 8 6", "size 8 300"), 2, "bad size 8 x 300"},
        {"size not a number", replaced(good, "size 8 6", "size eight 6"), 2, "bad width 'eight'"},
        {"size twice", replaced(good, "start 0 0", "size 8 6"), 3, "second 'size'"},
        {"unknown keyword", replaced(good, "start 0 0", "colour red"), 3, "unknown keyword 'colour'"},
        {"ragged height row", replaced(good, "height\n00000000", "height\n0000000"), 6, "ragged row of 7 cells"},
        {"unknown height symbol", replaced(good, "height\n00000000", "height\n000x0000"), 6, "unknown symbol 'x'"},
        {"height above 5", replaced(good, "height\n00000000", "height\n00000006"), 6, "unknown symbol '6'"},
        {"buildable not 0 or 1", replaced(good, "buildable\n11111111", "buildable\n11211111"), 13,
         "unknown symbol '2'"},
        {"walk rows missing", good.substr(0, good.size() - 33), 42, "expected 24 rows, found 23"},
        {"section missing", good.substr(0, good.find("walkable")), 18, "missing 'walkable' section"},
        {"section twice", replaced(good, "walkable\n", "buildable\n"), 19, "second 'buildable' section"},
        {"section before size", replaced(good, "size 8 6\n", "height\n"), 2, "'height' before 'size'"},
        {"unknown unit type", replaced(good, "Resource_Mineral_Field", "Resource_Gold"), 4,
         "unknown unit type 'Resource_Gold'"},
        {"unit off the map", replaced(good, "Field 5 4", "Field 7 4"), 4, "Resource_Mineral_Field off the map"},
        {"negative amount", replaced(good, "4 1500", "4 -5"), 4, "negative amount"},
        {"start off the map", replaced(good, "start 0 0", "start 5 0"), 3, "start location off the map"},
        {"start overlaps another", replaced(good, "start 0 0", "start 0 0\nstart 3 2"), 4,
         "start location overlaps the one on line 3"},
        {"start coordinate missing", replaced(good, "start 0 0", "start 0"), 3, "'start' needs X Y"},
        {"unit without a start", replaced(good, "start 0 0", "start 0 0\nunit 1 Terran_Marine 2 2"), 4,
         "player 1 has no start location"},
        {"unit of unknown type", replaced(good, "start 0 0", "start 0 0\nunit 0 Terran_Hero 2 2"), 4,
         "unknown unit type 'Terran_Hero'"},
        {"unit field missing", replaced(good, "start 0 0", "start 0 0\nunit 0 Terran_Marine 2"), 4,
         "a unit needs PLAYER TYPE X Y"},
        {"negative unit player", replaced(good, "start 0 0", "start 0 0\nunit -1 Terran_Marine 2 2"), 4,
         "negative player"},
        {"building off the map", replaced(good, "start 0 0", "start 0 0\nunit 0 Terran_Barracks 5 4"), 4,
         "Terran_Barracks off the map"},
        {"unknown tech", replaced(good, "start 0 0", "start 0 0\ntech 0 Tank_Mode"), 4, "unknown tech type 'Tank_Mode'"},
        {"tech without a start", replaced(good, "start 0 0", "start 0 0\ntech 2 Stim_Packs"), 4,
         "player 2 has no start location"},
        {"upgrade level too high", replaced(good, "start 0 0", "start 0 0\nupgrade 0 Singularity_Charge 2"), 4,
         "Singularity_Charge has levels 1 to 1"},
        {"upgrade level missing", replaced(good, "start 0 0", "start 0 0\nupgrade 0 Terran_Infantry_Armor"), 4,
         "an upgrade needs PLAYER TYPE LEVEL"},
        {"negative gas", replaced(good, "start 0 0", "start 0 0\nresources 0 100 -1"), 4, "negative gas"},
    };
    for (const MalformedCase& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        try {
            host::MapReader::readText(malformed.text, "bad.qmap");
            // Reached only when readText did not throw, so a bad map that is taken counts as a
            // failure.
            ADD_FAILURE() << "accepted";
        } catch (const host::MapError& error) {
            std::string message = error.what();
            EXPECT_EQ(message.rfind("bad.qmap:" + std::to_string(malformed.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(malformed.message), std::string::npos) << message;
        }
    }
}

TEST(MapReader, ReadsScenarioUnitsAndWritesThemBack)
{
    // Both units touch the edge of the map: the Barracks is 4 x 3 tiles and ends in the last
    // column, and the Marine stands on the last tile, (7, 5).
    const std::string text =
        replaced(smallMap(), "start 0 0", "start 0 0\nunit 0 Terran_Barracks 4 2\nunit 0 Terran_Marine 7 5");
    host::MapData map = host::MapReader::readText(text, "scenario.qmap");
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(map.units.size(), 2u);
    EXPECT_EQ(map.units[0].type, BWAPI::UnitTypes::Terran_Barracks);
    EXPECT_EQ(map.units[0].tile, BWAPI::TilePosition(4, 2));
    EXPECT_EQ(map.units[1].player, 0);
    // Goes through text and back, so a field that the writer drops or the reader misplaces shows
    // up in the checks below.
    host::MapData again = host::MapReader::readText(host::MapWriter::toText(map), "scenario.qmap");
    ASSERT_EQ(again.units.size(), 2u);
    EXPECT_EQ(again.units[1].type, BWAPI::UnitTypes::Terran_Marine);
    EXPECT_EQ(again.units[1].tile, BWAPI::TilePosition(7, 5));
}

TEST(MapReader, ReadsWhatAScenarioGivesItsPlayersAndWritesItBack)
{
    const std::string text = replaced(smallMap(), "start 0 0",
                                      "start 0 0\ntech 0 Tank_Siege_Mode\nupgrade 0 Terran_Vehicle_Weapons 2\n"
                                      "resources 0 45 100");
    // Runs the same checks on the text as given and on the text the writer makes from it, so both
    // have to carry the same techs, upgrades and resources.
    for (const std::string& written : {text, host::MapWriter::toText(host::MapReader::readText(text, "s.qmap"))}) {
        const host::MapData map = host::MapReader::readText(written, "s.qmap");
        ASSERT_EQ(map.techs.size(), 1u);
        EXPECT_EQ(map.techs[0].tech, BWAPI::TechTypes::Tank_Siege_Mode);
        ASSERT_EQ(map.upgrades.size(), 1u);
        EXPECT_EQ(map.upgrades[0].upgrade, BWAPI::UpgradeTypes::Terran_Vehicle_Weapons);
        EXPECT_EQ(map.upgrades[0].level, 2);
        ASSERT_EQ(map.resources.size(), 1u);
        EXPECT_EQ(map.resources[0].minerals, 45);
        EXPECT_EQ(map.resources[0].gas, 100);
    }
}

// A folder of raw grids with the given info.txt: 8 x 6 tiles, all open.
std::filesystem::path rawFolder(const std::string& name, const std::string& info)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quorvex-raw-" + name);
    // The path depends on the name alone, so an earlier run that stopped early may have left files
    // there.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of the statement. The named ones close when the
    // function returns, so the grids are complete before the caller reads the folder.
    std::ofstream(folder / "info.txt") << info;
    std::ofstream buildable(folder / "buildable.txt"), height(folder / "ground-height.txt");
    for (int y = 0; y < 6; ++y) {
        buildable << "11111111\n";
        height << "00000000\n";
    }
    std::ofstream walkable(folder / "walkability.txt");
    for (int y = 0; y < 24; ++y)
        walkable << std::string(32, '1') << "\n";
    return folder;
}

// One hash line for info.txt and what should come of it.
struct HashCase
{
    const char* name;
    const char* line;
    const char* message; // empty: accepted
};

TEST(MapReader, TakesARawHashOnlyAsFortyHexDigits)
{
    // Upper case is accepted but comes out in lower case, as both good cases are compared with the
    // same hash. The two words hold 40 digits between them, so that case fails for the space and
    // not for the length.
    const HashCase cases[] = {
        {"lower case", "hash d2f5633cc4bb0fca13cd1250729d5530c82c7451", ""},
        {"upper case", "hash D2F5633CC4BB0FCA13CD1250729D5530C82C7451", ""},
        {"too short", "hash d2f5633c", "40 hexadecimal digits, not 'd2f5633c'"},
        {"not hex", "hash z2f5633cc4bb0fca13cd1250729d5530c82c7451", "40 hexadecimal digits"},
        {"path in it", "hash ../../../../etc/passwd/aaaaaaaaaaaaaaaaaaaaaaa", "40 hexadecimal digits"},
        {"two words", "hash d2f5633cc4bb0fca13cd 1250729d5530c82c7451", "40 hexadecimal digits"},
        {"empty", "hash", "40 hexadecimal digits, not ''"},
    };
    for (const HashCase& hash : cases) {
        SCOPED_TRACE(hash.name);
        const auto folder = rawFolder("hash", std::string("start 0 0\n") + hash.line + "\nunit 0 Zerg_Zergling 6 4\n");
        try {
            host::MapData map = host::MapReader::readPath(folder);
            // Getting here means the folder was accepted, which is right only for a case without a
            // message.
            EXPECT_EQ(std::string(hash.message), "") << "accepted";
            EXPECT_EQ(map.hash, "d2f5633cc4bb0fca13cd1250729d5530c82c7451");
            ASSERT_EQ(map.units.size(), 1u);
            EXPECT_EQ(map.units[0].type, BWAPI::UnitTypes::Zerg_Zergling);
        } catch (const host::MapError& error) {
            const std::string message = error.what();
            // The reverse check: a case that should be accepted has an empty message and fails
            // here if it was refused.
            EXPECT_NE(std::string(hash.message), "") << message;
            EXPECT_EQ(message.rfind((folder / "info.txt").string() + ":2: ", 0), 0u) << message;
            EXPECT_NE(message.find(hash.message), std::string::npos) << message;
        }
        std::filesystem::remove_all(folder);
    }
}

TEST(MapReader, NamesMissingFile)
{
    // A file that is not there raises the same error type as a malformed one, so callers need one
    // handler for both.
    EXPECT_THROW(host::MapReader::readPath(kMaps / "no-such-map.qmap"), host::MapError);
}

// The maps listed are square, so one size stands for both width and height.
struct MapFileCase
{
    const char* file;
    int size;
    std::size_t starts;
};

TEST(MapReader, ReadsTheMapsOfTheRepository)
{
    const MapFileCase cases[] = {
        {"duel-ridge.qmap", 128, 2},
        {"quad-crossing.qmap", 128, 4},
        {"great-expanse.qmap", 256, 4},
    };
    for (const MapFileCase& file : cases) {
        SCOPED_TRACE(file.file);
        host::MapData map = host::MapReader::readPath(kMaps / file.file);
        EXPECT_EQ(map.fileName, file.file);
        // Hashes the bytes on disk apart from the reader, so a reader that changed the text before
        // hashing it would fail here.
        EXPECT_EQ(map.hash, host::sha1Hex(readFile(kMaps / file.file)));
        EXPECT_EQ(map.width, file.size);
        EXPECT_EQ(map.height, file.size);
        EXPECT_EQ(map.startLocations.size(), file.starts);
        // Looks at the top-left tile of each start only, not at the whole footprint.
        for (BWAPI::TilePosition start : map.startLocations)
            EXPECT_EQ(map.buildable.at(start.x, start.y), 1) << "a town hall fits on its start location";
    }
}

TEST(MapReader, ReadsRealTerrainFromAFolderOfGrids)
{
    host::MapData map = host::MapReader::readPath(kMaps / "fighting-spirit");
    // The name and the hash are those of the .scx map, not of the folder that holds its grids.
    EXPECT_EQ(map.fileName, "(4)Fighting Spirit.scx");
    EXPECT_EQ(map.hash, "d2f5633cc4bb0fca13cd1250729d5530c82c7451");
    EXPECT_EQ(map.width, 128);
    EXPECT_EQ(map.height, 128);
    // Compared as a whole list, so the order of the starts counts as well.
    const std::vector<BWAPI::TilePosition> starts = {{117, 7}, {7, 6}, {7, 116}, {117, 117}};
    EXPECT_EQ(map.startLocations, starts);
    EXPECT_TRUE(map.neutrals.empty());
    // The middle of a town hall of 4 x 3 tiles, which is 16 x 12 walk cells: the start at (117, 7)
    // gives cell (476, 34).
    for (BWAPI::TilePosition start : starts)
        EXPECT_EQ(map.walkable.at(start.x * 4 + 8, start.y * 4 + 6), 1);
}

TEST(MapReader, ReadsBackWhatTheWriterWrites)
{
    // Mixes walls, open ground, high ground, a ramp and two bases, so that the grids, starts and
    // neutrals all have something to lose on the way through text. The wall fill spans 0 to 39 by
    // 0 to 29, the whole map, and the carving leaves a rim one tile wide.
    host::MapData built = support::MapBuilder(40, 30)
                              .fill(0, 0, 39, 29, support::Terrain::Wall)
                              .carve(1, 1, 38, 28)
                              .fill(1, 1, 18, 14, support::Terrain::High)
                              .ramp(18, 6, 19, 7)
                              .base({8, 6}, support::Side::Left, true)
                              .base({24, 18}, support::Side::Down, true)
                              .build("built.qmap");
    std::string text = host::MapWriter::toText(built);
    host::MapData read = host::MapReader::readText(text, "built.qmap");
    // The reader hashes the text it is given, so this also requires the builder's hash to be the
    // one for exactly what toText writes.
    EXPECT_EQ(read.hash, built.hash);
    EXPECT_EQ(read.walkable, built.walkable);
    EXPECT_EQ(read.buildable, built.buildable);
    EXPECT_EQ(read.groundHeight, built.groundHeight);
    EXPECT_EQ(read.startLocations, built.startLocations);
    // Neutrals are compared by count and by the type of the last one, not field by field.
    ASSERT_EQ(read.neutrals.size(), built.neutrals.size());
    EXPECT_EQ(read.neutrals.back().type, BWAPI::UnitTypes::Resource_Vespene_Geyser);
}

}
