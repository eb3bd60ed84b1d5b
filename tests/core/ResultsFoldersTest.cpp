/*
 * Checks which result records the bot reads and what it writes at the end of a game, using real
 * files in a temporary run folder. The fixture makes that folder the working directory, because
 * the data paths are relative to it, and prepares a bot that looks as if it had played a
 * one-versus-one game. A test writes history files, loads the store, ends the game and parses the
 * file in the write folder. The fixture restores the old working directory afterwards.
 */
#include "core/GameFixture.h"

#include "core/Configuration.h"
#include "core/Quorvex.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "strategy/ResultStore.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace BWAPI;
namespace fs = std::filesystem;

// A run folder with the three data folders, the working directory while the test runs.
class ResultsFolders : public GameFixture
{
protected:
    // Member initialisers run before the constructor body, so this holds the old directory before
    // the body changes it.
    fs::path previous = fs::current_path();
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path run = fs::temp_directory_path() / ("quorvex-run-" + std::to_string(getpid()));
    Quorvex bot;

    ResultsFolders()
    {
        for (const char* folder : {"AI", "read", "write"})
            fs::create_directories(run / "bwapi-data" / folder);
        fs::current_path(run);
        enemy.name = "Opponent";
        auto strategy = std::make_unique<ProtossStrategy>();
        strategy->opening = "PvZ_this_game";
        bot.strategy = std::move(strategy);
        // onStart is not called, so the state that onEnd depends on is set by hand.
        bot.started = true;
        bot.oneVsOne = true;
        game.frame = 12000;
        // The comma is deliberate: records are comma-separated, so a raw map name would shift the
        // fields after it.
        game.fileName = "(2)Duel, with a comma.scm";
        self.startLocation = TilePosition(8, 8);
        // The store lives for the process and may still hold the records of an earlier test.
        ResultStore::instance().results.clear();
    }

    ~ResultsFolders() override
    {
        // Leave the folder before removing it, or the process would be left with a working
        // directory that no longer exists.
        fs::current_path(previous);
        fs::remove_all(run);
    }

    // The opening is the sixth of thirteen comma-separated fields and must not contain a comma
    // itself.
    static std::string line(const std::string& opening)
    {
        return "2024-05-01 21:14:09,2,11,5,(2)Duel.scm," + opening + ",none,Z_9pool,23817,-1,-1,-1,1\n";
    }

    // Opening the stream truncates, so a second call for the same folder and name replaces the
    // earlier records.
    void writeFile(const char* folder, int records, const std::string& opening, const std::string& name = "Opponent")
    {
        std::ofstream file(run / "bwapi-data" / folder / ("Results_" + name + ".txt"));
        for (int i = 0; i < records; ++i)
            file << line(opening);
    }

    // Keeps the order of the file. A missing file gives an empty list, and a line that does not
    // parse becomes "unreadable", so it fails the comparison instead of vanishing from it.
    std::vector<std::string> openingsInWriteFile(const std::string& name = "Opponent")
    {
        std::vector<std::string> openings;
        std::ifstream file(run / "bwapi-data" / "write" / ("Results_" + name + ".txt"));
        for (std::string text; std::getline(file, text);)
        {
            const auto result = ResultStore::parseLine(text);
            openings.push_back(result ? result->opening : "unreadable");
        }
        return openings;
    }

    // History has to be loaded before onEnd, which writes the loaded records that belong in the
    // file together with this game's.
    void playGame()
    {
        ResultStore::instance().load();
        bot.onEnd(true);
    }
};

TEST_F(ResultsFolders, AiRecordsAreReadButNeverWrittenBack)
{
    writeFile("AI", 10, "from_AI");
    playGame();
    EXPECT_EQ(ResultStore::instance().aiRecordCount, 10);
    EXPECT_EQ(openingsInWriteFile(), std::vector<std::string>{"PvZ_this_game"});
}

TEST_F(ResultsFolders, ReadFolderWinsOverWriteFolder)
{
    writeFile("AI", 1, "from_AI");
    writeFile("read", 2, "from_read");
    writeFile("write", 3, "from_write");
    playGame();
    // One AI record, two from the read folder and this game make 4; the three in the write folder
    // are not loaded, and their file is replaced.
    EXPECT_EQ(ResultStore::instance().results.size(), 4u);
    EXPECT_EQ(openingsInWriteFile(), (std::vector<std::string>{"from_read", "from_read", "PvZ_this_game"}));
}

