/*
 * Checks how the placement manager keeps wall records and judges them complete. The parameterised
 * test puts buildings on an open map, writes a wall record straight into the manager and asks
 * whether the wall stands, so no search is involved. The remaining tests cover the answer when no
 * wall is stored and the tile lists that storing a natural wall fills and clearPositions empties.
 */
#include "economy/BuildingPlacementManager.h"

#include "economy/PlacementFixture.h"
#include "map/UnitGrid.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using BWAPI::TilePosition;
namespace TilePositions = BWAPI::TilePositions;
namespace UnitTypes = BWAPI::UnitTypes;

// The footprints touch but do not overlap: the Barracks is four tiles wide and covers x 4 to 7, so
// the depots start at 8, and the first depot covers y 4 and 5, so the second starts at 6.
const TilePosition kBarracks{4, 4};
const TilePosition kDepot{8, 4};
const TilePosition kSecondDepot{8, 6};
const TilePosition kFactory{12, 10};

struct WallCase
{
    const char* name;
    bool mainWall;
    TilePosition depot;
    TilePosition secondDepot;
    TilePosition factory;
    // Read only for natural walls, just as factory is read only for main walls.
    int gapUnits;
    bool acceptOpen;
    bool complete;
};

// Barracks, the first depot and the Factory stand; the second depot does not.
const WallCase wallCases[] = {
    {"main wall with its depot", true, kDepot, TilePositions::None, TilePositions::None, 0, false, true},
    {"main wall with only a barracks", true, TilePositions::None, TilePositions::None, TilePositions::None, 0, false, true},
    {"main wall missing its second depot", true, kDepot, kSecondDepot, TilePositions::None, 0, false, false},
    {"main wall with its factory", true, kDepot, TilePositions::None, kFactory, 0, false, true},
    {"closed natural wall", false, kDepot, TilePositions::None, TilePositions::None, 0, false, true},
    {"open natural wall refused", false, kDepot, TilePositions::None, TilePositions::None, 1, false, false},
    {"open natural wall accepted", false, kDepot, TilePositions::None, TilePositions::None, 1, true, true},
    {"natural wall missing its second depot", false, kDepot, kSecondDepot, TilePositions::None, 0, true, false},
};

class TerranWall : public PlacementFixture, public testing::WithParamInterface<WallCase>
{
};

TEST_P(TerranWall, CompleteWhenItsBuildingsStand)
{
    const WallCase& c = GetParam();
    prepareOpen(30, 20);
    addBuilding(self, UnitTypes::Terran_Barracks, kBarracks);
    addBuilding(self, UnitTypes::Terran_Supply_Depot, kDepot);
    addBuilding(self, UnitTypes::Terran_Factory, kFactory);
    // An enemy depot on the second depot's tile must not count, so the rows that need that depot
    // expect an incomplete wall.
    addBuilding(enemy, UnitTypes::Terran_Supply_Depot, kSecondDepot);
    // Comes after the last building is added, so the update takes in all four.
    UnitGrid::instance().update();
    if (c.mainWall)
        placement.terranMainWall = MainWallSolution{nullptr, kBarracks, c.depot, c.secondDepot, c.factory};
    else
    {
        // The bunker is left unset and none is built, yet the closed wall is expected to be
        // complete.
        NaturalWallSolution wall;
        wall.barracks = kBarracks;
        wall.depot = c.depot;
        wall.secondDepot = c.secondDepot;
        wall.gapUnits = c.gapUnits;
        placement.terranNaturalWall = wall;
    }
    EXPECT_EQ(placement.isTerranWallComplete(c.acceptOpen), c.complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerranWall, testing::ValuesIn(wallCases), support::CaseName());

TEST_F(PlacementFixture, NoStoredWallIsNeverComplete)
{
    prepareOpen(30, 20);
    // Accepting an open wall must not turn a missing one into a complete one.
    EXPECT_FALSE(placement.isTerranWallComplete(true));
    EXPECT_FALSE(placement.isFfeWallComplete());
}

TEST_F(PlacementFixture, NaturalWallStoresItsTilesForPlacement)
{
    NaturalWallSolution wall;
    wall.barracks = kBarracks;
    wall.depot = kDepot;
    wall.bunker = {20, 4};
    placement.storeTerranNaturalWall(wall);
    // Storing again appends to the tile lists but replaces the wall record. The first call adds
    // one depot tile, as the second depot is unset, and this one adds two, which makes three.
    wall.secondDepot = kSecondDepot;
    placement.storeTerranNaturalWall(wall);
    using Tiles = std::vector<TilePosition>;
    EXPECT_EQ(placement.storedTiles[UnitTypes::Terran_Barracks], (Tiles{kBarracks, kBarracks}));
    EXPECT_EQ(placement.storedTiles[UnitTypes::Terran_Supply_Depot], (Tiles{kDepot, kDepot, kSecondDepot}));
    EXPECT_EQ(placement.storedTiles[UnitTypes::Terran_Bunker], (Tiles{{20, 4}, {20, 4}}));
    ASSERT_TRUE(placement.terranNaturalWall.has_value());
    EXPECT_EQ(placement.terranNaturalWall->secondDepot, kSecondDepot);

    placement.clearPositions(UnitTypes::Terran_Bunker);
    // Clearing a type that has no entry must not create one; Barracks and Supply Depot remain,
    // hence the size of 2.
    placement.clearPositions(UnitTypes::Zerg_Hatchery);
    EXPECT_FALSE(placement.storedTiles.contains(UnitTypes::Terran_Bunker));
    EXPECT_EQ(placement.storedTiles.size(), 2u);
}
} // namespace
