#include "TerrainGame.h"

#include "map/BaseLocationFinder.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using maptest::TerrainGame;
using BWAPI::TilePosition;
using BWAPI::UnitTypes::Resource_Mineral_Field;
using BWAPI::UnitTypes::Resource_Vespene_Geyser;

// Seven fields in a column along the map's left edge, so that only the ground to their right
// attracts a depot, and a geyser above that ground.
void addMineralLine(TerrainGame& game, int amount)
{
    for (int y = 18; y <= 24; ++y) game.neutral(Resource_Mineral_Field, {2, y}, amount);
}

struct ResourceCase
{
    const char* name;
    int mineralAmount;
    int geyserAmount;
    size_t candidates;
    size_t minerals;
    size_t geysers;
};

const ResourceCase resourceCases[] = {
    {"fields of 499 are ignored", 499, 0, 0, 0, 0},
    {"fields of 500 count", 500, 0, 1, 7, 0},
    {"an empty geyser is ignored", 1500, 0, 1, 7, 0},
    {"a geyser with gas joins", 1500, 5000, 1, 7, 1},
};

class ResourceLimits : public testing::TestWithParam<ResourceCase>
{
};

TEST_P(ResourceLimits, OnlyResourcesWithEnoughValueMakeABase)
{
    const ResourceCase& c = GetParam();
    TerrainGame game(64, 64);
    addMineralLine(game, c.mineralAmount);
    game.neutral(Resource_Vespene_Geyser, {7, 15}, c.geyserAmount);

    BaseLocationFinder finder;
    finder.findBaseLocations(game);

    ASSERT_EQ(finder.baseCandidates().size(), c.candidates);
    if (c.candidates == 0) return;
    const BaseCandidate& base = finder.baseCandidates().front();
    EXPECT_EQ(base.minerals.size(), c.minerals);
    EXPECT_EQ(base.geysers.size(), c.geysers);
    EXPECT_EQ(base.center, BWAPI::Position(base.location.x * 32 + 64, base.location.y * 32 + 48));
    // The depot stands three free tiles right of the fields.
    EXPECT_EQ(base.location.x, 7);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ResourceLimits, testing::ValuesIn(resourceCases), support::CaseName());

TEST(BaseLocationFinder, DistanceWeightsFollowTheInverseDistance)
{
    TerrainGame game(64, 64);
    BaseLocationFinder finder;
    finder.findBaseLocations(game);

    // One field scored alone: the cell three tiles above-left of its right column gets the facing
    // weight 100; removing it again cancels every cell exactly.
    finder.addResourceScore(2, 1, 1, 30, 30);
    EXPECT_EQ(finder.score(31, 24), 100);
    EXPECT_EQ(finder.score(31 + 1, 24), 94);
    EXPECT_EQ(finder.score(31 + 4, 24), 60);
    finder.addResourceScore(2, 1, -1, 30, 30);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(finder.score(x, y), 0) << x << "," << y;
}

TEST(BaseLocationFinder, ScoreOfExactlyFourHundredMakesNoBase)
{
    // Four fields facing one depot tile, (20, 20), from its four sides, three free tiles away:
    // 100 from each, and no other tile gets 100 from all four.
    TerrainGame game(64, 64);
    for (const TilePosition field : {TilePosition(20, 16), TilePosition(20, 26), TilePosition(15, 21), TilePosition(27, 21)})
        game.neutral(Resource_Mineral_Field, field, 1500);
    BaseLocationFinder finder;
    finder.findBaseLocations(game);

    EXPECT_EQ(finder.score(20, 20), 400);
    EXPECT_FALSE(finder.reserved(20, 20));
    EXPECT_TRUE(finder.baseCandidates().empty());

    // A fifth field's weight lifts the same tile over the line, and the depot takes all five.
    game.neutral(Resource_Mineral_Field, {15, 19}, 1500);
    finder.findBaseLocations(game);
    ASSERT_EQ(finder.baseCandidates().size(), 1u);
    EXPECT_EQ(finder.baseCandidates().front().location, TilePosition(20, 20));
    EXPECT_EQ(finder.baseCandidates().front().minerals.size(), 5u);
}

TEST(BaseLocationFinder, FieldsInTheMapCornersScoreOnlyInward)
{
    // The walks toward the edge stop at the blocked border instead of leaving the grid.
    TerrainGame game(32, 32);
    BaseLocationFinder finder;
    finder.findBaseLocations(game);
    finder.addResourceScore(2, 1, 1, 0, 0);
    finder.addResourceScore(2, 1, 1, 30, 31);
    EXPECT_EQ(finder.score(5, 0), 100);
    EXPECT_EQ(finder.score(23, 31), 100);
}

TEST(BaseLocationFinder, ReservedCellsSurroundTheResource)
{
    TerrainGame game(32, 32);
    BaseLocationFinder finder;
    finder.findBaseLocations(game);
    finder.markReservedArea(2, 1, 10, 10);
    EXPECT_TRUE(finder.reserved(4, 5));
    EXPECT_TRUE(finder.reserved(14, 13));
    EXPECT_FALSE(finder.reserved(3, 10));
    EXPECT_FALSE(finder.reserved(15, 10));
    EXPECT_FALSE(finder.reserved(10, 4));
    EXPECT_FALSE(finder.reserved(10, 14));
}
}

namespace
{
// A resource whose footprint leaves the map cannot belong to a base, and its scoring walks
// would start outside the grids.
TEST(BaseLocationFinder, ResourcesOffTheMapAreIgnored)
{
    TerrainGame game(64, 64);
    addMineralLine(game, 1500);
    game.neutral(Resource_Vespene_Geyser, {7, -1}, 5000);
    game.neutral(Resource_Vespene_Geyser, {62, 30}, 5000);
    game.neutral(Resource_Mineral_Field, {63, 40}, 1500);

    BaseLocationFinder finder;
    finder.findBaseLocations(game);

    ASSERT_EQ(finder.baseCandidates().size(), 1u);
    EXPECT_EQ(finder.baseCandidates().front().minerals.size(), 7u);
    EXPECT_TRUE(finder.baseCandidates().front().geysers.empty());
}
}
