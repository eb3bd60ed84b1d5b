/*
 * Checks what a player can see and what it can shoot, which are separate questions for a cloaked
 * unit, and that high ground blocks sight from below. The first test steps a whole rules world;
 * the second builds a bare World on an edited map and calls updateVision alone.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

TEST(Vision, CloakedUnitIsSeenButUntargetableUntilADetectorComes)
{
    RulesWorld game(Races::Terran, Races::Protoss);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int templar = game.world.createUnit(game.second, UnitTypes::Protoss_Dark_Templar, Position(1060, 1000));
    // Keeps the Dark Templar from walking up and killing the Marine.
    game.world.unit(templar).order = Orders::HoldPosition;
    game.steps(30);
    EXPECT_TRUE(game.world.unit(templar).cloaked);
    EXPECT_TRUE(game.world.isUnitVisibleTo(game.world.unit(templar), game.first)) << "its shimmer is seen";
    EXPECT_FALSE(game.world.isUnitDetectedBy(game.world.unit(templar), game.first));
    EXPECT_FALSE(game.world.isUnitTargetableBy(game.world.unit(templar), game.first));
    EXPECT_EQ(game.world.unit(templar).hitPoints, UnitTypes::Protoss_Dark_Templar.maxHitPoints());
    EXPECT_EQ(game.world.unit(templar).shields, UnitTypes::Protoss_Dark_Templar.maxShields()) << "the Marine cannot shoot it";

    // Missile Turrets detect but hit only air units, so the shield loss checked below has to come
    // from the Marine.
    game.world.createUnit(game.first, UnitTypes::Terran_Missile_Turret, Position(1000, 1100));
    game.steps(2);
    EXPECT_TRUE(game.world.isUnitTargetableBy(game.world.unit(templar), game.first));
    game.steps(60);
    EXPECT_LT(game.world.unit(templar).shields, UnitTypes::Protoss_Dark_Templar.maxShields()) << "now it can";
    (void)marine;
}

TEST(Vision, GroundUnitsDoNotSeeUpCliffs)
{
    auto map = RulesWorld::mapWith({});
    // Raises the columns from x 32 on, leaving a cliff edge two tiles to the right of the Marine's
    // tile 30.
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            map.groundHeight.set(x, y, 2);
    host::World world(map);
    const int low = world.addPlayer({"Low", Races::Terran, PlayerTypes::Player});
    world.addPlayer({"High", Races::Zerg, PlayerTypes::Player});
    world.startGame();
    const int marine = world.createUnit(low, UnitTypes::Terran_Marine, Position(30 * 32, 20 * 32));
    world.updateVision();
    EXPECT_TRUE(world.player(low).visible.at(29, 20));
    // Three tiles away, well within a Marine's sight, so only the height can hide it.
    EXPECT_FALSE(world.player(low).visible.at(33, 20));
    (void)marine;
}

}
