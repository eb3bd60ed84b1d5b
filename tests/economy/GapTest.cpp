/*
 * Checks the geometry of the free space between two obstacles and how units are placed to close
 * it. A gap is built from two pixel boxes, or from two walk cells at the ends of a choke; its kind
 * and corner coordinates come from their relative position, and width, passability, center line
 * and blocker positions are checked against those. Box edges are inclusive, so 0 to 31 is 32
 * pixels, and free space is the difference of the facing edges minus one. Straight, diagonal,
 * touching and overlapping boxes are all covered, in both orders.
 */
#include "economy/Gap.h"
#include "core/util/UnitBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::UnitTypes::Protoss_Probe;
using BWAPI::UnitTypes::Protoss_Zealot;
using BWAPI::UnitTypes::Terran_Marine;
using BWAPI::UnitTypes::Terran_SCV;
using BWAPI::UnitTypes::Zerg_Zergling;

struct GapCase
{
    const char* name;
    UnitBox first;
    UnitBox second;
    int kind;
    // Free pixels between the boxes; on a diagonal the larger of the two axes counts, so 28 across
    // and 8 down give 28. Overlapping boxes give INT_MAX, so the kind has to be looked at before
    // the number is used.
    int width;
    // Not simply a width of at least 16: 17 free pixels still count as closed to a Zergling and 21
    // as open. Overlapping boxes are closed whatever their width says.
    bool zerglingPasses;
};

// Zergling: 16 x 16 pixels.
const GapCase cases[] = {
    {"overlapping", {0, 0, 31, 31}, {20, 10, 63, 41}, Gap::Overlapping, INT_MAX, false},
    {"touching", {0, 0, 31, 31}, {32, 0, 63, 31}, Gap::Touching, 0, false},
    {"touching corners", {0, 0, 31, 31}, {32, 32, 63, 63}, Gap::Touching, 0, false},
    {"one free pixel", {0, 0, 31, 31}, {33, 0, 63, 31}, Gap::Horizontal, 1, false},
    {"sixteen pixels apart", {0, 0, 31, 31}, {49, 0, 80, 31}, Gap::Horizontal, 17, false},
    {"twenty pixels apart", {0, 0, 31, 31}, {53, 0, 84, 31}, Gap::Horizontal, 21, true},
    {"reversed order", {53, 0, 84, 31}, {0, 0, 31, 31}, Gap::Horizontal, 21, true},
    {"vertical", {0, 0, 31, 31}, {0, 60, 31, 91}, Gap::Vertical, 28, true},
    {"diagonal touching on one axis", {0, 0, 31, 31}, {32, 40, 63, 71}, Gap::Diagonal, 8, false},
    {"diagonal", {0, 0, 31, 31}, {60, 40, 91, 71}, Gap::Diagonal, 28, true},
};

TEST(Gap, KindWidthAndZerglingPassage)
{
    for (const GapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Gap gap(c.first, c.second);
        EXPECT_EQ(gap.kind, c.kind);
        EXPECT_EQ(gap.width(), c.width);
        EXPECT_EQ(gap.isPassable(Zerg_Zergling), c.zerglingPasses);
    }
}

TEST(Gap, CornersFollowTheOrderOfTheBoxes)
{
    // x1 belongs to the first box and x2 to the second, each being the free pixel next to that
    // box. With a single free pixel both are 32. The y values span the rows the boxes share.
    const Gap forward({0, 0, 31, 31}, {33, 0, 63, 31});
    EXPECT_EQ(forward.x1, 32);
    EXPECT_EQ(forward.x2, 32);
    EXPECT_EQ(forward.y1, 0);
    EXPECT_EQ(forward.y2, 31);

    // With the right box given first, x1 is larger than x2, so code using them must not assume an
    // order.
    const Gap reversed({53, 0, 84, 31}, {0, 0, 31, 31});
    EXPECT_EQ(reversed.x1, 52);
    EXPECT_EQ(reversed.x2, 32);
}

