#include "TerrainGame.h"

#include "map/terrain/MapImpl.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using maptest::TerrainGame;

// A box of walk cells [x0, x1] x [y0, y1] that becomes one obstacle group once the game's
// unwalkable cells grow by one cell: the game reports its interior unwalkable, and every cell of
// its rim lies in a tile that also holds interior cells, so the growth stays.
struct Box
{
    int x0, y0, x1, y1;
};

TerrainGame& addObstacleGroup(TerrainGame& game, Box box)
{
    return game.obstacle(box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1);
}

struct LakeCase
{
    const char* name;
    Box box;
    // Extra interior cells on the rim's right column: each adds its outer neighbours.
    int bumpCells;
    bool lake;
};

const LakeCase lakeCases[] = {
    // 27 x 11 = 297 cells, plus 3 or 4 cells pushed out on the right.
    {"300 cells", {8, 9, 34, 19}, 1, true},
    {"301 cells", {8, 9, 34, 19}, 2, false},
    {"33 cells wide", {9, 9, 41, 11}, 0, true},
    {"34 cells wide", {9, 9, 42, 11}, 0, false},
    {"two cells from the edge", {2, 9, 10, 13}, 0, true},
    {"one cell from the edge", {1, 9, 10, 13}, 0, false},
};

class LakeOrSea : public testing::TestWithParam<LakeCase>
{
};

TEST_P(LakeOrSea, ObstacleGroupIsClassifiedBySizeSpanAndEdgeDistance)
{
    const LakeCase& c = GetParam();
    TerrainGame game(32, 32);
    game.buildable(0, 0, 31, 31, false);
    addObstacleGroup(game, c.box);
    for (int i = 0; i < c.bumpCells; ++i) game.obstacle(c.box.x1, 14 + i, c.box.x1, 14 + i);

    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    const Terrain::MiniTile& inside = map.GetMiniTile({c.box.x0 + 1, c.box.y0 + 1});
    EXPECT_FALSE(inside.Walkable());
    EXPECT_EQ(inside.Lake(), c.lake);
    EXPECT_EQ(inside.Sea(), !c.lake);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LakeOrSea, testing::ValuesIn(lakeCases), support::CaseName());

// A walkable window of walk cells in solid rock; the rock's growth erodes one cell all round, so
// the window keeps (w - 2) x (h - 2) cells. Its edges are placed so that no wholly walkable tile
// touches the rock, which would undo the erosion.
struct RegionCase
{
    const char* name;
    Box window;
    bool hasArea;
};

const RegionCase regionCases[] = {
    {"63 mini-tiles", {11, 10, 21, 18}, false},
    {"64 mini-tiles", {11, 11, 20, 20}, true},
};

class TinyRegion : public testing::TestWithParam<RegionCase>
{
};

TEST_P(TinyRegion, RegionBelowSixtyFourMiniTilesGetsNoArea)
{
    const RegionCase& c = GetParam();
    TerrainGame game(16, 16);
    game.obstacle(0, 0, 63, 63).open(c.window.x0, c.window.y0, c.window.x1, c.window.y1);

    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    const BWAPI::WalkPosition centre((c.window.x0 + c.window.x1) / 2, (c.window.y0 + c.window.y1) / 2);
    EXPECT_TRUE(map.GetMiniTile(centre).Walkable());
    EXPECT_EQ(map.GetArea(centre) != nullptr, c.hasArea);
    EXPECT_EQ(map.Areas().size(), c.hasArea ? 1u : 0u);
    if (!c.hasArea)
    {
        EXPECT_LT(map.GetMiniTile(centre).AreaId(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, TinyRegion, testing::ValuesIn(regionCases),
                         [](const auto& info) { return std::string(info.param.name).substr(0, 2) + "MiniTiles"; });

TEST(Altitude, GrowsFromTheMapEdgeByEightPixelsAWalkCell)
{
    TerrainGame game(8, 8);
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    struct Cell
    {
        BWAPI::WalkPosition w;
        int altitude;
    };
    const Cell cells[] = {{{0, 0}, 8}, {{0, 16}, 8}, {{31, 16}, 8}, {{1, 16}, 16}, {{16, 31}, 8}, {{16, 30}, 16}};
    for (const Cell& c : cells) EXPECT_EQ(map.GetMiniTile(c.w).Altitude(), c.altitude) << c.w;
    EXPECT_EQ(map.MaxAltitude(), 128);
}

TEST(Altitude, LakeCellsGetAltitudeAndDoNotActAsShore)
{
    TerrainGame game(16, 16);
    game.obstacle(31, 31, 31, 31);
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    const Terrain::MiniTile& lake = map.GetMiniTile({31, 31});
    EXPECT_TRUE(lake.Lake());
    EXPECT_GT(lake.Altitude(), 200);
    // The cell beside the lake is as high as if the lake were not there.
    EXPECT_GT(map.GetMiniTile({33, 31}).Altitude(), 200);
}

TEST(Areas, TileSplitBetweenTwoAreasHasNoArea)
{
    // Two plateaus joined by a long one-tile corridor meet in one frontier.
    TerrainGame game(64, 32);
    game.obstacle(0, 0, 255, 127).open(4, 4, 107, 123).open(148, 4, 251, 123).open(108, 60, 147, 67);
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    ASSERT_EQ(map.Areas().size(), 2u);
    ASSERT_FALSE(map.Frontier().empty());
    for (const Terrain::FrontierEntry& entry : map.Frontier())
    {
        EXPECT_NE(entry.first, entry.second);
        const Terrain::Tile& tile = map.GetTile(BWAPI::TilePosition(entry.position));
        if (tile.AreaId() == -1)
        {
            EXPECT_EQ(map.GetArea(BWAPI::TilePosition(entry.position)), nullptr);
        }
    }
    EXPECT_EQ(map.ChokePointCount(), 1);
}
}
