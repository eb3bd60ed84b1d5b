/*
 * Runs whole mining economies and compares what the workers bring in with income figures taken
 * from the game. Most tests place a town hall, resources and workers, let the traffic settle, then
 * measure the growth of the gathered total over three minutes. The rest follow one or two Probes
 * on a single patch to check the bookkeeping, the queue at an occupied patch and what happens when
 * a patch runs out. Frame counts matter throughout, since a longer walk or wait shows up as lower
 * income.
 */
#include "RulesWorld.h"
#include "host/MapReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
    // At 8 minerals a trip the range means five or six loads: 1000 frames at 170 a trip is a
    // little under six.
    EXPECT_GE(gathered, 40);
    EXPECT_LE(gathered, 48);
    // The player starts with 50 minerals and spends nothing here, so the stock and the gathered
    // total differ by exactly that.
    EXPECT_EQ(game.world.player(game.first).minerals, 50 + gathered);
    // A load in hand has left the patch but is not yet gathered. After five deliveries with a
    // sixth load on the way, the patch holds 1500 - 40 - 8 = 1452.
    EXPECT_EQ(game.world.unit(patch).resources, 1500 - gathered - (game.world.unit(probe).carryingMinerals ? 8 : 0));
}

struct IncomeCase
{
    const char* name;
    int workers;
    int mineralsPerMinute; // measured in the game on a standard base
};

// Up to nine workers, one for each patch, income grows by about 65 a worker. Beyond that they
// share patches and add less: from 9 to 13 workers it is (741 - 585) / 4 = 39 each.
const IncomeCase kIncome[] = {
    {"1 worker", 1, 66},      {"5 workers", 5, 325},    {"9 workers", 9, 585},    {"13 workers", 13, 741},
    {"17 workers", 17, 896},  {"21 workers", 21, 1052}, {"25 workers", 25, 1207}, {"27 workers", 27, 1285},
};

// A standard base: a Nexus with nine patches in an arc about three tiles off its left side.
std::vector<host::NeutralPlacement> standardMineralLine()
{
    std::vector<host::NeutralPlacement> patches;
    // A mineral field is two tiles wide, so these seven cover columns 25 and 26 and leave columns
    // 27 to 29 free before a Nexus starting at column 30.
    for (int row = 28; row <= 34; ++row)
        patches.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(25, row), 1500});
    patches.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(27, 26), 1500});
    patches.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(27, 36), 1500});
    return patches;
}

// Minerals a minute that this many Probes bring from these patches to a Nexus whose top-left tile is (30, 30).
int mineralsPerMinute(std::vector<host::NeutralPlacement> patches, int workers)
{
    constexpr int kFramesPerMinute = 1430;
    // Keeps the first walk out to the patches, when nothing has been delivered yet, out of the
    // measurement.
    constexpr int kSettleFrames = 400;
    constexpr int kMinutes = 3;
    RulesWorld game(Races::Protoss, Races::Zerg, std::move(patches));
    game.world.startGame();
    // Workers beyond the requested number would add to the income, so both players are cleared
    // before the Nexus and its Probes are placed.
    game.clearPlayers();
    // createUnit takes the centre: a Nexus is 128 by 96 pixels, so half of that is added to the
    // corner of tile (30, 30), giving (1024, 1008).
    const int nexus = game.world.createUnit(game.first, UnitTypes::Protoss_Nexus, Position(30 * 32 + 64, 30 * 32 + 48));
    const auto fields = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field);
    for (int i = 0; i < workers; ++i) {
        // The Probes line up 80 pixels left of the Nexus centre, from 32 above to 32 below in
        // steps of 8. The tenth starts where the first did.
        const int probe = game.world.createUnit(game.first, UnitTypes::Protoss_Probe,
                                                game.world.unit(nexus).position + Position(-80, (i % 9 - 4) * 8));
        // Patches are dealt out in turn: with 13 workers on nine patches, the first four patches
        // get two each. The list must not be empty, or the modulo divides by zero.
        game.command(probe, UnitCommandTypes::Gather, fields[static_cast<std::size_t>(i) % fields.size()]);
    }
    game.steps(kSettleFrames);
    const int before = game.world.player(game.first).gatheredMinerals;
    game.steps(kMinutes * kFramesPerMinute);
    return (game.world.player(game.first).gatheredMinerals - before) / kMinutes;
}

