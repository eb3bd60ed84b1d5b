/*
 * Checks two things: tile-line searches that look for higher or unwalkable ground, and the choice
 * of a spot where a Carrier withdraws from its Interceptors' target. The line tests run a table of
 * walks over a map dotted with single odd tiles. The retreat tests call start() first, which
 * builds the game, fills the shared WalkabilityGrid from its map and sets up a hand-made Carrier
 * with two Interceptors. The Hydralisk those tests flee from is a unit of the game itself, reached
 * through the engaged Interceptor's order target.
 */
#include "combat/CarrierRetreat.h"

#include "core/Util.h"
#include "map/WalkabilityGrid.h"
#include "support/CaseName.h"
#include "support/FakeUnit.h"
#include "support/MapBuilder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
using support::MapBuilder;
using support::Terrain;
namespace UnitTypes = BWAPI::UnitTypes;

// Open low ground for the Carrier tests, with the two players' start locations in its corners.
MapBuilder openMap()
{
    return MapBuilder(64, 40).start({1, 1}).start({60, 36});
}

// A 48 x 40 map of low ground with single tiles of other ground on it.
MapBuilder lineMap()
{
    // Each line that should find something crosses two candidates, so a search from the wrong end
    // gives a different answer. Row 20 has high tiles at x = 5 and 25, the diagonal at 22 and 27,
    // column 15 at y = 12 and 25, and row 10 has walls at x = 2 and 20.
    return MapBuilder(48, 40)
        .start({1, 35})
        .start({44, 35})
        .fill(5, 20, 5, 20, Terrain::High)
        .fill(25, 20, 25, 20, Terrain::High)
        .ramp(28, 20, 28, 20)  // height 1: the same ground level as low ground
        .fill(22, 22, 22, 22, Terrain::High)
        .fill(27, 27, 27, 27, Terrain::High)
        .fill(15, 12, 15, 12, Terrain::High)
        .fill(15, 25, 15, 25, Terrain::High)
        .fill(2, 10, 2, 10, Terrain::Wall)
        .fill(20, 10, 20, 10, Terrain::Wall);
}

struct LineWalkCase
{
    const char* name;
    TilePosition from;  // the Carrier's tile
    TilePosition to;
    int level;          // -1: look for unwalkable ground instead
    // TilePositions::None when the line should meet nothing.
    TilePosition found;
};

class CarrierLineWalkTest : public testing::TestWithParam<LineWalkCase>
{
};

// The map is 48 tiles wide, so x = 47 is its last column. A line ending there finds nothing, while
// one running on to 50 stops at 48, the first tile outside.
const LineWalkCase lineWalkCases[] = {
    {"leftwards meets the nearer cliff, not the ramp", {30, 20}, {0, 20}, 0, {25, 20}},
    {"rightwards meets the other cliff", {0, 20}, {30, 20}, 0, {5, 20}},
    {"up and left along the diagonal", {30, 30}, {20, 20}, 0, {27, 27}},
    {"down and right along the diagonal", {20, 20}, {30, 30}, 0, {22, 22}},
    {"upwards", {15, 30}, {15, 5}, 0, {15, 25}},
    {"nothing is above high ground", {30, 20}, {0, 20}, 1, BWAPI::TilePositions::None},
    {"unwalkable: leftwards meets the nearer wall", {30, 10}, {0, 10}, -1, {20, 10}},
    {"unwalkable: off the map's edge", {40, 5}, {47, 5}, -1, BWAPI::TilePositions::None},
    {"unwalkable: a tile beyond the edge counts", {40, 5}, {50, 5}, -1, {48, 5}},
};

TEST_P(CarrierLineWalkTest, FindsTheFirstTileFromTheCarrier)
{
    const LineWalkCase& c = GetParam();
    support::TestGame game(lineMap().build(), {BWAPI::Races::Protoss, BWAPI::Races::Zerg, false});
    WalkabilityGrid::instance().initialize();
    // A level of 0 or more is the ground height that a tile must exceed. With level 0 the walk
    // from x = 30 passes the ramp at 28 and stops at 25; with level 1 the same high tile no longer
    // counts.
    const TilePosition found =
        c.level < 0 ? firstUnwalkableTileOnLine(c.from, c.to) : firstHigherTileOnLine(c.from, c.to, c.level);
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Walks, CarrierLineWalkTest, testing::ValuesIn(lineWalkCases), support::CaseName());

// Interceptors the host keeps as counts, given to a stand-in Carrier.
class FakeInterceptor : public fake::FakeUnit
{
public:
    BWAPI::Unit target = nullptr;
    BWAPI::Unit getOrderTarget() const override { return target; }
};

