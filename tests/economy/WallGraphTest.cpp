#include "core/GameFixture.h"
#include "economy/FfeWallSolution.h"
#include "economy/walls/WallGraph.h"
#include "economy/walls/TerranWallSearch.h"
#include "economy/walls/WallPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <tuple>

using namespace BWAPI;

namespace
{
// Mineral fields fill their two tiles exactly, so walls built of them have gaps that are easy to
// count in pixels.
constexpr UnitType kStone = UnitTypes::Resource_Mineral_Field;

// A column of walk cells from walk row 80 to 83 (pixels 640-671), the height of one tile row.
WallSide column(int walkX)
{
    WallSide side;
    for (int y = 80; y <= 83; ++y)
        side.emplace_back(walkX, y);
    return side;
}

// Two cliffs along walk rows 64-99 at the given walk columns, the sides of the cached-graph tests.
std::pair<WallSide, WallSide> straightCliffs(int westColumn, int eastColumn)
{
    std::pair<WallSide, WallSide> sides;
    for (int y = 64; y < 100; ++y)
    {
        sides.first.emplace_back(westColumn, y);
        sides.second.emplace_back(eastColumn, y);
    }
    return sides;
}

// Side A ends at pixel 319; stones at tiles (10, 20) and (12, 20) span pixels 320-447; side B
// starts `opening` pixels after them.
struct Corridor
{
    WallSide sideA = column(39);
    WallSide sideB;
    WallGraph graph;

    Corridor(int opening, UnitType blocker, UnitType stopped) : sideB(column((448 + opening) / 8))
    {
        graph.blockerType = blocker;
        graph.stoppedType = stopped;
        graph.sourceNode = graph.addSide(sideA);
        graph.targetNode = graph.addSide(sideB);
        graph.addBuilding(kStone, TilePosition(10, 20));
        graph.addBuilding(kStone, TilePosition(12, 20));
        graph.buildEdges();
    }
};

class WallGraphTest : public GameFixture
{
};
} // namespace

TEST_F(WallGraphTest, TouchingObstaclesJoinAtNoCostAndWideGapsAreNoEdge)
{
    WallGraph graph;
    graph.blockerType = UnitTypes::Protoss_Zealot;
    graph.stoppedType = UnitTypes::Zerg_Zergling;
    const int a = graph.addBuilding(kStone, TilePosition(10, 10));
    const int touching = graph.addBuilding(kStone, TilePosition(12, 10));
    const int ninetySixAway = graph.addBuilding(kStone, TilePosition(17, 10));
    graph.buildEdges();

    ASSERT_TRUE(graph.nodes[a].edges.contains(touching));
    EXPECT_EQ(graph.nodes[a].edges.at(touching).blockers, 0);
    EXPECT_EQ(graph.nodes[touching].edges.at(a).blockers, 0);
    // 96 free pixels would take three Zealots against Zerglings: open ground, not a wall gap.
    EXPECT_FALSE(graph.nodes[touching].edges.contains(ninetySixAway));
}

TEST_F(WallGraphTest, AClosedWallNeedsNoUnitsAndAnOpeningNeedsBlockers)
{
    Corridor closed(0, UnitTypes::Terran_Marine, UnitTypes::Zerg_Zergling);
    ASSERT_TRUE(closed.graph.findPath());
    EXPECT_EQ(closed.graph.gapUnits, 0);
    EXPECT_EQ(closed.graph.path.size(), 3u);

    Corridor open(24, UnitTypes::Terran_Marine, UnitTypes::Zerg_Zergling);
    ASSERT_TRUE(open.graph.findPath());
    EXPECT_EQ(open.graph.gapUnits, 1);
    // The path runs from the target back to the source: its first gap is the opening.
    EXPECT_EQ(open.graph.path.front().width(), 24);
}

TEST_F(WallGraphTest, AWallIsOpenForDragoonsOnlyWhenSomeGapLetsOneThrough)
{
    Corridor tight(24, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling);
    EXPECT_FALSE(tight.graph.isOpenForDragoon(tight.graph.sourceNode));

    Corridor wide(40, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling);
    EXPECT_TRUE(wide.graph.isOpenForDragoon(wide.graph.sourceNode));
    ASSERT_TRUE(wide.graph.findPath());
    EXPECT_EQ(wide.graph.gapUnits, 1);
}

