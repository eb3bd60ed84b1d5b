/*
 * Runs the host program as a separate process and judges it from outside, by its exit code, its
 * printed output and the files it leaves. Each test takes a fresh scratch folder, builds a command
 * line as one string, runs it through runHost and then reads the JSON summary or looks for phrases
 * in the output. Most games use a small test bot with predictable behaviour, and one test plays
 * the real bot when the build provides it. The exit code is asserted before a summary is read,
 * because a failed run may have left none.
 */
#include "host/BotLibrary.h"
#include "support/HostRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Comes from the build, and the map paths of the tests are joined to it.
const std::filesystem::path kSource = QUORVEX_SOURCE_DIR;

using support::HostRun;
using support::readFile;
using support::runHost;

// Begins with a space because it is appended to a finished command line. Without it the option
// would run into the path before it.
std::string testBot()
{
    return std::string(" --bot ") + QUORVEX_TESTBOT;
}

TEST(HostCommand, PlaysAGameAndWritesTheSummary)
{
    std::filesystem::path folder = support::freshScratchFolder("summary");
    HostRun run = runHost("--map " + (kSource / "maps/duel-ridge.qmap").string() + " --frames 50 --race terran" +
                      " --run-dir " + (folder / "run").string() + " --json " + (folder / "game.json").string() +
                      testBot());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("map duel-ridge.qmap, 50 frames, result for Quorvex: undecided"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("bot frame ms: mean"), std::string::npos) << run.output;
    // The test created none of these folders, so finding them shows that the run prepared them for
    // the bot.
    for (const char* sub : {"AI", "read", "write"})
        EXPECT_TRUE(std::filesystem::is_directory(folder / "run" / "bwapi-data" / sub)) << sub;

    const nlohmann::json json = nlohmann::json::parse(readFile(folder / "game.json"));
    EXPECT_EQ(json["map"], "duel-ridge.qmap");
    EXPECT_EQ(json["frames"], 50);
    EXPECT_EQ(json["result"], "undecided");
    // The bot under test is the first player and its opponent the second.
    const nlohmann::json& bot = json["players"][0];
    EXPECT_EQ(bot["name"], "Quorvex");
    EXPECT_EQ(bot["race"], "Terran");
    // Only the presence and type of these values are checked, since the amounts depend on how the
    // game goes.
    for (const char* key : {"minerals_gathered", "gas_gathered", "units_made", "units_lost", "buildings_made",
                            "buildings_lost", "minerals", "gas", "supply_used", "supply_total", "supply_blocked_frames"})
        EXPECT_TRUE(bot[key].is_number()) << key << "\n" << json.dump(2);
    EXPECT_EQ(bot["chat"], nlohmann::json::array({"glhf from Quorvex"}));
    // Frame 0, because the first SCVs are there when the game starts.
    EXPECT_EQ(bot["first_completed"]["Terran_SCV"], 0) << json.dump(2);
    const nlohmann::json& times = json["bot_frame_ms"];
    for (const char* key : {"frame_zero", "mean", "p99", "max", "over_55ms", "over_1s", "over_10s"})
        EXPECT_TRUE(times[key].is_number()) << key;
    // Frame zero is timed apart under its own key, so 50 frames leave 49 for the statistics.
    EXPECT_EQ(times["frames"], 49);
}

TEST(HostCommand, TheBotRunsInItsFolderAndCanLeave)
{
    std::filesystem::path folder = support::freshScratchFolder("leave");
    // Writing a file doesn't create its folder, so the run folder has to exist before the bot's
    // signal file is put there.
    std::filesystem::create_directories(folder / "run");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // host starts.
    std::ofstream(folder / "run" / "leave.txt") << "now\n";
    HostRun run = runHost("--map " + (kSource / "maps/quad-crossing.qmap").string() + " --frames 100 --run-dir " +
                      (folder / "run").string() + " --json " + (folder / "game.json").string() + testBot());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json json = nlohmann::json::parse(readFile(folder / "game.json"));
    EXPECT_EQ(json["result"], "loss");
    // The game stops at frame 4 of the 100 allowed, so the loss comes from the bot leaving and not
    // from the frame limit.
    EXPECT_EQ(json["frames"], 4);
}