TEST_F(ResultsFolders, WriteFolderIsReadWhenReadFolderHasNone)
{
    writeFile("write", 2, "from_write");
    playGame();
    EXPECT_EQ(openingsInWriteFile(), (std::vector<std::string>{"from_write", "from_write", "PvZ_this_game"}));
}

TEST_F(ResultsFolders, ThisGameWritesOneWellFormedLine)
{
    playGame();
    std::ifstream file(run / "bwapi-data" / "write" / "Results_Opponent.txt");
    std::string text;
    ASSERT_TRUE(std::getline(file, text));
    const auto result = ResultStore::parseLine(text);
    ASSERT_TRUE(result.has_value());
    // The comma is stored as a semicolon, so the name still fills one field.
    EXPECT_EQ(result->map, "(2)Duel; with a comma.scm");
    EXPECT_EQ(result->opening, "PvZ_this_game");
    EXPECT_EQ(result->lateGame, "none");
    EXPECT_EQ(result->enemyOpening, "unknown");
    EXPECT_EQ(result->frames, 12000);
    EXPECT_TRUE(result->win);
    // A second read must fail, which proves the file holds one line only.
    EXPECT_FALSE(std::getline(file, text));
}

TEST_F(ResultsFolders, ComputerOpponentIsFiledAsComputer)
{
    enemy.type = PlayerTypes::Computer;
    // The name must not appear in the file name: computer opponents share one history.
    enemy.name = "Some AI";
    playGame();
    EXPECT_EQ(openingsInWriteFile("Computer"), std::vector<std::string>{"PvZ_this_game"});
}

TEST_F(ResultsFolders, NothingIsWrittenOutsideOneVersusOne)
{
    bot.oneVsOne = false;
    bot.onEnd(true);
    EXPECT_TRUE(fs::is_empty(run / "bwapi-data" / "write"));
}

TEST_F(ResultsFolders, FullGameReadsTheMarkerConfigurationAndHistory)
{
    // The temporary stream creates an empty file, and its presence alone sets the flag.
    std::ofstream("bwapi-data/read/schnail.env");
    // Both files set PvZ_opening and the read folder wins, while ucb1, set only here, survives the
    // second file.
    std::ofstream("bwapi-data/AI/Configuration.txt") << "ucb1=true\nPvZ_opening=from_AI\n";
    std::ofstream("bwapi-data/read/Configuration.txt") << "PvZ_opening=from_read\n";
    writeFile("read", 2, "from_read");
    game.startLocations = {TilePosition(8, 8), TilePosition(50, 50)};
    // Units are placed by their centre: half of a building of 4 by 3 tiles is 64 by 48 pixels.
    addUnit(self, UnitTypes::Protoss_Nexus, Position(TilePosition(8, 8)) + Position(64, 48));
    addUnit(enemy, UnitTypes::Zerg_Hatchery, Position(TilePosition(50, 50)) + Position(64, 48));

    // The fixture's bot is already marked as started, so the real start needs a new one.
    Quorvex fresh;
    fresh.onStart();
    ASSERT_TRUE(fresh.started);
    const auto& configuration = Configuration::instance();
    EXPECT_TRUE(configuration.schnail);
    EXPECT_TRUE(configuration.ucb1);
    EXPECT_EQ(configuration.PvZ_opening, "from_read");
    EXPECT_EQ(ResultStore::instance().results.size(), 2u);

    for (game.frame = 0; game.frame <= 300; ++game.frame)
        fresh.onFrame();
    EXPECT_EQ(game.sent, std::vector<std::string>{"glhf"});
    fresh.onEnd(false);
    // Two records from the read folder plus this game.
    EXPECT_EQ(openingsInWriteFile().size(), 3u);
}

class HostileNames : public ResultsFolders, public testing::WithParamInterface<const char*>
{
};

TEST_P(HostileNames, WriteInsideTheWriteFolder)
{
    enemy.name = GetParam();
    playGame();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(run))
    {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), run));
    }
    // A file that escaped the run folder would leave the count at 0, and a stray extra file would
    // raise it.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), fs::path("bwapi-data") / "write");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames,
                         testing::Values("..\\..\\x", "a/b:c", "..", "../../../tmp/evil", "/etc/passwd", ""));
} // namespace
