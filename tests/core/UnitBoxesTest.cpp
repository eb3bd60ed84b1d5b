/*
 * Checks the pixel geometry of unit boxes and the standing tests built on it. The first half
 * compares box, point and octagon distances with worked values and with the host's own
 * getDistance. The second half places units on a small map and asks whether a box is walkable,
 * clear of one record or free of all units. Tests that look units up in the grid must first update
 * the information manager and then the grid.
 */
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "core/Util.h"
#include "core/HelperWorld.h"
#include "map/UnitGrid.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace BWAPI;

namespace
{
// The distance is in pixels between the box edges, and 0 means touching or overlapping. INT_MAX
// stands for a position off the map.
struct EdgeCase
{
    const char* name;
    UnitType typeA;
    Position positionA;
    UnitType typeB;
    Position positionB;
    int distance;
};

// Marines are 17 pixels wide (8 either side of the centre) and 20 high (9 up, 10 down).
const EdgeCase kEdgeCases[] = {
    {"touching side by side", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {117, 100}, 0},
    {"one free column", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {118, 100}, 1},
    {"overlapping", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {105, 103}, 0},
    {"apart along x", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {200, 100}, 83},
    {"apart along y", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {100, 200}, 80},
    // gaps (83, 80): 83 + 30 + 0 - 5 - 1 by the game's approximation
    {"diagonal", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {200, 200}, 107},
    {"first off the map", UnitTypes::Terran_Marine, {32000, 32032}, UnitTypes::Terran_Marine, {100, 100}, INT_MAX},
    {"second off the map", UnitTypes::Terran_Marine, {100, 100}, UnitTypes::Terran_Marine, {-5, 100}, INT_MAX},
};

class EdgeDistanceTest : public testing::TestWithParam<EdgeCase>
{
protected:
    HelperWorld world;
};

TEST_P(EdgeDistanceTest, MeasuresTheGapBetweenBoxes)
{
    const EdgeCase& c = GetParam();
    EXPECT_EQ(edgeDistance(c.typeA, c.positionA, c.typeB, c.positionB), c.distance);
    // The boxes are not symmetrical about their centre, so swapping the units checks that each
    // side uses its own extents.
    EXPECT_EQ(edgeDistance(c.typeB, c.positionB, c.typeA, c.positionA), c.distance);
}

INSTANTIATE_TEST_SUITE_P(Boxes, EdgeDistanceTest, testing::ValuesIn(kEdgeCases), support::CaseName());

// Touching boxes have the gap (0, 0), so an unusable position needs a value that cannot be taken
// for a real gap.
TEST(UnitBoxes, OffMapGapIsTheNoneSentinel)
{
    HelperWorld world;
    EXPECT_EQ(boxesGap(UnitTypes::Terran_Marine, Positions::Unknown, UnitTypes::Terran_Marine, {100, 100}),
              Positions::None);
    EXPECT_EQ(boxGap(UnitTypes::Terran_Marine, {100, 100}, Positions::Unknown), Positions::None);
    EXPECT_EQ(distanceToBox(UnitTypes::Terran_Marine, {100, 100}, Positions::Unknown), INT_MAX);
}

TEST(UnitBoxes, HostDistanceAgreesWithEdgeDistance)
{
    HelperWorld world;
    struct Pair
    {
        UnitType a;
        Position pa;
        UnitType b;
        Position pb;
    };
    // The first pair leaves one free column: the right box starts at 318 - 8 = 310, the left one
    // ends at 308, and 310 - 308 - 1 = 1. The others mix sizes and directions.
    const Pair pairs[] = {
        {UnitTypes::Terran_Marine, {300, 300}, UnitTypes::Terran_Marine, {318, 300}},
        {UnitTypes::Terran_Marine, {300, 300}, UnitTypes::Zerg_Zergling, {420, 377}},
        {UnitTypes::Protoss_Dragoon, {600, 600}, UnitTypes::Terran_Bunker, {760, 520}},
        {UnitTypes::Terran_Siege_Tank_Siege_Mode, {900, 900}, UnitTypes::Zerg_Ultralisk, {1000, 1130}},
        {UnitTypes::Protoss_Nexus, {1200, 1200}, UnitTypes::Protoss_Probe, {1290, 1210}},
    };
    // getDistance works on units placed in the world, edgeDistance only on types and positions,
    // and the two must agree to the pixel.
    for (const Pair& p : pairs)
    {
        const Unit a = world.add(world.self, p.a, p.pa);
        const Unit b = world.add(world.enemy, p.b, p.pb);
        EXPECT_EQ(a->getDistance(b), edgeDistance(p.a, p.pa, p.b, p.pb)) << p.a << " and " << p.b;
    }
}

TEST(UnitBoxes, PointGapCountsOnePixelBeyondRightAndBottomEdges)
{
    HelperWorld world;
    // Marine box at (100, 100): x from 92 to 108, y from 91 to 110.
    EXPECT_EQ(boxGap(UnitTypes::Terran_Marine, {100, 100}, {91, 100}), Position(1, 0));
    // Column 109 is outside the box, yet the gap is 109 - 108 - 1 = 0, while on the left column 91
    // gives 92 - 91 = 1. Callers that need strict containment cannot rely on a gap of 0.
    EXPECT_EQ(boxGap(UnitTypes::Terran_Marine, {100, 100}, {109, 100}), Position(0, 0));
    EXPECT_EQ(boxGap(UnitTypes::Terran_Marine, {100, 100}, {110, 100}), Position(1, 0));
    EXPECT_EQ(boxGap(UnitTypes::Terran_Marine, {100, 100}, {100, 89}), Position(0, 2));
    EXPECT_EQ(boxGap(UnitTypes::Terran_Marine, {100, 100}, {100, 100}), Position(0, 0));
}

// The distance is negative inside the octagon, 0 on its edge and positive outside.
struct OctagonCase
{
    const char* name;
    Position offset;
    int radius;
    double distance;
};

// At the centre the nearest edge is a full radius away, hence -100. At (80, 80) a circle of radius
// 100 would give about 13.14, but the octagon's corner lies farther out, which leaves 5.2090. With
// radius 0 the result is the plain distance, 50 for (30, 40).
const OctagonCase kOctagonCases[] = {
    {"centre", {0, 0}, 100, -100.0},
    {"on the straight edge", {100, 0}, 100, 0.0},
    {"beyond the straight edge", {0, 200}, 100, 100.0},
    {"beyond the diagonal vertex", {80, 80}, 100, 5.2090},
    {"beyond the slanted edge", {95, 50}, 100, 5.9361},
    {"beyond the edge vertex", {110, 30}, 100, 11.1749},
    {"inside near the slanted edge", {70, 40}, 100, -20.9535},
    {"zero radius is a point", {30, 40}, 0, 50.0},
};

TEST(UnitBoxes, DistanceToOctagonInEachRegion)
{
    HelperWorld world;
    for (const OctagonCase& c : kOctagonCases)
        EXPECT_NEAR(distanceToOctagon(c.offset, c.radius), c.distance, 1e-3) << c.name;
}

// The offset is checked like a map position, so a negative component gives infinity too. Callers
// have to pass absolute offsets.
TEST(UnitBoxes, DistanceToOctagonIsInfiniteOffTheMap)
{
    HelperWorld world;
    EXPECT_TRUE(std::isinf(distanceToOctagon(Positions::None, 100)));
    EXPECT_TRUE(std::isinf(distanceToOctagon({-1, 5}, 100)));
    // 64 * 32 = 2048 is the first column beyond a map 64 tiles wide.
    EXPECT_TRUE(std::isinf(distanceToOctagon({64 * 32, 0}, 100)));
}

TEST(UnitBoxes, StandingTestsFollowTerrain)
{
    // A wall along tile column 20.
    HelperWorld world(support::MapBuilder(64, 64).fill(20, 0, 20, 63, support::Terrain::Wall).start({2, 2}).start({58, 58}).build());
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {400, 400});
    const Unit overlord = world.add(world.enemy, UnitTypes::Zerg_Overlord, {400, 500});

