#include "strategy/zerg/ZergStrategy.h"

#include <gtest/gtest.h>

namespace
{
// The openings are listed in the table before their routines are written: choosing one runs nothing
// and the plan stays in its opening.
TEST(ZergStrategy, ListedOpeningWithoutRoutineStaysInTheOpening)
{
    ZergStrategy strategy;
    strategy.chooseOpening(false);
    strategy.update();
    EXPECT_EQ(strategy.mode, ZergStrategy::Opening);
    EXPECT_EQ(strategy.getModeName(), "Opening");
    strategy.mode = 99;
    EXPECT_EQ(strategy.getModeName(), "?");
}
} // namespace
