// The bot's opening choice and its results file through quorvex-host: a run folder is prepared with
// a history against the opponent, a short game is played, and the line the game adds is read back.
#include "support/CaseName.h"
#include "support/HostRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The openings a Protoss bot chooses from against Zerg.
const std::vector<std::string> kProtossVersusZerg = {
    "PvZ_sairdt",   "PvZ_1basespeedzeal", "PvZ_2basespeedzeal", "PvZ_tarni",        "PvZ_neotarni",
    "PvZ_4gate2archon", "PvZ_5gategoon",  "PvZ_sairgoon",       "PvZ_sairreaver",   "PvZ_4gategoon",
    "PvZ_9/9gate",  "PvZ_9/9proxygate",   "PvZ_10/12gate",
};

struct Played
{
    std::string opening;
    int wins = 0;
    int losses = 0;
};

std::string record(const std::string& opening, bool win)
{
    return "2026-12-01 10:00:00,2,5,11,duel-ridge.qmap," + opening + ",none,Z_9pool,20000,-1,-1,-1," +
           (win ? "1" : "0") + "\n";
}

// Every opening of the list played `losses` times and lost, except those named in `special`;
// losses come before wins, so that a win is the newest game.
std::string history(int losses, const std::vector<Played>& special)
{
    std::string text;
    for (const std::string& opening : kProtossVersusZerg) {
        Played played{opening, 0, losses};
        for (const Played& named : special)
            if (named.opening == opening)
                played = named;
        for (int i = 0; i < played.losses; ++i)
            text += record(opening, false);
        for (int i = 0; i < played.wins; ++i)
            text += record(opening, true);
    }
    return text;
}

// All played: "PvZ_tarni" has the best win rate, "PvZ_sairgoon" the fewest games and so the widest
// UCB1 bound.
const std::string kAllPlayed = history(4, {{"PvZ_tarni", 3, 1}, {"PvZ_sairgoon", 0, 1}});
// "PvZ_5gategoon" never played, "PvZ_neotarni" won its only game.
const std::string kOneUntried = history(1, {{"PvZ_5gategoon", 0, 0}, {"PvZ_neotarni", 1, 0}});

struct ChoiceCase
{
    const char* name;
    const std::string* history;
    const char* setting; // "ucb1" in the configuration, the "schnail" marker file, or nothing
    const char* expected;
};

void PrintTo(const ChoiceCase& choice, std::ostream* out)
{
    *out << choice.name;
}

const ChoiceCase kChoices[] = {
    {"win rate takes the best score", &kAllPlayed, "", "PvZ_tarni"},
    {"ucb1 takes the widest bound", &kAllPlayed, "ucb1", "PvZ_sairgoon"},
    {"win rate prefers the undefeated while one is untried", &kOneUntried, "", "PvZ_neotarni"},
    {"the marker file chooses by ucb1: the untried first", &kOneUntried, "schnail", "PvZ_5gategoon"},
};

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line)
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    return fields;
}

#ifdef QUORVEX_BOT
// A short Protoss game against the scripted Zerg; the bot writes its results line at the end.
support::HostRun playShortGame(const fs::path& folder)
{
    return support::runHost("--map " + (fs::path(QUORVEX_SOURCE_DIR) / "maps/duel-ridge.qmap").string() +
                            " --race protoss --enemy-race zerg --opponent script --frames 200 --run-dir " +
                            (folder / "run").string() + " --json " + (folder / "game.json").string() + " --bot " +
                            QUORVEX_BOT);
}
#endif

class OpeningChoice : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P(OpeningChoice, TheRecordedOpeningIsTheOneTheRulePicks)
{
#ifndef QUORVEX_BOT
    GTEST_SKIP() << "the bot library is not part of this build";
#else
    const ChoiceCase& choice = GetParam();
    const fs::path folder = support::freshScratchFolder("choice");
    const fs::path data = folder / "run" / "bwapi-data";
    fs::create_directories(data / "read");
    std::ofstream(data / "read" / "Results_Computer.txt") << *choice.history;
    if (std::string(choice.setting) == "ucb1")
        std::ofstream(data / "read" / "Configuration.txt") << "ucb1=true\n";
    if (std::string(choice.setting) == "schnail")
        std::ofstream(data / "read" / "schnail.env");

    const support::HostRun run = playShortGame(folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto lines = support::linesOf(data / "write" / "Results_Computer.txt");
    const auto before = support::linesOf(data / "read" / "Results_Computer.txt");
    ASSERT_EQ(lines.size(), before.size() + 1) << run.output;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), lines.begin())) << "the history is written back as read";
    const auto fields = fieldsOf(lines.back());
    ASSERT_EQ(fields.size(), 13u) << lines.back();
    EXPECT_EQ(fields[5], choice.expected) << lines.back();
    EXPECT_EQ(fields[7].rfind("Z_", 0), 0u) << lines.back();
#endif
}

INSTANTIATE_TEST_SUITE_P(Learning, OpeningChoice, testing::ValuesIn(kChoices), support::CaseName());

// What stands at the read folder's results path. The history is one won game of "PvZ_tarni", so a
// bot that reads it plays "PvZ_tarni" again (undefeated while the others are untried).
struct HostileCase
{
    const char* name;
    void (*make)(const fs::path& readFile);
    bool historyInReadFile; // else the read path counts as no file and the write folder's history is read
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name;
}

const std::string kTarniWin = record("PvZ_tarni", true);

const HostileCase kHostile[] = {
    {"an endless line before the history",
     [](const fs::path& file) {
         // Longer than what is read, so that only the newest part of the file, the history, is read.
         std::ofstream out(file, std::ios::binary);
         const std::string block(1 << 20, 'x');
         for (int i = 0; i < 40; ++i)
             out << block;
         out << "\n" << kTarniWin;
     },
     true},
    {"a pipe that nobody writes", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, false},
    {"an endless device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, false},
    {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, false},
};

class HostileResults : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileResults, NeitherStallsTheStartNorLosesTheHistory)
{
#ifndef QUORVEX_BOT
    GTEST_SKIP() << "the bot library is not part of this build";
#else
    const HostileCase& hostile = GetParam();
    const fs::path folder = support::freshScratchFolder("hostile");
    const fs::path data = folder / "run" / "bwapi-data";
    fs::create_directories(data / "read");
    fs::create_directories(data / "write");
    if (!hostile.historyInReadFile)
        std::ofstream(data / "write" / "Results_Computer.txt") << kTarniWin;
    hostile.make(data / "read" / "Results_Computer.txt");

    const support::HostRun run = playShortGame(folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto lines = support::linesOf(data / "write" / "Results_Computer.txt");
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines.front() + "\n", kTarniWin);
    EXPECT_EQ(fieldsOf(lines.back())[5], "PvZ_tarni") << "the history was read: " << lines.back();
    const nlohmann::json json = nlohmann::json::parse(support::readFile(folder / "game.json"));
    RecordProperty("frame_zero_ms", std::to_string(json["bot_frame_ms"]["frame_zero"].get<double>()));
#endif
}

INSTANTIATE_TEST_SUITE_P(Learning, HostileResults, testing::ValuesIn(kHostile), support::CaseName());

}