TEST(Gap, BlockingAHundredPixelGapWithZealotsAgainstZerglings)
{
    // |x2 - x1| = 99: three Zealots (23 wide) leave openings of 7, 8, 8 and 8 pixels.
    const Gap gap({0, 0, 31, 31}, {132, 0, 163, 31});
    // The difference is one less than the number of free pixels, because both ends are free: 32 to
    // 131 is 100 pixels.
    ASSERT_EQ(gap.x2 - gap.x1, 99);
    // Each term is the gap's start, the offset of the Zealot's left edge and the 11 pixels from
    // that edge to its position. The second offset is 7 + 23 + 8 = 38, the third 38 + 23 + 8 = 69.
    // Two Zealots would leave 54 pixels, or three openings of 18.
    const std::vector<Position> expected{{32 + 7 + 11, 15}, {32 + 38 + 11, 15}, {32 + 69 + 11, 15}};
    EXPECT_EQ(gap.blockingPositions(Protoss_Zealot, Zerg_Zergling), expected);

    const Gap reversed({132, 0, 163, 31}, {0, 0, 31, 31});
    // The same list in the same order: here the positions run from left to right whichever box
    // comes first.
    EXPECT_EQ(reversed.blockingPositions(Protoss_Zealot, Zerg_Zergling), expected);
}

TEST(Gap, GapNarrowerThanTheStoppedUnitNeedsNoBlocker)
{
    const Gap gap({0, 0, 31, 31}, {46, 0, 77, 31}); // 14 free pixels, a Zergling is 16 wide
    EXPECT_TRUE(gap.blockingPositions(Protoss_Zealot, Zerg_Zergling).empty());
    // Touching boxes leave no space at all, which also yields an empty list rather than a failure.
    EXPECT_TRUE(Gap({0, 0, 31, 31}, {32, 0, 63, 31}).blockingPositions(Protoss_Zealot, Zerg_Zergling).empty());
}

TEST(Gap, PlaceUnitsSpreadsTheListFromTheSmallerCoordinate)
{
    const std::vector<BWAPI::UnitType> blockers{Protoss_Probe, Protoss_Zealot};
    // 60 free pixels: Probe (23) and Zealot (23) leave 14, split 4, 5, 5.
    const Gap gap({0, 0, 31, 31}, {92, 0, 123, 31});
    const std::vector<Position> forward = gap.placeUnits(blockers, Terran_SCV, true, true);
    const std::vector<Position> expected{{32 + 4 + 11, 15}, {32 + 4 + 23 + 5 + 11, 15}};
    EXPECT_EQ(forward, expected);

    // From the other side the list runs from x1 towards x2, the Probe still on the left.
    const Gap reversed({92, 0, 123, 31}, {0, 0, 31, 31});
    // Both units are 23 pixels wide, so the same two spots come out, 47 and 75, and only their
    // order in the result is turned round.
    const std::vector<Position> backward = reversed.placeUnits(blockers, Terran_SCV, true, true);
    EXPECT_EQ(backward, (std::vector<Position>{expected[1], expected[0]}));
}

TEST(Gap, PlaceUnitsThatCannotCloseTheGap)
{
    const std::vector<BWAPI::UnitType> blockers{Protoss_Probe};
    const Gap gap({0, 0, 31, 31}, {132, 0, 163, 31}); // 100 pixels
    // One Probe leaves 77 pixels, about 38 on each side, far too wide against Zerglings. With the
    // last argument true that gives no positions at all; with false the Probe is placed anyway.
    EXPECT_TRUE(gap.placeUnits(blockers, Zerg_Zergling, true, true).empty());
    EXPECT_EQ(gap.placeUnits(blockers, Zerg_Zergling, true, false).size(), 1u);
}

TEST(Gap, ChokePointEndsOnOneCellGiveAnEightPixelGap)
{
    // A walk cell is 8 x 8 pixels and the end cells belong to the free space, so a single cell is
    // a gap of 8 and not of 0.
    const Gap gap = Gap::betweenWalkCells({10, 20}, {10, 20});
    EXPECT_EQ(gap.kind, Gap::Horizontal);
    EXPECT_EQ(gap.width(), 8);

    // The column runs from 20 * 8 = 160 to 25 * 8 + 7 = 207, with the smaller y first although the
    // lower cell was passed first.
    const Gap column = Gap::betweenWalkCells({10, 25}, {10, 20});
    EXPECT_EQ(column.kind, Gap::Vertical);
    EXPECT_EQ(column.y1, 160);
    EXPECT_EQ(column.y2, 207);

    // On a diagonal the corners keep the order of the arguments and take the outer pixels of the
    // cells: 12 * 8 + 7 = 103 and 160 for the first, 80 and 24 * 8 + 7 = 199 for the second.
    const Gap diagonal = Gap::betweenWalkCells({12, 20}, {10, 24});
    EXPECT_EQ(diagonal.kind, Gap::Diagonal);
    EXPECT_EQ(diagonal.x1, 103);
    EXPECT_EQ(diagonal.y1, 160);
    EXPECT_EQ(diagonal.x2, 80);
    EXPECT_EQ(diagonal.y2, 199);
}

