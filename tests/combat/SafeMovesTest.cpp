#include "combat/SafeMoves.h"

#include "combat/CombatFixture.h"
#include "combat/RoutineReadings.h"
#include "map/ThreatGrid.h"
#include "support/CaseName.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::UnitCommandTypes::Move;
namespace UnitTypes = BWAPI::UnitTypes;

// Ground threat regions drawn by hand: every tile starts threatened (component 0).
class SafeMovesTest : public CombatFixture
{
protected:
    ThreatGrid::ThreatComponentGrid& ground = ThreatGrid::instance().groundComponents;

    SafeMovesTest() { ground.cells.fill(0); }

    void markSafe(int x0, int y0, int x1, int y1, int component = 1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ground.cells.set(x, y, component);
    }

    static Position centreOf(int x, int y) { return Position(x * 32 + 16, y * 32 + 16); }

    static BWAPI::UnitCommand onlyCommand(const fake::FakeUnit& unit)
    {
        EXPECT_EQ(unit.commands.size(), 1u);
        return unit.commands.empty() ? BWAPI::UnitCommand() : unit.commands.back();
    }
};

TEST_F(SafeMovesTest, UnitOnItsTargetGetsNothingAndNearTargetGoesStraightOnIt)
{
    markSafe(0, 0, 63, 63);
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(300, 300));
    EXPECT_FALSE(micro.moveAlongSafePath(&zealot, Position(300, 300)));
    EXPECT_TRUE(zealot.commands.empty());

    // Same cell, and a target in another cell but within 32 px of the box.
    for (const Position target : {Position(310, 305), Position(300, 340)})
    {
        zealot.commands.clear();
        EXPECT_TRUE(micro.moveAlongSafePath(&zealot, target));
        const auto command = onlyCommand(zealot);
        EXPECT_EQ(command.getType(), Move);
        EXPECT_EQ(command.getTargetPosition(), target);
    }
}

TEST_F(SafeMovesTest, GroundUnitIsSentToTheFirstCornerBeyondItsLookAhead)
{
    // A bent corridor: east two tiles (the corner 64 px away), south, then east again; the path
    // cuts the last corner diagonally from (12, 14).
    markSafe(10, 10, 12, 10);
    markSafe(12, 10, 12, 15);
    markSafe(12, 15, 17, 15);
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, centreOf(10, 10));
    ASSERT_TRUE(micro.moveAlongSafePath(&zealot, centreOf(17, 15)));
    EXPECT_EQ(onlyCommand(zealot).getTargetPosition(), centreOf(12, 14));
}

// Region maps are kept from one routine to the next; a grid labelled anew must not be read from them.
TEST_F(SafeMovesTest, RoutineAfterTheGridIsLabelledAnewFollowsTheNewRegions)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, centreOf(10, 10));
    const auto firstMoveInRoutine = [&] {
        const RoutineReadings routine;
        zealot.commands.clear();
        EXPECT_TRUE(micro.moveAlongSafePath(&zealot, centreOf(17, 15)));
        return onlyCommand(zealot).getTargetPosition();
    };
    markSafe(10, 10, 17, 15);
    ground.labelling = 1;
    const Position open = firstMoveInRoutine();
    EXPECT_NE(open, centreOf(12, 14));

    // Only the bent corridor is left safe.
    ground.cells.fill(0);
    markSafe(10, 10, 12, 10);
    markSafe(12, 10, 12, 15);
    markSafe(12, 15, 17, 15);
    ground.labelling = 2;
    EXPECT_EQ(firstMoveInRoutine(), centreOf(12, 14));
}

// Units waiting at their spot ask for the same path frame after frame, outside any routine; what
// is kept for them must follow the grid's new labelling and the unit's new destination.
TEST_F(SafeMovesTest, PathsAskedAgainFollowANewLabellingAndANewDestination)
{
    const auto layOut = [&](bool corridor, std::uint64_t labelling) {
        ground.cells.fill(0);
        if (corridor)
        {
            markSafe(10, 10, 12, 10);
            markSafe(12, 10, 12, 15);
            markSafe(12, 15, 17, 15);
        }
        else
            markSafe(10, 10, 17, 15);
        ground.labelling = labelling;
    };
    const struct
    {
        const char* what;
        bool corridor;
        std::uint64_t labelling;
        Position target;
        Position movePoint;
    } steps[] = {
        {"bent corridor", true, 1, centreOf(17, 15), centreOf(12, 14)},
        {"same labelling asked again", true, 1, centreOf(17, 15), centreOf(12, 14)},
        {"open ground labelled anew", false, 2, centreOf(17, 15), centreOf(15, 15)},
        {"new destination", false, 2, centreOf(10, 15), centreOf(10, 15)},
        {"corridor labelled anew", true, 3, centreOf(17, 15), centreOf(12, 14)},
    };
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, centreOf(10, 10));
    for (const auto& step : steps)
    {
        layOut(step.corridor, step.labelling);
        zealot.commands.clear();
        EXPECT_TRUE(micro.moveAlongSafePath(&zealot, step.target)) << step.what;
        EXPECT_EQ(onlyCommand(zealot).getTargetPosition(), step.movePoint) << step.what;
    }
}

