/*
 * Checks how a mineral field filling the only passage between two fields cuts the ground in two,
 * and how its destruction joins the sides again. Tests place their neutrals on the fake game first
 * and call analyse() afterwards, so that the analysis finds them in place. sidesConnected() and
 * groundLength() then ask the same question in two ways, by ground group and by path length, and
 * the two answers have to agree.
 */
#include "TerrainGame.h"

#include "map/terrain/MapImpl.h"

#include <gtest/gtest.h>

namespace
{
using maptest::NeutralUnit;
using maptest::TerrainGame;
using BWAPI::Position;
using BWAPI::UnitTypes::Resource_Mineral_Field;

// Two open fields joined by a passage one tile high and two long, which a mineral field fills.
class MineralWall : public testing::Test
{
protected:
    MineralWall() : game(64, 32)
    {
        // In walk cells, four to a tile: the wall takes tile columns 30 and 31 over the full
        // height, and the opening is row 15 of both, exactly the two tiles a mineral field at (30,
        // 15) covers.
        game.obstacle(120, 0, 127, 127).open(120, 60, 127, 63);
    }

    void analyse()
    {
        map.Initialize(&game);
        // Without this call BlockChokePoints() leaves the chokepoints unblocked, as the last test
        // shows.
        map.EnablePathUpdate();
    }

    bool sidesConnected() const
    {
        const Terrain::Area* left = map.GetArea(BWAPI::TilePosition(10, 15));
        const Terrain::Area* right = map.GetArea(BWAPI::TilePosition(50, 15));
        // A side without an area counts as not connected, and the null checks must come before
        // GroupId().
        return left && right && left->GroupId() == right->GroupId();
    }

    int groundLength() const
    {
        // Starts at 0, so the -1 that tests expect for a closed passage has to be written by
        // GetPath().
        int length = 0;
        map.GetPath(leftSide, rightSide, &length);
        return length;
    }

    TerrainGame game;
    Terrain::detail::MapImpl map;
    // Level with the passage: the straight line crosses its chokepoint, so the ground length is
    // the straight distance.
    const Position leftSide{320, 488};
    const Position rightSide{1600, 488};
};

TEST_F(MineralWall, PassageWithoutMineralJoinsBothSides)
{
    analyse();
    EXPECT_TRUE(sidesConnected());
    EXPECT_EQ(groundLength(), 1280);
}

TEST_F(MineralWall, MineralInThePassageSplitsTheGroundGroups)
{
    game.neutral(Resource_Mineral_Field, {30, 15}, 8);
    analyse();

    ASSERT_EQ(map.Minerals().size(), 1u);
    EXPECT_TRUE(map.Minerals().front()->Blocking());
    EXPECT_EQ(map.GetMiniTile({121, 61}).AreaId(), Terrain::kBlockingCP);
    EXPECT_FALSE(sidesConnected());
    EXPECT_EQ(groundLength(), -1);
    ASSERT_EQ(map.ChokePointCount(), 1);
    const Terrain::ChokePoint* pseudo = map.GetArea(BWAPI::TilePosition(10, 15))->ChokePoints().front();
    EXPECT_TRUE(pseudo->IsPseudo());
    EXPECT_TRUE(pseudo->Blocked());
    // Door areas (A, B) make one chokepoint from B to A.
    const std::vector<const Terrain::Area*> doorAreas = map.Minerals().front()->DoorAreas();
    ASSERT_EQ(doorAreas.size(), 2u);
    EXPECT_EQ(pseudo->GetAreas().first, doorAreas[1]);
    EXPECT_EQ(pseudo->GetAreas().second, doorAreas[0]);
}

// Both points lie left of the wall, which begins at x = 960. The path is empty because no
// chokepoint is crossed, so only the length tells this case from an unreachable goal, where it is
// -1.
TEST_F(MineralWall, PositionsInOneAreaAreAsFarAsTheirStraightDistance)
{
    game.neutral(Resource_Mineral_Field, {30, 15}, 8);
    analyse();
    int length = 0;
    const Position a(64, 64), b(800, 960);
    EXPECT_TRUE(map.GetPath(a, b, &length).empty());
    EXPECT_EQ(length, a.getApproxDistance(b));
}

TEST_F(MineralWall, DestroyingTheMineralReopensThePassage)
{
    NeutralUnit* field = game.neutral(Resource_Mineral_Field, {30, 15}, 8);
    analyse();
    map.OnMineralDestroyed(field);

    EXPECT_TRUE(map.Minerals().empty());
    EXPECT_TRUE(sidesConnected());
    EXPECT_EQ(groundLength(), 1280);
    EXPECT_GT(map.GetMiniTile({121, 61}).AreaId(), 0);
}

class StackedMineralWall : public MineralWall, public testing::WithParamInterface<bool>
{
};

TEST_P(StackedMineralWall, PassageReopensOnlyWhenItsLastFieldIsGone)
{
    NeutralUnit* lower = game.neutral(Resource_Mineral_Field, {30, 15}, 8);
    NeutralUnit* upper = game.neutral(Resource_Mineral_Field, {30, 15}, 8);
    analyse();
    // The field placed first is the bottom of the stack and links to the one placed after it.
    ASSERT_EQ(map.GetMineral(lower)->NextStacked(), map.GetMineral(upper));
    EXPECT_FALSE(sidesConnected());

    const bool lowerFirst = GetParam();
    map.OnMineralDestroyed(lowerFirst ? lower : upper);
    EXPECT_FALSE(sidesConnected());
    EXPECT_EQ(groundLength(), -1);
    const Terrain::ChokePoint* pseudo = map.GetArea(BWAPI::TilePosition(10, 15))->ChokePoints().front();
    EXPECT_TRUE(pseudo->Blocked());
    // The chokepoint must name the surviving field, whichever of the two went first.
    EXPECT_EQ(pseudo->BlockingNeutral(), map.Minerals().front());

    map.OnMineralDestroyed(lowerFirst ? upper : lower);
    EXPECT_TRUE(sidesConnected());
    // The same chokepoint object is read after both fields are gone: it stays in place and only
    // its blocked state changes.
    EXPECT_FALSE(pseudo->Blocked());
    EXPECT_EQ(groundLength(), 1280);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, StackedMineralWall, testing::Bool(),
                         [](const auto& info) { return info.param ? "LowerFirst" : "UpperFirst"; });

TEST_F(MineralWall, BlockingChokePointsBeforePathUpdateChangesNothing)
{
    analyse();
    Terrain::detail::MapImpl fresh;
    fresh.Initialize(&game);
    std::vector<const Terrain::ChokePoint*> all(fresh.GetArea(BWAPI::TilePosition(10, 15))->ChokePoints());
    // Chokepoints belong to the map that made them, so each map is given its own list; this one
    // never had path updates enabled.
    fresh.BlockChokePoints(all);
    for (const Terrain::ChokePoint* cp : all) EXPECT_FALSE(cp->Blocked());

    std::vector<const Terrain::ChokePoint*> ours(map.GetArea(BWAPI::TilePosition(10, 15))->ChokePoints());
    map.BlockChokePoints(ours);
    EXPECT_FALSE(sidesConnected());
    EXPECT_EQ(groundLength(), -1);
}
}
