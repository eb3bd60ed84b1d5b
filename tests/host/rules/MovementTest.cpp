#include "RulesWorld.h"
#include "host/rules/Construction.h"
#include "host/rules/UnitGeometry.h"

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

namespace {

using rulestest::RulesWorld;

bool boxesOverlap(const host::UnitState& a, const host::UnitState& b)
{
    const auto x = host::boxOf(a);
    const auto y = host::boxOf(b);
    return x.left <= y.right && y.left <= x.right && x.top <= y.bottom && y.top <= x.bottom;
}

// A cliff band across tile rows 30-31 with a four-tile opening at tiles 20-23, and a Gateway standing
// in the opening: its box leaves 16 pixels to the cliff on its left and 15 on its right.
struct GatewayGap
{
    static host::MapData map()
    {
        auto map = RulesWorld::mapWith({});
        for (int y = 30 * 4; y < 32 * 4; ++y)
            for (int x = 0; x < 64 * 4; ++x)
                if (x < 20 * 4 || x >= 24 * 4)
                    map.walkable.set(x, y, 0);
        return map;
    }

    host::World world{map()};
    std::shared_ptr<host::HostRules> rules;
    int first;
    GatewayGap()
    {
        first = world.addPlayer({"First", Races::Protoss, PlayerTypes::Player});
        world.addPlayer({"Second", Races::Zerg, PlayerTypes::Player});
        rules = host::HostRules::install(world);
        world.startGame();
        world.createUnit(first, UnitTypes::Protoss_Gateway, host::centreOnTiles(UnitTypes::Protoss_Gateway, {20, 29}));
    }
};

struct GapCase
{
    const char* name;
    UnitType type;
    bool passes;
};

class GapBesideAGateway : public testing::TestWithParam<GapCase> {};

TEST_P(GapBesideAGateway, UnitPassesOnlyWhereItsBoxFitsAndElseStopsAtTheNearestReachablePoint)
{
    GatewayGap game;
    const Position target(700, 1200);
    const int unit = game.world.createUnit(game.first, GetParam().type, Position(700, 800));
    game.rules->movement().moveTo(game.world, unit, target);
    game.world.step();
    ASSERT_TRUE(game.world.unit(unit).moving);
    for (int frame = 0; frame < 400; ++frame) {
        game.world.step();
    }
    const auto& state = game.world.unit(unit);
    EXPECT_FALSE(state.moving);
    if (GetParam().passes) {
        EXPECT_EQ(state.position, target);
    } else {
        EXPECT_LT(state.position.y, 960) << "it crossed the cliff band";
        // The nearest point its box reaches is just left of the Gateway on the cliff's edge, (644, 946):
        // 261 pixels from the target. It stops there, within a walk cell.
        EXPECT_LT(state.position.getDistance(Position(644, 946)), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Movement, GapBesideAGateway,
                         testing::Values(GapCase{"Zergling", UnitTypes::Zerg_Zergling, true},
                                         GapCase{"Zealot", UnitTypes::Protoss_Zealot, false}),
                         support::CaseName());

// A cliff band across tile rows 30-31 with an opening two Dragoons wide, as at the narrow ramps
// into the mains.
TEST(Bodies, AGroupSentThroughAnOpeningTwoBodiesWideFilesThroughWithoutJamming)
{
    auto map = RulesWorld::mapWith({});
    for (int y = 30 * 4; y < 32 * 4; ++y)
        for (int x = 0; x < 64 * 4; ++x)
            if (x < 20 * 4 || x >= 22 * 4)
                map.walkable.set(x, y, 0);
    host::World world{map};
    const int first = world.addPlayer({"First", Races::Protoss, PlayerTypes::Player});
    world.addPlayer({"Second", Races::Zerg, PlayerTypes::Player});
    const auto rules = host::HostRules::install(world);
    world.startGame();
    std::vector<int> group;
    for (int i = 0; i < 18; ++i) {
        const UnitType type = i % 3 == 0 ? UnitTypes::Protoss_Zealot : UnitTypes::Protoss_Dragoon;
        group.push_back(world.createUnit(first, type, Position(560 + 40 * (i % 6), 640 + 40 * (i / 6))));
    }
    for (int id : group)
        rules->movement().moveTo(world, id, Position(700, 1400));
    for (int frame = 0; frame < 600; ++frame)
        world.step();
    for (int id : group) {
        EXPECT_GT(world.unit(id).position.y, 32 * 32) << "unit " << id << " stayed in front of the opening";
        EXPECT_FALSE(world.unit(id).stuck) << "unit " << id;
    }
}

TEST(Bodies, TwoZealotsSentToOnePointEndApart)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    const int a = game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(800, 1000));
    const int b = game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(800, 1100));
    for (int id : {a, b})
        game.command(id, UnitCommandTypes::Move, host::kNoUnit, Position(1100, 1050));
    game.steps(200);
    EXPECT_FALSE(boxesOverlap(game.world.unit(a), game.world.unit(b)));
    EXPECT_LT(game.world.unit(a).position.getDistance(Position(1100, 1050)), 48);
    EXPECT_LT(game.world.unit(b).position.getDistance(Position(1100, 1050)), 48);
    EXPECT_FALSE(game.world.unit(a).moving || game.world.unit(b).moving) << "they settled";
}