TEST(HostCommand, PlaysTwoCopiesOfTheBotOnRealTerrain)
{
    std::filesystem::path folder = support::freshScratchFolder("copies");
    HostRun run = runHost("--map " + (kSource / "maps/fighting-spirit").string() +
                      " --opponent bot --race zerg --enemy-race random --seed 3 --frames 30 --run-dir " +
                      (folder / "run").string() + " --json " + (folder / "game.json").string() + testBot());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json json = nlohmann::json::parse(readFile(folder / "game.json"));
    // The map is given as a folder, yet it is reported under the name of the original map file.
    EXPECT_EQ(json["map"], "(4)Fighting Spirit.scx");
    // The second copy has a name of its own, so its greeting shows that both copies ran and were
    // kept apart. Its files go to a subfolder of the run folder for the same reason.
    EXPECT_EQ(json["players"][1]["chat"], nlohmann::json::array({"glhf from QuorvexCopy"})) << json.dump(2);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "run" / "opponent" / "bwapi-data" / "write"));
}

// A game for the real bot. The races are a ready-made piece of the command line, not single race
// names.
struct BotGame
{
    const char* map;
    const char* races; // the bot's, then the enemy's
    const char* opponent;
};

TEST(HostCommand, PlaysTheRealBotOnEveryKindOfMap)
{
#ifndef QUORVEX_BOT
    GTEST_SKIP() << "the bot library is not part of this build yet";
#else
    // The bot plays each of the three races once, on two single-file maps and one map folder.
    const BotGame games[] = {
        {"maps/duel-ridge.qmap", "--race protoss --enemy-race zerg", "idle"},
        {"maps/quad-crossing.qmap", "--race terran --enemy-race protoss", "bot"},
        {"maps/fighting-spirit", "--race zerg --enemy-race terran", "idle"},
    };
    std::filesystem::path folder = support::freshScratchFolder("real-bot");
    for (const BotGame& game : games) {
        SCOPED_TRACE(game.map);
        // The games share one run folder, so files the bot leaves in one game are still there in
        // the next.
        HostRun run = runHost("--map " + (kSource / game.map).string() + " " + game.races + " --opponent " +
                              game.opponent + " --frames 300 --run-dir " + (folder / "run").string() +
                              " --bot " QUORVEX_BOT);
        // A plain expectation, so that a failure on one map doesn't keep the others from being
        // played.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("bot frame ms: mean"), std::string::npos) << run.output;
    }
#endif
}

// A command that must fail. The arguments are a std::string because some are put together from the
// scratch folder at run time.
struct BadCommand
{
    const char* name;
    std::string arguments;
    // 2 for a command line that is refused as such, 1 when the command line is fine but a map or
    // bot can't be used.
    int exitCode;
    const char* message;
};

TEST(HostCommand, RefusesBadInputWithAReason)
{
    std::filesystem::path folder = support::freshScratchFolder("bad");
    // The second height row has three digits where the size asks for four. It is the fifth line of
    // the file, which is the number the message must name.
    std::ofstream(folder / "ragged.qmap") << "qmap 1\nsize 4 3\nheight\n0000\n000\n";
    // Complete except for a second start location, so that nothing else is refused first.
    // Walkability is four times finer than the other grids in both directions: a map of 4 by 3
    // needs 12 rows of 16.
    std::string oneStart = "qmap 1\nsize 4 3\nstart 0 0\nheight\n0000\n0000\n0000\nbuildable\n1111\n1111\n1111\nwalkable\n";
    for (int row = 0; row < 12; ++row)
        oneStart += "1111111111111111\n";
    std::ofstream(folder / "lonely.qmap") << oneStart;
    const std::string run = " --run-dir " + (folder / "run").string();
    // The rows with "--map x" name a map that doesn't exist, yet expect exit code 2: the options
    // are checked before any map is opened.
    const BadCommand cases[] = {
        {"no arguments", "", 2, "usage: quorvex-host"},
        {"unknown race", "--map x --race elf", 2, "--race must be"},
        {"frames not a number", "--map x --frames many", 2, "--frames needs a number"},
        {"missing map file", "--map " + (folder / "none.qmap").string() + run, 1, "cannot open the file"},
        {"malformed map", "--map " + (folder / "ragged.qmap").string() + run, 1, "ragged.qmap:5: height: ragged row"},
        {"too few start locations", "--map " + (folder / "lonely.qmap").string() + run, 1,
         "not enough start locations on the map: 1 for 2 players"},
        {"missing bot", "--map " + (kSource / "maps/duel-ridge.qmap").string() + run + " --bot /no/libBot.so", 1,
         "/no/libBot.so: no such bot library"},
    };
    for (const BadCommand& bad : cases) {
        SCOPED_TRACE(bad.name);
        HostRun result = runHost(bad.arguments);
        EXPECT_EQ(result.exitCode, bad.exitCode) << result.output;
        // Only a part of the message is compared, so paths and text around it may vary.
        EXPECT_NE(result.output.find(bad.message), std::string::npos) << result.output;
    }
}

}
