#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// A patch three tiles right of the Nexus, as mineral lines stand from town halls.
std::vector<host::NeutralPlacement> onePatch()
{
    return {{UnitTypes::Resource_Mineral_Field, TilePosition(11, 5), 1500}};
}

TEST(Mining, OneWorkerBringsTheGamesIncomeOnACloseMineralPatch)
{
    RulesWorld game(Races::Protoss, Races::Zerg, onePatch());
    game.world.startGame();
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probe, UnitCommandTypes::Gather, patch);
    game.steps(1000);
    // In the game a worker on a close patch brings about 8 minerals every 170 frames.
    const int gathered = game.world.player(game.first).gatheredMinerals;
    EXPECT_GE(gathered, 40);
    EXPECT_LE(gathered, 48);
    EXPECT_EQ(game.world.player(game.first).minerals, 50 + gathered);
    EXPECT_EQ(game.world.unit(patch).resources, 1500 - gathered - (game.world.unit(probe).carryingMinerals ? 8 : 0));
}

struct IncomeCase
{
    const char* name;
    int workers;
    int mineralsPerMinute; // measured in the game on a standard base
};

const IncomeCase kIncome[] = {
    {"1 worker", 1, 66},      {"5 workers", 5, 325},    {"9 workers", 9, 585},    {"13 workers", 13, 741},
    {"17 workers", 17, 896},  {"21 workers", 21, 1052}, {"25 workers", 25, 1207}, {"27 workers", 27, 1285},
};

// A standard base: a Nexus with nine patches in an arc about three tiles off its left side.
std::vector<host::NeutralPlacement> standardMineralLine()
{
    std::vector<host::NeutralPlacement> patches;
    for (int row = 28; row <= 34; ++row)
        patches.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(25, row), 1500});
    patches.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(27, 26), 1500});
    patches.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(27, 36), 1500});
    return patches;
}

class Income : public testing::TestWithParam<IncomeCase> {};

TEST_P(Income, MatchesTheGamesMeasuredIncome)
{
    constexpr int kFramesPerMinute = 1430;
    constexpr int kSettleFrames = 400;
    constexpr int kMinutes = 3;
    const auto& c = GetParam();
    RulesWorld game(Races::Protoss, Races::Zerg, standardMineralLine());
    game.world.startGame();
    game.clearPlayers();
    const int nexus = game.world.createUnit(game.first, UnitTypes::Protoss_Nexus, Position(30 * 32 + 64, 30 * 32 + 48));
    const auto patches = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field);
    ASSERT_EQ(patches.size(), 9u);
    for (int i = 0; i < c.workers; ++i) {
        const int probe = game.world.createUnit(game.first, UnitTypes::Protoss_Probe,
                                                game.world.unit(nexus).position + Position(-80, (i % 9 - 4) * 8));
        game.command(probe, UnitCommandTypes::Gather, patches[static_cast<std::size_t>(i) % patches.size()]);
    }
    game.steps(kSettleFrames);
    const int before = game.world.player(game.first).gatheredMinerals;
    game.steps(kMinutes * kFramesPerMinute);
    const int perMinute = (game.world.player(game.first).gatheredMinerals - before) / kMinutes;
    EXPECT_NEAR(perMinute, c.mineralsPerMinute, c.mineralsPerMinute / 10) << c.workers << " workers";
}

INSTANTIATE_TEST_SUITE_P(Mining, Income, testing::ValuesIn(kIncome), support::CaseName());

struct GasCase
{
    const char* name;
    int workers;
    int gasPerMinute;
};

const GasCase kGasIncome[] = {{"1 worker", 1, 103}, {"2 workers", 2, 206}, {"3 workers", 3, 309}};

class GasIncome : public testing::TestWithParam<GasCase> {};

TEST_P(GasIncome, MatchesTheGamesMeasuredIncome)
{
    constexpr int kFramesPerMinute = 1430;
    constexpr int kMinutes = 3;
    const auto& c = GetParam();
    // An Assimilator three tiles above the Nexus.
    RulesWorld game(Races::Protoss, Races::Zerg, {{UnitTypes::Resource_Vespene_Geyser, TilePosition(30, 25), 5000}});
    game.world.startGame();
    game.clearPlayers();
    const int nexus = game.world.createUnit(game.first, UnitTypes::Protoss_Nexus, Position(30 * 32 + 64, 30 * 32 + 48));
    const int geyser = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Vespene_Geyser).front();
    const auto site = game.world.unit(geyser).position;
    game.world.killUnit(geyser);
    const int assimilator = game.world.createUnit(game.first, UnitTypes::Protoss_Assimilator, site);
    game.world.unit(assimilator).resources = 5000;
    for (int i = 0; i < c.workers; ++i) {
        const int probe = game.world.createUnit(game.first, UnitTypes::Protoss_Probe,
                                                game.world.unit(nexus).position + Position(i * 16, -60));
        game.command(probe, UnitCommandTypes::Gather, assimilator);
    }
    game.steps(400);
    const int before = game.world.player(game.first).gatheredGas;
    game.steps(kMinutes * kFramesPerMinute);
    const int perMinute = (game.world.player(game.first).gatheredGas - before) / kMinutes;
    EXPECT_NEAR(perMinute, c.gasPerMinute, c.gasPerMinute / 10) << c.workers << " workers";
}

INSTANTIATE_TEST_SUITE_P(Mining, GasIncome, testing::ValuesIn(kGasIncome), support::CaseName());

TEST(Mining, SecondWorkerWaitsWhileThePatchIsMined)
{
    RulesWorld game(Races::Protoss, Races::Zerg, onePatch());
    game.world.startGame();
    const auto probes = game.unitsOf(game.first, UnitTypes::Protoss_Probe);
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probes[0], UnitCommandTypes::Gather, patch);
    game.command(probes[1], UnitCommandTypes::Gather, patch);
    bool waited = false;
    for (int frame = 0; frame < 300; ++frame) {
        game.steps(1);
        const auto first = game.world.unit(probes[0]).order;
        const auto second = game.world.unit(probes[1]).order;
        EXPECT_FALSE(first == Orders::MiningMinerals && second == Orders::MiningMinerals);
        waited = waited || first == Orders::WaitForMinerals || second == Orders::WaitForMinerals;
    }
    EXPECT_TRUE(waited);
}

TEST(Mining, AnEmptyPatchDisappears)
{
    RulesWorld game(Races::Protoss, Races::Zerg, {{UnitTypes::Resource_Mineral_Field, TilePosition(11, 5), 8}});
    game.world.startGame();
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probe, UnitCommandTypes::Gather, patch);
    game.steps(400);
    EXPECT_FALSE(game.world.unit(patch).exists);
    EXPECT_EQ(game.world.player(game.first).gatheredMinerals, 8);
    EXPECT_TRUE(game.world.unit(probe).isIdle());
}

}
