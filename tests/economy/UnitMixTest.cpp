/*
 * Checks how a weighted mix of unit types picks the next unit, what resources its producers use up
 * and how many more producers can be afforded. Only positive weights take part in the choice and
 * in the averages; without one, the mix chooses None and its rates are zero.
 */
#include "economy/EconomyFixture.h"

#include "core/util/RandomEngine.h"
#include "economy/UnitMix.h"
#include "support/CaseName.h"

using namespace BWAPI;

namespace
{
// The engine is copied before the choice and compared after it, so even one number drawn for a
// foregone result would fail the test.
TEST(UnitMix, OnePositiveWeightIsChosenWithoutDrawing)
{
    UnitMix mix(UnitTypes::Protoss_Gateway);
    mix.setWeight(UnitTypes::Protoss_Zealot, 0.0);
    mix.setWeight(UnitTypes::Protoss_Dragoon, 2.0);
    mix.setWeight(UnitTypes::Protoss_Dark_Templar, -1.0);
    const std::mt19937 before = randomEngine();
    EXPECT_EQ(mix.chooseType(), UnitTypes::Protoss_Dragoon);
    EXPECT_TRUE(before == randomEngine());
}

TEST(UnitMix, NoPositiveWeightChoosesNothing)
{
    UnitMix mix(UnitTypes::Protoss_Gateway);
    EXPECT_EQ(mix.chooseType(), UnitTypes::None);
    mix.setWeight(UnitTypes::Protoss_Zealot, 0.0);
    mix.setWeight(UnitTypes::Protoss_Dragoon, -3.0);
    EXPECT_EQ(mix.chooseType(), UnitTypes::None);
    EXPECT_EQ(mix.resourceRates(3).minerals, 0.0);
}

// Three quarters of 4000 is 3000, with a standard deviation of about 27, so a margin of 150 leaves
// room for chance.
TEST(UnitMix, ChoicesFollowTheWeights)
{
    UnitMix mix(UnitTypes::Protoss_Gateway);
    mix.setWeight(UnitTypes::Protoss_Zealot, 1.0);
    mix.setWeight(UnitTypes::Protoss_Dragoon, 3.0);
    int dragoons = 0;
    for (int i = 0; i < 4000; ++i)
        dragoons += mix.chooseType() == UnitTypes::Protoss_Dragoon;
    EXPECT_NEAR(dragoons, 3000, 150);
}

TEST(UnitMix, ReadingAnAbsentWeightInsertsNothing)
{
    UnitMix mix(UnitTypes::Protoss_Gateway);
    EXPECT_EQ(mix.getWeight(UnitTypes::Protoss_Zealot), 0.0);
    EXPECT_TRUE(mix.weights.empty());
    mix.setWeight(UnitTypes::Protoss_Zealot, 2.5);
    mix.setWeight(UnitTypes::Protoss_Zealot, 1.5);
    EXPECT_EQ(mix.getWeight(UnitTypes::Protoss_Zealot), 1.5);
}

// Rates are per 1440 frames, with supply in half units. A Zealot costs 100 minerals and 4 supply
// every 600 frames, so 1440 / 600 = 2.4 of them give 240 and 9.6.
struct RatesCase
{
    const char* name;
    UnitType type;
    double minerals;
    double gas;
    double supply;
};

const RatesCase rateCases[] = {
    {"zealot every 600 frames", UnitTypes::Protoss_Zealot, 240.0, 0.0, 9.6},
    {"dragoon every 750 frames", UnitTypes::Protoss_Dragoon, 240.0, 96.0, 7.68},
    {"zerglings by the larva, two an egg", UnitTypes::Zerg_Zergling, 50 * 1440.0 / 342, 0.0, 2 * 1440.0 / 342},
    {"no build time, no rates", UnitTypes::None, 0.0, 0.0, 0.0},
};

class UnitRates : public testing::TestWithParam<RatesCase>
{
};

TEST_P(UnitRates, OneProducerWithoutPause)
{
    const RatesCase& c = GetParam();
    const ResourceRates rates = UnitMix::unitRates(c.type);
    EXPECT_DOUBLE_EQ(rates.minerals, c.minerals);
    EXPECT_DOUBLE_EQ(rates.gas, c.gas);
    EXPECT_DOUBLE_EQ(rates.supply, c.supply);
}

INSTANTIATE_TEST_SUITE_P(UnitMix, UnitRates, testing::ValuesIn(rateCases), support::CaseName());

// The Dark Templar's -4 would bring the total weight to zero if it were counted. The two producers
// together use 480 minerals and 144 gas.
TEST(UnitMix, ResourceRatesAverageThePositiveWeights)
{
    UnitMix mix(UnitTypes::Protoss_Gateway);
    mix.setWeight(UnitTypes::Protoss_Zealot, 1.0);
    mix.setWeight(UnitTypes::Protoss_Dragoon, 3.0);
    mix.setWeight(UnitTypes::Protoss_Dark_Templar, -4.0);
    const ResourceRates rates = mix.resourceRates(2);
    EXPECT_DOUBLE_EQ(rates.minerals, 2 * (240.0 + 3 * 240.0) / 4);
    EXPECT_DOUBLE_EQ(rates.gas, 2 * 3 * 96.0 / 4);
    EXPECT_EQ(mix.resourceRates(0).minerals, 0.0);
}

using AffordableProducers = EconomyTest;

// The smaller of two limits wins, rounded down. At an income of 300 the sum is (300 + 500) / 390,
// about 2.05, so two. With 100 minerals not even one Gateway at 150 can be bought, whatever the
// income.
TEST_F(AffordableProducers, TheBudgetAndTheIncomeLimitNewProducers)
{
    UnitMix mix(UnitTypes::Protoss_Gateway);
    EXPECT_EQ(mix.affordableProducerCount(), 0);
    mix.setWeight(UnitTypes::Protoss_Zealot, 1.0);
    training.workerTraining = false;
    spending.mineralIncome = 1000.0;
    setBudget(500, 0);
    // The budget pays for three Gateways; the income keeps (1000 + 500) / (150 + 240) = 3 busy.
    EXPECT_EQ(mix.affordableProducerCount(), 3);
    spending.mineralIncome = 300.0;
    EXPECT_EQ(mix.affordableProducerCount(), 2);
    setBudget(100, 0);
    EXPECT_EQ(mix.affordableProducerCount(), 0);
}
} // namespace
