/*
 * Sets a Terran strategy's configured opening, mode, counts and supply by hand, runs chooseOpening
 * or a single update, and reads back its names, wanted buildings and training flags.
 */
#include "strategy/terran/TerranPlanFixture.h"

#include "core/Configuration.h"

namespace
{
using namespace BWAPI;
using namespace TerranTypes;
using T = TerranStrategy;

TEST_F(TerranPlanTest, OutsideOneVsOneTheOpeningIsOneFactoryWhateverIsConfigured)
{
    Configuration::instance().TvU_opening = "TvU_2rax";
    strategy.chooseOpening(false);
    EXPECT_EQ(strategy.getOpeningName(), "TvU_1fact");
}

TEST_F(TerranPlanTest, AConfiguredOpeningOfAnotherMatchupRunsItsBuildOrder)
{
    // With the race unknown it is the TvU setting that counts, so a name from the TvP set can
    // reach the strategy through it.
    setEnemy(EnemyRace::Unknown);
    Configuration::instance().TvU_opening = "TvP_bbs";
    strategy.chooseOpening(true);
    ASSERT_EQ(strategy.opening, "TvP_bbs");
    self.mineralCount = 300;
    setSupply(9);
    strategy.update();
    EXPECT_EQ(wanted(Barracks), 2);
    EXPECT_EQ(strategy.getModeName(), "Opening");
}

TEST_F(TerranPlanTest, ModesHaveTheirNames)
{
    // The last row holds a number without a name, which must give "?".
    const std::pair<int, const char*> names[] = {
        {T::Opening, "Opening"},
        {T::MainMech, "Main Mech"},
        {T::MainBio, "Main Bio"},
        {T::MainBioMech, "Main BioMech"},
        {T::DefendFastPool, "Defend Fast Pool"},
        {T::DefendCannonRush, "Defend Cannon Rush"},
        {T::DefendLurkerRush, "Defend Lurker Rush"},
        {7, "?"},
    };
    for (const auto& [mode, name] : names)
    {
        strategy.mode = mode;
        EXPECT_EQ(strategy.getModeName(), name);
    }
    EXPECT_EQ(strategy.getLateGameStrategyName(), "none");
}

TEST_F(TerranPlanTest, AWantedComsatStationHoldsWorkersBackForTheFrame)
{
    setEnemy(EnemyRace::Protoss);
    strategy.mode = T::MainBio;
    have({{CommandCenter, 1}, {Barracks, 2}, {Refinery, 1}, {Academy, 1}});
    // Cleared first, so a true value afterwards can only come from this update.
    training.workersLate = false;
    strategy.update();
    EXPECT_GT(wanted(Comsat), 0);
    EXPECT_TRUE(training.workersLate);
}
} // namespace
