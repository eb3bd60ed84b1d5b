#include "TerrainGame.h"

#include "map/terrain/MapImpl.h"

#include <gtest/gtest.h>

namespace
{
using maptest::NeutralUnit;
using maptest::TerrainGame;
using BWAPI::TilePosition;
using BWAPI::UnitTypes::Resource_Mineral_Field;
using BWAPI::UnitTypes::Resource_Vespene_Geyser;

// Two plateaus joined by a corridor: two areas meeting in an odd number of contested cells, so
// the turn that decides the next contested cell differs if it is not reset.
TerrainGame twoPlateaus()
{
    TerrainGame game(64, 32);
    game.obstacle(0, 0, 255, 127).open(4, 4, 107, 123).open(148, 4, 251, 123).open(108, 60, 147, 65);
    return game;
}

// Everything a caller can observe of the terrain model.
std::vector<int> terrainPicture(const Terrain::Map& map)
{
    std::vector<int> picture;
    for (int y = 0; y < map.WalkSize().y; ++y)
        for (int x = 0; x < map.WalkSize().x; ++x)
        {
            picture.push_back(map.GetMiniTile({x, y}).AreaId());
            picture.push_back(map.GetMiniTile({x, y}).Altitude());
        }
    for (const Terrain::FrontierEntry& e : map.Frontier())
        picture.insert(picture.end(), {e.first, e.second, e.position.x, e.position.y});
    for (const Terrain::Area& area : map.Areas())
        for (const Terrain::ChokePoint* cp : area.ChokePoints())
            picture.insert(picture.end(), {area.Id(), cp->Index(), cp->Center().x, cp->Center().y});
    return picture;
}

TEST(MapLifecycle, SecondInitializeGivesTheSameAnswerAsAFreshObject)
{
    TerrainGame first(32, 32);
    first.neutral(Resource_Mineral_Field, {10, 10}, 1500);
    TerrainGame second = twoPlateaus();

    Terrain::detail::MapImpl reused;
    reused.Initialize(&second);
    reused.EnablePathUpdate();
    reused.Initialize(&first);
    reused.Initialize(&second);
    Terrain::detail::MapImpl fresh;
    fresh.Initialize(&second);

    EXPECT_FALSE(reused.PathUpdateEnabled());
    EXPECT_TRUE(reused.Minerals().empty());
    EXPECT_EQ(terrainPicture(reused), terrainPicture(fresh));
}

TEST(MapLifecycle, BlockingMineralListedTwiceLeavesTheBaseEntirely)
{
    // A depot site right of a mineral line, with a nearly empty field lying in its first row.
    TerrainGame game(64, 64);
    for (int y = 18; y <= 24; ++y) game.neutral(Resource_Mineral_Field, {2, y}, 1500);
    game.neutral(Resource_Vespene_Geyser, {7, 15}, 5000);
    NeutralUnit* small = game.neutral(Resource_Mineral_Field, {8, 19}, 5);
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    ASSERT_EQ(map.BaseCount(), 1);
    const Terrain::Base& base = map.Areas().front().Bases().front();
    ASSERT_EQ(base.Location(), TilePosition(7, 20));
    ASSERT_EQ(base.BlockingMinerals().size(), 2u);

    map.OnMineralDestroyed(small);
    EXPECT_TRUE(base.BlockingMinerals().empty());
    EXPECT_EQ(base.Minerals().size(), 7u);
    EXPECT_EQ(map.Minerals().size(), 7u);
}

TEST(MapLifecycle, DestroyedMineralLeavesItsSlotToTheLastOfTheList)
{
    TerrainGame game(32, 32);
    NeutralUnit* first = game.neutral(Resource_Mineral_Field, {4, 4}, 1500);
    game.neutral(Resource_Mineral_Field, {4, 8}, 1500);
    NeutralUnit* last = game.neutral(Resource_Mineral_Field, {4, 12}, 1500);
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    const Terrain::Mineral* lastRecord = map.GetMineral(last);
    map.OnMineralDestroyed(first);
    ASSERT_EQ(map.Minerals().size(), 2u);
    EXPECT_EQ(map.Minerals().front(), lastRecord);
    EXPECT_EQ(map.GetMineral(first), nullptr);
    // Records keep their address and creation order.
    EXPECT_LT(map.Minerals().back(), lastRecord);
}

TEST(MapLifecycle, PathBetweenPositionsWithoutAnyAreaIsUnreachable)
{
    // A walkable pocket too small to be an area, in solid rock: no area anywhere.
    TerrainGame game(16, 16);
    game.obstacle(0, 0, 63, 63).open(11, 10, 21, 18);
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    int length = 0;
    const Terrain::ChokePointPath& path = map.GetPath({128, 112}, {140, 120}, &length);
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(path.empty());
}

TEST(MapLifecycle, NeutralsAndBasesAtTheRightAndBottomEdgesStayOnTheMap)
{
    // Fields along the right edge with rock above them: the depot can only stand below, so its
    // blocking box runs off the map's right and bottom edges.
    TerrainGame game(32, 32);
    game.obstacle(64, 80, 127, 83);
    for (int k = 0; k < 6; ++k) game.neutral(Resource_Mineral_Field, {20 + 2 * k, 21}, 1500);
    game.neutral(BWAPI::UnitTypes::Special_Right_Pit_Door, {31, 4});
    game.neutral(BWAPI::UnitTypes::Special_Pit_Door, {30, 30});
    Terrain::detail::MapImpl map;
    map.Initialize(&game);

    EXPECT_EQ(map.StaticBuildings().size(), 2u);
    ASSERT_EQ(map.BaseCount(), 1);
    const Terrain::Base& base = map.Areas().front().Bases().front();
    EXPECT_GT(base.Location().x + 9, 31);
    EXPECT_GT(base.Location().y + 7, 31);
    EXPECT_TRUE(map.SnapBasesToStartLocations());
}

TEST(MapLifecycle, SnapMovesTheFirstBaseWithinThreeTilesOntoTheStartLocation)
{
    struct SnapCase
    {
        TilePosition start;
        bool snapped;
    };
    const SnapCase cases[] = {{{10, 23}, true}, {{4, 20}, true}, {{3, 20}, false}, {{7, 24}, false}};
    for (const SnapCase& c : cases)
    {
        TerrainGame game(64, 64);
        for (int y = 18; y <= 24; ++y) game.neutral(Resource_Mineral_Field, {2, y}, 1500);
        game.start(c.start);
        Terrain::detail::MapImpl map;
        map.Initialize(&game);
        ASSERT_EQ(map.BaseCount(), 1);

        EXPECT_EQ(map.SnapBasesToStartLocations(), c.snapped) << c.start;
        const Terrain::Base& base = map.Areas().front().Bases().front();
        EXPECT_EQ(base.Starting(), c.snapped);
        if (!c.snapped) continue;
        EXPECT_EQ(base.Location(), c.start);
        EXPECT_EQ(base.Center(), BWAPI::Position(c.start.x * 32 + 64, c.start.y * 32 + 48));
    }
}
}
