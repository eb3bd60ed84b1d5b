/*
 * Checks how learnt mining points are parsed, formatted and stored in one text file per map hash.
 * The first tests work on text alone: which lines count as records, how duplicates merge, and
 * where line length and points per patch are capped. The later ones use scratch folders to pin
 * which folder is read, which is written, and when nothing may be written. Those go through the
 * worker manager in the order read, add a point, write, because the result of the read decides
 * what the write may do.
 */
#include "economy/OptimalMining.h"

#include "core/GameFixture.h"
#include "economy/WorkerManager.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
using BWAPI::TilePosition;
namespace fs = std::filesystem;

// Counts points over all patches, so a rejected line shows as 0 and a merged duplicate does not
// add to the count.
std::size_t pointsFor(const std::string& text)
{
    OptimalMiningTable table;
    parseMiningPoints(text, table);
    return miningPointCount(table);
}

struct LineCase
{
    const char* name;
    const char* line;
    bool read;
};

// Each rejected line differs from the first one in a single respect where it can, so that one rule
// alone explains the refusal. The limits follow from a map of 256 x 256 tiles of 32 pixels: tiles
// run from 0 to 255 and pixels from 0 to 8191, which makes 256 and 8192 the first values out of
// range.
const LineCase lineCases[] = {
    {"plain", "12,34,400,1100,-312,57", true},
    {"crlf", "12,34,400,1100,-312,57\r", true},
    {"blanks before numbers", "12, 34, 400, 1100, -312, 57", true},
    {"plain words", "the patch by the ramp", false},
    {"five numbers", "12,34,400,1100,-312", false},
    {"seven numbers", "12,34,400,1100,-312,57,9", false},
    {"trailing text", "12,34,400,1100,-312,57x", false},
    {"tile off the largest map", "256,34,400,1100,-312,57", false},
    {"negative tile", "-1,34,400,1100,-312,57", false},
    {"pixel off the largest map", "12,34,8192,1100,-312,57", false},
    {"absurd speed", "12,34,400,1100,-312,99999", false},
    {"beyond 32 bits", "12,34,400,1100,-312,99999999999", false},
    {"empty", "", false},
};

class MiningLines : public testing::TestWithParam<LineCase>
{
};

