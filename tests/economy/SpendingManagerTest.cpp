/*
 * Checks how money is budgeted within a frame and how income and spending are projected per
 * minute. setBudget or update() fixes what can be spent, and the spend calls then draw it down,
 * refused ones too, so the order of calls in a frame decides who gets the money. The projections
 * take their numbers from the fixture's buildings, unit mixes and workers and use 1440 frames as a
 * minute. Expected values are written as sums of costs and rates, so a failure shows which part is
 * off.
 */
#include "economy/EconomyFixture.h"

#include "economy/UnitMix.h"
#include "support/CaseName.h"

using namespace BWAPI;

namespace
{
using SpendingTest = EconomyTest;

TEST_F(SpendingTest, ARefusedChargeStillLowersTheBudget)
{
    setBudget(100, 0);
    EXPECT_FALSE(spending.spend({150, 0}));
    // 100 - 150. The refused cost stays charged, which keeps later and less urgent requests of the
    // frame from taking the money it waits for.
    EXPECT_EQ(spending.spendableMinerals, -50);
    EXPECT_FALSE(spending.spend({50, 0}));
    EXPECT_EQ(spending.spendableMinerals, -100);
}

TEST_F(SpendingTest, ACostWithoutGasNeverFailsOnGas)
{
    setBudget(100, -20);
    EXPECT_TRUE(spending.spend({50, 0}));
    setBudget(-1, 500);
    // Minerals have no such exception: at -1 even a cost of 0 minerals is refused, though 500 gas
    // would cover the 50.
    EXPECT_FALSE(spending.spend({0, 50}));
}

TEST_F(SpendingTest, OnlyTheFirstOverdraftOfTheFrameSetsTheBlockedFlags)
{
    setBudget(100, 50);
    spending.spend({150, 100});
    EXPECT_TRUE(spending.mineralsBlocked);
    EXPECT_TRUE(spending.gasBlocked);

    setBudget(100, 50);
    spending.spend({150, 0});
    // Gas falls to -50 here, but minerals were overdrawn first, so only their flag is set. In the
    // call above one cost overdrew both at once and set both.
    spending.spend({0, 100});
    EXPECT_TRUE(spending.mineralsBlocked);
    EXPECT_FALSE(spending.gasBlocked);
}

TEST_F(SpendingTest, SpendingWithinFramesCountsTheIncomeOfThoseFrames)
{
    spending.mineralIncome = 600.9;
    setBudget(100, 0);
    // 720 frames are half a minute, so an income of 600.9 adds about 300 to the 100 at hand: 400
    // can be paid, 401 cannot.
    EXPECT_FALSE(spending.spendWithin({401, 0}, 720));
    setBudget(100, 0);
    EXPECT_TRUE(spending.spendWithin({400, 0}, 720));
    EXPECT_EQ(spending.spendableMinerals, -300); // the charge comes off the budget itself
    setBudget(100, 0);
    // Zero frames bring no income, and only the 100 at hand counts.
    EXPECT_FALSE(spending.spendWithin({101, 0}, 0));
}

TEST_F(SpendingTest, TheBudgetIsWhatIsLeftAfterBuildOrdersAndTheReservation)
{
    me().minerals = 500;
    me().gas = 100;
    addPlannedBuild(UnitTypes::Protoss_Gateway, {20, 20});
    addPlannedBuild(UnitTypes::Protoss_Assimilator, {30, 20});
    spending.reservedMinerals = 50;
    spending.reservedGas = 120;
    spending.update();
    EXPECT_EQ(spending.spendableMinerals, 500 - 150 - 100 - 50);
    // 100 gas less the 120 reserved. update() sets the blocked flag from the negative rest,
    // without any spend call.
    EXPECT_EQ(spending.spendableGas, -20);
    EXPECT_FALSE(spending.mineralsBlocked);
    EXPECT_TRUE(spending.gasBlocked);
    // A reservation holds for one update() only and has to be made again for the next.
    EXPECT_EQ(spending.reservedMinerals, 0);
    EXPECT_EQ(spending.reservedGas, 0);
}

TEST_F(SpendingTest, IncomeIsMeasuredOverTheLast480Frames)
{
    // Stands for the 50 minerals a player has at the start, so that they do not count as income.
    std::fill(spending.mineralsHistory.begin(), spending.mineralsHistory.end(), 50);
    for (int frame = 0; frame < 480; ++frame)
    {
        me().gatheredMinerals = 50 + 8 * (frame + 1);
        spending.update();
    }
    // The newest sample less the oldest, times 3, because 480 frames are a third of a minute.
    EXPECT_DOUBLE_EQ(spending.mineralIncome, 8 * 480 * 3.0);
    // From now on the oldest sample is one that was gathered in this game.
    me().gatheredMinerals += 100;
    spending.update();
    // The oldest sample is now 58, not 50, so the window holds 3840 + 100 - 8 = 3932 minerals, or
    // 11796 a minute.
    EXPECT_DOUBLE_EQ(spending.mineralIncome, (8 * 480 + 100 - 8) * 3.0);
}

TEST_F(SpendingTest, ArmySpendingCountsOnlyPoweredCompletedProducers)
{
    training.gatewayMix.weights.clear();
    training.gatewayMix.setWeight(UnitTypes::Protoss_Zealot, 1.0);
    add(UnitTypes::Protoss_Gateway, {400, 400});
    add(UnitTypes::Protoss_Gateway, {600, 400});
    add(UnitTypes::Protoss_Gateway, {800, 400}, false);
    // Of four Gateways one is unfinished and this one has no power, which leaves two to count.
    state(add(UnitTypes::Protoss_Gateway, {1000, 400})).powered = false;

    const ResourceRates rates = spending.projectedArmySpending(Races::Protoss);
    // A Zealot every 600 frames per Gateway: 2.4 a minute.
    EXPECT_DOUBLE_EQ(rates.minerals, 2 * 2.4 * 100);
    // BWAPI counts supply in halves, so a Zealot takes 4.
    EXPECT_DOUBLE_EQ(rates.supply, 2 * 2.4 * 4);
    const ResourceRates none = spending.projectedArmySpending(Races::Random);
    EXPECT_EQ(none.minerals + none.gas + none.supply, 0.0);
}

TEST_F(SpendingTest, ZergArmySpendingPaysForLurkersWhenEveryHydraliskMorphs)
{
    training.larvaMix.weights.clear();
    training.larvaMix.setWeight(UnitTypes::Zerg_Hydralisk, 1.0);
    training.larvaMix.setWeight(UnitTypes::Zerg_Zergling, 1.0);
    training.larvaMix.setWeight(UnitTypes::Zerg_Drone, -5.0); // ignored
    buildings.buildingRequests[UnitTypes::Zerg_Hatchery].completed = 2;
    // 0 asks for no Lurkers, while -1 further down turns every Hydralisk into one.
    training.wantedLurkers = 0;
    const ResourceRates plain = spending.projectedArmySpending(Races::Zerg);
    training.wantedLurkers = -1;
    const ResourceRates withLurkers = spending.projectedArmySpending(Races::Zerg);

    const ResourceRates lurker = UnitMix::unitRates(UnitTypes::Zerg_Lurker);
    // Two Hatcheries, with half of their larvae becoming Hydralisks by the equal weights.
    EXPECT_DOUBLE_EQ(withLurkers.gas - plain.gas, lurker.gas * 2 * 0.5);
    // A Hydralisk costs 75 and a pair of Zerglings 50, on average 62.5 for each larva, and each
    // Hatchery yields a larva every 342 frames.
    EXPECT_DOUBLE_EQ(plain.minerals, (75 + 50) / 2.0 * 2 * 1440 / 342);
}

TEST_F(SpendingTest, WorkerSpendingSkipsZergAndStopsAtTheWorkerCap)
{
    add(UnitTypes::Protoss_Nexus, {400, 300});
    const Unit patch = game.addUnit(world.neutralPlayer(), UnitTypes::Resource_Mineral_Field, {300, 100});
    workers.mineralWorkers[patch] = 0;
    training.workerTraining = true;
    const ResourceRates probes = spending.projectedWorkerSpending(Races::None);
    // One Nexus makes a 50 mineral Probe every 300 frames, which is 240 minerals a minute.
    EXPECT_DOUBLE_EQ(probes.minerals, 50 * 1440.0 / 300);
    EXPECT_EQ(spending.projectedWorkerSpending(Races::Zerg).minerals, 0.0);
    EXPECT_EQ(spending.projectedWorkerSpending(Races::Terran).minerals, 0.0);

    for (int i = 0; i < 3; ++i)
        add(UnitTypes::Protoss_Probe, {500 + 20 * i, 500});
    // With a single mineral patch three Probes already reach the cap, so no more are projected.
    EXPECT_EQ(spending.projectedWorkerSpending(Races::None).minerals, 0.0);
}
} // namespace
