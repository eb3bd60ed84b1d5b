/*
 * Follows upgrades and gas income frame by frame through the rules, with RulesWorld as the stage.
 * Each test starts the game, sets the money, queues commands and then steps the world, because a
 * queued command has no effect until frames run. The upgrade tests watch the player's `upgrading`
 * flag and `upgradeLevels`; the gas test watches worker orders and balances what left the refinery
 * against what arrived.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

TEST(Research, UpgradeTakesItsTimeAndRaisesTheLevel)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    auto& me = game.world.player(game.first);
    me.minerals = 500;
    me.gas = 500;
    const int bay = game.world.createUnit(game.first, UnitTypes::Terran_Engineering_Bay,
                                          host::centreOnTiles(UnitTypes::Terran_Engineering_Bay, {14, 14}));
    const auto upgrade = UpgradeTypes::Terran_Infantry_Weapons;
    // The command waits in the queue, so the loop below steps until the upgrade is flagged as
    // running. Its limit of frame 10 lets a refused command fail the checks instead of looping for
    // ever.
    game.command(bay, UnitCommandTypes::Upgrade, host::kNoUnit, Positions::None, upgrade);
    // The frame it starts is its first frame of work.
    while (!game.world.player(game.first).upgrading[upgrade.getID()] && game.world.frame() < 10)
        game.steps(1);
    EXPECT_EQ(game.world.player(game.first).minerals, 500 - upgrade.mineralPrice(1));
    // With an upgrade time of T, the loop has already run frame 1, so T - 2 more make T - 1 frames
    // and the level must still be 0. The single step after that is frame T, which raises it.
    game.steps(upgrade.upgradeTime(1) - 2);
    EXPECT_EQ(game.world.player(game.first).upgradeLevels[upgrade.getID()], 0);
    game.steps(1);
    EXPECT_EQ(game.world.player(game.first).upgradeLevels[upgrade.getID()], 1);
    EXPECT_FALSE(game.world.player(game.first).upgrading[upgrade.getID()]);
}

TEST(Research, ResearchDiesWithItsBuilding)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    game.world.player(game.first).gas = 500;
    const int forge = game.world.createUnit(game.first, UnitTypes::Protoss_Forge,
                                            host::centreOnTiles(UnitTypes::Protoss_Forge, {14, 14}));
    const auto upgrade = UpgradeTypes::Protoss_Ground_Weapons;
    game.command(forge, UnitCommandTypes::Upgrade, host::kNoUnit, Positions::None, upgrade);
    game.steps(5);
    // Without this the checks below would also pass for an upgrade that had not started.
    ASSERT_TRUE(game.world.player(game.first).upgrading[upgrade.getID()]);
    game.world.killUnit(forge);
    game.steps(1);
    EXPECT_FALSE(game.world.player(game.first).upgrading[upgrade.getID()]);
    EXPECT_EQ(game.world.player(game.first).upgradeLevels[upgrade.getID()], 0);
}

TEST(Gas, WorkersTakeTurnsInsideTheRefineryAndBringEightATrip)
{
    RulesWorld game(Races::Terran, Races::Zerg, {{UnitTypes::Resource_Vespene_Geyser, TilePosition(12, 4), 5000}});
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    const auto scvs = game.unitsOf(game.first, UnitTypes::Terran_SCV);
    // As with other Build commands the position holds a tile, here the one the geyser was placed
    // on.
    game.command(scvs[0], UnitCommandTypes::Build, host::kNoUnit, Position(12, 4), UnitTypes::Terran_Refinery);
    // The extra 200 frames cover the builder's walk to the site.
    game.steps(UnitTypes::Terran_Refinery.buildTime() + 200);
    const auto refineries = game.unitsOf(game.first, UnitTypes::Terran_Refinery);
    ASSERT_EQ(refineries.size(), 1u);
    ASSERT_TRUE(game.world.unit(refineries[0]).completed);
    for (int scv : {scvs[1], scvs[2]})
        game.command(scv, UnitCommandTypes::Gather, refineries[0]);
    for (int frame = 0; frame < 600; ++frame) {
        game.steps(1);
        // The HarvestGas order is taken as the sign that a worker is inside. It is checked after
        // each single frame so that a brief overlap cannot slip by.
        const bool first = game.world.unit(scvs[1]).order == Orders::HarvestGas;
        const bool second = game.world.unit(scvs[2]).order == Orders::HarvestGas;
        ASSERT_FALSE(first && second) << "one worker inside at a time";
    }
    const int gas = game.world.player(game.first).gatheredGas;
    // Needed beside the next check, since 0 is a multiple of 8 too.
    EXPECT_GT(gas, 0);
    EXPECT_EQ(gas % 8, 0);
    // No gas may be lost or made up: three trips delivered and one worker loaded give 24 + 8, so
    // the refinery must hold 4968 of its 5000.
    EXPECT_EQ(game.world.unit(refineries[0]).resources + gas +
                  8 * ((game.world.unit(scvs[1]).carryingGas ? 1 : 0) + (game.world.unit(scvs[2]).carryingGas ? 1 : 0)),
              5000);
}

}
