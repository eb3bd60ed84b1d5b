/*
 * Loads test bots as shared libraries and looks into them through exported functions, first one
 * library at a time and then with bots seated in a Match. The bot logs the calls it gets in its
 * own globals, so what each handle reads back shows whether two loads share their state or keep it
 * apart. A library gets gameInit() before newAIModule(), and a module has to be destroyed while
 * the library with its code is still loaded.
 */
#include "host/BotLibrary.h"
#include "support/ScratchFolder.h"
#include "host/Match.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

namespace {

using CallsFunction = const char* (*)();
using CountFunction = int (*)();
using GameFunction = BWAPI::Game* (*)();


// Copies the bot's log into a string of the test's own. The exported symbol carries no type, so
// the cast has to match the function's real signature; nothing checks it.
std::string calls(const host::BotLibrary& library)
{
    return reinterpret_cast<CallsFunction>(library.symbol("testbotCalls"))();
}

TEST(BotLibrary, NamesTheFileWhenItCannotLoad)
{
    try {
        host::BotLibrary::open("/no/such/libBot.so");
        // Reached only if open() didn't throw. The handler takes LoadError alone, so an exception
        // of another type fails the test as well.
        FAIL() << "opened";
    } catch (const host::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("/no/such/libBot.so"), std::string::npos) << error.what();
    }
}

TEST(BotLibrary, RefusesALibraryWithoutAnEntryPoint)
{
    try {
        host::BotLibrary::open(QUORVEX_NOMODULEBOT);
        FAIL() << "opened";
    } catch (const host::LoadError& error) {
        // The message has to name the missing symbol, so the user can tell this from a file that
        // can't be loaded at all.
        EXPECT_NE(std::string(error.what()).find("does not export 'newAIModule'"), std::string::npos) << error.what();
    }
}

TEST(BotLibrary, HandsTheGameOverAndCreatesTheModule)
{
    support::TestGame game(support::TestGame::smallMap());
    auto library = host::BotLibrary::open(QUORVEX_TESTBOT);
    library->gameInit(&game.view());
    // Locals are destroyed in reverse order, so the module goes before its library, and the game
    // they point to goes last.
    auto module = library->newAIModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(reinterpret_cast<GameFunction>(library->symbol("testbotGame"))(), &game.view());
    EXPECT_EQ(calls(*library), "gameInit\nnewAIModule\n");
}

TEST(BotLibrary, APrivateCopyKeepsItsOwnGlobals)
{
    std::filesystem::path folder = support::freshScratchFolder("private-copy");
    support::TestGame first(support::TestGame::smallMap());
    support::TestGame second(support::TestGame::smallMap());
    auto shared = host::BotLibrary::open(QUORVEX_TESTBOT);
    // Same path and default isolation as the handle above, to show that a second plain open gives
    // no fresh globals.
    auto sameAgain = host::BotLibrary::open(QUORVEX_TESTBOT);
    auto copy = host::BotLibrary::open(QUORVEX_TESTBOT, host::BotLibrary::Isolation::PrivateCopy, folder);

    auto count = [](const host::BotLibrary& library) {
        return reinterpret_cast<CountFunction>(library.symbol("testbotGameInitCalls"))();
    };
    // The plain library may still be loaded from an earlier test in this process.
    int sharedBefore = count(*shared);
    shared->gameInit(&first.view());
    copy->gameInit(&second.view());
    auto game = [](const host::BotLibrary& library) {
        return reinterpret_cast<GameFunction>(library.symbol("testbotGame"))();
    };
    // If earlier tests had left the count at 3, both plain handles would now read 4 while the copy
    // reads 1.
    EXPECT_EQ(count(*shared), sharedBefore + 1);
    EXPECT_EQ(count(*copy), 1);
    EXPECT_EQ(game(*shared), &first.view());
    EXPECT_EQ(game(*copy), &second.view());
    EXPECT_EQ(count(*sameAgain), sharedBefore + 1) << "opening the same file again shares its globals";
    // Kept before the reset, because afterwards there is no library left to ask.
    std::filesystem::path copyPath = copy->loadedPath();
    EXPECT_TRUE(std::filesystem::exists(copyPath));
    copy.reset();
    EXPECT_FALSE(std::filesystem::exists(copyPath)) << "the copy is removed with the library";
}

TEST(BotLibrary, ALinkNamespaceKeepsItsOwnGlobalsAndSharesTheHeap)
{
    if (!host::BotLibrary::namespacesAvailable())
        GTEST_SKIP() << "a sanitized build cannot load a second C++ runtime";
    support::TestGame first(support::TestGame::smallMap());
    support::TestGame second(support::TestGame::smallMap());
    auto plain = host::BotLibrary::open(QUORVEX_TESTBOT);
    auto separate = host::BotLibrary::open(QUORVEX_TESTBOT, host::BotLibrary::Isolation::Namespace);
    auto count = [](const host::BotLibrary& library) {
        return reinterpret_cast<CountFunction>(library.symbol("testbotGameInitCalls"))();
    };
    int plainBefore = count(*plain);
    plain->gameInit(&first.view());
    separate->gameInit(&second.view());
    // Called twice here against once on the plain library, so the two counts can't be mixed up:
    // with shared globals, the plain one would have gone up by 3.
    separate->gameInit(&second.view());
    EXPECT_EQ(count(*plain), plainBefore + 1);
    EXPECT_EQ(count(*separate), 2);
    EXPECT_EQ(reinterpret_cast<GameFunction>(separate->symbol("testbotGame"))(), &second.view());

    // Strings and sets cross between the two runtimes by value: the bot frees what the host allocated.
    auto module = separate->newAIModule();
    // onStart() is called again in each round, unlike in a real game. Its log line holds the
    // player's name, the race and the map, so 200 rounds repeat the passing of strings many times.
    for (int frame = 0; frame < 200; ++frame) {
        module->onStart();
        module->onFrame();
        second.step();
    }
    EXPECT_NE(calls(*separate).find("start Quorvex Protoss small.qmap"), std::string::npos);
    module.reset();
}

class MatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of adding decides the seats: seat 0 plays Quorvex, seat 1 plays QuorvexCopy.
        world.addPlayer({"Quorvex", BWAPI::Races::Protoss, BWAPI::PlayerTypes::Player});
        world.addPlayer({"QuorvexCopy", BWAPI::Races::Zerg, BWAPI::PlayerTypes::Player});
        world.startGame();
    }

    // Named after the running test, so the tests of this fixture don't write into each other's
    // folders. The name is there because gtest builds the fixture while its test is already
    // current.
    std::filesystem::path folder = support::freshScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    host::World world{support::TestGame::smallMap()};
};

TEST_F(MatchTest, CallsTheBotAsTheGamesHostDoes)
{
    host::Match match(world);
    match.seatBot(0, QUORVEX_TESTBOT, host::BotLibrary::Isolation::PrivateCopy, folder);
    // The folders a bot expects are there once it has a seat, before the match starts.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "bwapi-data" / "AI"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "bwapi-data" / "read"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "bwapi-data" / "write"));
    // start() already plays frame 0. Two playFrame() calls then give frames 0, 1 and 2, which is
    // why three times are recorded below.
    match.start();
    match.playFrame();
    match.playFrame();
    match.finish();

    std::string log = calls(*match.seats()[0]->library);
    // rfind() from position 0 can match only at the very beginning, so this pins the first calls
    // and their order.
    EXPECT_EQ(log.rfind("gameInit\nnewAIModule\nstart Quorvex Protoss small.qmap frame 0\ndiscover ", 0), 0u) << log;
    EXPECT_NE(log.find("create 18 Protoss_Nexus\n"), std::string::npos) << log;
    EXPECT_NE(log.find("complete 22 Protoss_Probe\nframe 0\nframe 1\nframe 2\nend loss\n"), std::string::npos) << log;
    // Ending a match that nobody has won tells the bot "end loss", yet the outcome stays
    // undecided. The two have to be read separately.
    EXPECT_EQ(match.outcome(0), host::Outcome::Undecided);
    // The working directory belongs to the whole process and stays in the bot's folder after the
    // match, so relative paths used later start from there.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::absolute(folder));

    // The bot moved a worker on frame 1.
    int commanded = 0;
    // Each match adds 1, so the sum counts the units whose last command is a move given on frame
    // 1.
    for (const host::UnitState& unit : world.units())
        commanded += unit.lastCommand.type == BWAPI::UnitCommandTypes::Move && unit.lastCommandFrame == 1;
    EXPECT_EQ(commanded, 1);
    EXPECT_EQ(match.seats()[0]->times.count(), 3);
}

TEST_F(MatchTest, TwoCopiesPlayEachOtherUntilOneLeaves)
{
    host::Match match(world);
    match.seatBot(0, QUORVEX_TESTBOT, host::BotLibrary::Isolation::PrivateCopy, folder / "first");
    auto isolation = host::BotLibrary::namespacesAvailable() ? host::BotLibrary::Isolation::Namespace
                                                             : host::BotLibrary::Isolation::PrivateCopy;
    match.seatBot(1, QUORVEX_TESTBOT, isolation, folder / "second");
    // Written after seatBot(), which makes the folder, because an ofstream creates no directories.
    // It has to be there before the bot plays.
    std::ofstream(folder / "second" / "leave.txt") << "please\n";
    match.start();
    // Counts from 1 because start() plays frame 0. The bound of 10 keeps a bot that never leaves
    // from hanging the test.
    for (int frame = 1; frame < 10 && !match.over(); ++frame)
        match.playFrame();
    match.finish();

    EXPECT_EQ(world.frame(), 3) << "the game ends on the frame the second bot leaves";
    EXPECT_EQ(match.outcome(0), host::Outcome::Win);
    EXPECT_EQ(match.outcome(1), host::Outcome::Loss);
    // Both seats load the same file, but isolation gives each its own log, so every line can be
    // traced to one player.
    std::string first = calls(*match.seats()[0]->library);
    std::string second = calls(*match.seats()[1]->library);
    EXPECT_NE(first.find("start Quorvex Protoss"), std::string::npos);
    EXPECT_NE(second.find("start QuorvexCopy Zerg"), std::string::npos);
    EXPECT_NE(first.find("text QuorvexCopy: glhf from QuorvexCopy\n"), std::string::npos) << first;
    EXPECT_NE(second.find("text Quorvex: glhf from Quorvex\n"), std::string::npos) << second;
    EXPECT_NE(first.find("end win"), std::string::npos);
    EXPECT_NE(second.find("end loss"), std::string::npos);
}

}