TEST_F(SafeMovesTest, UnitUnderThreatStepsIntoTheTargetRegionBesideIt)
{
    markSafe(11, 10, 11, 20);
    markSafe(9, 9, 9, 9, 2);  // another region, nearer the unit but not the target's
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, centreOf(10, 10));
    ASSERT_TRUE(micro.moveAlongSafePath(&zealot, centreOf(11, 20)));
    EXPECT_EQ(onlyCommand(zealot).getTargetPosition(), centreOf(11, 20));
}

TEST_F(SafeMovesTest, SafePointIsUsedOnlyWhenMoreThan64PixelsNearerTheTarget)
{
    // Safe west of column 25 on row 10; the target (30, 10) is threatened, its nearest safe cell
    // is (24, 10).
    markSafe(0, 10, 24, 10);
    // Off the tile centres' row, so a move by potential never lands on the safe point by chance.
    const Position target = centreOf(30, 10) + Position(0, 5);
    const Position safePoint = centreOf(24, 10);
    const struct
    {
        int unitX;
        bool usesSafePoint;
    } cases[] = {{target.x - 256, false}, {target.x - 257, true}};
    for (const auto& c : cases)
    {
        auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(c.unitX, target.y));
        EXPECT_EQ(nearestSafePosition(&zealot, target), safePoint);
        micro.moveSafely(&zealot, target);
        const bool toSafePoint = !zealot.commands.empty() && zealot.commands.back().getTargetPosition() == safePoint;
        EXPECT_EQ(toSafePoint, c.usesSafePoint) << "unit at x " << c.unitX;
        removeUnit(zealot);
    }
}

TEST_F(SafeMovesTest, NearestSafeCellTiesGoToTheOneNearerHome)
{
    self.startLocation = BWAPI::TilePosition(0, 40);
    // Two safe cells 160 px left and right of the target's cell, in the unit's region.
    markSafe(5, 20, 5, 20);
    markSafe(15, 20, 15, 20);
    markSafe(10, 40, 10, 40);
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, centreOf(10, 40));
    EXPECT_EQ(nearestSafePosition(&zealot, centreOf(10, 20)), centreOf(5, 20));
    self.startLocation = BWAPI::TilePosition(20, 40);
    EXPECT_EQ(nearestSafePosition(&zealot, centreOf(10, 20)), centreOf(15, 20));
}

TEST_F(SafeMovesTest, UnitWithEveryNeighbourThreatenedHasNoSafePosition)
{
    markSafe(20, 20, 30, 30);
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, centreOf(10, 10));
    EXPECT_EQ(nearestSafePosition(&zealot, centreOf(25, 25)), BWAPI::Positions::None);
    ground.cells.set(11, 11, 1);
    EXPECT_EQ(nearestSafePosition(&zealot, centreOf(25, 25)), centreOf(25, 25));
}

struct LineCase
{
    const char* name;
    std::pair<int, int> from;
    std::pair<int, int> to;
    std::pair<int, int> blocked;  // the one threatened cell
    bool clear;
};

class StraightLineTest : public SafeMovesTest, public testing::WithParamInterface<LineCase>
{
};

// From (10, 10) to (14, 9) the line leans up from the second cell on: the cell above is
// tested, the one below is not; the same mirrored for steep lines and lines going left.
const LineCase lineCases[] = {
    {"vertical line tests every cell", {10, 10}, {10, 14}, {10, 12}, false},
    {"vertical line ends included", {10, 14}, {10, 10}, {10, 10}, false},
    {"horizontal line misses a cell beside it", {10, 10}, {14, 10}, {12, 11}, true},
    {"shallow rising line tests the row above", {10, 10}, {14, 9}, {11, 9}, false},
    {"shallow rising line leaves the row below", {10, 10}, {14, 9}, {11, 11}, true},
    {"shallow falling line tests the row below", {10, 10}, {14, 11}, {11, 11}, false},
    {"shallow line drawn leftwards tests the same cells", {14, 9}, {10, 10}, {11, 9}, false},
    {"steep line going left tests the column left", {10, 10}, {9, 14}, {9, 11}, false},
    {"steep line going left leaves the column right", {10, 10}, {9, 14}, {11, 11}, true},
    {"steep line going right tests the column right", {10, 10}, {11, 14}, {11, 11}, false},
};

