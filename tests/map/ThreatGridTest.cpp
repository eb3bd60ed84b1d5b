/*
 * Checks threat counts per tile and region labels on an open map of 40 by 40 tiles. A test places
 * enemy units, calls update() and reads tiles back. Threat is expected where the unit is
 * remembered to be, so a test that moves a unit changes its record in information too. The grids
 * are singletons that outlive a test, which is why the fixture's constructor lays the terrain anew
 * each time. A component label of 0 means that the tile belongs to no region.
 */
#include "map/ThreatGrid.h"

#include "map/GridFixture.h"
#include "map/WalkabilityGrid.h"

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class ThreatGridTest : public GridFixture
{
protected:
    ThreatGrid& grid = ThreatGrid::instance();

    ThreatGridTest()
    {
        drawTerrain(std::vector<std::string>(40, std::string(40, '.')));
        WalkabilityGrid::instance().initialize();
    }

    void update()
    {
        WalkabilityGrid::instance().update();
        grid.update();
    }
};

// Tile (30, 20) lies `gap` pixels right of the unit's box, on the unit's row.
Position leftOfTargetTile(UnitType type, int gap)
{
    // Tile 30 begins at pixel 960. With a gap of 152 the box ends at pixel 807, which leaves
    // pixels 808 to 959 free.
    return Position(30 * 32 - 1 - gap - type.dimensionRight(), 20 * 32 + 16);
}

struct MarginCase
{
    const char* name;
    UnitType type;
    // The first distance that is out of reach: at 128 + 25 = 153 a gap of 152 is still threatened
    // and one of 153 is not.
    int reach; // weapon range plus the margin
};

const MarginCase marginCases[] = {
    {"mobile Marine", UnitTypes::Terran_Marine, 128 + 25},
    {"static Missile Turret", UnitTypes::Terran_Missile_Turret, 224 + 9},
    {"static Bunker", UnitTypes::Terran_Bunker, 128 + 56 + 9},
};

TEST_F(ThreatGridTest, ThreatReachesRangePlusMargin)
{
    for (const MarginCase& c : marginCases)
    {
        SCOPED_TRACE(c.name);
        auto& inside = addUnit(enemy, c.type, leftOfTargetTile(c.type, c.reach - 1));
        update();
        // The turret shoots at air only, so its ground count must stay 0 even within reach.
        const bool hitsGround = c.type != UnitTypes::Terran_Missile_Turret;
        EXPECT_EQ(grid.groundThreat.at(30, 20), hitsGround ? 1 : 0);
        EXPECT_EQ(grid.airThreat.at(30, 20), 1);
        removeUnit(inside);
        // Both lists of enemies have to be empty before the next placement, as the counts expected
        // here are those of a single unit.
        information.enemyUnits.clear();

        auto& outside = addUnit(enemy, c.type, leftOfTargetTile(c.type, c.reach));
        update();
        EXPECT_EQ(grid.airThreat.at(30, 20), 0);
        // The tile one step nearer is still marked, so the 0 on tile 30 comes from the distance
        // and not from a unit the grid missed.
        EXPECT_EQ(grid.airThreat.at(29, 20), 1);
        removeUnit(outside);
        information.enemyUnits.clear();
    }
}

TEST_F(ThreatGridTest, WorkersThreatenGroundButNotAsNonWorkers)
{
    addUnit(enemy, UnitTypes::Terran_SCV, Position(320, 320));
    update();
    EXPECT_EQ(grid.groundThreat.at(10, 10), 1);
    EXPECT_EQ(grid.nonWorkerGroundThreat.at(10, 10), 0);
    EXPECT_EQ(grid.airThreat.at(10, 10), 0);
}

TEST_F(ThreatGridTest, UnfinishedBuildingThreatensNothing)
{
    // The turret covers tiles 10 and 11 each way, so the tile read is one of its own and distance
    // plays no part.
    auto& turret = addBuilding(enemy, UnitTypes::Terran_Missile_Turret, {10, 10}, false);
    update();
    EXPECT_EQ(grid.airThreat.at(11, 11), 0);
    turret.completed = true;
    update();
    EXPECT_EQ(grid.airThreat.at(11, 11), 1);
}

TEST_F(ThreatGridTest, ForgottenPositionThreatensNothing)
{
    auto& marine = addUnit(enemy, UnitTypes::Terran_Marine, Position(320, 320));
    // Only the remembered position is lost; the fake unit still stands at (320, 320). Threat read
    // from the unit itself would show up around tile (10, 10).
    information.allUnits[&marine].position = BWAPI::Positions::Unknown;
    update();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(grid.groundThreat.at(x, y), 0) << x << "," << y;
}

TEST_F(ThreatGridTest, SiegedTankSplashesFromMinimumRangeOutward)
{
    const UnitType tank = UnitTypes::Terran_Siege_Tank_Siege_Mode;
    const Position position(523, 20 * 32 + 16);
    addUnit(enemy, tank, position);
    update();
    const int left = position.x - tank.dimensionLeft(), right = position.x + tank.dimensionRight();
    int marked = 0;
    for (int x = 0; x < 40; ++x)
    {
        // Pixels from the tank's box to the tile, along the row.
        const int gap = 32 * x + 31 < left ? left - (32 * x + 31) : std::max(0, 32 * x - right - 1);
        // Both ends belong to the band: gaps of 64 and 393 are marked, 63 and 394 are not.
        const bool inBand = gap >= 64 && gap <= 384 + 9;
        EXPECT_EQ(grid.splashThreat.at(x, 20), inBand ? 40 : 0) << "tile " << x << " gap " << gap;
        marked += inBand;
    }
    // Guards the test's own arithmetic. The band is 330 pixels deep, at least ten tiles on either
    // side of the tank, so a low count would mean the loop had hardly expected any splash.
    EXPECT_GT(marked, 15);
    EXPECT_EQ(grid.splashThreat.at(16, 20), 0) << "the tank's own tile is inside its minimum range";
}

