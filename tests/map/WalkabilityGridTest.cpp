#include "map/WalkabilityGrid.h"

#include "map/GridFixture.h"
#include "map/MapFixture.h"
#include "map/terrain/Neutral.h"

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
namespace UnitTypes = BWAPI::UnitTypes;

class WalkabilityGridTest : public GridFixture
{
protected:
    WalkabilityGrid& grid = WalkabilityGrid::instance();

    WalkabilityGridTest()
    {
        drawTerrain({
            "..........",
            "..........",
            "....x.....",
            "..........",
            "..........",
            "........##",
        });
        grid.initialize();
    }

    // The frame layer as rows of '.' and '#', for comparing whole pictures.
    std::vector<std::string> frame() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < game.height; ++y)
        {
            rows.emplace_back();
            for (int x = 0; x < game.width; ++x)
                rows.back() += grid.isWalkable(x, y) ? '.' : '#';
        }
        return rows;
    }
};

TEST_F(WalkabilityGridTest, TileNeedsAllSixteenWalkCellsWalkable)
{
    EXPECT_TRUE(grid.isTerrainWalkable(3, 2));
    EXPECT_FALSE(grid.isTerrainWalkable(4, 2));
    EXPECT_FALSE(grid.isTerrainWalkable(9, 5));
}

TEST_F(WalkabilityGridTest, QueriesOffTheMapAreUnwalkable)
{
    grid.update();
    for (const TilePosition tile : {TilePosition(-1, 0), TilePosition(0, -1), TilePosition(10, 0), TilePosition(0, 6),
                                    TilePosition(255, 255), TilePosition(1000, 1001), TilePosition(-5000, 7)})
    {
        EXPECT_FALSE(grid.isTerrainWalkable(tile.x, tile.y)) << tile.x << "," << tile.y;
        EXPECT_FALSE(grid.isWalkable(tile.x, tile.y)) << tile.x << "," << tile.y;
    }
}

TEST_F(WalkabilityGridTest, BuildingsAndResourcesClearTheirFootprints)
{
    addBuilding(self, UnitTypes::Protoss_Gateway, {0, 0});
    addBuilding(enemy, UnitTypes::Resource_Mineral_Field, {6, 0});
    addBuilding(enemy, UnitTypes::Resource_Vespene_Geyser, {5, 3});
    grid.update();
    const std::vector<std::string> expected{
        "####..##..",
        "####......",
        "#####.....",
        ".....####.",
        ".....####.",
        "........##",
    };
    EXPECT_EQ(frame(), expected);
}

TEST_F(WalkabilityGridTest, LiftedBuildingLeavesGroundWalkable)
{
    auto& barracks = addBuilding(enemy, UnitTypes::Terran_Barracks, {1, 1});
    information.allUnits[&barracks].flying = true;
    grid.update();
    EXPECT_TRUE(grid.isWalkable(2, 2));

    information.allUnits[&barracks].flying = false;
    grid.update();
    EXPECT_FALSE(grid.isWalkable(2, 2));
}

TEST_F(WalkabilityGridTest, PlannedSiteIsGrownByOneTile)
{
    planBuilding(UnitTypes::Protoss_Pylon, {3, 2});
    grid.update();
    const std::vector<std::string> expected{
        "..........",
        "..####....",
        "..####....",
        "..####....",
        "..####....",
        "........##",
    };
    EXPECT_EQ(frame(), expected);
}

TEST_F(WalkabilityGridTest, StartedBuildingNoLongerWidensItsSite)
{
    auto& pylon = addBuilding(self, UnitTypes::Protoss_Pylon, {3, 2}, false);
    planBuilding(UnitTypes::Protoss_Pylon, {3, 2}, &pylon);
    grid.update();
    EXPECT_TRUE(grid.isWalkable(2, 2));
    EXPECT_FALSE(grid.isWalkable(3, 2));
    EXPECT_TRUE(grid.isWalkable(5, 2));
}

TEST_F(WalkabilityGridTest, PlannedSiteAtTheMapEdgeClearsOnlyTheMapPart)
{
    planBuilding(UnitTypes::Protoss_Gateway, {7, 4});
    planBuilding(UnitTypes::Protoss_Pylon, BWAPI::TilePositions::None);
    grid.update();
    const std::vector<std::string> expected{
        "..........",
        "..........",
        "....#.....",
        "......####",
        "......####",
        "......####",
    };
    EXPECT_EQ(frame(), expected);
}

