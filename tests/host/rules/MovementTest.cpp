#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;

// A wall of unwalkable tiles down column 32 splits the map in two.
host::MapData splitMap()
{
    auto map = rulestest::RulesWorld::mapWith({});
    for (int y = 0; y < 64 * 4; ++y)
        for (int x = 32 * 4; x < 33 * 4; ++x)
            map.walkable.set(x, y, 0);
    return map;
}

struct Split
{
    host::World world{splitMap()};
    std::shared_ptr<host::HostRules> rules;
    int first;
    Split()
    {
        first = world.addPlayer({"First", Races::Terran, PlayerTypes::Player});
        world.addPlayer({"Second", Races::Zerg, PlayerTypes::Player});
        rules = host::HostRules::install(world);
        world.startGame();
    }
};

TEST(Movement, GroundUnitsNeverCrossAWallButFlyersDo)
{
    Split game;
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(30 * 32, 500));
    const int wraith = game.world.createUnit(game.first, UnitTypes::Terran_Wraith, Position(30 * 32, 600));
    for (int id : {marine, wraith})
        game.rules->movement().moveTo(game.world, id, Position(36 * 32, 500));
    for (int frame = 0; frame < 200; ++frame)
        game.world.step();
    EXPECT_LT(game.world.unit(marine).position.x, 32 * 32);
    EXPECT_TRUE(game.world.unit(marine).stuck || !game.world.unit(marine).moving);
    EXPECT_EQ(game.world.unit(wraith).position, Position(36 * 32, 500));
}

TEST(Movement, ScvReachesTopSpeedByItsAcceleration)
{
    Split game;
    const int scv = game.world.createUnit(game.first, UnitTypes::Terran_SCV, Position(200, 1000));
    game.rules->movement().moveTo(game.world, scv, Position(900, 1000));
    game.world.step();
    EXPECT_TRUE(game.world.unit(scv).accelerating);
    EXPECT_LT(game.world.unit(scv).velocityX, UnitTypes::Terran_SCV.topSpeed());
    for (int frame = 0; frame < 40; ++frame)
        game.world.step();
    EXPECT_NEAR(game.world.unit(scv).velocityX, UnitTypes::Terran_SCV.topSpeed(), 0.01);
    EXPECT_TRUE(game.world.unit(scv).moving);
}

}
