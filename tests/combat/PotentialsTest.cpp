/*
 * Checks the moves units make by potential and the fallback orders used in their place. A fallback
 * function only builds a callable, and the order is given when that is called, hence the second
 * pair of parentheses in the tests. moveByPotential orders at once and returns whether it did, so
 * a caller can turn to a fallback on false.
 */
#include "combat/Potentials.h"

#include "combat/CombatFixture.h"

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

class PotentialsTest : public CombatFixture
{
};

TEST_F(PotentialsTest, ThrottledMoveWaitsForEveryTwentyFourthFrameNearThePoint)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 500));
    auto& scout = place(self, UnitTypes::Protoss_Scout, Position(500, 700));
    const Position point(800, 500);
    // 2401 leaves a remainder of 1 when divided by 24 and 2400 leaves none, so the Zealot, 300 px
    // from the point, is held now and moves on the later call.
    game.frame = 2401;
    throttledMoveFallback(&zealot, point)();
    throttledMoveFallback(&scout, point)();
    EXPECT_TRUE(zealot.commands.empty());
    EXPECT_EQ(scout.commands.size(), 1u); // flyers never wait
    game.frame = 2400;
    throttledMoveFallback(&zealot, point)();
    ASSERT_EQ(zealot.commands.size(), 1u);
    EXPECT_EQ(zealot.commands.back().getType(), UnitCommandTypes::Move);
}

TEST_F(PotentialsTest, DragoonMovesInsteadOfAttackingOutOfRange)
{
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(500, 500));
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 600));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(900, 500));
    attackOrMoveFallback(&dragoon, &marine, marine.position)();
    // The Marine is as far out of reach for the Zealot as for the Dragoon, yet the Zealot gets the
    // attack itself.
    attackOrMoveFallback(&zealot, &marine, marine.position)();
    ASSERT_EQ(dragoon.commands.size(), 1u);
    EXPECT_EQ(dragoon.commands.back().getType(), UnitCommandTypes::Move);
    ASSERT_EQ(zealot.commands.size(), 1u);
    EXPECT_EQ(zealot.commands.back().getType(), UnitCommandTypes::Attack_Unit);

    marine.position = Position(600, 500); // within 128 of the Dragoon's box
    attackOrMoveFallback(&dragoon, &marine, marine.position)();
    // The earlier move is still in the list, so back() is needed to read the newest command.
    EXPECT_EQ(dragoon.commands.back().getType(), UnitCommandTypes::Attack_Unit);
}

// Every moved candidate beyond the limit is forbidden, so the unit stays for its caller's fallback.
TEST_F(PotentialsTest, StayInRangeHoldsTheUnitWhenTheTargetIsBeyondTheLimit)
{
    auto& lurker = place(self, UnitTypes::Zerg_Lurker, Position(500, 500));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(900, 500));
    // The Marine is 400 px away: a limit of 100 rules out every step, a limit of 1000 leaves the
    // steps towards it open.
    EXPECT_FALSE(moveByPotential(&lurker, stayInRangePotential(&marine, 100)));
    EXPECT_TRUE(lurker.commands.empty());
    EXPECT_TRUE(moveByPotential(&lurker, stayInRangePotential(&marine, 1000)));
    EXPECT_GT(lurker.commands.back().getTargetPosition().x, 500); // drawn to the target
}

TEST_F(PotentialsTest, SpreadDriftsToThePointAwayFromSiblings)
{
    auto& arbiter = place(self, UnitTypes::Protoss_Arbiter, Position(500, 500));
    auto& sibling = place(self, UnitTypes::Protoss_Arbiter, Position(500, 560));
    // The moving Arbiter is in the list too, so its own entry must not keep it from moving.
    const std::vector<BWAPI::Unit> arbiters{&arbiter, &sibling};
    EXPECT_TRUE(moveByPotential(&arbiter, spreadPotential(Position(500, 200), arbiters)));
    // y grows downwards, so a smaller y means up, both towards the point and away from the sibling
    // 60 px below.
    EXPECT_LT(arbiter.commands.back().getTargetPosition().y, 500);
}
}
