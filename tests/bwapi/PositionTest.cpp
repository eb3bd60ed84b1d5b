/*
 * Pins down the integer arithmetic of BWAPI positions: approximate distance, rounding between
 * pixel, walk and build tiles, the special values, and validity checks when no game is attached.
 */
#include <BWAPI.h>

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
struct ApproxCase { int dx; int dy; int expected; };

TEST(Position, ApproxDistanceFollowsTheGamesIntegerRule)
{
    // The last two rows stand on either side of the quarter limit: 64 is exactly 256 / 4 and gives
    // 256, while 65 adds 3 * 65 / 8 = 24 and takes off 256 / 64 = 4 and 256 / 16 = 16, giving 260.
    const ApproxCase cases[] = {
        {0, 0, 0},
        {10, 0, 10},
        {0, -10, 10},
        {10, 2, 10},      // minor axis at most a quarter: the major axis alone
        {3, 4, 5},
        {8, 3, 9},
        {-100, 100, 131},
        {256, 64, 256},
        {256, 65, 256 + 24 + 0 - 4 - 16},
    };
    for (const ApproxCase& c : cases) {
        EXPECT_EQ(Position(0, 0).getApproxDistance(Position(c.dx, c.dy)), c.expected) << c.dx << "," << c.dy;
        EXPECT_EQ(Position(c.dx, c.dy).getApproxDistance(Position(0, 0)), c.expected) << c.dx << "," << c.dy;
    }
}

TEST(Position, ArithmeticAndConversionTruncate)
{
    EXPECT_EQ(Position(10, 20) + Position(1, 2), Position(11, 22));
    EXPECT_EQ(Position(10, 20) - Position(1, 2), Position(9, 18));
    EXPECT_EQ(Position(10, 20) * 3, Position(30, 60));
    EXPECT_EQ(Position(10, 21) / 2, Position(5, 10));
    // Dividing by zero leaves the position as it was.
    EXPECT_EQ(Position(10, 21) / 0, Position(10, 21));
    EXPECT_EQ(TilePosition(Position(63, 64)), TilePosition(1, 2));
    EXPECT_EQ(WalkPosition(Position(15, 16)), WalkPosition(1, 2));
    EXPECT_EQ(Position(TilePosition(3, 4)), Position(96, 128));
    EXPECT_EQ(TilePosition(WalkPosition(7, 8)), TilePosition(1, 2));
    EXPECT_DOUBLE_EQ(Position(0, 0).getDistance(Position(3, 4)), 5.0);
    // Ordering compares x first; y decides only when x is equal.
    EXPECT_TRUE(Position(1, 2) < Position(2, 0));
    EXPECT_TRUE(Position(1, 2) < Position(1, 3));
}

TEST(Position, SentinelsHaveTheirGameValues)
{
    EXPECT_EQ(Positions::None, Position(32000, 32032));
    EXPECT_EQ(Positions::Unknown, Position(32000, 32064));
    EXPECT_EQ(Positions::Invalid, Position(32000, 32000));
    EXPECT_EQ(TilePositions::None, TilePosition(1000, 1001));
    EXPECT_EQ(TilePositions::Unknown, TilePosition(1000, 1002));
    // The special values survive conversion because 32000 / 32 = 1000 and 32032 / 32 = 1001.
    EXPECT_EQ(TilePosition(Positions::None), TilePositions::None);
    EXPECT_EQ(TilePosition(Positions::Unknown), TilePositions::Unknown);
}

TEST(Position, WithoutAGameNothingIsValidAndMakeValidClampsToOrigin)
{
    BroodwarPtr = nullptr;
    EXPECT_FALSE(Position(0, 0).isValid());
    // Without a map size even the positive 700 becomes 0.
    Position p(-5, 700);
    p.makeValid();
    EXPECT_EQ(p, Position(0, 0));
}
}
