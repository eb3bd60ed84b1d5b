/*
 * Covers three ways to be defeated: losing the last building, losing the last unit when there were
 * no buildings, and leaving the game. Each test changes the world and then steps at least one
 * frame before it reads the defeated flag. The opponent's flag is checked too, so that one loss
 * does not mark both sides.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

TEST(GameEnd, PlayerLosesWhenItsLastBuildingDies)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    game.world.createUnit(game.first, UnitTypes::Terran_Supply_Depot, Position(1000, 900));
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int pool = game.world.createUnit(game.second, UnitTypes::Zerg_Creep_Colony, Position(1100, 1000));
    game.world.updateVision();
    game.steps(2);
    EXPECT_FALSE(game.world.player(game.second).defeated);
    game.command(marine, UnitCommandTypes::Attack_Unit, pool);
    for (int frame = 0; frame < 2000 && game.world.unit(pool).exists; ++frame)
        game.steps(1);
    // The loop above also stops after 2000 frames, so this tells a kill from a timeout.
    ASSERT_FALSE(game.world.unit(pool).exists);
    game.steps(1);
    EXPECT_TRUE(game.world.player(game.second).defeated);
    EXPECT_FALSE(game.world.player(game.first).defeated);
    EXPECT_EQ(game.world.player(game.second).buildingsLost, 1);
}

TEST(GameEnd, APlayerOfUnitsAloneLosesWithItsLastUnit)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    // This needs a start without buildings: a side that still owned one would not fall with its
    // Zergling.
    game.world.startGame(0, false);
    game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1500, 1000));
    game.steps(2);
    EXPECT_FALSE(game.world.player(game.first).defeated);
    EXPECT_FALSE(game.world.player(game.second).defeated);
    game.world.killUnit(zergling);
    game.steps(1);
    EXPECT_TRUE(game.world.player(game.second).defeated);
    EXPECT_FALSE(game.world.player(game.first).defeated);
}

TEST(GameEnd, LeavingTheGameLoses)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).leftGame = true;
    game.steps(1);
    EXPECT_TRUE(game.world.player(game.first).defeated);
    EXPECT_FALSE(game.world.player(game.second).defeated);
}

}
