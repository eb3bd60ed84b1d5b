#include "host/BotLibrary.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kSource = QUORVEX_SOURCE_DIR;
const std::filesystem::path kHost = std::filesystem::path(QUORVEX_BINARY_DIR) / "host" / "quorvex-host";

struct HostRun
{
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

HostRun runHost(const std::string& arguments)
{
    std::string command = kHost.string() + " " + arguments + " 2>&1";
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), read);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}


std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    for (const char* sub : {"AI", "read", "write"})
        EXPECT_TRUE(std::filesystem::is_directory(folder / "run" / "bwapi-data" / sub)) << sub;

    std::string json = readFile(folder / "game.json");
    for (const char* key : {"\"map\": \"duel-ridge.qmap\"", "\"frames\": 50", "\"result\": \"undecided\"",
                            "\"players\": [", "\"name\": \"Quorvex\"", "\"race\": \"Terran\"", "\"minerals_gathered\": ",
                            "\"gas_gathered\": ", "\"units_made\": ", "\"units_lost\": ", "\"buildings_made\": ",
                            "\"buildings_lost\": ", "\"chat\": [\"glhf from Quorvex\"]", "\"bot_frame_ms\": {",
                            "\"mean\": ", "\"p99\": ", "\"max\": ", "\"over_55ms\": ", "\"over_1s\": ",
                            "\"over_10s\": "})
        EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
}

TEST(HostCommand, TheBotRunsInItsFolderAndCanLeave)
{
    std::filesystem::path folder = support::freshScratchFolder("leave");
    std::filesystem::create_directories(folder / "run");
    std::ofstream(folder / "run" / "leave.txt") << "now\n";
    HostRun run = runHost("--map " + (kSource / "maps/quad-crossing.qmap").string() + " --frames 100 --run-dir " +
                      (folder / "run").string() + " --json " + (folder / "game.json").string() + testBot());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(readFile(folder / "game.json").find("\"result\": \"loss\""), std::string::npos);
    EXPECT_NE(readFile(folder / "game.json").find("\"frames\": 4"), std::string::npos);
}

TEST(HostCommand, PlaysTwoCopiesOfTheBotOnRealTerrain)
{
    std::filesystem::path folder = support::freshScratchFolder("copies");
    HostRun run = runHost("--map " + (kSource / "maps/fighting-spirit").string() +
                      " --opponent bot --race zerg --enemy-race random --seed 3 --frames 30 --run-dir " +
                      (folder / "run").string() + " --json " + (folder / "game.json").string() + testBot());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string json = readFile(folder / "game.json");
    EXPECT_NE(json.find("\"map\": \"(4)Fighting Spirit.scx\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"chat\": [\"glhf from QuorvexCopy\"]"), std::string::npos) << json;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "run" / "opponent" / "bwapi-data" / "write"));
}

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
    const BotGame games[] = {
        {"maps/duel-ridge.qmap", "--race protoss --enemy-race zerg", "idle"},
        {"maps/quad-crossing.qmap", "--race terran --enemy-race protoss", "bot"},
        {"maps/fighting-spirit", "--race zerg --enemy-race terran", "idle"},
    };
    std::filesystem::path folder = support::freshScratchFolder("real-bot");
    for (const BotGame& game : games) {
        SCOPED_TRACE(game.map);
        HostRun run = runHost("--map " + (kSource / game.map).string() + " " + game.races + " --opponent " +
                              game.opponent + " --frames 300 --run-dir " + (folder / "run").string() +
                              " --bot " QUORVEX_BOT);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("bot frame ms: mean"), std::string::npos) << run.output;
    }
#endif
}

struct BadCommand
{
    const char* name;
    std::string arguments;
    int exitCode;
    const char* message;
};

TEST(HostCommand, RefusesBadInputWithAReason)
{
    std::filesystem::path folder = support::freshScratchFolder("bad");
    std::ofstream(folder / "ragged.qmap") << "qmap 1\nsize 4 3\nheight\n0000\n000\n";
    std::string oneStart = "qmap 1\nsize 4 3\nstart 0 0\nheight\n0000\n0000\n0000\nbuildable\n1111\n1111\n1111\nwalkable\n";
    for (int row = 0; row < 12; ++row)
        oneStart += "1111111111111111\n";
    std::ofstream(folder / "lonely.qmap") << oneStart;
    const std::string run = " --run-dir " + (folder / "run").string();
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
        EXPECT_NE(result.output.find(bad.message), std::string::npos) << result.output;
    }
}

}