class FakeCarrier : public fake::FakeUnit
{
public:
    BWAPI::Unitset interceptors;
    BWAPI::Unitset getInterceptors() const override { return interceptors; }
    int getInterceptorCount() const override { return int(interceptors.size()); }
};

class CarrierRetreatTest : public testing::Test
{
protected:
    std::unique_ptr<support::TestGame> game;
    FakeCarrier carrier;
    FakeInterceptor idle;
    FakeInterceptor engaged;
    BWAPI::Unit hydralisk = nullptr;

    // Every test calls this before anything else: game and hydralisk are null until then. The grid
    // is a singleton that outlives a test, so it is filled again for each new map, after the game
    // that supplies the map exists.
    void start(MapBuilder map)
    {
        game = std::make_unique<support::TestGame>(map.build(), support::TestGameSetup{BWAPI::Races::Protoss,
                                                                                       BWAPI::Races::Zerg, false});
        WalkabilityGrid::instance().initialize();
        game->addUnit(game->self(), UnitTypes::Protoss_Observer, Position(900, 656));  // sight of the target
        hydralisk = game->addUnit(game->enemy(), UnitTypes::Zerg_Hydralisk, Position(800, 656));
        carrier.id = 900;
        idle.id = 901;
        engaged.id = 902;
        carrier.type = UnitTypes::Protoss_Carrier;
        // The Carrier floats 200 px to the right of the Hydralisk at the same height, so straight
        // away from it means a larger x and an unchanged y.
        carrier.position = Position(1000, 656);
        idle.type = engaged.type = UnitTypes::Protoss_Interceptor;
        engaged.target = hydralisk;
        // The idle Interceptor has a null target, so the lookup has to pass over it to reach the
        // engaged one.
        carrier.interceptors = {&idle, &engaged};
    }

    int leashDistance(Position carrierPosition) const
    {
        return edgeDistance(UnitTypes::Protoss_Carrier, carrierPosition, hydralisk->getType(),
                            hydralisk->getPosition());
    }
};

TEST_F(CarrierRetreatTest, InterceptorTargetIsTheFirstInterceptorOrderTarget)
{
    start(openMap());
    EXPECT_EQ(carrierInterceptorTarget(&carrier), hydralisk);
    // An unfinished Interceptor does not count even with a target set, which leaves only the idle
    // one and a null result.
    engaged.completed = false;
    EXPECT_EQ(carrierInterceptorTarget(&carrier), nullptr);
}

TEST_F(CarrierRetreatTest, OverOpenGroundWithdrawsStraightAwayToTheLeash)
{
    start(openMap());
    const Position retreat = carrierRetreatPosition(&carrier);
    EXPECT_EQ(retreat.y, carrier.position.y);
    EXPECT_GT(retreat.x, carrier.position.x);
    EXPECT_LE(leashDistance(retreat), 312);
    // Together with the check before it, this pins the retreat to within 2 px of the 312 px limit:
    // the spot is inside, and 2 px further out is not.
    EXPECT_GT(leashDistance(retreat + Position(2, 0)), 312);
}

TEST_F(CarrierRetreatTest, TurnsTowardsTheNearestHigherGround)
{
    // A plateau up and to the right: lines turned upwards meet it, the straight one does not.
    start(openMap().fill(33, 5, 45, 17, Terrain::High));
    // The plateau covers x 1056 to 1471 and y 160 to 575 in pixels, while the Carrier's own row is
    // at y = 656, so only a line that climbs can reach it.
    const Position retreat = carrierRetreatPosition(&carrier);
    EXPECT_LT(retreat.y, carrier.position.y);
    EXPECT_GT(retreat.x, carrier.position.x);
    EXPECT_LE(leashDistance(retreat), 312);
}

TEST_F(CarrierRetreatTest, TargetOnHighGroundLeavesTheUnwalkableGroundToDecide)
{
    // Everything around is high ground, so nothing is higher than the Hydralisk; a wall lies
    // down and to the right.
    start(openMap().fill(0, 0, 63, 39, Terrain::High).fill(33, 25, 45, 30, Terrain::Wall));
    // The wall starts at y = 800, below the Carrier's 656, so a larger y shows that the line was
    // turned towards it.
    const Position retreat = carrierRetreatPosition(&carrier);
    EXPECT_GT(retreat.y, carrier.position.y);
    EXPECT_LE(leashDistance(retreat), 312);
}
} // namespace
