#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "core/GameFixture.h"
#include "map/MapFixture.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "core/util/Geometry.h"
#include "support/MapBuilder.h"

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
        startOn(mapFile(map), race);
    }

    void startOn(host::MapData map, Race race)
    {
        start(std::move(map), {.race = race, .enemyRace = Races::Zerg});
        placement.initializePowerOffsets();
    }

    // A rock face across the map, walk column 40 (pixels 320-327), with one opening of 32 pixels
    // at walk rows 40-43 (pixels 320-351).
    void startOnRockFace()
    {
        startOn(support::MapBuilder(32, 32)
                    .walkCells(40, 0, 40, 127, false)
                    .walkCells(40, 40, 40, 43, true)
                    .start({2, 2})
                    .start({26, 26})
                    .build("face.qmap"),
                Races::Protoss);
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

TEST_F(WallSearchTest, AForgeWallWhoseCandidatesAllFailToCompleteStoresNothing)
{
    startAs(Races::Protoss);
    // No Pylon powers a cannon: every candidate gets its Pylon and then fails on its cannons.
    placement.powerOffsets2x2.clear();
    EXPECT_FALSE(findFfePositioning());
    EXPECT_FALSE(placement.ffeWall.has_value());
    EXPECT_TRUE(placement.storedTiles[UnitTypes::Protoss_Gateway].empty());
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

    // The stored gap units and area are those of the wall with the chosen Bunker.
    const NaturalWallChokepoint found = naturalWallChokepoint();
    const WallProblem problem = problemFor(found.chokepoint, found.wallBase, 8, 6);
    NaturalWallSolution again = wall;
    const TerranWallRequest request{problem, UnitTypes::Zerg_Zergling};
    ASSERT_TRUE(isGoodNaturalWall(again, request));
    EXPECT_EQ(again.gapUnits, wall.gapUnits);
    EXPECT_EQ(again.area, wall.area);
}

namespace
{
// Fighting Spirit's real terrain has no resources on file. These stand where the top-left start's
// main and natural have theirs: the main's minerals along the map's left edge with a geyser above
// the depot, the natural's minerals along the left cliff of the area below the main's ramp; and
// the bottom-right start gets a main too, so that there is an enemy start to wall against.
host::MapData fightingSpiritWithResources()
{
    host::MapData map = host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "fighting-spirit");
    const auto mineral = [&](int x, int y) {
        map.neutrals.push_back({UnitTypes::Resource_Mineral_Field, TilePosition(x, y), 1500});
    };
    for (const auto& [x, y] : {std::pair{1, 2}, {2, 4}, {1, 6}, {2, 8}, {1, 10}, {2, 12}, {1, 14}})
    {
        mineral(x, y);
        mineral(126 - x, 127 - y); // the bottom-right start's main, turned half a circle
    }
    map.neutrals.push_back({UnitTypes::Resource_Vespene_Geyser, TilePosition(7, 1), 5000});
    map.neutrals.push_back({UnitTypes::Resource_Vespene_Geyser, TilePosition(117, 125), 5000});
    for (const auto& [x, y] : {std::pair{6, 35}, {7, 37}, {6, 39}, {7, 41}, {6, 43}, {7, 45}})
        mineral(x, y);
    map.neutrals.push_back({UnitTypes::Resource_Vespene_Geyser, TilePosition(13, 45), 5000});
    // The bot takes the first start location: make it the top-left one.
    std::swap(map.startLocations[0], map.startLocations[1]);
    return map;
}
} // namespace

TEST_F(WallSearchTest, ForgeWallOnFightingSpiritWithResourcesAdded)
{
    startOn(fightingSpiritWithResources(), Races::Protoss);
    ASSERT_EQ(baseState.naturalBase->Location(), TilePosition(12, 39));
    ASSERT_TRUE(findFfePositioning());
    EXPECT_EQ(placement.ffeWall->base, baseState.naturalBase);
    EXPECT_EQ(placement.ffeWall->cannons.size(), 4u);
}

TEST_F(WallSearchTest, TerranWallsOnFightingSpiritWithResourcesAdded)
{
    startOn(fightingSpiritWithResources(), Races::Terran);
    // The main's ramp is not tried here: in this copy of the terrain its top opens onto the high
    // ground on three sides, which no Barracks with two depots closes.
    EXPECT_TRUE(findTerranNaturalWall(UnitTypes::Zerg_Zergling, false));
    EXPECT_TRUE(findTerranNaturalWall(UnitTypes::Zerg_Zergling, true));
}