TEST_F(WallGraphTest, DragoonTestStaysFastAmongManyTouchingObstacles)
{
    // A block of touching mineral fields, as at a natural, with the target out of reach: a search
    // over every simple path through it would not end in any reasonable time.
    WallSide near = column(39);
    WallSide far = column(200);
    WallGraph graph;
    graph.blockerType = UnitTypes::Protoss_Zealot;
    graph.stoppedType = UnitTypes::Zerg_Zergling;
    graph.sourceNode = graph.addSide(near);
    graph.targetNode = graph.addSide(far);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            graph.addBuilding(kStone, TilePosition(10 + 2 * col, 17 + row));
    graph.buildEdges();

    EXPECT_TRUE(graph.isOpenForDragoon(graph.sourceNode));
    EXPECT_FALSE(graph.findPath());
}

TEST_F(WallGraphTest, SideGapIsTheNarrowestNonOverlappingGap)
{
    const WallSide side = {WalkPosition(39, 80), WalkPosition(36, 80), WalkPosition(40, 80)};
    // The stone at (10, 20) covers pixels 320-383: the cell at 40 overlaps it, 39 touches it.
    const Gap gap = sideGap(kStone, TilePosition(10, 20), side);
    EXPECT_EQ(gap.kind, Gap::Touching);
    EXPECT_EQ(sideGap(kStone, TilePosition(10, 20), WallSide{}).kind, Gap::Overlapping);
    EXPECT_EQ(sideGap(kStone, TilePosition(10, 20), WallSide{WalkPosition(41, 80)}).kind, Gap::Overlapping);

    SideGapCache cache;
    EXPECT_EQ(cache.get(kStone, TilePosition(10, 20), side, INT_MAX).kind, Gap::Touching);
    EXPECT_EQ(cache.get(kStone, TilePosition(10, 20), side, INT_MAX).kind, Gap::Touching);
}

TEST_F(WallGraphTest, IndexedSideGapAgreesWithTheFullScan)
{
    // A ragged border: a diagonal run, a column, a row and cells given twice and out of order, so
    // that equal widths and overlaps occur and the first cell in side order must win the ties.
    WallSide side;
    for (int i = 0; i < 24; ++i)
        side.emplace_back(60 + i, 90 - i);
    for (int y = 70; y < 100; ++y)
        side.emplace_back(52, y);
    for (int x = 40; x < 90; x += 3)
        side.emplace_back(x, 100);
    side.emplace_back(52, 80);
    side.emplace_back(61, 89);
    const SideRows rows(side);
    for (const UnitType type : {UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Pylon, UnitTypes::Terran_Supply_Depot,
                                UnitTypes::Protoss_Nexus})
        for (int y = 12; y < 30; ++y)
            for (int x = 6; x < 26; ++x)
            {
                const Gap expected = sideGap(type, TilePosition(x, y), side);
                const Gap found = rows.narrowestGap(Gap::footprintBox(type, TilePosition(x, y)));
                ASSERT_EQ(std::tie(found.kind, found.x1, found.y1, found.x2, found.y2),
                          std::tie(expected.kind, expected.x1, expected.y1, expected.x2, expected.y2))
                    << type.getName() << " at " << x << "," << y;
                // Looking only for gaps up to a width finds the same one, or none when it is wider.
                for (const int widest : {0, 9, 40})
                {
                    const Gap capped = rows.narrowestGap(Gap::footprintBox(type, TilePosition(x, y)), widest);
                    const Gap wanted = expected.width() <= widest ? expected : Gap();
                    ASSERT_EQ(std::tie(capped.kind, capped.x1, capped.y1, capped.x2, capped.y2),
                              std::tie(wanted.kind, wanted.x1, wanted.y1, wanted.x2, wanted.y2))
                        << type.getName() << " at " << x << "," << y << " up to " << widest;
                }
            }
    EXPECT_EQ(SideRows(WallSide{}).narrowestGap(Gap::footprintBox(kStone, TilePosition(10, 20))).kind,
              Gap::Overlapping);
}

