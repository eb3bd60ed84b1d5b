// Series and scenario games of quorvex-host with the real bot, run the way a user runs them.
#include "support/HostRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUORVEX_SOURCE_DIR;

using support::linesOf;
using support::readFile;
using support::runHost;
using support::HostRun;

#ifdef QUORVEX_BOT
// The leading space lets the option be appended straight to a finished argument string. The
// constant exists only in builds with the bot, so its uses have to stay inside the same condition.
const std::string kBot = std::string(" --bot ") + QUORVEX_BOT;
#endif

TEST(Series, LearningFilesPassFromGameToGame)
{
#ifndef QUORVEX_BOT
    GTEST_SKIP() << "the bot library is not part of this build";
#else
    const fs::path folder = support::freshScratchFolder("series");
    // With a limit of 400 frames a game is expected to stop before anyone has won, which is why
    // each of the three is reported as undecided.
    const HostRun run = runHost("--map " + (kSource / "maps/duel-ridge.qmap").string() +
                                " --race terran --enemy-race zerg --opponent script --games 3 --frames 400 --run-dir " +
                                (folder / "run").string() + " --json " + (folder / "series.json").string() + kBot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"game 1: undecided", "game 2: undecided", "game 3: undecided", "series of 3 games"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    // Each game reads what the last one wrote and adds its own line to it.
    const fs::path data = folder / "run" / "bwapi-data";
    // A game that started its file afresh would leave one line here instead of three.
    EXPECT_EQ(linesOf(data / "write" / "Results_Computer.txt").size(), 3u) << run.output;
    EXPECT_EQ(readFile(data / "read" / "Results_Computer.txt"), readFile(data / "write" / "Results_Computer.txt"));
    // Walks the write folder and looks up the same file name in the read folder. Equal contents
    // after the third game mean that the last game's files were handed over too, not just those
    // between games.
    for (const auto& entry : fs::directory_iterator(data / "write"))
        EXPECT_EQ(readFile(data / "read" / entry.path().filename()), readFile(entry.path())) << entry.path();

    const nlohmann::json json = nlohmann::json::parse(readFile(folder / "series.json"));
    ASSERT_EQ(json["games"].size(), 3u);
    EXPECT_EQ(json["series"]["undecided"], 3);
    EXPECT_GT(json["series"]["worst_frame_ms"].get<double>(), 0);
    for (const nlohmann::json& game : json["games"])
        EXPECT_EQ(game["frames"], 400);
#endif
}

// duel-ridge with a fight in the middle of the map in place of both starts.
fs::path scenarioMap(const fs::path& folder)
{
    std::string text = readFile(kSource / "maps/duel-ridge.qmap");
    std::string units;
    // Four Zealots take x 60 to 63 on row 62, and six Zerglings take x 59 to 64 on row 63, so the
    // two sides start next to each other.
    for (int i = 0; i < 4; ++i)
        units += "unit 0 Protoss_Zealot " + std::to_string(60 + i) + " 62\n";
    for (int i = 0; i < 6; ++i)
        units += "unit 1 Zerg_Zergling " + std::to_string(59 + i) + " 63\n";
    // The map must contain this exact line, newline included. The insert position is the found
    // index plus 14; with no match, npos plus 14 would wrap round to 13.
    const std::string anchor = "start 114 115\n";
    text.insert(text.find(anchor) + anchor.size(), units);
    const fs::path map = folder / "fight.qmap";
    // The temporary stream closes at the end of this statement, so the map is completely written
    // before the host opens it.
    std::ofstream(map) << text;
    return map;
}

TEST(Scenario, UnitsAgainstUnitsPlayToTheEnd)
{
#ifndef QUORVEX_BOT
    GTEST_SKIP() << "the bot library is not part of this build";
#else
    const fs::path folder = support::freshScratchFolder("scenario");
    const HostRun run = runHost("--map " + scenarioMap(folder).string() +
                                " --race protoss --enemy-race zerg --frames 3000 --run-dir " +
                                (folder / "run").string() + " --json " + (folder / "game.json").string() + kBot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json json = nlohmann::json::parse(readFile(folder / "game.json"));
    EXPECT_NE(json["result"], "undecided") << run.output;
    // Ending below the limit shows that the fight decided the game and not the frame count.
    EXPECT_LT(json["frames"].get<int>(), 3000);
    const nlohmann::json& bot = json["players"][0];
    // Units that stand on the map from the start count as completed at frame 0. The absent Nexus
    // below shows that the bot got the scenario's units without a normal start.
    EXPECT_EQ(bot["first_completed"]["Protoss_Zealot"], 0);
    EXPECT_FALSE(bot["first_completed"].contains("Protoss_Nexus"));
    const nlohmann::json& enemy = json["players"][1];
    // A type without losses may have no entry, hence the default of 0. One death on either side is
    // enough.
    EXPECT_GT(bot["lost_by_type"].value("Protoss_Zealot", 0) + enemy["lost_by_type"].value("Zerg_Zergling", 0), 0);
#endif
}

}
