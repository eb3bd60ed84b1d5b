/*
 * Checks which enemy units a player can see and target when they are cloaked, burrowed, inside a
 * transport or at the edge of sight. Each test places units on a small map and then asks the BWAPI
 * handles, which answer from our side, so a false exists() means the unit is hidden from us and
 * not that it is dead. Where a test writes to the world directly, a step, touch() or
 * updateVision() stands between the change and the question.
 */
#include "host/rules/HostRules.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;

TEST(Visibility, DarkTemplarIsSeenUndetectedThenDetectedUnderAPhotonCannon)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Protoss, Races::Protoss, false});
    auto rules = host::HostRules::install(game.world());
    Unit zealot = game.addUnit(game.self(), UnitTypes::Protoss_Zealot, {1000, 1000});
    Unit templar = game.addUnit(game.enemy(), UnitTypes::Protoss_Dark_Templar, {1040, 1000});
    // Keeps the Templar where it was put, since the position check below expects exactly (1040,
    // 1000).
    game.world().unit(templar->getID()).order = Orders::HoldPosition;
    game.step(30);

    ASSERT_TRUE(templar->exists()) << "its shimmer is in sight";
    EXPECT_TRUE(Broodwar->getAllUnits().contains(templar));
    EXPECT_EQ(templar->getPosition(), Position(1040, 1000));
    EXPECT_TRUE(templar->isCloaked());
    EXPECT_FALSE(templar->isDetected());
    // The order itself is accepted against a cloaked unit, so its return value proves nothing
    // about targeting. The proof is that the shields are still full 60 frames later.
    ASSERT_TRUE(zealot->attack(templar));
    game.step(60);
    EXPECT_EQ(templar->getShields(), UnitTypes::Protoss_Dark_Templar.maxShields()) << "it cannot be targeted";

    game.addUnit(game.self(), UnitTypes::Protoss_Photon_Cannon, {1000, 1100});
    game.step(2);
    EXPECT_TRUE(templar->isDetected());
    ASSERT_TRUE(zealot->attack(templar));
    game.step(60);
    EXPECT_LT(templar->getShields(), UnitTypes::Protoss_Dark_Templar.maxShields()) << "now it can";
}

TEST(Visibility, BurrowedUnitIsHiddenUnlessDetected)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Protoss, Races::Zerg, false});
    game.addUnit(game.self(), UnitTypes::Protoss_Zealot, {1000, 1000});
    Unit lurker = game.addUnit(game.enemy(), UnitTypes::Zerg_Lurker, {1060, 1000});
    game.world().unit(lurker->getID()).burrowed = true;
    // The flag was written straight into the record and no frame is stepped before the next check,
    // so touch() marks the world as changed first.
    game.world().touch();
    EXPECT_FALSE(lurker->exists()) << "no shimmer: its spot looks empty";
    game.addUnit(game.self(), UnitTypes::Protoss_Observer, {1000, 950});
    EXPECT_TRUE(lurker->exists());
    EXPECT_TRUE(lurker->isBurrowed());
    EXPECT_TRUE(lurker->isDetected());
}

TEST(Visibility, MarinesInABunkerAreHiddenFromTheEnemy)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Zerg, Races::Terran, false});
    auto rules = host::HostRules::install(game.world());
    game.addUnit(game.self(), UnitTypes::Zerg_Overlord, {1000, 1000});
    auto& world = game.world();
    const int bunker = world.createUnit(game.enemy(), UnitTypes::Terran_Bunker, {1000, 1040});
    const int marine = world.createUnit(game.enemy(), UnitTypes::Terran_Marine, {1000, 1090});
    // createUnit() works on the world itself, so sight is brought up to date by hand. The Marine
    // must be seen before it boards, or its absence later would prove nothing.
    world.updateVision();
    ASSERT_TRUE(game.unit(marine)->exists());
    ASSERT_TRUE(rules->abilities().load(world, bunker, marine));
    game.step(60);
    ASSERT_NE(world.unit(marine).transport, host::kNoUnit) << "the Marine went in";
    // The Overlord still sees the Bunker, which rules out lost sight as the reason the Marine is
    // gone.
    EXPECT_TRUE(game.unit(bunker)->exists());
    EXPECT_FALSE(game.unit(marine)->exists());
    EXPECT_FALSE(Broodwar->getAllUnits().contains(game.unit(marine)));
    EXPECT_FALSE(Broodwar->enemy()->getUnits().contains(game.unit(marine)));
}


TEST(Visibility, BuildingIsSeenOnceAnyTileItStandsOnIsInSight)
{
    // A Nexus on tiles (32..35, 32..34); a Zealot below it sees 7 tiles, measured to tile centres.
    const Position nexusCentre(1088, 1072);
    struct Case
    {
        int zealotY;
        bool seen;
        const char* what;
    };
    // Seven tiles are 224 pixels. The centre of the bottom row is at y = 34 * 32 + 16 = 1104 and
    // that of the centre row at 1072. From 1320 they are 216 and 248 pixels away, so only the
    // bottom row is in range; from 1360 even the bottom row is 256 away.
    const Case cases[] = {
        {1320, true, "the bottom row is in sight, the centre tile is not"},
        {1360, false, "no tile of the Nexus is in sight"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        support::TestGame game(support::TestGame::smallMap(), {Races::Protoss, Races::Protoss, false});
        game.addUnit(game.self(), UnitTypes::Protoss_Zealot, {1104, c.zealotY});
        Unit nexus = game.addUnit(game.enemy(), UnitTypes::Protoss_Nexus, nexusCentre);
        // Holds in both cases, so a Nexus that is seen cannot owe it to its centre tile.
        ASSERT_FALSE(Broodwar->isVisible(TilePosition(nexusCentre)));
        EXPECT_EQ(nexus->exists(), c.seen);
        EXPECT_EQ(Broodwar->enemy()->getUnits().contains(nexus), c.seen);
    }
}
}
