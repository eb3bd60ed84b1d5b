/*
 * Checks how game results are kept as text, one comma-separated line of thirteen fields per game.
 * The tests cover the way from line to record and back, reading of damaged or oversized input,
 * file names built from opponent names, and writing the file anew. Reading skips lines that do not
 * parse and carries on with the next. Most tests work on the one `ResultStore` instance, so they
 * set or clear its records, AI record count and paths before relying on them.
 */
#include "strategy/ResultStore.h"

#include "support/CaseName.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

namespace
{
const char* const kExampleLine = "2024-05-01 21:14:09,4,5,11,(4)Example.scm,PvZ_sairdt,none,Z_9pool,23817,-1,9120,-1,1";

Result exampleResult()
{
    return {"2024-05-01 21:14:09", 4, 5, 11, "(4)Example.scm", "PvZ_sairdt", "none", "Z_9pool", 23817, -1, 9120, -1,
            true};
}

TEST(ResultStoreLines, ExampleLineReadsAsItsRecord)
{
    const auto result = ResultStore::parseLine(kExampleLine);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, exampleResult());
    // Formatting ends the line with a newline, whereas `parseLine` is given the text without one.
    EXPECT_EQ(ResultStore::formatLine(*result), std::string(kExampleLine) + "\n");
}

struct LineCase
{
    const char* name;
    std::string line;
    bool readable;
};

// Each row changes one thing in an otherwise readable line. Text fields may hold 1 to 511
// characters, so 511 passes and 512 fails. Blanks and a plus sign are accepted in front of a
// number, but " ," after it is not. A trailing carriage return is tolerated, so files with Windows
// line ends can be read.
const LineCase lineCases[] = {
    {"twelve fields", "t,4,5,11,m,o,none,Z_9pool,23817,-1,9120,-1", false},
    {"empty first field", ",4,5,11,m,o,none,Z_9pool,23817,-1,9120,-1,1", false},
    {"empty text field", "t,4,5,11,,o,none,Z_9pool,23817,-1,9120,-1,1", false},
    {"letters for a number", "t,4,x,11,m,o,none,Z_9pool,23817,-1,9120,-1,1", false},
    {"number beyond int", "t,4,5,11,m,o,none,Z_9pool,99999999999,-1,9120,-1,1", false},
    {"space before a comma", "t,4 ,5,11,m,o,none,Z_9pool,23817,-1,9120,-1,1", false},
    {"text field of 512", "t,4,5,11," + std::string(512, 'm') + ",o,none,Z,1,-1,-1,-1,1", false},
    {"blank line", "", false},
    {"text field of 511", "t,4,5,11," + std::string(511, 'm') + ",o,none,Z,1,-1,-1,-1,1", true},
    {"space before a number", "t, 4,5,11,m,o,none,Z_9pool,23817,-1,9120,-1,1", true},
    {"plus sign", "t,+4,5,11,m,o,none,Z_9pool,23817,-1,9120,-1,1", true},
    {"carriage return at the end", "t,4,5,11,m,o,none,Z_9pool,23817,-1,9120,-1,1\r", true},
};

class ResultLines : public testing::TestWithParam<LineCase>
{
};