TEST_F(WallGraphTest, CachedEvaluationTurnsDownOnlyWallsThatCannotHold)
{
    // Two cliffs eight tiles apart and a Gateway, a Forge and maybe a Pylon at every nearby tile:
    // the cached evaluation, which turns most candidates down early, judges each as a fresh graph does.
    const auto [west, east] = straightCliffs(39, 72);
    WallGraphCache cache;
    const WallProblem cached{nullptr, &west, &east, nullptr, &cache};
    const WallProblem fresh{nullptr, &west, &east, nullptr, nullptr};
    int holding = 0, evaluated = 0;
    for (const TilePosition pylon : {TilePositions::None, TilePosition(12, 18), TilePosition(15, 21)})
        for (int gy = 17; gy <= 22; ++gy)
            for (int gx = 8; gx <= 16; ++gx)
                for (int fy = 16; fy <= 23; ++fy)
                    for (int fx = 7; fx <= 18; ++fx)
                    {
                        FfeWallSolution candidate;
                        candidate.gateway = TilePosition(gx, gy);
                        candidate.forge = TilePosition(fx, fy);
                        candidate.pylon = pylon;
                        WallGraph alone;
                        alone.evaluateFfe(fresh, candidate);
                        cache.scratch.evaluateFfe(cached, candidate);
                        ASSERT_EQ(cache.scratch.valid, alone.valid)
                            << "Gateway " << gx << "," << gy << " Forge " << fx << "," << fy << " Pylon " << pylon;
                        if (alone.valid)
                        {
                            ASSERT_EQ(cache.scratch.gapUnits, alone.gapUnits);
                        }
                        holding += alone.valid;
                        ++evaluated;
                    }
    // Both kinds occur, so the comparison means something.
    EXPECT_GT(holding, 0);
    EXPECT_LT(holding, evaluated);
}

TEST_F(WallGraphTest, CachedMainWallJudgementMatchesAFreshGraph)
{
    // Two cliffs six tiles apart and a Barracks and a depot, maybe with a second depot, at every
    // nearby tile: the cached judgement, which turns most candidates down before their graph is
    // built, agrees with a fresh graph's, and the screen by the groups the buildings seal turns down
    // no good wall.
    const auto [west, east] = straightCliffs(39, 64);
    WallGraphCache cache;
    const WallProblem cachedProblem{nullptr, &west, &east, nullptr, &cache};
    const WallProblem freshProblem{nullptr, &west, &east, nullptr, nullptr};
    const TerranWallRequest cached{cachedProblem, UnitTypes::Zerg_Zergling};
    const TerranWallRequest fresh{freshProblem, UnitTypes::Zerg_Zergling};
    int holding = 0, screened = 0, judged = 0;
    for (const TilePosition second : {TilePositions::None, TilePosition(14, 21), TilePosition(10, 16)})
        for (int by = 17; by <= 21; ++by)
            for (int bx = 8; bx <= 14; ++bx)
                for (int dy = 16; dy <= 22; ++dy)
                    for (int dx = 8; dx <= 15; ++dx)
                    {
                        MainWallSolution candidate;
                        candidate.barracks = TilePosition(bx, by);
                        candidate.depot = TilePosition(dx, dy);
                        candidate.secondDepot = second;
                        candidate.addonFree = true;
                        WallGraph& screen = cache.scratch;
                        screen.resetTerranWall(cachedProblem, UnitTypes::Zerg_Zergling);
                        const bool passesScreen = screen.maySealThrough(
                            screen.sealedScreenGroups(UnitTypes::Terran_Barracks, candidate.barracks) |
                            screen.sealedScreenGroups(UnitTypes::Terran_Supply_Depot, candidate.depot) |
                            screen.sealedScreenGroups(UnitTypes::Terran_Supply_Depot, second));
                        const bool good = isGoodMainWall(candidate, fresh);
                        ASSERT_EQ(isGoodMainWall(candidate, cached), good)
                            << "Barracks " << bx << "," << by << " depot " << dx << "," << dy << " second " << second;
                        ASSERT_TRUE(passesScreen || !good)
                            << "Barracks " << bx << "," << by << " depot " << dx << "," << dy << " second " << second;
                        holding += good;
                        screened += !passesScreen;
                        ++judged;
                    }
    // Every kind occurs, so the comparison means something.
    EXPECT_GT(holding, 0);
    EXPECT_GT(screened, 0);
    EXPECT_LT(holding + screened, judged);
}

