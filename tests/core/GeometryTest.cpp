/*
 * These tests pin down the geometry helpers with exact numbers on small, made-up inputs. Pure
 * calculations run from tables of named cases, while helpers that need map bounds, walkability or
 * creep get a small world of their own. The terrain tests share a fixture whose lake and island
 * give them land, water and ground that can't be reached on foot. The last test passes an unknown
 * position to many helpers and fixes what each one answers.
 */
#include "core/UnitInfo.h"
#include "core/Util.h"
#include "core/HelperWorld.h"
#include "map/terrain/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numbers>

using namespace BWAPI;

namespace
{
// The circle is centred on the origin, so both points are given relative to its centre. The length
// is that of the part of the segment inside the circle.
struct ChordCase
{
    const char* name;
    int radius;
    Position p1;
    Position p2;
    int length;
};

// Off centre at height 60, half the chord is the root of 100² - 60², which is 80, so the whole is
// 160. The map-sized case gives 2 times the root of 5000² - 100², about 9997.9998, which must come
// out as 9998 and so also checks rounding.
const ChordCase kChordCases[] = {
    {"passes ten pixels outside", 100, {-200, 110}, {200, 110}, 0},
    {"through the centre, longer than the diameter", 100, {-200, 0}, {200, 0}, 200},
    {"wholly inside", 100, {-50, 0}, {50, 0}, 100},
    {"from the centre outward", 100, {0, 0}, {200, 0}, 100},
    {"off-centre chord", 100, {-200, 60}, {200, 60}, 160},
    {"a single point", 100, {0, 0}, {0, 0}, 0},
    {"zero radius", 0, {-10, 0}, {10, 0}, 0},
    // squares of these coordinates overflow 32 bits
    {"map-sized segment", 5000, {-30000, 100}, {30000, 100}, 9998},
};

TEST(Geometry, ChordLength)
{
    // The case name is added to the failure message, since all cases share one assertion.
    for (const ChordCase& c : kChordCases)
        EXPECT_EQ(chordLength(c.radius, c.p1, c.p2), c.length) << c.name;
}

// The result lies on the ray from the first point through the second, and the distance isn't
// capped at the second point.
struct TowardsCase
{
    const char* name;
    int distance;
    Position from;
    Position to;
    Position result;
};

// The diagonal case moves 50 / √2, about 35.36 pixels, on each axis and so ends at 135. Equal
// points give no direction, so the start itself is the answer whatever the distance.
const TowardsCase kTowardsCases[] = {
    {"short of the end", 10, {0, 0}, {100, 0}, {10, 0}},
    {"beyond the end", 150, {0, 0}, {100, 0}, {150, 0}},
    {"exactly the end", 5, {10, 10}, {13, 14}, {13, 14}},
    {"diagonal", 50, {100, 100}, {200, 200}, {135, 135}},
    {"equal points stay at the start", 40, {70, 80}, {70, 80}, {70, 80}},
};

TEST(Geometry, PointTowards)
{
    for (const TowardsCase& c : kTowardsCases)
        EXPECT_EQ(pointTowards(c.distance, c.from, c.to), c.result) << c.name;
}

// The distance runs to the nearest point of the segment, which is an end when the query point lies
// past it.
struct SegmentCase
{
    const char* name;
    Position a;
    Position b;
    Position q;
    int distance;
};

// Past the ends, the offsets of 30 and 40 form a right triangle with a long side of 50; the
// endless line would give only 40. With both ends equal the segment has length zero and the
// distance is that to a single point, here 5 from offsets 3 and 4.
const SegmentCase kSegmentCases[] = {
    {"beside the middle", {0, 0}, {100, 0}, {50, 30}, 30},
    {"before the first end", {0, 0}, {100, 0}, {-30, 40}, 50},
    {"beyond the second end", {0, 0}, {100, 0}, {130, 40}, 50},
    {"on the segment", {0, 0}, {100, 100}, {50, 50}, 0},
    {"both ends equal", {10, 10}, {10, 10}, {13, 14}, 5},
};

TEST(Geometry, DistanceToSegment)
{
    for (const SegmentCase& c : kSegmentCases)
        EXPECT_EQ(distanceToSegment(c.a, c.b, c.q), c.distance) << c.name;
}

TEST(Geometry, RotateAroundAndBuildingCenter)
{
    // A quarter turn takes the offset (10, 0) to (0, 10). With y growing downward, a positive
    // angle therefore turns clockwise on the screen.
    EXPECT_EQ(rotateAround(std::numbers::pi / 2, {100, 100}, {110, 100}), Position(100, 110));
    EXPECT_EQ(rotateAround(std::numbers::pi / 2, {100, 100}, {100, 90}), Position(110, 100));
    // Half of a 4 by 3 tile footprint is 64 by 48 pixels; half of the Pylon's 2 by 2 is 32 by 32.
    EXPECT_EQ(buildingCenter(UnitTypes::Protoss_Nexus, {10, 20}), Position(10 * 32 + 64, 20 * 32 + 48));
    EXPECT_EQ(buildingCenter(UnitTypes::Protoss_Pylon, {3, 4}), Position(3 * 32 + 32, 4 * 32 + 32));
}

TEST(Geometry, StepOutwardStaysOnTheMap)
{
    HelperWorld world;
    // At the left edge with the other end to the right: x - 1 is off the map.
    EXPECT_EQ(stepOutward({0, 10}, {5, 10}), WalkPosition(0, 10));
    // Each axis is handled by itself: x can't go below 0 and stays, while y still moves away from
    // 8, from 10 to 11.
    EXPECT_EQ(stepOutward({0, 10}, {5, 8}), WalkPosition(0, 11));
    EXPECT_EQ(stepOutward({40, 40}, {30, 30}), WalkPosition(41, 41));
    // The ends share the same x, so there is no outward direction on that axis and only y moves.
    EXPECT_EQ(stepOutward({40, 40}, {40, 30}), WalkPosition(40, 41));
}

TEST(Geometry, WalkableLine)
{
    // Rock from walk column 80 to 83 (tile 20).
    HelperWorld world(support::MapBuilder(64, 64).fill(20, 0, 20, 30, support::Terrain::Wall).start({2, 2}).start({58, 58}).build());
    // A line of one point is judged by that single cell, so it is walkable here and blocked inside
    // the rock below.
    EXPECT_TRUE(isWalkableLine({10, 10}, {10, 10}));
    EXPECT_FALSE(isWalkableLine({81, 10}, {81, 10}));
    EXPECT_FALSE(isWalkableLine({70, 10}, {90, 12}));
    // The rock ends at tile row 30, which is walk row 123, so a line between rows 140 and 150
    // passes beneath it.
    EXPECT_TRUE(isWalkableLine({70, 140}, {90, 150}));
    EXPECT_TRUE(isWalkableLine({10, 10}, {30, 30}));
    // A line that begins off the map is not walkable even though the rest of it is open ground.
    EXPECT_FALSE(isWalkableLine({-3, 10}, {5, 10}));
}

TEST(Geometry, CreepSpreadsOverAnEllipseAroundHatcheries)
{
    HelperWorld world;
    // A building that spreads no creep gives an empty set.
    EXPECT_TRUE(predictCreepTiles(UnitTypes::Protoss_Pylon, {1024, 1024}).empty());

    // A Hatchery on tiles (30, 30) to (33, 32).
    const auto tiles = predictCreepTiles(UnitTypes::Zerg_Hatchery, {1024, 1008});
    auto byX = [](TilePosition a, TilePosition b) { return a.x < b.x; };
    auto byY = [](TilePosition a, TilePosition b) { return a.y < b.y; };
    // Creep reaches 8 tiles past the left and right edges of the footprint (30 - 8 and 33 + 8) and
    // 5 past the top and bottom (30 - 5 and 32 + 5).
    EXPECT_EQ(std::min_element(tiles.begin(), tiles.end(), byX)->x, 22);
    EXPECT_EQ(std::max_element(tiles.begin(), tiles.end(), byX)->x, 41);
    EXPECT_EQ(std::min_element(tiles.begin(), tiles.end(), byY)->y, 25);
    EXPECT_EQ(std::max_element(tiles.begin(), tiles.end(), byY)->y, 37);
    EXPECT_TRUE(tiles.contains(TilePosition(30, 30)));
    // This corner of the bounding box combines the extreme column and row, and an ellipse doesn't
    // reach it.
    EXPECT_FALSE(tiles.contains(TilePosition(22, 25)));
}

// A lake holding an island and a base in the bot's sight, analysed by the map analysis.
class TerrainGeometryTest : public testing::Test
{
protected:
    // The water covers tiles 20 to 44 and the island tiles 28 to 36 inside it, leaving a ring of
    // water 8 tiles wide all round. Tile 24 is therefore deep water and tile 32 is island ground
    // in the tests below. The Observer is placed before the analysis runs.
    TerrainGeometryTest()
        : world(support::MapBuilder(64, 64)
                    .fill(20, 20, 44, 44, support::Terrain::Water)
                    .carve(28, 28, 36, 36)
                    .base({12, 30}, support::Side::Left)
                    .start({2, 2})
                    .start({58, 58})
                    .build())
    {
        world.add(world.self, UnitTypes::Protoss_Observer, {10 * 32, 31 * 32});  // sees the base's minerals
        Terrain::Map::Instance().Initialize(BroodwarPtr);
    }