TEST_P(ResultLines, ReadsOnlyWholeRecords)
{
    EXPECT_EQ(ResultStore::parseLine(GetParam().line).has_value(), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(Lines, ResultLines, testing::ValuesIn(lineCases), support::CaseName());

TEST(ResultStoreLines, NonZeroLastFieldIsAWin)
{
    // The last field is a flag and not limited to 0 and 1: 7 reads as a win, 0 as a loss.
    EXPECT_TRUE(ResultStore::parseLine("t,4,5,11,m,o,none,Z,1,-1,-1,-1,7")->win);
    EXPECT_FALSE(ResultStore::parseLine("t,4,5,11,m,o,none,Z,1,-1,-1,-1,0")->win);
}

TEST(ResultStoreLines, HostileTextFieldsStillWriteOneReadableRecord)
{
    auto result = exampleResult();
    // A comma would add a field and a line break would split the record. The comma becomes a
    // semicolon, and carriage return and newline become one space each, hence the two spaces in
    // "(2)Bad;Map  name.scm".
    result.map = "(2)Bad,Map\r\nname.scm";
    // Written as they are, an empty field and one of 600 characters would both be refused by
    // `parseLine`, so formatting has to alter them for the record to be readable again.
    result.opening = "";
    result.enemyOpening = std::string(600, 'z');
    const auto line = ResultStore::formatLine(result);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    // Drops the closing newline, the only one in the line.
    const auto back = ResultStore::parseLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->map, "(2)Bad;Map  name.scm");
    EXPECT_EQ(back->frames, result.frames);
    EXPECT_TRUE(back->win);
}

TEST(ResultStoreRead, MalformedLineNeverSwallowsTheNext)
{
    // Six lines: a good one ending in CRLF, one with too few fields, a blank one, another short
    // one ending in CRLF, a good one, and a good one without a final newline. Three records must
    // remain, in their order in the file.
    std::istringstream input(std::string(kExampleLine) + "\r\n" + "broken,line\n" + "\n" + "a,b,c\r\n" + kExampleLine +
                             "\n" + "t,1,2,3,m,o,none,P_unknown,5,-1,-1,-1,0");
    auto& store = ResultStore::instance();
    store.results.clear();
    store.read(input);
    ASSERT_EQ(store.results.size(), 3u);
    EXPECT_EQ(store.results[0], exampleResult());
    EXPECT_EQ(store.results[1], exampleResult());
    EXPECT_EQ(store.results[2].enemyOpening, "P_unknown");
}

struct NameCase
{
    const char* name;
    std::string opponent;
    std::string fileName;
};

// `fileName` is the readable part before any hash. Characters that are not allowed turn into "_"
// one by one, so " <" in "Mr. Bot <3" gives two. Dots are kept inside a longer name, but "." and
// ".." on their own are replaced entirely because they stand for folders. The readable part ends
// at 64 characters.
const NameCase nameCases[] = {
    {"plain", "Iron_bot-2.0", "Iron_bot-2.0"},
    {"windows parent path", "..\\..\\x", ".._.._x"},
    {"slash and colon", "a/b:c", "a_b_c"},
    {"dot", ".", "_"},
    {"dot dot", "..", "__"},
    {"spaces and symbols", "Mr. Bot <3", "Mr._Bot__3"},
    {"too long", std::string(100, 'n'), std::string(64, 'n')},
};

class OpponentFileNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(OpponentFileNames, StayInTheirFolder)
{
    // A name that had to change carries a hash of the original: "_" and eight hex digits.
    const std::string opponent = GetParam().opponent;
    const std::string expected = GetParam().fileName;
    const auto name = ResultStore::safeFileName(opponent);
    if (expected == opponent)
        EXPECT_EQ(name, expected);
    else
    {
        // Nine more characters are the underscore and the eight digits: "a/b:c" becomes "a_b_c_"
        // plus the digits, 14 in all. A name that needed no change is used bare.
        ASSERT_EQ(name.size(), expected.size() + 9);
        EXPECT_EQ(name.substr(0, expected.size() + 1), expected + "_");
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", expected.size() + 1), std::string::npos);
    }
    auto& store = ResultStore::instance();
    store.setPaths(opponent);
    for (const auto& path : {store.aiPath, store.readPath, store.writePath})
    {
        // Going up twice removes the file name and its folder. Arriving exactly at "bwapi-data"
        // shows that the opponent's name has added no folder level and climbed out of none.
        EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::path("bwapi-data"));
        EXPECT_EQ(path.filename(), "Results_" + name + ".txt");
    }
    EXPECT_EQ(store.aiPath.parent_path().filename(), "AI");
    EXPECT_EQ(store.readPath.parent_path().filename(), "read");
    EXPECT_EQ(store.writePath.parent_path().filename(), "write");
}

TEST(OpponentFileNames, NamesThatSanitiseAlikeGetFilesOfTheirOwn)
{
    // "a/b", "a:b" and "a?b" all reduce to "a_b", which is itself a valid name, and both long
    // names are cut to the same 64 letters. Only the hash keeps their files apart.
    const std::string names[] = {"a/b", "a:b", "a_b", "a?b", std::string(70, 'n'), std::string(71, 'n')};
    std::set<std::string> fileNames;
    for (const auto& name : names)
        fileNames.insert(ResultStore::safeFileName(name));
    EXPECT_EQ(fileNames.size(), std::size(names));
    // The hash must depend on nothing but the name, or an opponent's earlier results would not be
    // found again.
    EXPECT_EQ(ResultStore::safeFileName("a/b"), ResultStore::safeFileName("a/b"));
}

INSTANTIATE_TEST_SUITE_P(Names, OpponentFileNames, testing::ValuesIn(nameCases), support::CaseName());

TEST(ResultStoreWrite, WritesRecordsAfterTheAiRecordsAndReplacesTheOldFile)
{
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quorvex-results-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto& store = ResultStore::instance();
    store.writePath = folder / "Results_x.txt";
    std::ofstream(store.writePath) << "old content that is longer than the new one\n";
    store.results.assign(3, exampleResult());
    store.results[0].opening = "from AI";
    store.results[2].opening = "this game";
    // The first `aiRecordCount` records came from the AI folder and are not written out. With 1 of
    // 3, the file must hold records 1 and 2 and not "from AI".
    store.aiRecordCount = 1;

    ASSERT_TRUE(store.write());
    std::ifstream file(store.writePath);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Counted, like the text above, before the folder is removed. A count of 1 means that writing
    // left nothing beside the result file.
    const auto leftovers = std::distance(std::filesystem::directory_iterator(folder), {});
    std::filesystem::remove_all(folder);

    auto second = exampleResult();
    second.opening = "this game";
    EXPECT_EQ(text, ResultStore::formatLine(exampleResult()) + ResultStore::formatLine(second));
    EXPECT_EQ(leftovers, 1);
}

