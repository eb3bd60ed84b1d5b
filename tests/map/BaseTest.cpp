/*
 * Builds small flat maps with neutral units, runs the terrain analysis on them and checks the
 * resulting bases, areas and static buildings. Neutrals are added to the game before Initialize,
 * which takes the game as its input. A fresh MapImpl is made for each case, so no case sees the
 * results of another.
 */
#include "TerrainGame.h"

#include "map/terrain/MapImpl.h"

#include <gtest/gtest.h>

namespace
{
using maptest::TerrainGame;
using BWAPI::TilePosition;
using BWAPI::UnitTypes::Resource_Mineral_Field;
using BWAPI::UnitTypes::Resource_Vespene_Geyser;

// Seven fields along the map's left edge and a geyser: one base with its depot at (7, 20).
TerrainGame oneBase()
{
    TerrainGame game(64, 64);
    // The fields cover columns 2 and 3 and the geyser rows 15 and 16, which leaves three free
    // tiles between either and a depot at (7, 20).
    for (int y = 18; y <= 24; ++y) game.neutral(Resource_Mineral_Field, {2, y}, 1500);
    game.neutral(Resource_Vespene_Geyser, {7, 15}, 5000);
    return game;
}

const Terrain::Base& theBase(const Terrain::Map& map)
{
    // Needs a first area that has a base, so the tests check BaseCount before they call this.
    return map.Areas().front().Bases().front();
}

TEST(Base, StackedFieldJoinsTheBaseOnlyWithMoreThanFortyMinerals)
{
    struct Case
    {
        int amount;
        size_t minerals;
    };
    // The extra field goes on (2, 21), where oneBase already has one: 40 minerals leave the count
    // at 7, while 41 raise it to 8.
    for (const Case& c : {Case{40, 7}, Case{41, 8}})
    {
        TerrainGame game = oneBase();
        game.neutral(Resource_Mineral_Field, {2, 21}, c.amount);
        Terrain::detail::MapImpl map;
        map.Initialize(&game);
        ASSERT_EQ(map.BaseCount(), 1);
        EXPECT_EQ(theBase(map).Minerals().size(), c.minerals) << c.amount;
        EXPECT_EQ(theBase(map).Geysers().size(), 1u);
    }
}

TEST(Base, BlockingMineralScanStopsAtTheFirstRealResource)
{
    struct Case
    {
        const char* name;
        bool geyserInFirstRow;
        size_t blocking;
    };
    // The small field covers (8, 21) and (9, 21), inside the depot's footprint, and this one field
    // gives two entries. The empty geyser starts in row 19, above the field, so the scan ends
    // before it has collected anything.
    const Case cases[] = {{"small field alone", false, 2}, {"empty geyser in the first row", true, 0}};
    for (const Case& c : cases)
    {
        TerrainGame game = oneBase();
        game.neutral(Resource_Mineral_Field, {8, 21}, 5);
        if (c.geyserInFirstRow) game.neutral(Resource_Vespene_Geyser, {12, 19}, 0);
        Terrain::detail::MapImpl map;
        map.Initialize(&game);
        ASSERT_EQ(map.BaseCount(), 1) << c.name;
        ASSERT_EQ(theBase(map).Location(), TilePosition(7, 20)) << c.name;
        EXPECT_EQ(theBase(map).BlockingMinerals().size(), c.blocking) << c.name;
    }
}

TEST(Base, ResourcesBelongToTheAreaHoldingMostOfTheirTiles)
{
    TerrainGame game = oneBase();
    Terrain::detail::MapImpl map;
    map.Initialize(&game);
    const Terrain::Area& area = map.Areas().front();
    EXPECT_EQ(area.Minerals().size(), 7u);
    EXPECT_EQ(area.Geysers().size(), 1u);
    // Resources that block nothing leave their tiles in the area.
    EXPECT_EQ(area.TileCount(), 64 * 64);
    EXPECT_EQ(area.TopLeft(), TilePosition(0, 0));
    EXPECT_EQ(area.BottomRight(), TilePosition(63, 63));
}

TEST(Base, RightPitDoorCoversTheTilesOneColumnRight)
{
    TerrainGame game(32, 32);
    game.neutral(BWAPI::UnitTypes::Special_Right_Pit_Door, {10, 10});
    game.neutral(BWAPI::UnitTypes::Special_Pit_Door, {20, 10});
    Terrain::detail::MapImpl map;
    map.Initialize(&game);
    ASSERT_EQ(map.StaticBuildings().size(), 2u);
    for (const Terrain::StaticBuilding* door : map.StaticBuildings())
    {
        const int reported = door->Unit()->getInitialTilePosition().x;
        const bool right = door->Type() == BWAPI::UnitTypes::Special_Right_Pit_Door;
        // The right door reported at x = 10 must start at 11, while the other stays at 20.
        EXPECT_EQ(door->TopLeft().x, reported + (right ? 1 : 0));
        EXPECT_EQ(map.GetTile(door->TopLeft()).GetNeutral(), door);
    }
}
}
