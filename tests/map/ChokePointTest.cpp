/*
 * Checks how frontier cells are grouped into chokepoints and how a finished chokepoint is used for
 * path lengths. The clustering cases call the graph's function directly with hand-made cells,
 * while the fixture analyses a small map whose single passage gives one chokepoint to inspect.
 */
#include "TerrainGame.h"

#include "map/terrain/MapImpl.h"

#include <gtest/gtest.h>

namespace
{
using BWAPI::WalkPosition;
using Cells = std::vector<WalkPosition>;
using Clusters = std::vector<std::deque<WalkPosition>>;

struct ClusterCase
{
    const char* name;
    Cells frontier;
    Clusters expected;
};

// Each cell is compared with the two ends of the clusters made so far and joins at the nearer end.
// In the third case (0, 0) is 10 from the front and 12 from the back, so it goes to the front; in
// the last, (15, 0) is 15 from both clusters and the first takes it.
const ClusterCase clusterCases[] = {
    {"seventeen cells apart join", {{0, 0}, {17, 5}}, {{{0, 0}, {17, 5}}}},
    {"eighteen cells apart split", {{0, 0}, {18, 5}}, {{{0, 0}}, {{18, 5}}}},
    {"nearer the first cell goes to the front", {{10, 0}, {12, 0}, {0, 0}}, {{{0, 0}, {10, 0}, {12, 0}}}},
    {"as near to both ends goes to the back", {{10, 0}, {14, 0}, {12, 9}}, {{{10, 0}, {14, 0}, {12, 9}}}},
    {"the first cluster in range wins", {{0, 0}, {30, 0}, {15, 0}}, {{{0, 0}, {15, 0}}, {{30, 0}}}},
};

TEST(ChokePoint, FrontierCellsClusterWithinSeventeenWalkCells)
{
    for (const ClusterCase& c : clusterCases) EXPECT_EQ(Terrain::Graph::ClusterFrontier(c.frontier), c.expected) << c.name;
}

// Two fields joined by a passage one tile high in a rock wall two tiles thick.
class Passage : public testing::Test
{
protected:
    Passage() : game(64, 32)
    {
        game.obstacle(120, 0, 127, 127).open(120, 60, 127, 63);
        map.Initialize(&game);
    }

    maptest::TerrainGame game;
    Terrain::detail::MapImpl map;
};

// Both points are at y = 64, far above the passage at y = 480 to 511, so the straight line misses
// the chokepoint and the length is the shortest detour through one of its three nodes.
TEST_F(Passage, PathBesideTheChokePointGoesRoundItsNearerEnd)
{
    ASSERT_EQ(map.ChokePointCount(), 1);
    const Terrain::ChokePoint* cp = map.GetArea(BWAPI::TilePosition(10, 15))->ChokePoints().front();
    auto centre = [](WalkPosition w) { return BWAPI::Position(w.x * 8 + 4, w.y * 8 + 4); };
    const BWAPI::Position a(320, 64), b(1600, 64);

    int length = 0;
    const Terrain::ChokePointPath& path = map.GetPath(a, b, &length);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path.front(), cp);
    // The middle is measured at its cell's top-left corner but the ends at their cells' centres;
    // mixing these up shifts the expected length by a few pixels.
    const BWAPI::Position middle(cp->Center().x * 8, cp->Center().y * 8);
    int expected = a.getApproxDistance(middle) + b.getApproxDistance(middle);
    for (const WalkPosition end : {cp->Pos(Terrain::ChokePoint::end1), cp->Pos(Terrain::ChokePoint::end2)})
        expected = std::min(expected, a.getApproxDistance(centre(end)) + b.getApproxDistance(centre(end)));
    EXPECT_EQ(length, expected);
    EXPECT_GT(length, a.getApproxDistance(b));
}

TEST_F(Passage, ChokePointNodesLieOnItsFrontierCells)
{
    const Terrain::ChokePoint* cp = map.GetArea(BWAPI::TilePosition(10, 15))->ChokePoints().front();
    EXPECT_EQ(cp->Pos(Terrain::ChokePoint::end1), cp->Geometry().front());
    EXPECT_EQ(cp->Pos(Terrain::ChokePoint::end2), cp->Geometry().back());
    EXPECT_NE(std::find(cp->Geometry().begin(), cp->Geometry().end(), cp->Center()), cp->Geometry().end());
    // A frontier cell lies between the areas, so each area has its own position for the node,
    // which must fall inside that area.
    for (const Terrain::Area* area : {cp->GetAreas().first, cp->GetAreas().second})
        EXPECT_EQ(map.GetArea(cp->PosInArea(Terrain::ChokePoint::middle, area)), area);
}
}
