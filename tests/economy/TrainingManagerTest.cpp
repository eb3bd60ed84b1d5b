/*
 * Drives the training code through single passes over a simulated game and checks which units it
 * counts, which producers it commands and what it takes from the budget. A typical test adds
 * units, calls recordUnits so the managers see them, sets supply and budget, runs one pass, then
 * reads the last commands and the spendable minerals. Charging and commanding are checked apart,
 * because a price can be taken or held back although no command goes out. The mixes, wanted counts
 * and pending counts are written directly into the training object.
 */
#include "economy/EconomyFixture.h"

#include "combat/MicroManager.h"
#include "map/BaseState.h"
#include "support/CaseName.h"

using namespace BWAPI;

namespace
{
class TrainingTest : public EconomyTest
{
protected:
    // Mineral patches the worker cap counts.
    void addPatches(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // A mineral field is two tiles, 64 pixels, wide, so this step sets the patches side by
            // side without overlap.
            const Unit patch = game.addUnit(world.neutralPlayer(), UnitTypes::Resource_Mineral_Field,
                                            {100 + 64 * i, 60});
            workers.mineralWorkers[patch] = 0;
        }
    }

    // The build type is what lets the count file an egg under the unit that will hatch from it.
    Unit addEgg(UnitType becomes, UnitType eggType = UnitTypes::Zerg_Egg)
    {
        const Unit egg = add(eggType, {300, 300});
        state(egg).buildType = becomes;
        return egg;
    }
};


// Six Zerglings and one egg give 8, since a Zergling egg hatches two, while the Lurker egg adds
// one. Eggs and buildings get no entry of their own. The completed figure comes from
// completedCounts, which is why the test fills it in.
TEST_F(TrainingTest, CountsUnitsInEggsAsWhatTheyBecome)
{
    for (int i = 0; i < 6; ++i)
        add(UnitTypes::Zerg_Zergling, {200 + 20 * i, 200});
    training.completedCounts[UnitTypes::Zerg_Zergling] = 6;
    addEgg(UnitTypes::Zerg_Zergling);
    addEgg(UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Lurker_Egg);
    add(UnitTypes::Zerg_Larva, {400, 400});
    add(UnitTypes::Zerg_Hatchery, {600, 600});
    training.countUnits();

    EXPECT_EQ(training.unitCounts[UnitTypes::Zerg_Zergling].all, 8);
    EXPECT_EQ(training.unitCounts[UnitTypes::Zerg_Zergling].completed, 6);
    EXPECT_EQ(training.unitCounts[UnitTypes::Zerg_Lurker].all, 1);
    EXPECT_EQ(training.unitCounts[UnitTypes::Zerg_Larva].all, 1);
    EXPECT_FALSE(training.unitCounts.contains(UnitTypes::Zerg_Egg));
    EXPECT_FALSE(training.unitCounts.contains(UnitTypes::Zerg_Hatchery));
    EXPECT_EQ(training.countInProduction(UnitTypes::Zerg_Zergling), 8);
}

// A pending count is added to the total, but a negative one must not pull it below zero: -1
// Scourge still reads as 0.
TEST_F(TrainingTest, CountsLoadedUnitsAndTheSecondUnitsOfHatchedEggs)
{
    const Unit shuttle = add(UnitTypes::Protoss_Shuttle, {300, 300});
    const Unit zealot = add(UnitTypes::Protoss_Zealot, {300, 300});
    state(zealot).transport = shuttle->getID();
    training.pendingZerglings = 1;
    training.pendingScourge = -1;
    training.countUnits();
    EXPECT_EQ(training.unitCounts[UnitTypes::Protoss_Zealot].loaded, 1);
    EXPECT_EQ(training.unitCounts[UnitTypes::Zerg_Zergling].all, 1);
    EXPECT_EQ(training.unitCounts[UnitTypes::Zerg_Scourge].all, 0);
}

// With a latency of 2 frames, a single unit with 2 frames left is done when a new command takes
// effect, so the producer counts as idle; with 40 left it does not. A second queued unit keeps it
// busy however little the first has left.
struct IdleCase
{
    const char* name;
    int queued;
    int remainingTrainTime;
    bool idle;
};

const IdleCase idleCases[] = {
    {"nothing queued", 0, 0, true},
    {"one unit finishing as a command lands", 1, 2, true},
    {"one unit with longer to go", 1, 40, false},
    {"two units queued", 2, 2, false},
};

class ProducerIdle : public EconomyTest, public testing::WithParamInterface<IdleCase>
{
};

TEST_P(ProducerIdle, OnlyWhenANewCommandWouldFindTheQueueEmpty)
{
    world.setLatencyFrames(2);
    const Unit gateway = add(UnitTypes::Protoss_Gateway, {400, 400});
    state(gateway).trainingQueue.assign(GetParam().queued, UnitTypes::Protoss_Zealot);
    state(gateway).remainingTrainTime = GetParam().remainingTrainTime;
    EXPECT_EQ(training.isProducerIdle(gateway), GetParam().idle);
}