TEST(ResultStoreWrite, MissingFolderWritesNothing)
{
    auto& store = ResultStore::instance();
    store.writePath = std::filesystem::temp_directory_path() / "quorvex-no-such-folder" / "Results_x.txt";
    store.results.assign(1, exampleResult());
    store.aiRecordCount = 0;
    // The failure is reported through the return value, and the folder is not created along the
    // way.
    EXPECT_FALSE(store.write());
    EXPECT_FALSE(std::filesystem::exists(store.writePath.parent_path()));
}
} // namespace

namespace
{
class HostileResultFiles : public testing::Test
{
protected:
    std::filesystem::path folder = support::freshScratchFolder("hostile-results");
    ResultStore& store = ResultStore::instance();

    HostileResultFiles() { store.reset(); }
};

TEST_F(HostileResultFiles, OnlyRegularFilesAreRead)
{
    std::filesystem::create_directories(folder / "a folder");
    // The return value tells whether a file was read, not whether it held records: folders,
    // missing paths and devices give false, an empty regular file gives true. A link is judged by
    // what it points to.
    EXPECT_FALSE(store.read(folder / "a folder"));
    EXPECT_FALSE(store.read(folder / "missing.txt"));
    EXPECT_FALSE(store.read("/dev/zero")); // would never end
    std::filesystem::create_symlink("/dev/zero", folder / "link");
    EXPECT_FALSE(store.read(folder / "link"));
    std::ofstream(folder / "empty.txt");
    EXPECT_TRUE(store.read(folder / "empty.txt")); // an empty file still wins over the next folder
    EXPECT_TRUE(store.results.empty());
}

TEST_F(HostileResultFiles, EndlessLineIsSkippedAndTheNextOneRead)
{
    {
        std::ofstream file(folder / "long.txt", std::ios::binary);
        // The copy of the example stuck to the end of the x's belongs to the overlong line and is
        // dropped with it. The first and last lines remain, two records.
        file << kExampleLine << '\n' << std::string(ResultStore::kMaxLineBytes * 3, 'x') << kExampleLine << '\n'
             << kExampleLine;
    }
    ASSERT_TRUE(store.read(folder / "long.txt"));
    EXPECT_EQ(store.results.size(), 2u);
}

TEST_F(HostileResultFiles, HugeFileIsReadFromItsNewestPartOnly)
{
    const std::string line = std::string(kExampleLine) + "\n";
    // A line is 85 bytes, so 16 MiB holds 197379 whole lines. The extra 1000 push the file well
    // past the limit and the "old" record at its start out of reach.
    const std::size_t lines = ResultStore::kMaxReadBytes / line.size() + 1000;
    {
        // The inner block closes the file, so its contents are flushed before it is read.
        std::ofstream file(folder / "huge.txt", std::ios::binary);
        auto old = exampleResult();
        old.opening = "old";
        file << ResultStore::formatLine(old);
        for (std::size_t i = 0; i < lines; ++i)
            file << line;
    }
    ASSERT_TRUE(store.read(folder / "huge.txt"));
    // Every record is whole; the oldest lines beyond the newest 16 MiB are left out.
    EXPECT_EQ(store.results.size(), ResultStore::kMaxReadBytes / line.size());
    EXPECT_TRUE(std::all_of(store.results.begin(), store.results.end(),
                            [](const Result& r) { return r == exampleResult(); }));
}

TEST_F(HostileResultFiles, StreamIsReadNoFurtherThanTheLimit)
{
    // The newlines use up the limit exactly and the record starts on the next byte. A stream is
    // read from its beginning, unlike a file, where the newest part is taken.
    std::istringstream input(std::string(ResultStore::kMaxReadBytes, '\n') + kExampleLine + "\n");
    store.read(input);
    EXPECT_TRUE(store.results.empty());
}

TEST_F(HostileResultFiles, ResetForgetsTheEarlierGame)
{
    store.results.assign(3, exampleResult());
    // A count left over from an earlier game would make the next write leave out that many new
    // records.
    store.aiRecordCount = 2;
    store.reset();
    EXPECT_TRUE(store.results.empty());
    EXPECT_EQ(store.aiRecordCount, 0);
}
} // namespace
