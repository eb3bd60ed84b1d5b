/*
 * Checks the markers that fill a placement grid, mostly by counting the marked tiles in a
 * rectangle on an open map. They cover footprints, resources with room around them, occupied and
 * planned sites, ground threat and the reach of Pylon power. Most tests place units or spots, run
 * one marker and compare with a count worked out from building sizes; a count over a larger area
 * also catches marks that should not be there. The last test covers the lending of scratch grids,
 * which must come out empty and separate.
 */
#include "economy/PlacementGrid.h"

#include "economy/PlacementFixture.h"
#include "economy/PsiField.h"
#include "map/ThreatGrid.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

TEST_F(PlacementFixture, FootprintOfAddonBuildingsKeepsTheSlotFree)
{
    prepareOpen(20, 20);
    // The Factory covers columns 2-5 and rows 2-4, and its 2 x 2 add-on slot takes columns 6-7 of
    // rows 3-4. The Barracks below has no slot, so it marks 12 tiles only.
    markFootprint(blocked, UnitTypes::Terran_Factory, 2, 2);
    EXPECT_EQ(countMarked(blocked, 0, 0, 19, 19), 12 + 4);
    EXPECT_EQ(countMarked(blocked, 6, 3, 7, 4), 4) << "the add-on slot beside the lower two rows";
    markFootprint(resources, UnitTypes::Terran_Barracks, 2, 2);
    EXPECT_EQ(countMarked(resources, 0, 0, 19, 19), 12);
}

TEST_F(PlacementFixture, MarkersSkipTilesOffTheMap)
{
    prepareOpen(20, 10);
    markFootprintWithMargin(blocked, UnitTypes::Resource_Mineral_Field, 3, 17, 8);
    // Counting up to 255 covers tiles beyond the 20 x 10 map, so a mark stored out there would
    // raise the total.
    EXPECT_EQ(countMarked(blocked, 0, 0, 255, 255), 6 * 5) << "columns 14-19, rows 5-9";
    markFootprint(resources, UnitTypes::Terran_Command_Center, 16, 8);
    // Of the 4 x 3 footprint only rows 8-9 are on the map, and the add-on slot would begin at
    // column 20, just past the edge.
    EXPECT_EQ(countMarked(resources, 0, 0, 255, 255), 4 * 2);
}

// Rows without threat are passed over whole: a threat at either end of a row, or in the last row,
// must still be seen.
TEST_F(PlacementFixture, GroundThreatMarksEveryThreatenedTileAndNoOther)
{
    prepareOpen(40, 30);
    auto& threat = ThreatGrid::instance().groundThreat;
    threat.fill(0);
    const TilePosition threatened[] = {{39, 3}, {0, 4}, {17, 29}};
    for (const TilePosition tile : threatened)
        threat.set(tile.x, tile.y, 2);
    markGroundThreat(blocked);
    // The threat grid is shared through its singleton, so it is emptied again before the checks
    // and leaves nothing behind for later tests.
    threat.fill(0);
    EXPECT_EQ(countMarked(blocked, 0, 0, 255, 255), 3);
    for (const TilePosition tile : threatened)
        EXPECT_EQ(blocked.at(tile.x, tile.y), 1) << tile.x << "," << tile.y;
}

TEST_F(PlacementFixture, OccupiedTilesHoldBuildingsSitesAndLarvaRoom)
{
    prepareOpen(40, 30);
    addBuilding(self, UnitTypes::Terran_Supply_Depot, {2, 2});
    auto& lifted = addBuilding(self, UnitTypes::Terran_Barracks, {10, 2});
    lifted.lifted = true;
    auto& landing = addBuilding(self, UnitTypes::Terran_Engineering_Bay, {20, 2});
    landing.lifted = true;
    landing.order = BWAPI::Orders::BuildingLand;
    // The landing order holds the centre of the building in pixels. Half of a 4 x 3 footprint is
    // 64 x 48 pixels, so this puts the top left tile at (30, 20).
    landing.orderTargetPosition = Position(32 * 30 + 64, 32 * 20 + 48);
    addBuilding(self, UnitTypes::Zerg_Hatchery, {10, 10});
    const UnitType neutral = UnitTypes::Special_Power_Generator;
    addNeutral(neutral, {30, 2});
    addNeutral(UnitTypes::Resource_Mineral_Field, {2, 20});
    planBuilding(UnitTypes::Protoss_Pylon, {20, 25});

    markOccupiedTiles(blocked);
    EXPECT_EQ(countMarked(blocked, 2, 2, 4, 3), 6);
    EXPECT_EQ(countMarked(blocked, 10, 2, 13, 4), 0) << "a lifted building with no landing order";
    // While it flies to its landing site, the building holds the tiles it will land on and not
    // those it is above.
    EXPECT_EQ(countMarked(blocked, 20, 2, 23, 4), 0);
    EXPECT_EQ(countMarked(blocked, 30, 20, 33, 22), 12) << "the landing site";
    EXPECT_EQ(countMarked(blocked, 10, 10, 13, 12), 12);
    // Together the larva room adds 14 tiles: the side columns run from row 10 down to row 13, so
    // they include the corners beside the row below.
    EXPECT_EQ(countMarked(blocked, 10, 13, 13, 13), 4) << "row below the Hatchery";
    EXPECT_EQ(countMarked(blocked, 9, 10, 9, 13), 4) << "column left of it";
    EXPECT_EQ(countMarked(blocked, 14, 10, 14, 13), 4) << "column right of it";
    EXPECT_EQ(countMarked(blocked, 9, 9, 14, 9), 0) << "row above stays free";
    // The size is taken from the type, so the rectangle ends at column 30 + width - 1 and row 2 +
    // height - 1.
    EXPECT_EQ(countMarked(blocked, 30, 2, 29 + neutral.tileWidth(), 1 + neutral.tileHeight()),
              neutral.tileWidth() * neutral.tileHeight())
        << "neutral building";
    EXPECT_EQ(countMarked(blocked, 2, 20, 3, 20), 0) << "minerals are resources, not occupants";
    EXPECT_EQ(countMarked(blocked, 20, 25, 21, 26), 4) << "planned Pylon";
}

