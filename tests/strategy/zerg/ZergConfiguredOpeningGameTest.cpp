// A configured Zerg opening played by the whole bot on a real map against an enemy that does
// nothing: the opening keeps the timings that define it.
#include "core/Quorvex.h"
#include "host/MapReader.h"
#include "host/rules/HostRules.h"
#include "support/ScratchFolder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

class ZergConfiguredOpening : public testing::Test
{
protected:
    fs::path previous = fs::current_path();

    ~ZergConfiguredOpening() override { fs::current_path(previous); }
};

// Nine-pool speed: the Spawning Pool at 9 supply and Zergling speed from its first 100 gas.
TEST_F(ZergConfiguredOpening, NinePoolSpeedPlacesThePoolAndStartsSpeedInTime)
{
    const fs::path run = support::freshScratchFolder("zerg-configured-opening");
    fs::create_directories(run / "bwapi-data" / "AI");
    std::ofstream(run / "bwapi-data" / "AI" / "Configuration.txt") << "ZvZ_opening=ZvU_9poolspeed\n";
    fs::current_path(run);

    support::TestGame game(host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"),
                           {BWAPI::Races::Zerg, BWAPI::Races::Zerg});
    const auto rules = host::HostRules::install(game.world());
    Quorvex bot;
    game.attach(bot);

    int poolFrame = -1;
    int speedFrame = -1;
    const BWAPI::Player self = BWAPI::Broodwar->self();
    while (speedFrame < 0 && BWAPI::Broodwar->getFrameCount() < 5000)
    {
        game.step();
        const int frame = BWAPI::Broodwar->getFrameCount();
        for (BWAPI::Unit unit : self->getUnits())
            if (poolFrame < 0 && unit->getType() == BWAPI::UnitTypes::Zerg_Spawning_Pool)
                poolFrame = frame;
        if (self->isUpgrading(BWAPI::UpgradeTypes::Metabolic_Boost) ||
            self->getUpgradeLevel(BWAPI::UpgradeTypes::Metabolic_Boost) > 0)
            speedFrame = frame;
    }
    EXPECT_EQ(bot.strategy->getOpeningName(), "ZvU_9poolspeed");
    EXPECT_GE(poolFrame, 0);
    EXPECT_LE(poolFrame, 1700 + 150);
    EXPECT_GE(speedFrame, 0);
    EXPECT_LE(speedFrame, 4500 + 300);
}
} // namespace