TEST(Gap, CenterLine)
{
    // Without free space there is no line, and both touching and overlapping boxes answer with
    // Positions::None, which callers have to check for.
    EXPECT_EQ(Gap({0, 0, 31, 31}, {32, 0, 63, 31}).centerLine().first, BWAPI::Positions::None);
    EXPECT_EQ(Gap({0, 0, 31, 31}, {20, 0, 63, 31}).centerLine().second, BWAPI::Positions::None);
    const auto line = Gap({0, 0, 31, 31}, {53, 0, 84, 31}).centerLine();
    EXPECT_EQ(line.first, Position(32, 15));
    EXPECT_EQ(line.second, Position(52, 15));
}

TEST(Gap, DiagonalBlockersStandOnTheDiagonal)
{
    const Gap gap({0, 0, 31, 31}, {132, 132, 163, 163});
    const std::vector<Position> positions = gap.blockingPositions(Protoss_Zealot, Zerg_Zergling);
    // Without this, an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(positions.empty());
    // The middle of a Zealot's box lies 4 pixels below its position.
    for (const Position& p : positions)
        EXPECT_NEAR(p.y + 4 - gap.y1, p.x - gap.x1, 1);
}

// A blocker in a diagonal gap leaves two openings, one at each obstacle's corner: neither may let
// the stopped unit through. The first is the forge wall's gap on Duel Ridge's natural, between the
// Gateway's lower corner and the cliff below it.
TEST(Gap, DiagonalBlockersLeaveNoOpeningTheStoppedUnitPasses)
{
    const struct
    {
        UnitBox first;
        UnitBox second;
        BWAPI::UnitType blocker;
    } cases[] = {
        {{880, 1360, 976, 1432}, {824, 1480, 831, 1487}, Protoss_Zealot},
        {{0, 0, 31, 31}, {79, 78, 110, 109}, Protoss_Zealot},
        {{100, 0, 131, 31}, {20, 70, 51, 101}, Terran_Marine},
    };
    for (const auto& c : cases)
    {
        const Gap gap(c.first, c.second);
        ASSERT_EQ(gap.kind, Gap::Diagonal);
        std::vector<UnitBox> chain{c.first, c.second};
        for (const Position& p : gap.blockingPositions(c.blocker, Zerg_Zergling))
            chain.push_back(unitBox(c.blocker, p));
        // More than the two obstacles means that at least one blocker was placed; otherwise the
        // check would only measure the bare gap.
        ASSERT_GT(chain.size(), 2u) << c.first.left;
        // Along a diagonal the obstacles follow each other in x.
        std::sort(chain.begin(), chain.end(), [](const UnitBox& a, const UnitBox& b) { return a.left < b.left; });
        // Neighbors in the sorted chain enclose one opening each, so one blocker gives two gaps to
        // check. Sorting matters because the first and third cases list the right-hand obstacle
        // first.
        for (std::size_t i = 1; i < chain.size(); ++i)
            EXPECT_FALSE(Gap(chain[i - 1], chain[i]).isPassable(Zerg_Zergling)) << c.first.left << ", opening " << i;
    }
}
} // namespace

TEST(Gap, BlockerCountMatchesThePlacedBlockersForEveryShape)
{
    // The last pair stops a Zealot, so the count is also compared for a stopped unit larger than a
    // Zergling.
    const BWAPI::UnitType pairs[][2] = {{Protoss_Zealot, Zerg_Zergling}, {Terran_Marine, Zerg_Zergling},
                                        {Terran_Marine, Protoss_Zealot}};
    // The steps move the second box all around the first, through overlap, straight and diagonal
    // gaps on every side; dy = 48 also makes them touch exactly.
    for (int dx = -150; dx <= 150; dx += 7)
        for (int dy = -150; dy <= 150; dy += 11)
        {
            const Gap gap({0, 0, 63, 47}, {dx, dy, dx + 40, dy + 30});
            for (const auto& [blocker, stopped] : pairs)
                EXPECT_EQ(gap.blockerCount(blocker, stopped), static_cast<int>(gap.blockingPositions(blocker, stopped).size()))
                    << dx << "," << dy;
        }
}
