/*
 * Checks how lines of the form key=value change the one shared Configuration, read from a text
 * stream or loaded from a file. A line changes only the setting it names, so later lines and later
 * files win and the rest keeps its value. For that reason the settings are reset before a text is
 * read.
 */
#include "core/Configuration.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The part of the configuration that the table compares: the three switches and two of the twelve
// openings.
struct Settings
{
    bool draw = false;
    bool ucb1 = false;
    bool tournament = false;
    std::string PvZ_opening;
    std::string ZvU_opening;
};

// Tests may share one process, and with it the one configuration.
void resetConfiguration()
{
    auto& configuration = Configuration::instance();
    configuration.draw = configuration.ucb1 = configuration.tournament = false;
    for (auto* opening : {&configuration.PvZ_opening, &configuration.PvT_opening, &configuration.PvP_opening,
                          &configuration.PvU_opening, &configuration.TvZ_opening, &configuration.TvT_opening,
                          &configuration.TvP_opening, &configuration.TvU_opening, &configuration.ZvZ_opening,
                          &configuration.ZvT_opening, &configuration.ZvP_opening, &configuration.ZvU_opening})
        opening->clear();
}

Settings read(const std::string& text)
{
    // Settings not named in the text keep their old values, so without the reset a row would see
    // those of the row before.
    resetConfiguration();
    auto& configuration = Configuration::instance();
    std::istringstream input(text);
    configuration.read(input);
    return {configuration.draw, configuration.ucb1, configuration.tournament, configuration.PvZ_opening,
            configuration.ZvU_opening};
}

// text is a std::string because some rows build long lines by joining pieces.
struct ConfigurationCase
{
    const char* name;
    std::string text;
    Settings expected;
};

// Only the exact word true switches a setting on; anything else gives false. A value may have up
// to 511 characters and one of 512 is dropped. Lines are read in pieces of 1023 characters, so in
// the last row draw=true begins a piece of its own and takes effect.
const ConfigurationCase cases[] = {
    {"nothing", "", {false, false, false, "", ""}},
    {"draw on", "draw=true\n", {true, false, false, "", ""}},
    {"windows line end", "draw=true\r\n", {true, false, false, "", ""}},
    {"last line wins", "draw=true\ndraw=false\n", {false, false, false, "", ""}},
    {"capitalised True is false", "ucb1=True\n", {false, false, false, "", ""}},
    {"digit 1 is false", "tournament=1\n", {false, false, false, "", ""}},
    {"space before equals makes another key", "draw =true\n", {false, false, false, "", ""}},
    {"trailing space belongs to the value", "draw=true \n", {false, false, false, "", ""}},
    {"word without equals", "ucb1\n", {false, false, false, "", ""}},
    {"second equals lengthens the value", "tournament=true=yes\n", {false, false, false, "", ""}},
    {"empty value skipped", "PvZ_opening=sairdt\nPvZ_opening=\n", {false, false, false, "sairdt", ""}},
    {"empty key skipped", "=true\n", {false, false, false, "", ""}},
    {"keys are case sensitive", "DRAW=true\npvz_opening=x\n", {false, false, false, "", ""}},
    {"opening kept as written", "ZvU_opening= 9pool speed\n", {false, false, false, "", " 9pool speed"}},
    {"no final line break", "ucb1=true", {false, true, false, "", ""}},
    {"value of 511 characters", "PvZ_opening=" + std::string(511, 'a') + "\n",
     {false, false, false, std::string(511, 'a'), ""}},
    {"value of 512 characters skipped", "PvZ_opening=" + std::string(512, 'a') + "\n", {false, false, false, "", ""}},
    {"long line read in pieces", std::string(1023, 'x') + "draw=true\n", {true, false, false, "", ""}},
};

class ConfigurationLines : public testing::TestWithParam<ConfigurationCase>
{
};

TEST_P(ConfigurationLines, ReadsTheSettingsOfTheLines)
{
    const auto& c = GetParam();
    const auto s = read(c.text);
    EXPECT_EQ(s.draw, c.expected.draw);
    EXPECT_EQ(s.ucb1, c.expected.ucb1);
    EXPECT_EQ(s.tournament, c.expected.tournament);
    EXPECT_EQ(s.PvZ_opening, c.expected.PvZ_opening);
    EXPECT_EQ(s.ZvU_opening, c.expected.ZvU_opening);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConfigurationLines, testing::ValuesIn(cases), support::CaseName());

TEST(Configuration, EveryOpeningKeySetsItsOwnField)
{
    auto& configuration = Configuration::instance();
    const std::pair<const char*, std::string*> fields[] = {
        {"PvZ_opening", &configuration.PvZ_opening}, {"PvT_opening", &configuration.PvT_opening},
        {"PvP_opening", &configuration.PvP_opening}, {"PvU_opening", &configuration.PvU_opening},
        {"TvZ_opening", &configuration.TvZ_opening}, {"TvT_opening", &configuration.TvT_opening},
        {"TvP_opening", &configuration.TvP_opening}, {"TvU_opening", &configuration.TvU_opening},
        {"ZvZ_opening", &configuration.ZvZ_opening}, {"ZvT_opening", &configuration.ZvT_opening},
        {"ZvP_opening", &configuration.ZvP_opening}, {"ZvU_opening", &configuration.ZvU_opening},
    };
    // All fields are set before any is checked. A key that wrote into another's field would leave
    // a wrong name there, which checking inside this loop could miss.
    for (const auto& [key, field] : fields)
        configuration.set(key, key);
    for (const auto& [key, field] : fields)
        EXPECT_EQ(*field, key);
}

TEST(Configuration, ReadFolderFileWinsOverAiFolderFile)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quorvex-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    resetConfiguration();
    std::ofstream(folder / "ai.txt") << "draw=true\nPvZ_opening=sairdt\nucb1=true\n";
    std::ofstream(folder / "read.txt") << "draw=false\nPvZ_opening=\ntournament=true\n";

    auto& configuration = Configuration::instance();
    // The order decides who wins. draw is true after the first file and false after the second,
    // while the second file's empty opening is skipped and sairdt stays. The missing file changes
    // nothing.
    configuration.load(folder / "ai.txt");
    configuration.load(folder / "read.txt");
    configuration.load(folder / "missing.txt");
    // Nothing reads the files any more, so the folder goes before the checks.
    std::filesystem::remove_all(folder);

    EXPECT_FALSE(configuration.draw);
    EXPECT_TRUE(configuration.ucb1);
    EXPECT_TRUE(configuration.tournament);
    EXPECT_EQ(configuration.PvZ_opening, "sairdt");
}
} // namespace
