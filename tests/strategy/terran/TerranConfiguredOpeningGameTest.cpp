// A configured Terran opening played by the whole bot on a real map against an enemy that does
// nothing: the opening keeps the timings that define it.
#include "strategy/ConfiguredGame.h"

#include <gtest/gtest.h>

namespace
{
using namespace BWAPI;

// Two Barracks before any gas: both stand before a Refinery is started, and the first Marines are out
// by about frame 3,600.
TEST(TerranConfiguredOpening, TwoBarracksStartBeforeGasAndMarinesAreOutEarly)
{
    int secondBarracksFrame = -1;
    int refineryFrame = -1;
    int marineFrame = -1;
    const std::string opening =
        support::playConfiguredGame(Races::Terran, Races::Protoss, "TvP_opening=TvP_bbs", 5000, [&] {
            const int frame = Broodwar->getFrameCount();
            int barracks = 0;
            for (const Unit unit : Broodwar->self()->getUnits())
            {
                barracks += unit->getType() == UnitTypes::Terran_Barracks;
                if (marineFrame < 0 && unit->getType() == UnitTypes::Terran_Marine && unit->isCompleted())
                    marineFrame = frame;
            }
            if (secondBarracksFrame < 0 && barracks >= 2)
                secondBarracksFrame = frame;
            if (refineryFrame < 0 && support::ownsAny(UnitTypes::Terran_Refinery))
                refineryFrame = frame;
            return marineFrame >= 0;
        });
    EXPECT_EQ(opening, "TvP_bbs");
    ASSERT_GE(secondBarracksFrame, 0);
    EXPECT_TRUE(refineryFrame < 0 || secondBarracksFrame < refineryFrame)
        << "second Barracks at " << secondBarracksFrame << ", Refinery at " << refineryFrame;
    ASSERT_GE(marineFrame, 0);
    EXPECT_LE(marineFrame, 3600 + 200);
}
} // namespace