namespace
{
// A natural wall judged on fresh graphs, as it reads: it holds, and with the Barracks lifted a
// Dragoon gets through. Gives the wall's gap units when it is good.
bool holdsAndOpensForDragoon(const WallProblem& problem, NaturalWallSolution candidate, UnitType enemy, int& gapUnits)
{
    WallGraph closed;
    closed.evaluateNaturalWall(problem, candidate, enemy);
    if (!closed.valid)
        return false;
    gapUnits = closed.gapUnits;
    candidate.barracks = TilePositions::None;
    WallGraph opened;
    opened.evaluateNaturalWall(problem, candidate, enemy);
    return opened.isOpenForDragoon(opened.sourceNode);
}
} // namespace

TEST_F(WallGraphTest, NaturalWallJudgementMatchesFreshGraphsWithAndWithoutTheBarracks)
{
    // Two cliffs six tiles apart and a Barracks and a depot, maybe with a second depot, at every
    // nearby tile: the judgement, cached or not, agrees with fresh graphs of the wall and of the wall
    // without its Barracks, and the screen by the groups the buildings reach turns down no good wall.
    const auto [west, east] = straightCliffs(39, 64);
    WallGraphCache cache;
    const WallProblem cachedProblem{nullptr, &west, &east, nullptr, &cache};
    const WallProblem freshProblem{nullptr, &west, &east, nullptr, nullptr};
    constexpr UnitType kEnemy = UnitTypes::Zerg_Zergling;
    const TerranWallRequest cached{cachedProblem, kEnemy};
    const TerranWallRequest fresh{freshProblem, kEnemy};
    int holding = 0, screened = 0, judged = 0;
    for (const TilePosition second : {TilePositions::None, TilePosition(14, 21), TilePosition(10, 16)})
        for (int by = 17; by <= 21; ++by)
            for (int bx = 8; bx <= 14; ++bx)
                for (int dy = 16; dy <= 22; ++dy)
                    for (int dx = 8; dx <= 15; ++dx)
                    {
                        NaturalWallSolution candidate;
                        candidate.barracks = TilePosition(bx, by);
                        candidate.depot = TilePosition(dx, dy);
                        candidate.secondDepot = second;
                        WallGraph& screen = cache.scratch;
                        screen.resetTerranWall(cachedProblem, kEnemy);
                        const bool passesScreen = screen.mayJoinThrough(
                            screen.screenGroups(UnitTypes::Terran_Barracks, candidate.barracks) |
                            screen.screenGroups(UnitTypes::Terran_Supply_Depot, candidate.depot) |
                            screen.screenGroups(UnitTypes::Terran_Supply_Depot, second));
                        int gapUnits = -1;
                        const bool good = holdsAndOpensForDragoon(freshProblem, candidate, kEnemy, gapUnits);
                        const std::string where = "Barracks " + std::to_string(bx) + "," + std::to_string(by) +
                                                  " depot " + std::to_string(dx) + "," + std::to_string(dy);
                        NaturalWallSolution judgedFresh = candidate, judgedCached = candidate;
                        ASSERT_EQ(isGoodNaturalWall(judgedFresh, fresh), good) << where << " second " << second;
                        ASSERT_EQ(isGoodNaturalWall(judgedCached, cached), good) << where << " second " << second;
                        ASSERT_TRUE(passesScreen || !good) << where << " second " << second;
                        if (good)
                        {
                            ASSERT_EQ(judgedFresh.gapUnits, gapUnits);
                            ASSERT_EQ(judgedCached.gapUnits, gapUnits);
                        }
                        holding += good;
                        screened += !passesScreen;
                        ++judged;
                    }
    // Every kind occurs, so the comparison means something.
    EXPECT_GT(holding, 0);
    EXPECT_GT(screened, 0);
    EXPECT_LT(holding + screened, judged);
}

