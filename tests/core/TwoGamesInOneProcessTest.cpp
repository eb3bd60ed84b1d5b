#include "core/Quorvex.h"
#include "host/MapReader.h"
#include "host/rules/HostRules.h"
#include "support/ScratchFolder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Plays one game of the bot to the given frame, with the host's rules, in the current folder.
int playGame(BWAPI::Race race, int lastFrame)
{
    support::TestGame game(host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"),
                           {race, BWAPI::Races::Zerg});
    const auto rules = host::HostRules::install(game.world());
    Quorvex bot;
    game.attach(bot);
    while (BWAPI::Broodwar->getFrameCount() < lastFrame)
        game.step();
    const int ownUnits = static_cast<int>(BWAPI::Broodwar->self()->getUnits().size());
    bot.onEnd(false);
    return ownUnits;
}
} // namespace

// The library may stay loaded from one game to the next, while the host frees the last game's units:
// nothing the managers remember of them may be read in the next game.
TEST(TwoGamesInOneProcess, TheSecondGameReadsNothingOfTheFirstGamesUnits)
{
    const fs::path previous = fs::current_path();
    const fs::path run = support::freshScratchFolder("two-games");
    fs::create_directories(run / "bwapi-data" / "AI");
    fs::current_path(run);
    for (BWAPI::Race race : {BWAPI::Races::Protoss, BWAPI::Races::Terran, BWAPI::Races::Zerg})
    {
        SCOPED_TRACE(race.getName());
        EXPECT_GT(playGame(race, 1500), 5);
    }
    fs::current_path(previous);
}
