#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// A patch three tiles right of the Nexus, as mineral lines stand from town halls.
std::vector<host::NeutralPlacement> onePatch()
{
    return {{UnitTypes::Resource_Mineral_Field, TilePosition(11, 5), 1500}};
}

TEST(Mining, OneWorkerBringsTheGamesIncomeOnACloseMineralPatch)
{
    RulesWorld game(Races::Protoss, Races::Zerg, onePatch());
    game.world.startGame();
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probe, UnitCommandTypes::Gather, patch);
    game.steps(1000);
    // In the game a worker on a close patch brings about 8 minerals every 130 frames.
    const int gathered = game.world.player(game.first).gatheredMinerals;
    EXPECT_GE(gathered, 56);
    EXPECT_LE(gathered, 68);
    EXPECT_EQ(game.world.player(game.first).minerals, 50 + gathered);
    EXPECT_EQ(game.world.unit(patch).resources, 1500 - gathered - (game.world.unit(probe).carryingMinerals ? 8 : 0));
}

TEST(Mining, SecondWorkerWaitsWhileThePatchIsMined)
{
    RulesWorld game(Races::Protoss, Races::Zerg, onePatch());
    game.world.startGame();
    const auto probes = game.unitsOf(game.first, UnitTypes::Protoss_Probe);
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probes[0], UnitCommandTypes::Gather, patch);
    game.command(probes[1], UnitCommandTypes::Gather, patch);
    bool waited = false;
    for (int frame = 0; frame < 300; ++frame) {
        game.steps(1);
        const auto first = game.world.unit(probes[0]).order;
        const auto second = game.world.unit(probes[1]).order;
        EXPECT_FALSE(first == Orders::MiningMinerals && second == Orders::MiningMinerals);
        waited = waited || first == Orders::WaitForMinerals || second == Orders::WaitForMinerals;
    }
    EXPECT_TRUE(waited);
}

TEST(Mining, AnEmptyPatchDisappears)
{
    RulesWorld game(Races::Protoss, Races::Zerg, {{UnitTypes::Resource_Mineral_Field, TilePosition(11, 5), 8}});
    game.world.startGame();
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probe, UnitCommandTypes::Gather, patch);
    game.steps(400);
    EXPECT_FALSE(game.world.unit(patch).exists);
    EXPECT_EQ(game.world.player(game.first).gatheredMinerals, 8);
    EXPECT_TRUE(game.world.unit(probe).isIdle());
}

}