INSTANTIATE_TEST_SUITE_P(TrainingTest, ProducerIdle, testing::ValuesIn(idleCases), support::CaseName());

struct SupplyCase
{
    const char* name;
    UnitType type;
    int freeSupply;
    bool trains;
};

// Half supply units: a Zergling egg holds two, and a Lurker needs 2 beyond the Hydralisk's 2.
const SupplyCase supplyCases[] = {
    {"zergling pair with room for one", UnitTypes::Zerg_Zergling, 1, false},
    {"zergling pair with room for two", UnitTypes::Zerg_Zergling, 2, true},
    {"lurker with room for the difference", UnitTypes::Zerg_Lurker, 2, true},
    {"lurker short of the difference", UnitTypes::Zerg_Lurker, 1, false},
    {"interceptor needs none", UnitTypes::Protoss_Interceptor, 0, true},
};

class TrainSupply : public EconomyTest, public testing::WithParamInterface<SupplyCase>
{
};

// No producer is added here, so the result tells only whether the type could be paid for and
// supplied, not that a command went out.
TEST_P(TrainSupply, NeedsTheSupplyTheMorphAdds)
{
    const SupplyCase& c = GetParam();
    setSupply(c.type.getRace(), 20, 20 + c.freeSupply);
    setBudget(1000, 1000);
    EXPECT_EQ(training.tryTrain(c.type), c.trains);
    // The price is charged whether or not the supply was there.
    EXPECT_EQ(spending.spendableMinerals, 1000 - c.type.mineralPrice());
}

INSTANTIATE_TEST_SUITE_P(TrainingTest, TrainSupply, testing::ValuesIn(supplyCases), support::CaseName());

// One patch allows three workers, so two Probes leave room for one more at 50 minerals. The third
// Probe then fills the cap: 50 minerals, free supply and an idle Nexus remain, so nothing but the
// cap holds the second Nexus back.
TEST_F(TrainingTest, TrainsWorkersUpToThreePerPatch)
{
    addPatches(1);
    setSupply(Races::Protoss, 4, 18);
    const Unit nexus = add(UnitTypes::Protoss_Nexus, {400, 300});
    add(UnitTypes::Protoss_Probe, {500, 500});
    add(UnitTypes::Protoss_Probe, {520, 500});
    recordUnits();
    setBudget(100, 0);
    training.trainWorkers();
    EXPECT_EQ(lastCommandType(nexus), UnitCommandTypes::Train);
    EXPECT_EQ(spending.spendableMinerals, 50);

    const Unit secondNexus = add(UnitTypes::Protoss_Nexus, {1200, 300});
    add(UnitTypes::Protoss_Probe, {540, 500});
    recordUnits();
    training.trainWorkers();
    EXPECT_FALSE(wasCommanded(secondNexus));
}

// The threat is found in two steps, from the Nexus's tile to its base and from the base to its
// entry in threatenedBases, so both maps must use the same pointer. Eight patches allow 24
// workers, which rules out the cap as the reason for the refusal.
TEST_F(TrainingTest, TrainsNoWorkerAtAThreatenedBase)
{
    addPatches(8);
    const Unit nexus = add(UnitTypes::Protoss_Nexus, {400, 300});
    const Terrain::Base* base = reinterpret_cast<const Terrain::Base*>(&nexus);
    BaseState::instance().basesByLocation[nexus->getTilePosition()] = base;
    workers.threatenedBases[base] = 1000;
    recordUnits();
    setBudget(1000, 0);
    training.trainWorkers();
    EXPECT_FALSE(wasCommanded(nexus));
    EXPECT_EQ(spending.spendableMinerals, 1000);
}

// One larva is charged 50 at once; the other two add the mix's average price to the reserve, which
// trainFromMix leaves for its caller to deduct. Hence 950 spendable and 100 reserved. If the
// Overlord's -2 were counted, the weights would add up to zero and give no average.
TEST_F(TrainingTest, OneLarvaTrainsAMixPerFrameAndTheOthersHoldItsPriceBack)
{
    setSupply(Races::Zerg, 10, 40);
    training.larvaMix.weights.clear();
    training.larvaMix.setWeight(UnitTypes::Zerg_Drone, 1.0);
    training.larvaMix.setWeight(UnitTypes::Zerg_Zergling, 1.0);
    training.larvaMix.setWeight(UnitTypes::Zerg_Overlord, -2.0); // ignored, also in the average
    std::vector<Unit> larvae;
    for (int i = 0; i < 3; ++i)
        larvae.push_back(add(UnitTypes::Zerg_Larva, {300 + 10 * i, 300}));
    // Either choice must be one the game takes: Zerglings need a Spawning Pool.
    add(UnitTypes::Zerg_Spawning_Pool, {700, 700});
    recordUnits();
    setBudget(1000, 0);
    Cost reserve{0, 0};
    training.trainFromMix(training.larvaMix, reserve);
    int commanded = 0;
    for (const Unit larva : larvae)
        commanded += wasCommanded(larva);
    EXPECT_EQ(commanded, 1);
    EXPECT_EQ(reserve, Cost(2 * 50, 0));
    EXPECT_EQ(spending.spendableMinerals, 950);
}