TEST_F(ThreatGridTest, TankModeMarksNoSplash)
{
    addUnit(enemy, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(320, 320));
    update();
    EXPECT_EQ(grid.splashThreat.at(12, 10), 0);
    // The tile is within the tank's reach, so the missing splash is due to its mode and not to
    // distance.
    EXPECT_EQ(grid.groundThreat.at(12, 10), 1);
}

TEST_F(ThreatGridTest, ObserverIsSafeUnderAirThreatNoDetectorSees)
{
    addUnit(enemy, UnitTypes::Terran_Goliath, Position(320, 320));
    update();
    const auto& observerGrid = grid.componentGridFor(UnitTypes::Protoss_Observer);
    EXPECT_EQ(&observerGrid, &grid.cloakedAirComponents);
    // The Goliath threatens air and ground but detects nothing, so only the cloaked grid keeps a
    // region here. Far away at (30, 30) the ground region is untouched.
    EXPECT_NE(observerGrid.componentAt(10, 10), 0);
    EXPECT_EQ(grid.airComponents.componentAt(10, 10), 0);
    EXPECT_EQ(grid.groundComponents.componentAt(10, 10), 0);
    EXPECT_NE(grid.groundComponents.componentAt(30, 30), 0);
}

// Compares addresses: the caller must get the grid's own member, not a copy. The Mutalisk shares
// the Carrier's grid, while the Wraith and the Corsair use the ordinary air grid.
TEST_F(ThreatGridTest, ComponentGridByMoverSize)
{
    EXPECT_EQ(&grid.componentGridFor(UnitTypes::Protoss_Zealot), &grid.groundComponents);
    EXPECT_EQ(&grid.componentGridFor(UnitTypes::Protoss_Carrier), &grid.largeAirComponents);
    EXPECT_EQ(&grid.componentGridFor(UnitTypes::Zerg_Mutalisk), &grid.largeAirComponents);
    EXPECT_EQ(&grid.componentGridFor(UnitTypes::Terran_Wraith), &grid.airComponents);
    EXPECT_EQ(&grid.componentGridFor(UnitTypes::Protoss_Corsair), &grid.airComponents);
}

TEST_F(ThreatGridTest, CrossGridReadsTheMapEdgeAsTheLastColumn)
{
    update();
    const auto& large = grid.largeAirComponents;
    // Cells of this grid are centred on tile corners. Pixel 1270 is 10 from the corner at 1280 and
    // 22 from the one at 1248, so it falls in column 40, one past the last tile. That column reads
    // as column 39, and column 41 is off the grid.
    const auto cell = large.cellAt(Position(40 * 32 - 10, 100));
    EXPECT_EQ(cell.cx, 40);
    EXPECT_EQ(large.componentAt(40, 3), large.componentAt(39, 3));
    EXPECT_NE(large.componentAt(40, 3), 0);
    EXPECT_EQ(large.componentAt(41, 3), 0);
    EXPECT_EQ(large.cellCenter(3, 4), Position(96, 128));
}
} // namespace

namespace
{
// Holds copies of the labels, since update() rewrites the singleton's grids in place and a
// reference would only compare them with themselves.
struct ComponentSnapshot
{
    TileGrid<int> ground, air, cloakedAir, largeAir;

    explicit ComponentSnapshot(const ThreatGrid& grid)
    {
        ground.copyFrom(grid.groundComponents.cells);
        air.copyFrom(grid.airComponents.cells);
        cloakedAir.copyFrom(grid.cloakedAirComponents.cells);
        largeAir.copyFrom(grid.largeAirComponents.cells);
    }

    bool operator==(const ComponentSnapshot& other) const
    {
        return ground.sameCells(other.ground) && air.sameCells(other.air) && cloakedAir.sameCells(other.cloakedAir) &&
               largeAir.sameCells(other.largeAir);
    }
};

// Regions are relabelled only when a threat moved, and then exactly as a full relabelling would.
TEST_F(ThreatGridTest, RegionsFollowMovedThreatsAndStayWhenNothingChanged)
{
    // A wall of threat splits the map: tiles on each side get their own region.
    drawTerrain(std::vector<std::string>(40, std::string(40, '.')));
    WalkabilityGrid::instance().initialize();
    auto& goliath = addUnit(enemy, UnitTypes::Terran_Goliath, Position(640, 640));
    update();
    const ComponentSnapshot first(grid);
    update();
    EXPECT_TRUE(ComponentSnapshot(grid) == first);

    goliath.position = Position(320, 900);
    // The fake unit and its record move together, so the grid sees one consistent position.
    information.allUnits.at(&goliath).position = goliath.position;
    update();
    const ComponentSnapshot moved(grid);
    EXPECT_FALSE(moved == first);
    // Relabels all four grids from scratch; the result must equal what update() left after the
    // move, label for label.
    grid.fillGroundComponents();
    grid.fillAirComponents();
    grid.fillCloakedAirComponents();
    grid.fillLargeAirComponents();
    EXPECT_TRUE(ComponentSnapshot(grid) == moved);

    goliath.position = Position(640, 640);
    information.allUnits.at(&goliath).position = goliath.position;
    update();
    // Back at its first position the Goliath must give the first labels again: they depend on
    // where the threat is now, not on the way it came.
    EXPECT_TRUE(ComponentSnapshot(grid) == first);
}
}