    HelperWorld world;
};

TEST_F(TerrainGeometryTest, AreaAtWalkFallsBackToNeighbours)
{
    EXPECT_NE(areaAtWalk(40, 40), nullptr);
    // The lake's first column: its left neighbour is land.
    EXPECT_NE(areaAtWalk(20 * 4, 24 * 4), nullptr);
    // Four tiles into the lake, the neighbouring cells are water as well, so the fallback finds
    // nothing.
    EXPECT_EQ(areaAtWalk(24 * 4, 24 * 4), nullptr);
    // The cells next to this one are off the map too, unlike those of (-1, 10).
    EXPECT_EQ(areaAtWalk(-5, -5), nullptr);
    EXPECT_NE(areaAtWalk(-1, 10), nullptr);  // a neighbour on the map still counts
    EXPECT_EQ(areaAtWalk(100000, 5), nullptr);
    EXPECT_EQ(areaAt(Positions::Unknown), nullptr);
    EXPECT_FALSE(hasAreaAtWalk(24 * 4, 24 * 4));
}

TEST_F(TerrainGeometryTest, AltitudeInterpolatesBetweenWalkCells)
{
    const Terrain::Map& map = Terrain::Map::Instance();
    const WalkPosition cell(40, 40);
    // At the exact middle of a cell its neighbours carry no weight, so the value is the cell's own
    // altitude.
    EXPECT_EQ(altitudeAt({cell.x * 8 + 4, cell.y * 8 + 4}), map.GetMiniTile(cell).Altitude());
    const int left = map.GetMiniTile(cell).Altitude();
    const int right = map.GetMiniTile(WalkPosition(41, 40)).Altitude();
    // Eight pixels in, the point is 4 pixels from the middles of cells 40 and 41, so each counts
    // half. The final 0.5 rounds the sum before the cast cuts it off.
    EXPECT_EQ(altitudeAt({cell.x * 8 + 8, cell.y * 8 + 4}), static_cast<int>(left * 0.5 + right * 0.5 + 0.5));
    EXPECT_EQ(altitudeAt({24 * 32 + 4, 24 * 32 + 4}), 0);
    EXPECT_EQ(altitudeAt(Positions::Unknown), 0);
    EXPECT_EQ(altitudeAt({-100, -100}), 0);
}

TEST_F(TerrainGeometryTest, GroundDistanceNeedsAreasAndAPath)
{
    const Position a(300, 300);
    const Position b(300, 600);
    const int straight = groundDistance(a, b);
    // The points are 300 pixels apart on open ground; the path may measure up to 40 more but not
    // less.
    EXPECT_GE(straight, 300);
    EXPECT_LE(straight, 340);
    EXPECT_EQ(groundDistance(a, Positions::Unknown), -1);
    EXPECT_EQ(groundDistance({-5, 300}, b), -1);
    // The island is walkable, so it's the missing path that gives -1 here, not a missing area.
    EXPECT_EQ(groundDistance(a, {32 * 32, 32 * 32}), -1);  // the island
}

TEST_F(TerrainGeometryTest, GroundDistanceFromRing)
{
    // Starting 64 pixels closer leaves about 236, and the bounds accept 226 to 266.
    const int ring = groundDistanceFromRing(64, {300, 300}, {300, 600});
    EXPECT_GE(ring, 300 - 64 - 10);
    EXPECT_LE(ring, 300 - 64 + 30);
    // Failure is INT_MAX here but -1 in groundDistance, so callers can't share one check for both.
    EXPECT_EQ(groundDistanceFromRing(64, {300, 300}, {32 * 32, 32 * 32}), INT_MAX);
    EXPECT_EQ(groundDistanceFromRing(64, Positions::Unknown, {300, 600}), INT_MAX);
    // A ring of radius 0 is just its centre, so both helpers must agree exactly.
    EXPECT_EQ(groundDistanceFromRing(0, {300, 300}, {300, 600}), groundDistance({300, 300}, {300, 600}));
}

TEST_F(TerrainGeometryTest, DestroyedMineralLeavesTheMap)
{
    Terrain::Map& map = Terrain::Map::Instance();
    // The mineral is taken with begin() next, which must not be dereferenced on an empty set.
    ASSERT_FALSE(Broodwar->getStaticMinerals().empty());
    const Unit mineral = *Broodwar->getStaticMinerals().begin();
    ASSERT_NE(map.GetMineral(mineral), nullptr);
    world.world.killUnit(world.view->unitIdOf(mineral));
    // The unit handle still serves as the key for finding the record after the mineral has died.
    updateMapForDestroyedUnit(mineral);
    EXPECT_EQ(map.GetMineral(mineral), nullptr);
    updateMapForDestroyedUnit(mineral);  // a second report finds no record and changes nothing
}
}

