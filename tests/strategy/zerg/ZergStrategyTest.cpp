/*
 * Checks the frame around the Zerg plans rather than a particular build: the list of openings, the
 * mode names, and what update() does when the opening or the mode is unknown. It also covers three
 * rules that the plans share: launching the Zergling attack, filling up with Drones, and
 * rebuilding a lost Hatchery. An opening name found in no list keeps the build orders out of the
 * way, so what is left after a frame comes from the shared steps.
 */
#include "strategy/zerg/ZergPlanFixture.h"

#include "core/Configuration.h"
#include "support/CaseName.h"

#include <map>
#include <string>

namespace
{
using namespace BWAPI;
using Z = ZergStrategy;

TEST(ZergStrategyTable, EveryListedOpeningHasItsBuildOrder)
{
    std::map<char, int> perMatchup;
    for (const auto& opening : Z::table().openings)
    {
        EXPECT_TRUE(opening.run) << opening.name;
        // The third letter of the name is the enemy race: "ZvT_5pool"[2] is 'T'. A letter met for
        // the first time starts at 0, so a misspelt matchup shows up as an extra key.
        ++perMatchup[opening.name[2]];
    }
    // 49 openings in total. Adding or removing one means changing its number here.
    const std::map<char, int> expected = {{'Z', 13}, {'T', 14}, {'P', 14}, {'U', 8}};
    EXPECT_EQ(perMatchup, expected);
}

TEST(ZergStrategyTable, ModeNames)
{
    // The last two entries lie just outside the table, one at each end, and must give a name
    // instead of reading past it.
    const std::pair<int, const char*> names[] = {
        {Z::Opening, "Opening"},
        {Z::DefendOneBaseProtoss, "Defend one base protoss"},
        {Z::DefendProxyRax, "Defend proxy rax"},
        {Z::DefendFastPool, "Defend fast pool"},
        {Z::MainMutaHydraLurkerLing, "Main Muta/Hydra/Lurker/Ling"},
        {Z::MainHydraLurkerLing, "Main Hydra/Lurker/Ling"},
        {Z::MainUltraLing, "Main Ultra/Ling"},
        {Z::MainZvZ, "Main ZvZ"},
        {Z::MainZvZLateGame, "Main ZvZ late game"},
        {9, "?"},
        {-1, "?"},
    };
    ZergStrategy strategy;
    for (const auto& [mode, name] : names)
    {
        strategy.mode = mode;
        EXPECT_EQ(strategy.getModeName(), name);
        EXPECT_EQ(strategy.getLateGameStrategyName(), "none");
    }
}

using ZergOpeningDispatch = ZergPlanTest;

TEST_F(ZergOpeningDispatch, UnknownOpeningRestatesTheFrameAndRunsNothing)
{
    strategy.opening = "ZvZ_not_in_any_list";
    // Several frames, each spoiled anew beforehand, show that the defaults are restated every
    // frame and not just on the first.
    for (int frame = 0; frame < 3; ++frame)
    {
        training.larvaMix.setWeight(UnitTypes::Zerg_Drone, 1.0);
        training.autoOverlords = true;
        strategy.minAttackSupply = 30; // as a build order may leave it
        game.frame = 100 + frame;

        strategy.update();

        EXPECT_EQ(strategy.mode, Z::Opening);
        EXPECT_FALSE(training.larvaMix.hasPositiveWeight());
        EXPECT_FALSE(training.autoOverlords);
        EXPECT_TRUE(training.workersLate);
        EXPECT_FALSE(workers.keepScouting);
        // Back from 30 to the default of 8, so a build order has to set its own value again in
        // each frame it needs it.
        EXPECT_EQ(strategy.minAttackSupply, 8);
    }
}

TEST_F(ZergOpeningDispatch, ModeOutsideTheTableRunsNothing)
{
    strategy.mode = 9;
    training.larvaMix.setWeight(UnitTypes::Zerg_Drone, 1.0);
    strategy.update();
    // The weight survives, unlike with an unknown opening: for a mode outside the table even the
    // resetting of the Larva mix is left out.
    EXPECT_EQ(training.larvaMix.getWeight(UnitTypes::Zerg_Drone), 1.0);
}

TEST_F(ZergOpeningDispatch, LatchLaunchesOnceThenDecidesAsUsual)
{
    // The condition is not met and nothing was launched before, so there is no attack.
    strategy.zerglingLatch(false);
    EXPECT_FALSE(strategy.attacking);
    strategy.zerglingLatch(true);
    EXPECT_TRUE(strategy.attackLaunched);
    // Launched, the attack follows the armies: with no army of ours it stops.
    tactics.ownArmySupply = 0;
    tactics.enemyArmySupply = 20;
    // False no longer means "not yet" here. The launch is remembered, and 0 supply against 20
    // decides.
    strategy.zerglingLatch(false);
    EXPECT_FALSE(strategy.attacking);
}

TEST_F(ZergOpeningDispatch, FillWithDronesOnlyWhenTheLarvaeHaveNothingElse)
{
    strategy.fillWithDrones();
    EXPECT_EQ(training.larvaMix.getWeight(UnitTypes::Zerg_Drone), 1.0);
    // Takes the Drone weight of the first call out again, so that the Zerglings are the only
    // choice present.
    training.larvaMix.weights.clear();
    training.larvaMix.setWeight(UnitTypes::Zerg_Zergling, 1.0);
    strategy.fillWithDrones();
    EXPECT_EQ(training.larvaMix.getWeight(UnitTypes::Zerg_Drone), 0.0);
}

// The last Hatchery lost while Drones live: one comes back first, whatever the mode.
TEST_F(ZergOpeningDispatch, LostLastHatcheryIsRebuiltInEveryMode)
{
    struct Case
    {
        int mode;
        int hatcheries;
        int drones;
        int wantedFirst;
    };
    const Case cases[] = {
        {Z::Opening, 0, 4, 1},
        {Z::DefendProxyRax, 0, 4, 1},
        {Z::MainHydraLurkerLing, 0, 4, 1},
        {Z::MainZvZ, 0, 1, 1},
        {Z::MainUltraLing, 0, 0, 0}, // no Drone left to build it
        {Z::MainHydraLurkerLing, 1, 4, 0}, // a Hatchery or a Lair stands
    };
    // With no build order running, a Hatchery request in the opening row can come only from the
    // shared rule.
    strategy.opening = "ZvZ_not_in_any_list";
    for (const Case& c : cases)
    {
        // The cases share one manager, and a request left from the case before would pass for a
        // new one.
        buildings.buildingRequests.clear();
        have({{UnitTypes::Zerg_Hatchery, c.hatcheries}, {UnitTypes::Zerg_Drone, c.drones}});
        strategy.mode = c.mode;
        strategy.update();
        EXPECT_EQ(wantedPriority(UnitTypes::Zerg_Hatchery), c.wantedFirst)
            << strategy.getModeName() << ", " << c.hatcheries << " Hatcheries, " << c.drones << " Drones";
    }
}
} // namespace
