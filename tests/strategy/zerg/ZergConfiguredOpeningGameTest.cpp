// A configured Zerg opening played by the whole bot on a real map against an enemy that does
// nothing: the opening keeps the timings that define it.
#include "strategy/ConfiguredGame.h"

#include <gtest/gtest.h>

namespace
{
using namespace BWAPI;

// Nine-pool speed: the Spawning Pool at 9 supply and Zergling speed from its first 100 gas.
TEST(ZergConfiguredOpening, NinePoolSpeedPlacesThePoolAndStartsSpeedInTime)
{
    int poolFrame = -1;
    int speedFrame = -1;
    const std::string opening =
        support::playConfiguredGame(Races::Zerg, Races::Zerg, "ZvZ_opening=ZvU_9poolspeed", 5000, [&] {
            const int frame = Broodwar->getFrameCount();
            if (poolFrame < 0 && support::ownsAny(UnitTypes::Zerg_Spawning_Pool))
                poolFrame = frame;
            const Player self = Broodwar->self();
            if (self->isUpgrading(UpgradeTypes::Metabolic_Boost) ||
                self->getUpgradeLevel(UpgradeTypes::Metabolic_Boost) > 0)
                speedFrame = frame;
            return speedFrame >= 0;
        });
    EXPECT_EQ(opening, "ZvU_9poolspeed");
    EXPECT_GE(poolFrame, 0);
    EXPECT_LE(poolFrame, 1700 + 150);
    EXPECT_GE(speedFrame, 0);
    EXPECT_LE(speedFrame, 4500 + 300);
}
} // namespace