class Income : public testing::TestWithParam<IncomeCase> {};

TEST_P(Income, MatchesTheGamesMeasuredIncome)
{
    const auto& c = GetParam();
    const int perMinute = mineralsPerMinute(standardMineralLine(), c.workers);
    // The tolerance is a tenth, rounded down: for one worker 66 / 10 = 6, so 60 to 72 passes.
    EXPECT_NEAR(perMinute, c.mineralsPerMinute, c.mineralsPerMinute / 10) << c.workers << " workers";
}

INSTANTIATE_TEST_SUITE_P(Mining, Income, testing::ValuesIn(kIncome), support::CaseName());

// Every start base of the test maps, its mineral fields moved with it beside the test's Nexus, brings
// the game's income: a line drawn too far off the town hall slows both players' every build.
TEST(Mining, EveryStartBaseOfTheTestMapsBringsTheGamesIncome)
{
    constexpr int kWorkers = 9;
    // The nine-worker figure from kIncome; the two have to change together.
    constexpr int kGameIncome = 585;
    constexpr int kBaseReach = 12; // tiles from the town hall's top-left to its own fields
    for (const char* file : {"duel-ridge.qmap", "quad-crossing.qmap", "great-expanse.qmap"}) {
        const auto map = host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / file);
        for (const TilePosition start : map.startLocations) {
            std::vector<host::NeutralPlacement> patches;
            // Distance is tested per axis, so the reach is a square round the start tile. Shifting
            // by (30, 30) - start keeps the layout: a field 5 tiles left of and 2 below its start
            // lands on (25, 32).
            for (const host::NeutralPlacement& neutral : map.neutrals)
                if (neutral.type == UnitTypes::Resource_Mineral_Field &&
                    std::abs(neutral.tile.x - start.x) <= kBaseReach && std::abs(neutral.tile.y - start.y) <= kBaseReach)
                    patches.push_back({neutral.type, neutral.tile - start + TilePosition(30, 30), neutral.resources});
            // Has to stop here, because mineralsPerMinute cannot deal workers out to an empty list
            // of fields.
            ASSERT_FALSE(patches.empty()) << file;
            EXPECT_NEAR(mineralsPerMinute(patches, kWorkers), kGameIncome, kGameIncome / 10)
                << file << " start " << start.x << "," << start.y;
        }
    }
}

struct GasCase
{
    const char* name;
    int workers;
    int gasPerMinute;
};

// Three workers on one gas building still bring 103 each, so up to that number the waiting costs
// no income.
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
    // Taken before the geyser is killed, so the Assimilator can stand on exactly the same spot.
    const auto site = game.world.unit(geyser).position;
    game.world.killUnit(geyser);
    const int assimilator = game.world.createUnit(game.first, UnitTypes::Protoss_Assimilator, site);
    // The Assimilator is placed directly rather than built over the geyser, so its gas is filled
    // in by hand.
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
        // Seeing a wait at least once proves the two Probes did meet at the patch; otherwise the
        // check above could hold merely because they never arrived together.
        waited = waited || first == Orders::WaitForMinerals || second == Orders::WaitForMinerals;
    }
    EXPECT_TRUE(waited);
}

TEST(Mining, AnEmptyPatchDisappears)
{
    // Eight minerals are exactly one load, so the first trip empties the patch.
    RulesWorld game(Races::Protoss, Races::Zerg, {{UnitTypes::Resource_Mineral_Field, TilePosition(11, 5), 8}});
    game.world.startGame();
    const int probe = game.unitsOf(game.first, UnitTypes::Protoss_Probe).front();
    const int patch = game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field).front();
    game.command(probe, UnitCommandTypes::Gather, patch);
    game.steps(400);
    EXPECT_FALSE(game.world.unit(patch).exists);
    EXPECT_EQ(game.world.player(game.first).gatheredMinerals, 8);
    // The map has no other patch to move on to, so the Probe ends up idle after its delivery.
    EXPECT_TRUE(game.world.unit(probe).isIdle());
}

}