TEST_P(StraightLineTest, TestsTheCellsTheLinePasses)
{
    const LineCase& c = GetParam();
    markSafe(0, 0, 63, 63);
    ground.cells.set(c.blocked.first, c.blocked.second, 0);
    const ThreatComponentCellTest test(ground, 1);
    EXPECT_EQ(isStraightLineInComponent(test, c.from.first, c.from.second, c.to.first, c.to.second), c.clear);
}

INSTANTIATE_TEST_SUITE_P(Lines, StraightLineTest, testing::ValuesIn(lineCases), support::CaseName());

// A Mutalisk is larger than a tile: its cells are tile corners.
TEST_F(SafeMovesTest, FlyerCloserThanItsHaltingDistanceIsSentBeyondIt)
{
    auto& air = ThreatGrid::instance().largeAirComponents;
    air.cells.fill(0);
    // An L of safe corners with no straight line to its far end; the first step goes 44 px right.
    for (const auto& [x, y] : {std::pair{16, 16}, {17, 16}, {18, 16}, {18, 17}, {18, 18}, {18, 19}})
        air.cells.set(x, y, 1);
    auto& mutalisk = place(self, UnitTypes::Zerg_Mutalisk, Position(500, 512));
    const int halt = UnitTypes::Zerg_Mutalisk.haltDistance();
    ASSERT_GT(halt, 44 * 256);
    ASSERT_TRUE(micro.moveAlongSafePath(&mutalisk, Position(576, 608)));
    EXPECT_EQ(onlyCommand(mutalisk).getTargetPosition(), Position(500 + int(halt * 1.02 / 256), 512));
}

// The corners on the map's right edge read the last column's region, so a large flyer hugging
// that edge still has a way round; the fixture's map is 64 tiles wide.
TEST_F(SafeMovesTest, FlyerOnTheMapsRightEdgeFindsItsWayRoundAThreat)
{
    auto& air = ThreatGrid::instance().largeAirComponents;
    air.cells.fill(0);
    for (int y = 10; y <= 20; ++y)
        air.cells.set(63, y, 1);
    for (int x = 58; x <= 63; ++x)
        air.cells.set(x, 20, 1);
    auto& mutalisk = place(self, UnitTypes::Zerg_Mutalisk, Position(64 * 32 - 8, 10 * 32));
    ASSERT_TRUE(micro.moveAlongSafePath(&mutalisk, Position(58 * 32, 20 * 32)));
    EXPECT_GT(onlyCommand(mutalisk).getTargetPosition().y, 10 * 32);
}

TEST_F(SafeMovesTest, FlyerWithAStraightSafeLineFliesToTheTargetCell)
{
    ThreatGrid::instance().largeAirComponents.cells.fill(1);
    auto& mutalisk = place(self, UnitTypes::Zerg_Mutalisk, Position(500, 512));
    ASSERT_TRUE(micro.moveAlongSafePath(&mutalisk, Position(700, 600)));
    EXPECT_EQ(onlyCommand(mutalisk).getTargetPosition(), Position(22 * 32, 19 * 32));
}

// A flyer asks for the straight line each time before any path: the answer must follow the grid's
// new labelling too.
TEST_F(SafeMovesTest, FlyersStraightLineFollowsANewLabelling)
{
    auto& air = ThreatGrid::instance().largeAirComponents;
    const Position target(700, 600);
    const Position targetCell(22 * 32, 19 * 32);
    const struct
    {
        const char* what;
        bool wall;  // a threatened column between the flyer and the target, open below row 19
        std::uint64_t labelling;
        bool straight;
    } steps[] = {
        {"open sky", false, 1, true},
        {"a wall labelled anew", true, 2, false},
        {"the wall gone, labelled anew", false, 3, true},
    };
    auto& mutalisk = place(self, UnitTypes::Zerg_Mutalisk, Position(500, 512));
    for (const auto& step : steps)
    {
        air.cells.fill(1);
        if (step.wall)
            for (int y = 0; y <= 18; ++y)
                air.cells.set(19, y, 0);
        air.labelling = step.labelling;
        mutalisk.commands.clear();
        EXPECT_TRUE(micro.moveAlongSafePath(&mutalisk, target)) << step.what;
        EXPECT_EQ(onlyCommand(mutalisk).getTargetPosition() == targetCell, step.straight) << step.what;
    }
}

} // namespace