class WallOrderTest : public GameFixture
{
};

TEST_F(WallOrderTest, CandidatesSortAsTheSearchesPreferThem)
{
    FfeWallSolution a, b;
    a.gateway = TilePosition(10, 10);
    b.gateway = TilePosition(9, 12);
    a.area = b.area = 30;
    EXPECT_TRUE(ffeCandidateBefore(b, a)) << "same gaps and area: smaller Gateway x first";
    b.area = 31;
    EXPECT_TRUE(ffeCandidateBefore(a, b)) << "smaller area first";
    b.pylonInWall = true;
    b.area = 10;
    EXPECT_TRUE(ffeCandidateBefore(a, b)) << "a Pylon outside the wall first";
    a.gapUnits = 1;
    b.gapUnits = 0;
    EXPECT_TRUE(ffeCandidateBefore(b, a)) << "fewer gap units first, whatever else";

    MainWallSolution depotWall, factoryWall;
    depotWall.barracks = factoryWall.barracks = TilePosition(20, 20);
    depotWall.depot = TilePosition(30, 30);
    depotWall.addonFree = factoryWall.addonFree = true;
    factoryWall.factory = TilePosition(5, 5);
    EXPECT_TRUE(mainWallBefore(depotWall, factoryWall)) << "no Factory first";
    MainWallSolution noDepot = depotWall;
    noDepot.depot = TilePositions::None;
    EXPECT_TRUE(mainWallBefore(noDepot, depotWall)) << "no depot first";

    NaturalWallSolution one, two;
    one.gapUnits = two.gapUnits = 1;
    one.area = two.area = 20;
    two.secondDepot = TilePosition(3, 3);
    EXPECT_TRUE(naturalWallBefore(one, two)) << "one depot before two at equal gaps and area";
    two.gapUnits = 0;
    two.area = 40;
    EXPECT_TRUE(naturalWallBefore(two, one)) << "fewer gap units first whatever the size";
}

// The rock face's opening lets a Probe through only where no building narrows it.
TEST_F(WallSearchTest, GroundPathNeedsAnOpeningAProbeFits)
{
    startOnRockFace();
    const UnitBox goal{500, 300, 531, 331};
    const TileBox whole{0, 0, 31, 31};
    struct Case
    {
        std::vector<UnitBox> obstacles;
        bool open;
    };
    const Case cases[] = {
        {{}, true},
        {{{328, 336, 400, 400}}, false}, // 16 pixels left: the Probe is 23 wide
        {{{328, 300, 400, 360}}, false}, // a building across the opening
        {{{328, 200, 400, 310}}, true},  // a building beside it leaves the opening free
    };
    for (const Case& c : cases)
        EXPECT_EQ(isGroundPathOpen(UnitTypes::Protoss_Probe, Position(100, 400), goal, c.obstacles, whole), c.open)
            << c.obstacles.size() << " obstacles";
    // The same answers with the obstacles standing in every check, and with a standing building
    // that leaves the opening free while each case's obstacles are checked in turn on one search.
    GroundPaths besideStanding(UnitTypes::Protoss_Probe, whole, {{328, 200, 400, 310}});
    for (const Case& c : cases)
    {
        GroundPaths standing(UnitTypes::Protoss_Probe, whole, c.obstacles);
        EXPECT_EQ(standing.isOpen(Position(100, 400), goal, {}), c.open) << c.obstacles.size() << " standing";
        EXPECT_EQ(besideStanding.isOpen(Position(100, 400), goal, c.obstacles), c.open)
            << c.obstacles.size() << " checked beside a standing building";
    }
    EXPECT_FALSE(isGroundPathOpen(UnitTypes::Protoss_Probe, Position(100, 400), goal, {}, {0, 0, 9, 31}))
        << "the path may not leave the box";
}

