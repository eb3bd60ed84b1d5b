#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

struct DuelCase
{
    const char* name;
    int carapace; // the Zergling's armour upgrade level
    int shots;
};

// 35 hit points; 6, 5 or 3 damage a shot every 15 frames. The Zergling regrows about a point
// every 85 frames meanwhile, which costs the armoured ones one shot more than plain arithmetic.
const DuelCase kDuels[] = {
    {"bare", 0, 6},
    {"one carapace", 1, 8},
    {"three carapace", 3, 13},
};

class MarineOnZergling : public testing::TestWithParam<DuelCase> {};

TEST_P(MarineOnZergling, KillsInTheExpectedNumberOfShots)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.second).upgradeLevels[UpgradeTypes::Zerg_Carapace.getID()] = c.carapace;
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1100, 1000));
    game.world.unit(zergling).order = Orders::HoldPosition; // it stands and takes it
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Attack_Unit, zergling);
    int shots = 0;
    for (int frame = 0; frame < 600 && game.world.unit(zergling).exists; ++frame) {
        game.steps(1);
        shots += game.world.unit(marine).attackFrame ? 1 : 0;
    }
    EXPECT_FALSE(game.world.unit(zergling).exists);
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(game.world.unit(marine).killCount, 1);
    game.steps(1);
    EXPECT_TRUE(game.world.unit(marine).isIdle()) << "nothing left to shoot";
}

INSTANTIATE_TEST_SUITE_P(Combat, MarineOnZergling, testing::ValuesIn(kDuels),
                         support::CaseName());

TEST(Combat, MarineFiresOncePerCooldown)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int ultralisk = game.world.createUnit(game.second, UnitTypes::Zerg_Ultralisk, Position(1100, 1000));
    game.world.unit(ultralisk).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Attack_Unit, ultralisk);
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 100; ++frame) {
        game.steps(1);
        if (game.world.unit(marine).attackFrame)
            shotFrames.push_back(game.world.frame());
    }
    ASSERT_GE(shotFrames.size(), 3u);
    EXPECT_EQ(shotFrames[1] - shotFrames[0], WeaponTypes::Gauss_Rifle.damageCooldown());
    EXPECT_EQ(shotFrames[2] - shotFrames[1], WeaponTypes::Gauss_Rifle.damageCooldown());
}

TEST(Combat, IdleUnitsFightBackButWorkersDoNot)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int scv = game.world.createUnit(game.first, UnitTypes::Terran_SCV, Position(1000, 1040));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1120, 1000));
    game.world.updateVision();
    game.steps(120);
    EXPECT_FALSE(game.world.unit(zergling).exists) << "the idle Marine answered";
    EXPECT_EQ(game.world.unit(scv).killCount, 0);
    EXPECT_TRUE(game.world.unit(marine).exists);
}

TEST(Combat, SiegedTankSplashesAroundItsTarget)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int tank = game.world.createUnit(game.first, UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(800, 1000));
    const int target = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1100, 1000));
    const int beside = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1100, 1024));
    const int far = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1100, 1100));
    for (int id : {target, beside, far})
        game.world.unit(id).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(tank, UnitCommandTypes::Attack_Unit, target);
    for (int frame = 0; frame < 40 && game.world.unit(tank).attackFrame == false; ++frame)
        game.steps(1);
    const int full = UnitTypes::Zerg_Hydralisk.maxHitPoints();
    EXPECT_LT(game.world.unit(target).hitPoints, full);
    EXPECT_LT(game.world.unit(beside).hitPoints, full);
    EXPECT_GT(game.world.unit(beside).hitPoints, game.world.unit(target).hitPoints);
    EXPECT_EQ(game.world.unit(far).hitPoints, full);
}

}

namespace {

TEST(Combat, LurkerAttacksOnlyWhenBurrowed)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int lurker = game.world.createUnit(game.first, UnitTypes::Zerg_Lurker, Position(1000, 1000));
    const int marine = game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(1100, 1000));
    game.world.unit(marine).order = Orders::HoldPosition;
    game.world.updateVision();
    game.steps(40);
    EXPECT_FALSE(game.world.unit(lurker).attacking);
    EXPECT_EQ(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
    game.command(lurker, UnitCommandTypes::Burrow);
    game.steps(40);
    EXPECT_TRUE(game.world.unit(lurker).burrowed);
    EXPECT_LT(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
}

}
