/*
 * Pins the rules for where a building may stand, using small drawn maps whose answers can be
 * worked out by hand. canBuildAt is tried with the blocked and resource grids, the ring around the
 * footprint, clump size, sealed pockets and creep. canPlaceWithMargin is tried with a band of free
 * tiles instead, and each of those answers is also compared with the one read from running sums.
 * Each test draws its terrain first, then marks tiles or adds buildings, and only then asks.
 */
#include "economy/PlacementFit.h"

#include "economy/PlacementFixture.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

// Tile bounds with both ends included, as markTiles loops up to and including right and bottom:
// {7, 6, 7, 6} is one tile.
struct Rectangle
{
    int left, top, right, bottom;
};

struct FitCase
{
    const char* name;
    UnitType type;
    TilePosition tile;
    // Turns on the checks that look beyond the footprint. A depot in column 0 passes without them
    // and fails with them, because its ring would need column -1.
    bool checkRing;
    // In the sealed pocket case the depot at (5, 4) fills columns 5-7 between the walls in columns
    // 4 and 8, which shuts in the free tiles of rows 6 and 7.
    std::vector<Rectangle> blockedTiles;
    bool fits;
};

// On open ground 30 x 20.
const FitCase fitCases[] = {
    {"depot in the open", UnitTypes::Terran_Supply_Depot, {5, 5}, true, {}, true},
    {"depot at the map edge has no ring", UnitTypes::Terran_Supply_Depot, {0, 5}, true, {}, false},
    {"depot at the map edge without ring test", UnitTypes::Terran_Supply_Depot, {0, 5}, false, {}, true},
    {"depot hanging over the map edge", UnitTypes::Terran_Supply_Depot, {28, 5}, false, {}, false},
    {"depot on a blocked tile", UnitTypes::Terran_Supply_Depot, {5, 5}, false, {{7, 6, 7, 6}}, false},
    {"command center with its add-on slot blocked", UnitTypes::Terran_Command_Center, {5, 5}, false, {{10, 7, 10, 7}}, false},
    {"depot beside the same blocked slot", UnitTypes::Terran_Supply_Depot, {5, 5}, false, {{10, 7, 10, 7}}, true},
    {"command center with a free slot", UnitTypes::Terran_Command_Center, {5, 5}, true, {}, true},
    // The depot (6 tiles) touches a block of 41 or 42 tiles, the cannon (4 tiles) one of 49.
    {"clump of 47 tiles", UnitTypes::Terran_Supply_Depot, {5, 5}, true, {{8, 5, 14, 9}, {8, 10, 13, 10}}, true},
    {"clump of 48 tiles", UnitTypes::Terran_Supply_Depot, {5, 5}, true, {{8, 5, 14, 10}}, false},
    {"cannon may join a large clump", UnitTypes::Protoss_Photon_Cannon, {6, 5}, true, {{8, 5, 14, 11}}, true},
    // Walls left, right and below a pocket that the depot would close from above.
    {"depot sealing a pocket", UnitTypes::Terran_Supply_Depot, {5, 4}, true, {{4, 4, 4, 8}, {8, 4, 8, 8}, {5, 8, 7, 8}}, false},
    {"depot leaving the pocket open", UnitTypes::Terran_Supply_Depot, {5, 2}, true, {{4, 4, 4, 8}, {8, 4, 8, 8}, {5, 8, 7, 8}}, true},
};

class CanBuildAt : public PlacementFixture, public testing::WithParamInterface<FitCase>
{
};