// One search keeps what its closed checks reached and answers a later check from it when that
// check's obstacles close the same way: a building slid down across the rock face's opening, and
// back up, closes the way at some heights and not at others, and each answer must be
// a fresh search's.
TEST_F(WallSearchTest, GroundPathsAnswerEveryCheckAsAFreshSearch)
{
    startOnRockFace();
    const UnitBox goal{500, 300, 531, 331};
    const TileBox whole{0, 0, 31, 31};
    const Position start(100, 400);
    GroundPaths paths(UnitTypes::Protoss_Probe, whole);
    int open = 0, closed = 0;
    for (const int direction : {1, -1})
        for (int i = 0; i <= 24; ++i)
        {
            const int y = direction > 0 ? 230 + 7 * i : 398 - 7 * i;
            // Beside the building, now and then, a second one that leaves the opening alone.
            std::vector<UnitBox> obstacles = {{328, y, 400, y + 60}};
            if (i % 3 == 0)
                obstacles.push_back({200, 100, 260, 160});
            const bool fresh = isGroundPathOpen(UnitTypes::Protoss_Probe, start, goal, obstacles, whole);
            ASSERT_EQ(paths.isOpen(start, goal, obstacles), fresh) << "building at " << y;
            (fresh ? open : closed)++;
        }
    EXPECT_GT(open, 4);
    EXPECT_GT(closed, 4);
}

// On this generated map the natural lies at the foot of the main's ramp: a wall that ended
// against the ramp's mouth left the workers no way down to the natural.
TEST_F(WallSearchTest, ForgeWallLeavesWorkersAWayFromTheRampToTheNatural)
{
    startOn(host::MapReader::readPath("gen:1"), Races::Protoss);
    const FfeChokepoints chokepoints = ffeChokepoints();
    ASSERT_NE(chokepoints.mainRamp, nullptr);
    ASSERT_TRUE(findFfePositioning());
    const FfeWallSolution& wall = *placement.ffeWall;
    ASSERT_EQ(wall.base, baseState.naturalBase);
    const TilePosition depot = wall.base->Location();
    std::vector<UnitBox> buildings = {Gap::footprintBox(UnitTypes::Protoss_Gateway, wall.gateway),
                                      Gap::footprintBox(UnitTypes::Protoss_Forge, wall.forge),
                                      Gap::footprintBox(UnitTypes::Protoss_Pylon, wall.pylon)};
    for (const TilePosition cannon : wall.cannons)
        buildings.push_back(Gap::footprintBox(UnitTypes::Protoss_Photon_Cannon, cannon));
    const Position ramp = chokepointCenter(chokepoints.mainRamp);
    const TileBox around = TileBox{ramp.x / 32, ramp.y / 32, ramp.x / 32, ramp.y / 32}
                               .joined({depot.x, depot.y, depot.x + 3, depot.y + 2})
                               .grown(12, 12)
                               .clampedToMap();
    EXPECT_TRUE(isGroundPathOpen(UnitTypes::Protoss_Probe, ramp,
                                 Gap::footprintBox(UnitTypes::Protoss_Nexus, depot), buildings, around))
        << "Gateway " << wall.gateway.x << "," << wall.gateway.y << ", Forge " << wall.forge.x << "," << wall.forge.y;
    EXPECT_EQ(wall.cannons.size(), 4u);
}

// A cached search turns most candidates down by the problem groups their buildings reach, kept by
// tile, and skips the obstacles out of a building's reach; an uncached one builds every candidate's
// graph in full. Both must keep the same candidates with the same gaps.
TEST_F(WallSearchTest, ScreenedForgeCandidatesAreTheOnesAFullEvaluationKeeps)
{
    startAs(Races::Protoss);
    const FfeChokepoints chokepoints = ffeChokepoints();
    ASSERT_EQ(chokepoints.enemyFacing.size(), 1u);
    const Terrain::ChokePoint* chokepoint = chokepoints.enemyFacing.front();
    const WallProblem fresh = problemFor(chokepoint, chokepoints.wallBase, 8, 6);
    WallGraphCache cache;
    WallProblem cached = fresh;
    cached.cache = &cache;
    WallPlacementGrid grid = buildChokepointGrid(chokepoint, chokepoints.wallBase);
    const std::vector<FfeWallSolution> expected = generateFfeCandidates(grid, fresh, box);
    const std::vector<FfeWallSolution> found = generateFfeCandidates(grid, cached, box);
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(found.size(), expected.size());
    const auto key = [](const FfeWallSolution& s) {
        std::vector<int> gaps;
        for (const Gap& gap : s.gaps)
            gaps.insert(gaps.end(), {gap.kind, gap.x1, gap.y1, gap.x2, gap.y2});
        return std::make_tuple(s.gateway, s.forge, s.pylon, s.gapUnits, s.area, gaps);
    };
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(key(found[i]), key(expected[i])) << "candidate " << i;
}