namespace
{
// A record whose spot was seen empty keeps Positions::Unknown; every helper must take it.
TEST_F(TerrainGeometryTest, ForgottenPositionsAreSafeEverywhere)
{
    const Position unknown = Positions::Unknown;
    EXPECT_EQ(areaAt(unknown), nullptr);
    EXPECT_EQ(altitudeAt(unknown), 0);
    EXPECT_EQ(groundDistance(unknown, {300, 300}), -1);
    EXPECT_EQ(groundDistanceFromRing(32, {300, 300}, unknown), INT_MAX);
    // Distances to an unknown place are INT_MAX, so such a unit ranks as farthest when the nearest
    // is sought.
    EXPECT_EQ(edgeDistance(UnitTypes::Zerg_Lurker, unknown, UnitTypes::Protoss_Zealot, {300, 300}), INT_MAX);
    EXPECT_EQ(distanceToBox(UnitTypes::Zerg_Lurker, unknown, {300, 300}), INT_MAX);
    EXPECT_FALSE(isWalkableBox(UnitTypes::Zerg_Lurker, unknown));
    EXPECT_FALSE(isAnyTileVisible(UnitTypes::Zerg_Lurker, TilePosition(unknown)));
    EXPECT_FALSE(isAnyTileExplored(UnitTypes::Zerg_Lurker, TilePosition(unknown)));
    // An unknown end is returned as it is instead of being moved one cell.
    EXPECT_EQ(stepOutward(WalkPosition(unknown), {0, 0}), WalkPosition(unknown));
    // The calculation has no special case to report here: the unknown position is treated as a
    // very distant point, nearest to the second end, and 0.5 rounds the result.
    EXPECT_EQ(distanceToSegment({0, 0}, {100, 0}, unknown), static_cast<int>(unknown.getDistance({100, 0}) + 0.5));

    UnitInfo record;
    record.type = UnitTypes::Zerg_Lurker;
    record.position = unknown;
    EXPECT_EQ(record.computeBorderDistance(), INT_MAX);
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {300, 300});
    // A record without a known place blocks nobody, yet the unknown place itself is not one where
    // a unit can stand, as the last check shows.
    EXPECT_TRUE(isClearOf(zealot, &record, {300, 300}));
    EXPECT_TRUE(overlappingUnits(zealot, unknown).empty());
    EXPECT_FALSE(canStandAt(zealot, 0, unknown));
}
}
