#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "map/MapFixture.h"
#include "map/terrain/Base.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class WallSearchTest : public MapFixture
{
protected:
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();

    void startAs(Race race, const std::string& map = "duel-ridge.qmap")
    {
        start(mapFile(map), {.race = race, .enemyRace = Races::Zerg});
    }

    WallProblem problemFor(const Terrain::ChokePoint* chokepoint, const Terrain::Base* base, int mx, int my)
    {
        box = chokepointEndsBox(chokepoint).grown(mx, my).clampedToMap();
        std::tie(firstSide, secondSide) = chokepointSides(chokepoint, box.grown(3, 2));
        neutrals = neutralsNearBox(box);
        return WallProblem{base, &firstSide, &secondSide, &neutrals, nullptr};
    }

    TileBox box;
    WallSide firstSide, secondSide;
    std::vector<const UnitInfo*> neutrals;
};

bool contains(const std::vector<TilePosition>& tiles, TilePosition tile)
{
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}
} // namespace

TEST_F(WallSearchTest, ForgeWallClosesTheNaturalOnDuelRidge)
{
    startAs(Races::Protoss);
    ASSERT_TRUE(findFfePositioning());
    ASSERT_TRUE(placement.ffeWall.has_value());
    const FfeWallSolution& wall = *placement.ffeWall;
    EXPECT_EQ(wall.base, baseState.naturalBase);
    EXPECT_EQ(wall.cannons.size(), 4u);
    EXPECT_TRUE(wall.pylon.isValid());
    EXPECT_LE(wall.gapUnits, 2);
    EXPECT_TRUE(contains(placement.storedTiles[UnitTypes::Protoss_Gateway], wall.gateway));
}

TEST_F(WallSearchTest, TerranMainWallClosesTheRampAndOpensWithoutTheBarracks)
{
    startAs(Races::Terran);
    ASSERT_TRUE(findTerranMainWall(UnitTypes::Zerg_Zergling, false));
    ASSERT_TRUE(placement.terranMainWall.has_value());
    const MainWallSolution& wall = *placement.terranMainWall;
    EXPECT_EQ(wall.base, baseState.mainBase);
    EXPECT_TRUE(wall.barracks.isValid());
    EXPECT_TRUE(wall.insidePosition.isValid());
}

TEST_F(WallSearchTest, TerranNaturalWallWithBunkerOnDuelRidge)
{
    startAs(Races::Terran);
    ASSERT_TRUE(findTerranNaturalWall(UnitTypes::Zerg_Zergling, true));
    ASSERT_TRUE(placement.terranNaturalWall.has_value());
    const NaturalWallSolution& wall = *placement.terranNaturalWall;
    EXPECT_TRUE(wall.bunker.isValid());
    EXPECT_EQ(wall.insidePosition, Position(32 * wall.bunker.x + 48, 32 * wall.bunker.y + 32));
}