TEST(Bodies, AClumpSpreadsAndAWalkerPassesThroughItsOwnIdleUnits)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    std::vector<int> clump;
    for (int i = 0; i < 6; ++i)
        clump.push_back(game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000 + i % 2, 1000)));
    const int walker = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(900, 1000));
    game.steps(60);
    for (std::size_t i = 0; i < clump.size(); ++i)
        for (std::size_t j = i + 1; j < clump.size(); ++j)
            EXPECT_FALSE(boxesOverlap(game.world.unit(clump[i]), game.world.unit(clump[j]))) << i << " and " << j;
    game.command(walker, UnitCommandTypes::Move, host::kNoUnit, Position(1100, 1000));
    for (int frame = 0; frame < 80; ++frame) {
        game.steps(1);
    }
    EXPECT_LT(game.world.unit(walker).position.getDistance(Position(1100, 1000)), 16);
    for (int id : clump)
        EXPECT_FALSE(boxesOverlap(game.world.unit(walker), game.world.unit(id)));
}

TEST(Bodies, AWalkerStepsAroundAnEnemyInItsWayWithoutSwingingBack)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(900, 1000));
    const int drone = game.world.createUnit(game.second, UnitTypes::Zerg_Drone, Position(1000, 1000));
    game.world.unit(drone).order = Orders::HoldPosition;
    game.command(marine, UnitCommandTypes::Move, host::kNoUnit, Position(1100, 1000));
    int lastX = game.world.unit(marine).position.x;
    for (int frame = 0; frame < 100; ++frame) {
        game.steps(1);
        const auto& state = game.world.unit(marine);
        ASSERT_FALSE(boxesOverlap(state, game.world.unit(drone))) << "frame " << frame;
        ASSERT_GE(state.position.x, lastX) << "it stepped back at frame " << frame;
        lastX = state.position.x;
    }
    EXPECT_LT(game.world.unit(marine).position.getDistance(Position(1100, 1000)), 16) << "it walked round";
}

TEST(Bodies, OwnIdleUnitsMakeWayForABuildingPlacedOverThem)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 100;
    const TilePosition site(12, 12);
    const auto centre = host::centreOnTiles(UnitTypes::Protoss_Pylon, site);
    const int zealot = game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, centre);
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    game.command(probe, UnitCommandTypes::Build, host::kNoUnit, Position(site.x, site.y), UnitTypes::Protoss_Pylon);
    game.steps(300);
    const auto pylons = game.unitsOf(game.first, UnitTypes::Protoss_Pylon);
    ASSERT_EQ(pylons.size(), 1u);
    EXPECT_FALSE(boxesOverlap(game.world.unit(zealot), game.world.unit(pylons.front())));
}

struct PocketCase
{
    const char* name;
    UnitType type;
    int innerY; // the later made, against the pocket's end
    int outerY; // the earlier made, at its mouth
};

// Two idle units stacked in a dead end one body wide: the one at the end cannot step away, so the
// one at the mouth must.
class IdleInAPocket : public testing::TestWithParam<PocketCase> {};

TEST_P(IdleInAPocket, TheUnitThatCanStepAwayGivesWay)
{
    const auto& c = GetParam();
    auto map = RulesWorld::mapWith({});
    // A block of cliff over tiles 20-29 both ways, with a slot three walk cells wide (x 800-823)
    // cut into it from the top down to y 799.
    for (int y = 20 * 4; y < 30 * 4; ++y)
        for (int x = 20 * 4; x < 30 * 4; ++x)
            if (!(x >= 100 && x < 103 && y < 100))
                map.walkable.set(x, y, 0);
    host::World world{map};
    const int first = world.addPlayer({"First", c.type.getRace(), PlayerTypes::Player});
    world.addPlayer({"Second", Races::Zerg, PlayerTypes::Player});
    const auto rules = host::HostRules::install(world);
    world.startGame();
    const int outer = world.createUnit(first, c.type, Position(812, c.outerY));
    const int inner = world.createUnit(first, c.type, Position(812, c.innerY));
    ASSERT_TRUE(boxesOverlap(world.unit(outer), world.unit(inner)));
    for (int frame = 0; frame < 60; ++frame)
        world.step();
    EXPECT_FALSE(boxesOverlap(world.unit(outer), world.unit(inner)))
        << "outer at y " << world.unit(outer).position.y << ", inner at y " << world.unit(inner).position.y;
    EXPECT_FALSE(world.unit(outer).moving || world.unit(inner).moving);
}

INSTANTIATE_TEST_SUITE_P(Bodies, IdleInAPocket,
                         testing::Values(PocketCase{"marines", UnitTypes::Terran_Marine, 789, 775},
                                         PocketCase{"zealots", UnitTypes::Protoss_Zealot, 786, 776}),
                         support::CaseName());