TEST_F(WallGraphTest, AdjacentPlacementsFollowTheSearchOrder)
{
    WallPlacementGrid grid;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            grid.set(TilePosition(x, y), 1);
    const TilePosition depot(10, 10);
    markInGrid(UnitTypes::Terran_Supply_Depot, depot, grid, 0);

    const std::vector<TilePosition> expected = {
        {8, 8},  {8, 12},  {9, 8},  {9, 12},  {10, 8}, {10, 12}, {11, 8}, {11, 12}, {12, 8}, {12, 12},
        {7, 8},  {13, 8},  {7, 9},  {13, 9},  {7, 10}, {13, 10}, {7, 11}, {13, 11}, {7, 12}, {13, 12}};
    EXPECT_EQ(adjacentPlacements(grid, UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Supply_Depot, depot),
              expected);

    // A Barracks is larger: candidates above and to the left overlap the depot and drop out.
    for (const TilePosition tile :
         adjacentPlacements(grid, UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Barracks, depot))
        EXPECT_TRUE(canPlaceInGrid(grid, UnitTypes::Terran_Barracks, tile));
}

// The footprint test reads a row of tiles as one word and marking writes it so: both must agree
// tile for tile with the grid's own answers, for every footprint size and at the map's edges.
TEST_F(WallGraphTest, FootprintTestsAndMarksAgreeWithTheTilesOneByOne)
{
    WallPlacementGrid grid;
    const int width = Broodwar->mapWidth(), height = Broodwar->mapHeight();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid.set(TilePosition(x, y), (7 * x + 3 * y) % 11 != 0 ? 1 : 0);
    const auto openTileByTile = [](const WallPlacementGrid& g, TilePosition tile, int w, int h) {
        for (int y = tile.y; y < tile.y + h; ++y)
            for (int x = tile.x; x < tile.x + w; ++x)
                if (!g.isBuildable(TilePosition(x, y)) || g.at(TilePosition(x, y)) != 1)
                    return false;
        return true;
    };
    int open = 0;
    for (int w = 1; w <= 5; ++w)
        for (int h = 1; h <= 4; ++h)
            for (int y = -2; y <= height; ++y)
                for (int x = -2; x <= width; ++x)
                {
                    const bool expected = openTileByTile(grid, TilePosition(x, y), w, h);
                    ASSERT_EQ(grid.isOpen(TilePosition(x, y), w, h), expected) << x << "," << y << " " << w << "x" << h;
                    open += expected ? 1 : 0;
                }
    EXPECT_GT(open, 0);

    WallPlacementGrid marked = grid, expected = grid;
    const TilePosition corners[] = {{0, 0}, {5, 7}, {width - 3, 9}, {width - 1, height - 1}, {-2, 4}, {8, -1}};
    std::uint8_t value = 2;
    for (int w = 1; w <= 5; ++w)
        for (const TilePosition tile : corners)
        {
            marked.fill(tile, w, 3, value);
            for (int y = tile.y; y < tile.y + 3; ++y)
                for (int x = tile.x; x < tile.x + w; ++x)
                    expected.set(TilePosition(x, y), value);
            ++value;
        }
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x)
            ASSERT_EQ(marked.at(TilePosition(x, y)), expected.at(TilePosition(x, y))) << x << "," << y;
}

TEST_F(WallGraphTest, GridMarksAndUnmarksOnlyTheMapPartOfAFootprint)
{
    WallPlacementGrid grid;
    const int edge = BWAPI::Broodwar->mapWidth() - 1;
    grid.set(TilePosition(edge, 5), 1);
    {
        GridMark mark(grid, UnitTypes::Terran_Barracks, TilePosition(edge, 5));
        EXPECT_EQ(grid.at(TilePosition(edge, 5)), 0);
        EXPECT_FALSE(canPlaceInGrid(grid, UnitTypes::Terran_Barracks, TilePosition(edge, 5)));
    }
    EXPECT_EQ(grid.at(TilePosition(edge, 5)), 1);
    EXPECT_EQ(grid.at(TilePosition(edge + 1, 5)), 0);
    EXPECT_EQ(grid.at(TilePosition(-1, -1)), 0);
    markInGrid(UnitTypes::Terran_Barracks, TilePosition(-2, 5), grid, 1); // off the map: nothing written
    EXPECT_EQ(grid.at(TilePosition(0, 5)), 0);
}