    EXPECT_TRUE(isWalkableBox(UnitTypes::Protoss_Zealot, {400, 400}));
    // The centre at x = 635 is on open ground, but the wall starts at 640 and the right side of
    // the box reaches into it.
    EXPECT_FALSE(isWalkableBox(UnitTypes::Protoss_Zealot, {20 * 32 - 5, 400}));
    EXPECT_FALSE(isWalkableBox(UnitTypes::Protoss_Zealot, Positions::Unknown));
    EXPECT_FALSE(canStandAt(zealot, 0, {20 * 32 + 16, 400}));
    EXPECT_TRUE(canStandAt(overlord, 0, {20 * 32 + 16, 400}));
    // For a flyer even an unknown position passes, so the caller must check validity itself.
    EXPECT_TRUE(canStandAt(overlord, 0, Positions::Unknown));
}

// The Zealot boxes reach 11 pixels to either side. At 400 the first ends at 411 and the other, at
// 420, starts at 409, so they overlap; at 360 the first ends at 371. After that one property at a
// time lifts the conflict, and it is put back before the next is tried.
TEST(UnitBoxes, ClearOfIgnoresFlyersBurrowedAndItself)
{
    HelperWorld world;
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {400, 400});
    UnitInfo other;
    other.type = UnitTypes::Protoss_Zealot;
    other.position = {420, 400};
    EXPECT_FALSE(isClearOf(zealot, &other, {400, 400}));
    EXPECT_TRUE(isClearOf(zealot, &other, {360, 400}));
    other.burrowed = true;
    EXPECT_TRUE(isClearOf(zealot, &other, {400, 400}));
    other.burrowed = false;
    other.flying = true;
    EXPECT_TRUE(isClearOf(zealot, &other, {400, 400}));
    other.flying = false;
    // The record now describes the very unit that is asking, which must not block itself.
    other.unit = zealot;
    EXPECT_TRUE(isClearOf(zealot, &other, {400, 400}));
}
}