// Progress is measured on the unit in the queue, but the reserve is priced by the mix. A Zealot
// takes 600 frames, so 300 left means half done, and half of a Dragoon's 125 minerals and 50 gas
// is 62.5 and 25. The second Gateway would come out at minus one half; without a floor at zero it
// would cancel the first one's share.
TEST_F(TrainingTest, ABusyProducerHoldsBackWhatItsProgressHasEarned)
{
    setSupply(Races::Protoss, 10, 40);
    training.gatewayMix.weights.clear();
    training.gatewayMix.setWeight(UnitTypes::Protoss_Dragoon, 1.0);
    const Unit half = add(UnitTypes::Protoss_Gateway, {300, 300});
    state(half).trainingQueue = {UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Zealot};
    state(half).remainingTrainTime = 300;
    const Unit stale = add(UnitTypes::Protoss_Gateway, {500, 300});
    state(stale).trainingQueue = {UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Zealot};
    state(stale).remainingTrainTime = 900; // more than the build time: nothing earned yet
    recordUnits();
    Cost reserve{0, 0};
    training.trainFromMix(training.gatewayMix, reserve);
    EXPECT_EQ(reserve, Cost(63, 25)); // half a Dragoon, rounded
}

// All 40 supply is used, so the Zealot is charged but refused. The Gateway still stands idle and
// reserves another 100, which trainArmy takes off the budget itself, leaving 300.
TEST_F(TrainingTest, ARefusedProducerIsChargedAndHoldsTheAveragePriceBack)
{
    setSupply(Races::Protoss, 40, 40);
    training.gatewayMix.weights.clear();
    training.gatewayMix.setWeight(UnitTypes::Protoss_Zealot, 1.0);
    const Unit gateway = add(UnitTypes::Protoss_Gateway, {300, 300});
    recordUnits();
    setBudget(500, 0);
    training.trainArmy();
    EXPECT_FALSE(wasCommanded(gateway));
    EXPECT_EQ(spending.spendableMinerals, 500 - 100 - 100);
}

// The carried Reaver has its Scarab paid for, 15 minerals, and is put on the waiting list instead
// of being commanded. The free one already holds its full five, so it costs nothing.
TEST_F(TrainingTest, AReaverInAShuttleIsChargedAndWaitsToBeUnloaded)
{
    const Unit shuttle = add(UnitTypes::Protoss_Shuttle, {300, 300});
    const Unit carried = add(UnitTypes::Protoss_Reaver, {300, 300});
    state(carried).transport = shuttle->getID();
    const Unit free = add(UnitTypes::Protoss_Reaver, {500, 300});
    state(free).scarabCount = 5;
    recordUnits();
    setBudget(100, 0);
    training.trainArmy();
    EXPECT_FALSE(wasCommanded(carried));
    EXPECT_FALSE(wasCommanded(free));
    EXPECT_TRUE(MicroManager::instance().reaversAwaitingScarabs.contains(carried));
    EXPECT_EQ(spending.spendableMinerals, 100 - 15);
}

TEST_F(TrainingTest, CarriersFillUpToTheirCapacity)
{
    const Unit full = add(UnitTypes::Protoss_Carrier, {300, 300});
    state(full).interceptorCount = 4;
    const Unit short_ = add(UnitTypes::Protoss_Carrier, {600, 300});
    state(short_).interceptorCount = 3;
    recordUnits();
    setBudget(100, 0);
    training.trainArmy();
    EXPECT_FALSE(wasCommanded(full));
    EXPECT_EQ(lastCommandType(short_), UnitCommandTypes::Train);
}

// The younger Hydralisk is added first, so picking by creation order would fail the test. The
// frames can be set only after recordUnits has made the entries. A wanted count of 0 stops the
// morphs, while -1 still lets the next one through.
TEST_F(TrainingTest, LurkersMorphFromTheOldestHydralisksOnlyWhenWanted)
{
    setSupply(Races::Zerg, 10, 100);
    // The game takes the morph only with the research done and the price in hand.
    me().researched[static_cast<std::size_t>(TechTypes::Lurker_Aspect.getID())] = true;
    const Unit younger = add(UnitTypes::Zerg_Hydralisk, {300, 300});
    const Unit older = add(UnitTypes::Zerg_Hydralisk, {400, 300});
    recordUnits();
    information.allUnits.at(younger).firstSeenFrame = 50;
    information.allUnits.at(older).firstSeenFrame = 10;
    setBudget(1000, 1000);

    training.wantedLurkers = 0;
    training.morphLurkers();
    EXPECT_FALSE(wasCommanded(older));

    training.wantedLurkers = 1;
    training.morphLurkers();
    EXPECT_EQ(lastCommandType(older), UnitCommandTypes::Morph);
    EXPECT_FALSE(wasCommanded(younger));

    training.wantedLurkers = -1;
    training.morphLurkers();
    EXPECT_EQ(lastCommandType(younger), UnitCommandTypes::Morph);
}
} // namespace