// The layer is kept between updates: every change of buildings, sites or terrain must show, and
// its revision must move exactly when a tile changed, as the connectivity grid trusts it.
TEST_F(WalkabilityGridTest, KeptLayerFollowsEveryChangeOfItsInputs)
{
    grid.update();
    int revision = grid.frameRevision;
    auto expectLayer = [&](const std::vector<std::string>& expected, bool changed, const char* step) {
        grid.update();
        EXPECT_EQ(frame(), expected) << step;
        EXPECT_EQ(grid.frameRevision != revision, changed) << step;
        revision = grid.frameRevision;
    };
    expectLayer({"..........", "..........", "....#.....", "..........", "..........", "........##"}, false,
                "nothing changed");

    auto& pylon = addBuilding(self, UnitTypes::Protoss_Pylon, {0, 0});
    expectLayer({"##........", "##........", "....#.....", "..........", "..........", "........##"}, true,
                "building placed");

    planBuilding(UnitTypes::Protoss_Pylon, {6, 1});
    expectLayer({"##...####.", "##...####.", "....#####.", ".....####.", "..........", "........##"}, true,
                "site planned");

    information.allUnits[&pylon].flying = true;
    expectLayer({".....####.", ".....####.", "....#####.", ".....####.", "..........", "........##"}, true,
                "building lifted");

    // A Pylon planned inside the first site's ring clears no new tile.
    planBuilding(UnitTypes::Protoss_Pylon, {6, 1});
    expectLayer({".....####.", ".....####.", "....#####.", ".....####.", "..........", "........##"}, false,
                "same site planned twice");

    removeUnit(pylon);
    drawTerrain({"..........", "..........", "..........", "..........", "..........", ".........."});
    grid.initialize();
    expectLayer({".....####.", ".....####.", ".....####.", ".....####.", "..........", ".........."}, true,
                "terrain analysed anew");
}

TEST_F(WalkabilityGridTest, NearestWalkable)
{
    addBuilding(self, UnitTypes::Protoss_Pylon, {2, 2});
    grid.update();
    const Position open(40, 40);
    EXPECT_EQ(grid.nearestWalkable(open, 0), open);

    const Position blocked(2 * 32 + 4, 2 * 32 + 16); // left part of the Pylon
    EXPECT_EQ(grid.nearestWalkable(blocked, 0), BWAPI::Positions::None);
    // The centre of tile (1, 2) is 20 pixels away along the row, the nearest walkable one.
    EXPECT_EQ(grid.nearestWalkable(blocked, 20), Position(48, 80));
    EXPECT_EQ(grid.nearestWalkable(blocked, 64), Position(48, 80));
    EXPECT_EQ(grid.nearestWalkable(blocked, 19), BWAPI::Positions::None);
}

// Great Expanse closes a way into each natural with a wall of mineral fields that no unit of ours
// sees for most of a game: the ground through the wall's unseen fields is blocked all the same, or
// safe paths lead units into the wall, where they stand until the enemy comes.
class WalkabilityOnMap : public MapFixture
{
};

TEST_F(WalkabilityOnMap, UnseenMineralWallBlocksTheGround)
{
    start(mapFile("great-expanse.qmap"));
    WalkabilityGrid& grid = WalkabilityGrid::instance();
    grid.initialize();
    grid.update();
    int unseenWallFields = 0;
    for (const Terrain::Mineral* field : Terrain::Map::Instance().Minerals())
    {
        if (!field->Blocking() || InformationManager::instance().allUnits.contains(field->Unit()))
            continue;
        ++unseenWallFields;
        for (int y = field->TopLeft().y; y <= field->BottomRight().y; ++y)
            for (int x = field->TopLeft().x; x <= field->BottomRight().x; ++x)
                EXPECT_FALSE(grid.isWalkable(x, y)) << x << "," << y;
    }
    ASSERT_GT(unseenWallFields, 0) << "the case this map makes";
}

// At game start the terrain layer is read from the map analysis' copy of the game's walkability
// instead of from the game: every tile must come out as the game's own answer gives it.
TEST_F(WalkabilityOnMap, TerrainReadFromTheAnalysisMatchesTheGame)
{
    start(mapFile("great-expanse.qmap"));
    WalkabilityGrid& grid = WalkabilityGrid::instance();
    grid.initialize();
    const TileGrid<unsigned char> fromGame = grid.terrainLayer;
    grid.initialize(Terrain::Map::Instance());
    EXPECT_TRUE(grid.terrainLayer.sameCells(fromGame));
    int walkable = 0;
    for (int y = 0; y < BWAPI::Broodwar->mapHeight(); ++y)
        for (int x = 0; x < BWAPI::Broodwar->mapWidth(); ++x)
            walkable += grid.isTerrainWalkable(x, y) ? 1 : 0;
    EXPECT_GT(walkable, 0);
    EXPECT_LT(walkable, BWAPI::Broodwar->mapWidth() * BWAPI::Broodwar->mapHeight());
}
} // namespace