TEST_F(PlacementFixture, ResourceMarkersKeepTheirRoom)
{
    prepareOpen(40, 30);
    addNeutral(UnitTypes::Resource_Mineral_Field, {10, 10});
    addNeutral(UnitTypes::Resource_Vespene_Geyser, {20, 24});

    markResourceMargins(blocked, true);
    // Three tiles on each side turn 2 x 1 into 8 x 7. The split at row 16 keeps the two resources
    // apart, as the mineral's margin ends at row 13 and the geyser's begins at row 21.
    EXPECT_EQ(countMarked(blocked, 0, 0, 39, 15), 8 * 7) << "mineral 2 x 1 grown by 3";
    EXPECT_EQ(countMarked(blocked, 0, 16, 39, 29), 10 * 8) << "geyser 4 x 2 grown by 3";
    markResourceMargins(resources, false);
    // Passing false narrows the margin to two tiles: 2 + 4 by 1 + 4.
    EXPECT_EQ(countMarked(resources, 0, 0, 39, 15), 6 * 5);

    PlacementGrid minerals;
    markMineralMargins(minerals);
    EXPECT_EQ(countMarked(minerals, 0, 0, 39, 15), 6 * 5);
    // Here only minerals get a margin; the geyser still blocks its own 4 x 2 tiles.
    EXPECT_EQ(countMarked(minerals, 0, 16, 39, 29), 4 * 2) << "the geyser as it stands";

    PlacementGrid plain;
    markResources(plain);
    EXPECT_EQ(countMarked(plain, 0, 0, 39, 29), 2 + 8);
}

TEST_F(PlacementFixture, StoredAndDefenceSpotsAreMarked)
{
    prepareOpen(40, 30);
    placement.storedTiles[UnitTypes::Terran_Factory].push_back({2, 2});
    placement.cannonTiles[nullptr] = {{20, 2}};
    placement.turretTiles[nullptr] = {{30, 2}};
    markStoredTiles(blocked);
    // Stored spots are marked by the type they are kept under, so a Factory spot also reserves its
    // add-on slot.
    EXPECT_EQ(countMarked(blocked, 0, 0, 39, 29), 12 + 4);
    markCannonTiles(resources);
    markTurretTiles(resources);
    EXPECT_EQ(countMarked(resources, 20, 2, 21, 3), 4);
    EXPECT_EQ(countMarked(resources, 30, 2, 31, 3), 4);
    // The total equals the two 2 x 2 spots, which shows that neither marker touched the stored
    // Factory spot.
    EXPECT_EQ(countMarked(resources, 0, 0, 39, 29), 8);
}

// The offset runs from the Pylon's top left tile to that of the building, so {-7, 0} from a Pylon
// at (50, 50) means a building at (43, 50).
struct PowerCase
{
    const char* name;
    UnitType type;
    TilePosition offset;
    bool powered;
};

// Reach depends on the size of the building as well as on the distance: a Forge is still powered
// at -8 in the Pylon's row, where a cannon is not, and a Gateway can use row -5, though only in a
// few columns.
const PowerCase powerCases[] = {
    {"cannon at the far left", UnitTypes::Protoss_Photon_Cannon, {-7, 0}, true},
    {"cannon one tile beyond", UnitTypes::Protoss_Photon_Cannon, {-8, 0}, false},
    {"cannon at the far right", UnitTypes::Protoss_Photon_Cannon, {7, 1}, true},
    {"cannon at the bottom row", UnitTypes::Protoss_Photon_Cannon, {2, 4}, true},
    {"cannon beyond the bottom row", UnitTypes::Protoss_Photon_Cannon, {0, 5}, false},
    {"forge reaches one column further left", UnitTypes::Protoss_Forge, {-8, 0}, true},
    {"forge at the top corner", UnitTypes::Protoss_Forge, {-7, -3}, true},
    {"forge past the top corner", UnitTypes::Protoss_Forge, {-8, -3}, false},
    {"gateway reaches row -5", UnitTypes::Protoss_Gateway, {-4, -5}, true},
    {"gateway row -5 is narrow", UnitTypes::Protoss_Gateway, {2, -5}, false},
    {"gateway at the right", UnitTypes::Protoss_Gateway, {6, 0}, true},
    {"gateway past the right", UnitTypes::Protoss_Gateway, {7, 0}, false},
    {"pylon needs no power", UnitTypes::Protoss_Pylon, {40, 40}, true},
    {"barracks needs no power", UnitTypes::Terran_Barracks, {40, 40}, true},
};