namespace
{
// From the Zealot's box the Probe is 7 pixels away and the SCV 15, so a margin of 10 reaches only
// the Probe and a margin of 16 reaches both.
TEST(UnitBoxes, FreeOfUnitsIgnoresTheUnitItselfAndOwnMiningWorkers)
{
    HelperWorld world;
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {500, 500});
    const Unit probe = world.add(world.self, UnitTypes::Protoss_Probe, {530, 500});
    const Unit scv = world.add(world.enemy, UnitTypes::Terran_SCV, {500, 540});
    world.state(probe).gatheringMinerals = true;
    world.world.touch();
    // The records are brought up to date before the grid, so that the grid can find the units just
    // added.
    InformationManager::instance().update();
    UnitGrid::instance().update();

    const UnitType type = UnitTypes::Protoss_Zealot;
    EXPECT_TRUE(isFreeOfUnits(zealot, 0, type, {500, 500}));
    EXPECT_TRUE(isFreeOfUnits(zealot, 10, type, {500, 500}));   // reaches the mining Probe only
    EXPECT_FALSE(isFreeOfUnits(zealot, 16, type, {500, 500}));  // reaches the enemy SCV
    EXPECT_TRUE(canStandAt(zealot, 10, {500, 500}));

    // The managers are not updated again, so the changed answer shows that the mining state is
    // looked up at the time of the call.
    world.state(probe).gatheringMinerals = false;
    world.world.touch();
    EXPECT_FALSE(isFreeOfUnits(zealot, 10, type, {500, 500}));

    // With its centre at (500, 530) the box covers y from 525 to 543 and meets the SCV, which
    // starts at 529, while the Probe still lies 7 pixels to the right.
    const std::vector<UnitInfo*> overlapping = overlappingUnits(zealot, {500, 530});
    ASSERT_EQ(overlapping.size(), 1u);
    EXPECT_EQ(overlapping.front()->unit, scv);
}
}
