#include "host/Options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, ReadsEveryOption)
{
    host::Options options = host::Options::parse({"--map", "maps/duel-ridge.qmap", "--race", "zerg", "--enemy-race",
                                                  "random", "--opponent", "bot", "--frames", "500", "--run-dir",
                                                  "out/run", "--seed", "7", "--json", "out/game.json", "--bot",
                                                  "lib/libQuorvex.so", "--snapshot", "600:out/a.png", "--snapshot",
                                                  "1200:b.png", "--latency", "6", "--enemy-name", "../x/..", "--enemy-type",
                                                  "player"});
    EXPECT_EQ(options.map, "maps/duel-ridge.qmap");
    EXPECT_EQ(options.race, "zerg");
    EXPECT_EQ(options.enemyRace, "random");
    EXPECT_EQ(options.opponent, host::Opponent::Bot);
    EXPECT_EQ(options.frames, 500);
    EXPECT_EQ(options.runFolder, "out/run");
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.jsonFile, std::filesystem::path("out/game.json"));
    EXPECT_EQ(options.botLibrary, std::filesystem::path("lib/libQuorvex.so"));
    ASSERT_EQ(options.snapshots.size(), 2u);
    EXPECT_EQ(options.snapshots[0].frame, 600);
    EXPECT_EQ(options.snapshots[0].file, "out/a.png");
    EXPECT_EQ(options.snapshots[1].frame, 1200);
    EXPECT_EQ(options.latency, 6);
    EXPECT_EQ(options.enemyName, "../x/..");
    EXPECT_EQ(options.enemyType, "player");
}

struct BadArguments
{
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

TEST(Options, RejectsBadArgumentsWithTheReason)
{
    const BadArguments cases[] = {
        {"no map", {"--frames", "10"}, "--map is required"},
        {"unknown race", {"--map", "m", "--race", "elf"}, "--race must be"},
        {"unknown opponent", {"--map", "m", "--opponent", "human"}, "--opponent must be"},
        {"frames not a number", {"--map", "m", "--frames", "ten"}, "--frames needs a number"},
        {"zero frames", {"--map", "m", "--frames", "0"}, "--frames needs a number"},
        {"negative seed", {"--map", "m", "--seed", "-1"}, "--seed needs a number"},
        {"missing value", {"--map"}, "--map needs a value"},
        {"snapshot without a file", {"--map", "m", "--snapshot", "600"}, "--snapshot must be FRAME:FILE.png"},
        {"snapshot frame not a number", {"--map", "m", "--snapshot", "x:a.png"}, "--snapshot needs a number"},
        {"unknown option", {"--map", "m", "--speed", "fast"}, "unknown option '--speed'"},
        {"zero latency", {"--map", "m", "--latency", "0"}, "--latency needs a number from 1 to 30"},
        {"empty enemy name", {"--map", "m", "--enemy-name", ""}, "--enemy-name needs a name"},
        {"unknown enemy type", {"--map", "m", "--enemy-type", "observer"}, "--enemy-type must be player or computer"},
        {"stray word", {"--map", "m", "extra"}, "unexpected 'extra'"},
    };
    for (const BadArguments& bad : cases) {
        SCOPED_TRACE(bad.name);
        try {
            host::Options::parse(bad.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const host::UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.reason), std::string::npos) << error.what();
        }
    }
}

}
