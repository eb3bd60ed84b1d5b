/*
 * Checks that the bot learns an enemy's upgrades and random race only from units it has seen. Each
 * test sets the truth in the game world, then asks through Broodwar what the bot may know, before
 * and after enemy units come into view.
 */
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;

TEST(PlayerKnowledge, EnemyUpgradeIsKnownOnceAUnitItAffectsIsSeenAndStaysKnown)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Protoss, Races::Zerg, false});
    auto& enemy = game.world().player(game.enemy());
    // Written straight into the world's state, so the level is real before the bot has any sign of
    // it.
    enemy.upgradeLevels[static_cast<std::size_t>(UpgradeTypes::Metabolic_Boost.getID())] = 1;
    game.addUnit(game.self(), UnitTypes::Protoss_Zealot, {1000, 1000});
    Player them = Broodwar->enemy();
    EXPECT_EQ(them->getUpgradeLevel(UpgradeTypes::Metabolic_Boost), 0) << "nothing seen yet";

    const int drone = game.addUnit(game.enemy(), UnitTypes::Zerg_Drone, {1040, 1000})->getID();
    EXPECT_EQ(them->getUpgradeLevel(UpgradeTypes::Metabolic_Boost), 0) << "a Drone does not show it";

    const int zergling = game.addUnit(game.enemy(), UnitTypes::Zerg_Zergling, {1060, 1000})->getID();
    EXPECT_EQ(them->getUpgradeLevel(UpgradeTypes::Metabolic_Boost), 1);

    game.world().killUnit(zergling);
    game.world().killUnit(drone);
    // Vision is worked out again after the deaths, so the level below cannot come from a unit
    // still in sight.
    game.world().updateVision();
    EXPECT_EQ(them->getUpgradeLevel(UpgradeTypes::Metabolic_Boost), 1) << "kept once seen";
    EXPECT_EQ(Broodwar->self()->getUpgradeLevel(UpgradeTypes::Metabolic_Boost), 0);
}

TEST(PlayerKnowledge, RandomEnemyRaceIsUnknownUntilOneOfItsUnitsIsSeen)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Terran, Races::Protoss, true});
    game.world().player(game.enemy()).randomRace = true;
    // Set for both players, so the checks show that only the enemy's race is hidden.
    game.world().player(game.self()).randomRace = true;
    EXPECT_EQ(Broodwar->enemy()->getRace(), Races::Unknown);
    EXPECT_EQ(Broodwar->self()->getRace(), Races::Terran) << "the bot's own race is settled at the start";

    game.addUnit(game.self(), UnitTypes::Terran_Marine, {1000, 1000});
    game.addUnit(game.enemy(), UnitTypes::Protoss_Zealot, {1040, 1000});
    EXPECT_EQ(Broodwar->enemy()->getRace(), Races::Protoss);
}

}