struct TurnCase
{
    const char* name;
    UnitType type;
};

class TurningRound : public testing::TestWithParam<TurnCase> {};

TEST_P(TurningRound, AUnitTurnsAtItsTypesRateBeforeWalkingBack)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const auto type = GetParam().type;
    const int unit = game.world.createUnit(game.first, type, Position(1000, 1000));
    game.world.unit(unit).angle = 0; // facing east
    game.rules->movement().moveTo(game.world, unit, Position(600, 1000));
    int standing = 0;
    while (game.world.unit(unit).position.x == 1000 && standing < 100) {
        game.world.step();
        ++standing;
    }
    // Half a turn is 128 of the game's 256 direction steps; a unit walks once it faces within a
    // quarter turn of its way.
    const int turnFrames = (64 + type.turnRadius() - 1) / type.turnRadius();
    EXPECT_EQ(standing, turnFrames);
}

INSTANTIATE_TEST_SUITE_P(Movement, TurningRound,
                         testing::Values(TurnCase{"Marine", UnitTypes::Terran_Marine},
                                         TurnCase{"Siege_Tank", UnitTypes::Terran_Siege_Tank_Tank_Mode}),
                         support::CaseName());

}

namespace {

// A cliff band across tile rows 30-31, open only between two Barracks that close it from either
// side: the upper one from the left, the lower one from the right, so that the one way through is
// the slanted opening between the upper one's lower right corner and the lower one's upper left
// corner, `across` free pixels wide and `down` free pixels high.
struct CornerPinch
{
    static constexpr int kBandTop = 960;
    static constexpr int kBandBottom = 1023;
    host::Box upper;
    host::Box lower;
    host::World world;
    std::shared_ptr<host::HostRules> rules;
    int first = host::kNoPlayer;

    CornerPinch(int across, int down)
        : upper(host::boxOf(UnitTypes::Terran_Barracks, centreFor({600, 940}))),
          lower(host::boxOf(UnitTypes::Terran_Barracks, centreFor({upper.right + 1 + across, upper.bottom + 1 + down}))),
          world(map(upper, lower))
    {
        first = world.addPlayer({"First", Races::Terran, PlayerTypes::Player});
        world.addPlayer({"Second", Races::Zerg, PlayerTypes::Player});
        rules = host::HostRules::install(world);
        world.startGame();
        for (const auto& box : {upper, lower})
            world.createUnit(first, UnitTypes::Terran_Barracks, centreFor({box.left, box.top}));
    }

    // The centre of a Barracks whose box has this top left corner.
    static Position centreFor(Position topLeft)
    {
        return topLeft + Position(UnitTypes::Terran_Barracks.dimensionLeft(), UnitTypes::Terran_Barracks.dimensionUp());
    }

    static host::MapData map(const host::Box& upper, const host::Box& lower)
    {
        auto map = RulesWorld::mapWith({});
        // Walk cells wholly between the outer edges of the two buildings stay open.
        const int openLeft = upper.left / 8 + 1;
        const int openRight = (lower.right + 1) / 8 - 1;
        for (int y = kBandTop / 8; y <= kBandBottom / 8; ++y)
            for (int x = 0; x < 64 * 4; ++x)
                if (x < openLeft || x > openRight)
                    map.walkable.set(x, y, 0);
        return map;
    }
};

struct PinchCase
{
    const char* name;
    int across;
    int down;
    bool passes;
};

class CornerPinches : public testing::TestWithParam<PinchCase> {};

// A Zergling's box is 16 x 16: it passes a slanted opening between two corners only where one of
// the two ways across is at least that wide, stepping as the game does, never hopping the pinch.
TEST_P(CornerPinches, AZerglingPassesBetweenTwoCornersOnlyWhereItsBoxFits)
{
    CornerPinch game(GetParam().across, GetParam().down);
    const Position from(game.upper.right + 40, 900);
    const Position to(game.upper.left + 40, 1100);
    const int zergling = game.world.createUnit(game.first, UnitTypes::Zerg_Zergling, from);
    game.rules->movement().moveTo(game.world, zergling, to);
    bool crossed = false;
    for (int frame = 0; frame < 300; ++frame) {
        game.world.step();
        crossed = crossed || game.world.unit(zergling).position.y > CornerPinch::kBandBottom;
    }
    EXPECT_EQ(crossed, GetParam().passes) << "stood at " << game.world.unit(zergling).position.x << ","
                                          << game.world.unit(zergling).position.y;
}

INSTANTIATE_TEST_SUITE_P(Movement, CornerPinches,
                         testing::Values(PinchCase{"narrower_both_ways", 13, 14, false},
                                         PinchCase{"narrower_by_a_pixel", 15, 15, false},
                                         PinchCase{"wide_enough_across", 16, 10, true},
                                         PinchCase{"wide_enough_down", 10, 16, true}),
                         support::CaseName());

}

