/*
 * Plays games in the host's simulated world between a scripted player and one that gets no orders,
 * then reads the outcome from the world's player and unit records. Each test adds its players
 * first, because the script is installed for the index that addPlayer returns, then installs the
 * rules and the script and starts the game. Extra units are placed after the start, and time
 * passes only through step().
 */
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "host/script/ScriptedOpponent.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;

// A flat 64 x 64 map, starts in opposite corners, eight patches beside each start.
host::MapData smallMap()
{
    auto map = host::MapData::flat(64, 64);
    map.startLocations = {TilePosition(4, 4), TilePosition(54, 54)};
    // For the second start, i = 0 to 3 gives rows 52 to 55 and i = 4 to 7 gives rows 57 to 60, so
    // row 56 stays free.
    for (int i = 0; i < 8; ++i) {
        map.neutrals.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(11, 1 + i), 1500});
        map.neutrals.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(51, 52 + i % 4 + (i / 4) * 5), 1500});
    }
    return map;
}

TEST(ScriptedOpponent, MinesBuildsTrainsAndDestroysAnIdleEnemy)
{
    host::World world(smallMap());
    const int idle = world.addPlayer({"Idle", Races::Terran, PlayerTypes::Player});
    const int script = world.addPlayer({"Script", Races::Zerg, PlayerTypes::Computer});
    host::HostRules::install(world);
    host::ScriptedOpponent::install(world, script);
    world.startGame();
    // The loop ends at the defeat; 12000 frames is only the cap, and running into it fails the
    // defeat check below.
    for (int frame = 0; frame < 12000 && !world.player(idle).defeated; ++frame)
        world.step();
    const auto& played = world.player(script);
    EXPECT_GT(played.gatheredMinerals, 1000);
    EXPECT_GE(played.buildingsMade, 1);
    EXPECT_GT(played.unitsMade, 10);
    EXPECT_TRUE(world.player(idle).defeated);
    EXPECT_FALSE(played.defeated);
}

}

namespace {

// A main without minerals and a finished Nexus of the script's at a base with eight patches.
TEST(ScriptedOpponent, MinesAtAnotherOfItsBasesOnceTheMainIsDry)
{
    auto map = host::MapData::flat(64, 64);
    map.startLocations = {TilePosition(4, 4), TilePosition(54, 54)};
    // Rows 30 to 37 beside the Nexus at (4, 32) hold the map's only fields, so minerals gathered
    // can come from nowhere else.
    for (int i = 0; i < 8; ++i)
        map.neutrals.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(11, 30 + i), 1500});
    host::World world(map);
    const int idle = world.addPlayer({"Idle", Races::Terran, PlayerTypes::Player});
    const int script = world.addPlayer({"Script", Races::Protoss, PlayerTypes::Computer});
    host::HostRules::install(world);
    host::ScriptedOpponent::install(world, script, "ffe");
    world.startGame();
    world.createUnit(script, UnitTypes::Protoss_Nexus, host::centreOnTiles(UnitTypes::Protoss_Nexus, TilePosition(4, 32)));
    for (int frame = 0; frame < 1500; ++frame)
        world.step();
    EXPECT_GT(world.player(script).gatheredMinerals, 200);
    EXPECT_FALSE(world.player(idle).defeated);
}

}

namespace {

TEST(ScriptedOpponent, FillsItsBunkerWithFourMarines)
{
    host::World world(smallMap());
    const int idle = world.addPlayer({"Idle", Races::Protoss, PlayerTypes::Player});
    const int script = world.addPlayer({"Script", Races::Terran, PlayerTypes::Computer});
    host::HostRules::install(world);
    host::ScriptedOpponent::install(world, script, "1raxfe");
    world.startGame();
    const int bunker = world.createUnit(script, UnitTypes::Terran_Bunker,
                                        host::centreOnTiles(UnitTypes::Terran_Bunker, TilePosition(40, 40)));
    std::vector<int> marines;
    for (int i = 0; i < 6; ++i)
        marines.push_back(world.createUnit(script, UnitTypes::Terran_Marine, Position(1200 + 20 * i, 1200)));
    for (int frame = 0; frame < 400; ++frame)
        world.step();
    EXPECT_EQ(world.unit(bunker).loadedUnits.size(), 4u);
    int outside = 0;
    // A dead marine does not count as outside, so four loaded and two outside also show that none
    // of the six was lost.
    for (int marine : marines)
        outside += world.unit(marine).exists && world.unit(marine).transport == host::kNoUnit ? 1 : 0;
    EXPECT_EQ(outside, 2);
    EXPECT_FALSE(world.player(idle).defeated);
}

}
