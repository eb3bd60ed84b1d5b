/*
 * Checks how the host's command line becomes an options value. Each test hands parse a list of
 * words as the shell would split them, then looks at the fields or at the reason in the error.
 * Good input is covered by two long command lines and a few short ones that show defaults; bad
 * input is a table with one mistake in each row. Parsing alone is tested, so the maps and
 * libraries named here need not exist.
 */
#include "host/Options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, ReadsEveryOption)
{
    // Gives --snapshot twice to show that repeats add up instead of replacing each other. The
    // enemy name looks like a path on purpose: it has to come through unchanged.
    host::Options options = host::Options::parse({"--map", "maps/duel-ridge.qmap", "--race", "zerg", "--enemy-race",
                                                  "random", "--opponent", "bot", "--frames", "500", "--run-dir",
                                                  "out/run", "--seed", "7", "--json", "out/game.json", "--bot",
                                                  "lib/libQuorvex.so", "--snapshot", "600:out/a.png", "--snapshot",
                                                  "1200:b.png", "--latency", "6", "--enemy-name", "../x/..", "--enemy-type",
                                                  "player", "--frame-clock", "cpu", "--frame-log", "out/frames.txt"});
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
    // FRAME:FILE is split at the colon, so "600:out/a.png" gives frame 600 and file "out/a.png",
    // in the order given.
    EXPECT_EQ(options.snapshots[0].frame, 600);
    EXPECT_EQ(options.snapshots[0].file, "out/a.png");
    EXPECT_EQ(options.snapshots[1].frame, 1200);
    EXPECT_EQ(options.latency, 6);
    EXPECT_EQ(options.enemyName, "../x/..");
    EXPECT_EQ(options.enemyType, "player");
    // --games is not among the arguments, so this is the default.
    EXPECT_EQ(options.games, 1);
    EXPECT_EQ(options.frameClock, host::FrameClock::Cpu);
    EXPECT_EQ(options.frameLog, std::filesystem::path("out/frames.txt"));
    // Without --frame-log the field is unset and tests as false, which tells "no log" apart from a
    // log file with some name.
    EXPECT_FALSE(host::Options::parse({"--map", "m"}).frameLog);
    EXPECT_EQ(host::Options::parse({"--map", "m"}).frameClock, host::FrameClock::Wall);
}

TEST(Options, ReadsASeriesAgainstAScriptedOpening)
{
    // "script:4pool" sets two fields: the opponent kind from the part before the colon and the
    // opening from the part after it.
    host::Options options = host::Options::parse({"--map", "m", "--games", "5", "--opponent", "script:4pool",
                                                  "--drawings", "300:out/d.json", "--drawings", "900:e.json"});
    EXPECT_EQ(options.games, 5);
    EXPECT_EQ(options.opponent, host::Opponent::Script);
    EXPECT_EQ(options.opening, "4pool");
    ASSERT_EQ(options.drawings.size(), 2u);
    EXPECT_EQ(options.drawings[0].frame, 300);
    EXPECT_EQ(options.drawings[0].file, "out/d.json");
    EXPECT_EQ(options.drawings[1].frame, 900);
    // A bare "script" is accepted and leaves the opening empty, while "script:" with nothing after
    // the colon is refused in the table below.
    EXPECT_EQ(host::Options::parse({"--map", "m", "--opponent", "script"}).opening, "");
}

// One faulty command line and a piece of the message it has to produce.
struct BadArguments
{
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

TEST(Options, RejectsBadArgumentsWithTheReason)
{
    // Rows other than "no map" and "missing value" include a good --map, so the missing map cannot
    // be the error that is reported. Zero is refused for frames, games and latency, and for frames
    // it gets the same reason as a word. An empty enemy name is a value that was given, so it has
    // its own reason, unlike an option with nothing after it.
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
        {"zero games", {"--map", "m", "--games", "0"}, "--games needs a number from 1"},
        {"opening without a name", {"--map", "m", "--opponent", "script:"}, "--opponent must be"},
        {"drawings without a file", {"--map", "m", "--drawings", "600:"}, "--drawings must be FRAME:FILE.json"},
        {"zero latency", {"--map", "m", "--latency", "0"}, "--latency needs a number from 1 to 30"},
        {"empty enemy name", {"--map", "m", "--enemy-name", ""}, "--enemy-name needs a name"},
        {"unknown enemy type", {"--map", "m", "--enemy-type", "observer"}, "--enemy-type must be player or computer"},
        {"unknown frame clock", {"--map", "m", "--frame-clock", "gpu"}, "--frame-clock must be wall or cpu"},
        {"stray word", {"--map", "m", "extra"}, "unexpected 'extra'"},
    };
    for (const BadArguments& bad : cases) {
        SCOPED_TRACE(bad.name);
        try {
            host::Options::parse(bad.arguments);
            // Reached only if parse returned, which means that the bad arguments were taken.
            ADD_FAILURE() << "accepted";
        } catch (const host::UsageError& error) {
            // Looks for the reason anywhere in the message, so the wording around it can change
            // without breaking the test.
            EXPECT_NE(std::string(error.what()).find(bad.reason), std::string::npos) << error.what();
        }
    }
}

}