TEST_P(MiningLines, ReadOnlyWholeRecordsWithinTheMap)
{
    EXPECT_EQ(pointsFor(GetParam().line), GetParam().read ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Lines, MiningLines, testing::ValuesIn(lineCases), support::CaseName());

TEST(MiningFile, SkipsABadLineAndMergesDuplicates)
{
    OptimalMiningTable table;
    // Four lines give two points: the words are skipped without ending the parse, and the last two
    // lines are equal. The first record differs from them by one pixel in x and in its last two
    // numbers, so it stays a point of its own.
    parseMiningPoints("12,34,400,1100,-312,57\nplain words here\n12,34,401,1100,0,0\n12,34,401,1100,0,0\n", table);
    ASSERT_EQ(table.size(), 1u);
    const auto& points = table.at(TilePosition(12, 34));
    EXPECT_EQ(points.size(), 2u);
    EXPECT_TRUE(points.contains(OptimalMiningPoint{400, 1100, -312, 57}));
    EXPECT_TRUE(points.contains(OptimalMiningPoint{401, 1100, 0, 0}));
}

TEST(MiningFile, RoundTripsThroughItsText)
{
    OptimalMiningTable table;
    // i % 7 spreads the 50 points over seven patches, so patch 0 holds eight of them (i = 0, 7,
    // ..., 49). Using i in the point keeps them distinct, and -i takes negative numbers through
    // the text as well.
    for (int i = 0; i < 50; ++i)
        addMiningPoint(table, TilePosition(i % 7, 3), {i, 2 * i, -i, i % 5});
    OptimalMiningTable back;
    parseMiningPoints(formatMiningPoints(table), back);
    EXPECT_EQ(back, table);
}

TEST(MiningFile, BoundsOverlongLinesAndPointsPerPatch)
{
    // Blanks before a number are accepted elsewhere, so it is the length of this line that gets it
    // refused.
    EXPECT_EQ(pointsFor(std::string(200, ' ') + "12,34,400,1100,-312,57"), 0u);
    std::string text;
    // The pair i % 8000, i / 8000 stays unique past 8000 points and keeps x below 8192: i = 8001
    // gives 1,1. Without that, merging or the range check could lower the count instead of the
    // cap.
    for (std::size_t i = 0; i < kMaxMiningPointsPerPatch + 10; ++i)
        text += "1,1," + std::to_string(i % 8000) + "," + std::to_string(i / 8000) + ",0,0\n";
    EXPECT_EQ(pointsFor(text), kMaxMiningPointsPerPatch);
}

struct HashCase
{
    const char* name;
    const char* hash;
    bool accepted;
};

// The entry with a separator inside has the full forty characters, so a length test alone would
// let it through.
const HashCase hashCases[] = {
    {"forty hex digits", "a4790304537c93c82aea911f6e459b4c361cbeea", true},
    {"upper case", "A4790304537C93C82AEA911F6E459B4C361CBEEA", true},
    {"too short", "a4790304537c93c82aea911f6e459b4c361cbee", false},
    {"path", "../../../../etc/passwd00000000000000000", false},
    {"separator inside", "a4790304537c93c82aea/11f6e459b4c361cbeea", false},
    {"empty", "", false},
};

class MapHashes : public testing::TestWithParam<HashCase>
{
};

TEST_P(MapHashes, OnlyFortyHexDigitsNameAFile)
{
    EXPECT_EQ(isMapHash(GetParam().hash), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Hashes, MapHashes, testing::ValuesIn(hashCases), support::CaseName());

TEST(MiningFile, AFolderOrFifoInItsPlaceIsUnreadableAndNeverBlocks)
{
    const auto folder = support::freshScratchFolder("mining-kinds");
    OptimalMiningTable table;
    EXPECT_EQ(readMiningFile(folder / "absent.txt", table), MiningFileStatus::Missing);
    fs::create_directory(folder / "a-folder.txt");
    EXPECT_EQ(readMiningFile(folder / "a-folder.txt", table), MiningFileStatus::Unreadable);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // reader that did not guard against it would hang the test.
    ASSERT_EQ(mkfifo((folder / "a-fifo.txt").c_str(), 0600), 0);
    EXPECT_EQ(readMiningFile(folder / "a-fifo.txt", table), MiningFileStatus::Unreadable);
    EXPECT_TRUE(table.empty());
}

// The mining file's life over a series of games in one run folder.
class MiningFolders : public GameFixture
{
protected:
    // Declared first and so initialised before the constructor body changes the working folder;
    // the destructor needs the old value to go back.
    fs::path previous = fs::current_path();
    fs::path run = support::freshScratchFolder("mining-run");
    WorkerManager& workers = WorkerManager::instance();
    static constexpr const char* kHash = "a4790304537c93c82aea911f6e459b4c361cbeea";

    MiningFolders()
    {
        for (const char* folder : {"AI", "read", "write"})
            fs::create_directories(run / "bwapi-data" / folder);
        // The manager is given no folder, so the current one decides which bwapi-data it finds.
        fs::current_path(run);
        game.hash = kHash;
    }

    ~MiningFolders() override { fs::current_path(previous); }

    fs::path file(const char* folder) const { return run / "bwapi-data" / folder / miningFileName(kHash); }

    // Binary mode compares the bytes as written. A file that cannot be opened yields an empty
    // string.
    static std::string contentOf(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(MiningFolders, ReadsTheFirstFolderThatHasTheFileAndWritesTheWriteFolderOnly)
{
    std::ofstream(file("read")) << "1,2,3,4,5,6\n";
    // This record must not turn up in the output: the file in the read folder is found first, and
    // the two are not merged.
    std::ofstream(file("AI")) << "9,9,9,9,9,9\n";
    workers.readOptimalMining();
    addMiningPoint(workers.optimalMiningPoints, TilePosition(7, 7), {70, 70, 0, 0});
    workers.writeOptimalMining();
    EXPECT_EQ(contentOf(file("write")), "1,2,3,4,5,6\n7,7,70,70,0,0\n");
    EXPECT_EQ(contentOf(file("read")), "1,2,3,4,5,6\n");
}

TEST_F(MiningFolders, AStoredFileThatCannotBeReadIsNotOverwritten)
{
    // A folder in the file's place makes the read fail, which is not the same as finding no file.
    // The good file in the write folder must then survive unchanged, even though a new point was
    // added.
    fs::create_directory(file("read"));
    std::ofstream(file("write")) << "1,2,3,4,5,6\n";
    workers.readOptimalMining();
    addMiningPoint(workers.optimalMiningPoints, TilePosition(7, 7), {70, 70, 0, 0});
    workers.writeOptimalMining();
    EXPECT_EQ(contentOf(file("write")), "1,2,3,4,5,6\n");
}

TEST_F(MiningFolders, AHashThatIsNoHashNamesNoFile)
{
    // Joined to the write folder unchecked, this name would lead into the read folder, which is
    // why both are checked for being empty.
    game.hash = "../read/OptimalMining_x";
    workers.readOptimalMining();
    addMiningPoint(workers.optimalMiningPoints, TilePosition(7, 7), {70, 70, 0, 0});
    workers.writeOptimalMining();
    EXPECT_TRUE(fs::is_empty(run / "bwapi-data" / "write"));
    EXPECT_TRUE(fs::is_empty(run / "bwapi-data" / "read"));
}
} // namespace
