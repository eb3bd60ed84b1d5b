/*
 * Kills one of two creep-spreading colonies and samples single tiles over the following frames.
 * Creep has to recede from the outer edge inwards and stay wherever the surviving Sunken Colony or
 * the starting Hatchery still holds it. The frame counts add up from one check to the next, so
 * changing one step shifts the checks after it.
 */
#include "RulesWorld.h"

#include "host/rules/Creep.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

bool creepAt(const RulesWorld& game, Position at)
{
    // Pixels to creep tiles: (850, 1000) reads tile (26, 31).
    return game.world.creep().at(at.x / 32, at.y / 32) != 0;
}

TEST(Creep, RecedesGraduallyWhereNoCreepLayerIsLeft)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const Position lost(1000, 1000);
    const Position kept(1200, 1000);
    const int fallen = game.world.createUnit(game.first, UnitTypes::Zerg_Creep_Colony, lost);
    const int standing = game.world.createUnit(game.first, UnitTypes::Zerg_Sunken_Colony, kept);
    for (int colony : {fallen, standing})
        host::Creep::spread(game.world, game.world.unit(colony));
    game.steps(30);
    ASSERT_TRUE(creepAt(game, lost - Position(150, 0)));

    game.rules->combat().die(game.world, fallen);
    game.steps(30);
    EXPECT_TRUE(creepAt(game, lost - Position(150, 0))) << "creep does not vanish at once";
    game.steps(170);
    EXPECT_FALSE(creepAt(game, lost - Position(180, 0))) << "the edge goes first";
    EXPECT_TRUE(creepAt(game, lost));
    game.steps(400);
    EXPECT_FALSE(creepAt(game, lost - Position(150, 0)));
    EXPECT_FALSE(creepAt(game, lost));
    // x 1100 lies 100 pixels from either colony, so the dead one's creep reaches no further here
    // than the Sunken's.
    EXPECT_TRUE(creepAt(game, lost + Position(100, 0))) << "the Sunken still holds its creep";
    EXPECT_TRUE(creepAt(game, kept));
    const auto hatchery = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front();
    EXPECT_TRUE(creepAt(game, game.world.unit(hatchery).position));
}

}
