/*
 * Follows buildings from the order to the finished state and checks placement, timing, price,
 * power and what happens when work is interrupted. Tests either send a worker with a Build command
 * and step until the building appears, or create finished buildings directly when only later
 * behaviour matters. They share the site kSite, given in tiles, and read the results from the
 * world's units and the player's minerals.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// One building per race, since the three races put up their buildings in different ways.
struct BuildCase
{
    const char* name;
    Race race;
    UnitType building;
    int buildFrames; // the game's build time
};

const BuildCase kBuilds[] = {
    {"Pylon", Races::Protoss, UnitTypes::Protoss_Pylon, 450},
    {"Supply Depot", Races::Terran, UnitTypes::Terran_Supply_Depot, 600},
    {"Spawning Pool", Races::Zerg, UnitTypes::Zerg_Spawning_Pool, 1200},
};

class BuildTimes : public testing::TestWithParam<BuildCase> {};

// Beside the start's town hall, on its creep for Zerg, clear of the workers.
const TilePosition kSite(9, 8);

TEST_P(BuildTimes, BuildingCompletesAfterItsBuildTimeAndCostsItsPriceOnce)
{
    const auto& c = GetParam();
    RulesWorld game(c.race, Races::Terran);
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    const int worker = game.unitsOf(game.first, c.race.getWorker()).front();
    // Build takes its place in tiles although it travels in a Position, so kSite is passed on
    // without multiplying by 32.
    game.command(worker, UnitCommandTypes::Build, host::kNoUnit, Position(kSite.x, kSite.y), c.building);

    int placedFrame = -1;
    int completedFrame = -1;
    // The limit covers the longest build time, 1200 frames, plus the worker's walk to the site.
    for (int frame = 0; frame < 2000 && completedFrame < 0; ++frame) {
        game.steps(1);
        const auto found = game.unitsOf(game.first, c.building);
        // The building does not exist while the worker is still on its way, so the walk is not
        // counted as build time.
        if (found.empty())
            continue;
        if (placedFrame < 0)
            placedFrame = game.world.frame();
        if (game.world.unit(found.front()).completed)
            completedFrame = game.world.frame();
    }
    // Two separate checks tell a building that was never placed from one that never finished.
    ASSERT_GE(placedFrame, 0) << c.name << " was never placed";
    ASSERT_GE(completedFrame, 0) << c.name << " never completed";
    EXPECT_NEAR(completedFrame - placedFrame, c.buildFrames, 1) << c.name;
    // An exact balance catches a price taken twice, once at the order and again at placement, as
    // well as one not taken at all.
    EXPECT_EQ(game.world.player(game.first).minerals, 500 - c.building.mineralPrice()) << c.name;
    const auto built = game.unitsOf(game.first, c.building);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(game.world.unit(built.front()).hitPoints, c.building.maxHitPoints());
    // Works back from the centre to the top left tile, 16 being half a tile in pixels. A Pylon, 2
    // by 2 tiles, on tile (9, 8) has its centre at (320, 288); less 32 and divided by 32 that is
    // (9, 8) again.
    EXPECT_EQ(TilePosition((game.world.unit(built.front()).position.x - c.building.tileWidth() * 16) / 32,
                           (game.world.unit(built.front()).position.y - c.building.tileHeight() * 16) / 32),
              kSite);
}

INSTANTIATE_TEST_SUITE_P(Construction, BuildTimes, testing::ValuesIn(kBuilds),
                         support::CaseName());

TEST(Construction, TerranBuildingWaitsForAnotherScvWhenItsBuilderLeaves)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    const auto scvs = game.unitsOf(game.first, UnitTypes::Terran_SCV);
    game.command(scvs[0], UnitCommandTypes::Build, host::kNoUnit, Position(kSite.x, kSite.y),
                 UnitTypes::Terran_Supply_Depot);
    // Time enough to walk there and begin, but well short of the 600 frames the Depot needs.
    game.steps(150);
    const auto depots = game.unitsOf(game.first, UnitTypes::Terran_Supply_Depot);
    ASSERT_EQ(depots.size(), 1u);
    const int depot = depots.front();
    game.command(scvs[0], UnitCommandTypes::Stop);
    // Lets the Stop take effect first, so that the value read next is the one at which work came
    // to rest.
    game.steps(5);
    const int left = game.world.unit(depot).remainingBuildTime;
    game.steps(100);
    EXPECT_EQ(game.world.unit(depot).remainingBuildTime, left) << "nobody builds it";

    game.command(scvs[1], UnitCommandTypes::Right_Click_Unit, depot);
    // Covers the second SCV's walk and whatever is left of the 600 frames.
    game.steps(700);
    EXPECT_TRUE(game.world.unit(depot).completed);
}

// No SCV works at an add-on: the Factory raises its Machine Shop in the game's time, then trains.
TEST(Construction, AddonCompletesInItsBuildTimeAndFreesItsBuilding)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    game.world.player(game.first).gas = 500;
    const int factory = game.world.createUnit(game.first, UnitTypes::Terran_Factory,
                                              host::centreOnTiles(UnitTypes::Terran_Factory, kSite));
    // No position is given, because an add-on has a fixed place beside its building.
    game.command(factory, UnitCommandTypes::Build_Addon, host::kNoUnit, Positions::None, UnitTypes::Terran_Machine_Shop);
    game.steps(2);
    const auto shops = game.unitsOf(game.first, UnitTypes::Terran_Machine_Shop);
    ASSERT_EQ(shops.size(), 1u);
    const int shop = shops.front();
    // With the 2 frames above this stops 8 frames short of the build time; the 12 that follow go 4
    // past it. Completion is thus pinned to a narrow window.
    game.steps(UnitTypes::Terran_Machine_Shop.buildTime() - 10);
    EXPECT_FALSE(game.world.unit(shop).completed);
    game.steps(12);
    ASSERT_TRUE(game.world.unit(shop).completed);
    EXPECT_EQ(game.world.unit(factory).addon, shop);
    // A Factory still on this order would count as busy and could not start the Vulture below.
    EXPECT_NE(game.world.unit(factory).order, Orders::BuildAddon);

    game.command(factory, UnitCommandTypes::Train, host::kNoUnit, Positions::None, UnitTypes::Terran_Vulture);
    game.steps(2);
    EXPECT_FALSE(game.world.unit(factory).trainingQueue.empty()) << "the Factory trains once its add-on stands";
}

TEST(Construction, CancelledBuildingGivesBackThreeQuartersOfItsPrice)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    // Exactly the price of one Pylon, so the balance reads 0 after payment and 75 after the refund
    // of three quarters.
    game.world.player(game.first).minerals = 100;
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    game.command(probe, UnitCommandTypes::Build, host::kNoUnit, Position(kSite.x, kSite.y), UnitTypes::Protoss_Pylon);
    // The Pylon needs 450 frames, so after 150 it is placed and paid for but still unfinished, as
    // a cancellation requires.
    game.steps(150);
    const auto pylons = game.unitsOf(game.first, UnitTypes::Protoss_Pylon);
    ASSERT_EQ(pylons.size(), 1u);
    EXPECT_EQ(game.world.player(game.first).minerals, 0);
    game.command(pylons.front(), UnitCommandTypes::Cancel_Construction);
    game.steps(3);
    // The id can still be looked up after the cancellation; exists tells that the building is
    // gone.
    EXPECT_FALSE(game.world.unit(pylons.front()).exists);
    EXPECT_EQ(game.world.player(game.first).minerals, 75);
}

TEST(Construction, GatewayWithoutPowerStopsTraining)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    const int pylon = game.world.createUnit(game.first, UnitTypes::Protoss_Pylon,
                                            host::centreOnTiles(UnitTypes::Protoss_Pylon, {14, 8}));
    const int gateway = game.world.createUnit(game.first, UnitTypes::Protoss_Gateway, host::centreOnTiles(UnitTypes::Protoss_Gateway, kSite));
    game.command(gateway, UnitCommandTypes::Train, host::kNoUnit, Positions::None, UnitTypes::Protoss_Zealot);
    // Training must be under way before the Pylon dies, or an unchanged remaining time would prove
    // nothing.
    game.steps(20);
    EXPECT_TRUE(game.world.unit(gateway).powered);
    const int left = game.world.unit(gateway).remainingTrainTime;
    game.world.killUnit(pylon);
    game.steps(20);
    EXPECT_FALSE(game.world.unit(gateway).powered);
    // Allows up to 8 frames of further training until the loss of power is noticed. A Gateway that
    // kept working would be 20 frames further on and fail.
    EXPECT_GE(game.world.unit(gateway).remainingTrainTime, left - 8) << "training stopped with the power";
}

TEST(Construction, ProtossBuildingNeedsPylonPower)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    // canPlace is asked directly, with no worker or command. The same site is refused here and
    // accepted below, and the new Pylon is the one thing that changed in between.
    EXPECT_FALSE(host::Construction::canPlace(game.world, game.first, UnitTypes::Protoss_Gateway, kSite));
    game.world.createUnit(game.first, UnitTypes::Protoss_Pylon, host::centreOnTiles(UnitTypes::Protoss_Pylon, {14, 8}));
    EXPECT_TRUE(host::Construction::canPlace(game.world, game.first, UnitTypes::Protoss_Gateway, kSite));
    // Zerg buildings need creep; other races' cannot stand on it.
    EXPECT_FALSE(host::Construction::canPlace(game.world, game.first, UnitTypes::Zerg_Spawning_Pool, {30, 30}));
}

}