class PoweredBy : public PlacementFixture, public testing::WithParamInterface<PowerCase>
{
};

TEST_P(PoweredBy, PsiFieldShape)
{
    const PowerCase& c = GetParam();
    const TilePosition pylon(50, 50);
    EXPECT_EQ(placement.isPoweredBy(c.type, pylon, pylon + c.offset), c.powered);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoweredBy, testing::ValuesIn(powerCases), support::CaseName());

TEST_F(PlacementFixture, ShapesHoldTheTableRows)
{
    // Each term is the number of offsets in one row, with four equal rows in the middle. That
    // makes 118 offsets for 2 x 2, 122 for 3 x 2 and 124 for 4 x 3, which has one row more than
    // the others.
    EXPECT_EQ(placement.powerOffsets2x2.size(), 12u + 14 + 15 * 4 + 14 + 12 + 6);
    EXPECT_EQ(placement.powerOffsets3x2.size(), 12u + 14 + 16 * 4 + 14 + 12 + 6);
    EXPECT_EQ(placement.powerOffsets4x3.size(), 6u + 12 + 14 + 15 * 4 + 14 + 12 + 6);
    for (const TilePosition offset : placement.powerOffsets4x3)
        EXPECT_TRUE(PsiField::powers(4, 3, offset.x, offset.y));
    // A footprint size without a shape gives no rows, so nothing of that size counts as powered by
    // this table.
    EXPECT_TRUE(PsiField::rowsFor(1, 1).empty());
}

PlacementGrid powerOf(const BuildingPlacementManager& placement, UnitType type)
{
    PlacementGrid grid;
    placement.markPower(grid, type);
    return grid;
}

TEST_F(PlacementFixture, PowerGridCoversTheFieldsOfCompletedPylonsOnly)
{
    prepareOpen(40, 30);
    addBuilding(self, UnitTypes::Protoss_Pylon, {10, 10});
    // The unfinished Pylon stands where most of its field would be on the map, so counting it
    // would clearly exceed the single field expected below.
    addBuilding(self, UnitTypes::Protoss_Pylon, {30, 20}, false);
    const PlacementGrid cannons = powerOf(placement, UnitTypes::Protoss_Photon_Cannon);
    EXPECT_EQ(countMarked(cannons, 0, 0, 39, 29), static_cast<int>(placement.powerOffsets2x2.size()));
    // Columns 3 and 2 are offsets -7 and -8 from the Pylon at column 10, the same limit that the
    // cannon cases set.
    EXPECT_TRUE(cannons.at(3, 10));
    EXPECT_FALSE(cannons.at(2, 10));
    // The grid stays empty for types that need no power, although isPoweredBy answers true for
    // them. An empty grid therefore does not mean that such a building cannot be placed.
    EXPECT_EQ(countMarked(powerOf(placement, UnitTypes::Protoss_Pylon), 0, 0, 39, 29), 0);
    EXPECT_EQ(countMarked(powerOf(placement, UnitTypes::Terran_Barracks), 0, 0, 39, 29), 0);
}

TEST_F(PlacementFixture, PowerGridStopsAtTheMapEdge)
{
    prepareOpen(20, 10);
    addBuilding(self, UnitTypes::Protoss_Pylon, {16, 7});
    const PlacementGrid grid = powerOf(placement, UnitTypes::Protoss_Gateway);
    // Equal counts over the whole grid and over the map show that nothing was marked past the
    // edge. The next check rules out that both are simply 0.
    EXPECT_EQ(countMarked(grid, 0, 0, 255, 255), countMarked(grid, 0, 0, 19, 9));
    EXPECT_GT(countMarked(grid, 0, 0, 19, 9), 0);
}
} // namespace

namespace
{
// A grid given back dirty must come out cleared, and grids lent at once must not share cells.
TEST(ScratchGrid, LendsClearedGridsOfTheirOwn)
{
    const PlacementGrid clear;
    {
        // The inner scope ends the loan with every cell still set, so the next grid lent may be
        // this dirty one.
        ScratchGrid used;
        used->fill(1);
    }
    ScratchGrid first;
    EXPECT_TRUE(first->sameCells(clear)) << "a reused grid starts empty";
    // Marked before the second grid is taken, so that shared cells would show up there; the last
    // check proves that lending the second did not clear the first.
    first->set(5, 7, 1);
    ScratchGrid second;
    EXPECT_TRUE(second->sameCells(clear)) << "a second grid lent at the same time is another grid";
    EXPECT_EQ(static_cast<const PlacementGrid&>(first).at(5, 7), 1);
}
} // namespace