TEST_P(CanBuildAt, OnOpenGround)
{
    const FitCase& c = GetParam();
    prepareOpen(30, 20);
    for (const Rectangle& r : c.blockedTiles)
        markTiles(blocked, r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(canBuildAt(blocked, resources, c.type, c.checkRing, c.tile), c.fits);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanBuildAt, testing::ValuesIn(fitCases), support::CaseName());

TEST_F(PlacementFixture, ResourceGridBlocksLikeTheBlockedGridButIsNoPartOfTheRing)
{
    prepareOpen(30, 20);
    // The depot at (5, 5) covers columns 5-7 and rows 5-6, so this one resource tile lies inside
    // its footprint.
    markTiles(resources, 6, 6, 6, 6);
    EXPECT_FALSE(canBuildAt(blocked, resources, UnitTypes::Terran_Supply_Depot, false, {5, 5}));
    // A large resource clump next to the depot does not count towards the 48-tile limit.
    markTiles(resources, 8, 5, 14, 10);
    EXPECT_TRUE(canBuildAt(blocked, resources, UnitTypes::Terran_Supply_Depot, true, {5, 2}));
}

TEST_F(PlacementFixture, RingMustBeWalkableTerrain)
{
    prepare({
        "..........",
        "..........",
        "....#.....",
        "..........",
        "..........",
        "..........",
    });
    // The depot covers columns 4-6 and rows 3-4, and the rock at (4, 2) is directly above it.
    // Without the ring test the same spot is fine, as the rock is outside the footprint.
    EXPECT_FALSE(canBuildAt(blocked, resources, UnitTypes::Terran_Supply_Depot, true, {4, 3}));
    EXPECT_TRUE(canBuildAt(blocked, resources, UnitTypes::Terran_Supply_Depot, false, {4, 3}));
    EXPECT_FALSE(canBuildAt(blocked, resources, UnitTypes::Terran_Supply_Depot, true, {5, 3}))
        << "the rock is a diagonal neighbour of the footprint";
    // One column further right the ring spans columns 5-9, which clears the rock in column 4 and
    // still ends on the map.
    EXPECT_TRUE(canBuildAt(blocked, resources, UnitTypes::Terran_Supply_Depot, true, {6, 3}));
}

struct CreepCase
{
    const char* name;
    UnitType type;
    TilePosition tile;
    bool fits;
};

// Creep covers columns 0-4; column 5 onwards is bare.
const CreepCase creepCases[] = {
    {"colony on creep", UnitTypes::Zerg_Creep_Colony, {1, 1}, true},
    {"colony half on creep", UnitTypes::Zerg_Creep_Colony, {4, 1}, false},
    {"colony off creep", UnitTypes::Zerg_Creep_Colony, {7, 1}, false},
    {"depot on creep", UnitTypes::Terran_Supply_Depot, {1, 1}, false},
    {"depot off creep", UnitTypes::Terran_Supply_Depot, {7, 1}, true},
    {"hatchery on creep", UnitTypes::Zerg_Hatchery, {0, 1}, true},
    {"hatchery off creep", UnitTypes::Zerg_Hatchery, {7, 1}, true},
    {"command center on creep", UnitTypes::Terran_Command_Center, {0, 1}, true},
};

class CreepRule : public PlacementFixture, public testing::WithParamInterface<CreepCase>
{
};

// A colony at column 4 also covers bare column 5 and fails: creep is needed under the whole
// footprint. A supply depot is refused on creep, while a hatchery and a command center are
// accepted there.
TEST_P(CreepRule, OnlyCreepBuildingsNeedCreepAndDepotsMayStandEither)
{
    prepare(std::vector<std::string>(6, "ccccc........."));
    // The ring test stays off because the cases at column 0 have no ring on the map and would fail
    // for that reason instead.
    EXPECT_EQ(canBuildAt(blocked, resources, GetParam().type, false, GetParam().tile), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreepRule, testing::ValuesIn(creepCases), support::CaseName());

// canPlaceWithMargin, and the same answer read off the running sums that whole-map searches use.
bool fitsWithMargin(UnitType type, const PlacementGrid& grid, int margin, int x, int y)
{
    const bool fits = canPlaceWithMargin(type, grid, margin, x, y);
    // The sums are built anew from the grid on each call, so marks made between two checks are
    // included.
    EXPECT_EQ(FitSums(grid).canPlaceWithMargin(type, margin, x, y), fits)
        << type.getName() << " at " << x << "," << y << " margin " << margin;
    return fits;
}

TEST_F(PlacementFixture, MarginZeroTestsOnlyTheOnMapPartOfTheFootprint)
{
    prepareOpen(20, 10);
    // The Barracks would cover columns 18-21 and rows 8-10 of a 20 x 10 map. Only columns 18-19
    // and rows 8-9 are tested, so hanging over the edge is no obstacle here, unlike in canBuildAt.
    // A caller that needs the whole building on the map must see to that itself.
    EXPECT_TRUE(fitsWithMargin(UnitTypes::Terran_Barracks, blocked, 0, 18, 8));
    EXPECT_FALSE(canBuildAt(blocked, resources, UnitTypes::Terran_Barracks, false, {18, 8}));
    markTiles(blocked, 19, 9, 19, 9);
    EXPECT_FALSE(fitsWithMargin(UnitTypes::Terran_Barracks, blocked, 0, 18, 8));
}

TEST_F(PlacementFixture, MarginNeedsAWalkableBandOnTheMap)
{
    prepare({
        "..........",
        "..........",
        "......#...",
        "..........",
        "..........",
        "..........",
    });
    // A 2 x 2 Pylon at (1, 1) with margin 1 needs columns 0-3 and rows 0-3, which just fits into
    // the corner.
    EXPECT_TRUE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 1, 1, 1));
    EXPECT_FALSE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 1, 0, 1)) << "band off the map";
    // The band covers columns 3-6 and so reaches the rock at (6, 2); with margin 0 only columns
    // 4-5 count and the spot is free.
    EXPECT_FALSE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 1, 4, 1)) << "rock in the band";
    EXPECT_TRUE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 0, 4, 1));
    EXPECT_FALSE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 2, 1, 1)) << "two tiles reach the edge";
    markTiles(blocked, 1, 1, 1, 1);
    EXPECT_FALSE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 1, 1, 1));
}

TEST_F(PlacementFixture, BuildingsMakeTheBandUnwalkable)
{
    prepareOpen(20, 10);
    addBuilding(self, UnitTypes::Protoss_Gateway, {6, 2});
    // prepareOpen refreshed the walkability before the Gateway stood, so it has to be refreshed
    // again. The blocked grid is left unmarked, so the refusal below can only come from
    // walkability.
    walkability.update();
    // The Gateway starts at column 6. At column 4 the Pylon's band spans columns 3-6 and touches
    // it; at column 3 it ends at column 5.
    EXPECT_FALSE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 1, 4, 2));
    EXPECT_TRUE(fitsWithMargin(UnitTypes::Protoss_Pylon, blocked, 1, 3, 2));
}
} // namespace
