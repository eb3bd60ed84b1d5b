/*
 * Checks which units, buildings and upgrades the Zerg main modes ask for, and the production rules
 * beneath them. A table of rows sets mode, enemy and technology, and one parameterised test runs a
 * full update on each. The later tests call single production methods such as runMainMacro,
 * setGasWorkers and setMainUnitMix with chosen numbers. Several of them loop over cases on one
 * strategy object, so each round has to overwrite or clear what the round before left behind.
 */
#include "strategy/zerg/ZergPlanFixture.h"

#include "support/CaseName.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace
{
using namespace BWAPI;
using Z = ZergStrategy;
using Types = std::set<UnitType>;

// Marks an expectation as open. It is negative so that it cannot be mistaken for a count of
// Lurkers.
constexpr int kAny = -2;

// One row: what both sides have, then what the mode should ask for. Designated initializers must
// keep to this order of fields, and the omitted ones take the defaults.
struct MainCase
{
    const char* name;
    int mode;
    Race enemyRace = Races::Terran;
    std::vector<std::pair<UnitType, int>> enemies = {};
    std::vector<ZergCount> buildings = {};
    std::vector<ZergCount> units = {};
    std::vector<UpgradeType> upgrades = {};
    std::vector<TechType> techs = {};
    // Expected:
    std::vector<std::pair<UnitType, int>> wants = {};
    // Unset means the mix is not compared, which differs from an empty set that would forbid all
    // types.
    std::optional<Types> larva = {};
    std::vector<UpgradeType> upgradesRequested = {};
    // Needed to pin down an order: with speed requested and range listed here, a mode that asked
    // for both at once would fail.
    std::vector<UpgradeType> upgradesNotRequested = {};
    std::vector<TechType> researchRequested = {};
    int nextMode = kAny;
    int wantedLurkers = kAny;
};

// Finished buildings shared by the rows and the technology test further down, each with one
// completed out of one.
const ZergCount poolDone{UnitTypes::Zerg_Spawning_Pool, 1, 1};
const ZergCount lairDone{UnitTypes::Zerg_Lair, 1, 1};
const ZergCount spireDone{UnitTypes::Zerg_Spire, 1, 1};
const ZergCount denDone{UnitTypes::Zerg_Hydralisk_Den, 1, 1};
const ZergCount evolutionDone{UnitTypes::Zerg_Evolution_Chamber, 1, 1};

// Many rows fix an order of steps by pairing a want of 1 with a want of 0. Against bio with only a
// pool, the Lair is asked for and the Hydralisk Den must wait. The ZvZ rows do it across two
// states: without Metabolic Boost the speed upgrade is requested and the Lair is not, and once the
// upgrade is at level 1 the Lair is wanted.
const MainCase mainCases[] = {
    {.name = "bio asks for the lair before the den", .mode = Z::MainHydraLurkerLing,
     .enemies = {{UnitTypes::Terran_Marine, 6}, {UnitTypes::Terran_Medic, 2}}, .buildings = {poolDone},
     .wants = {{UnitTypes::Zerg_Lair, 1}, {UnitTypes::Zerg_Hydralisk_Den, 0}},
     .larva = Types{UnitTypes::Zerg_Zergling}},
    {.name = "bio without mutalisks even with a spire", .mode = Z::MainHydraLurkerLing,
     .enemies = {{UnitTypes::Terran_Marine, 6}, {UnitTypes::Terran_Medic, 2}},
     // 400 minerals to 100 gas: Zerglings take what the Hydralisks leave over.
     .buildings = {poolDone, lairDone, spireDone, denDone},
     .larva = Types{UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Zergling},
     .researchRequested = {TechTypes::Lurker_Aspect}},
    {.name = "mech in hydra mode still makes mutalisks", .mode = Z::MainHydraLurkerLing,
     .enemies = {{UnitTypes::Terran_Siege_Tank_Tank_Mode, 2}, {UnitTypes::Terran_Goliath, 1},
                 {UnitTypes::Terran_Marine, 4}},
     .buildings = {poolDone, lairDone, spireDone},
     .larva = Types{UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Zergling}},
    {.name = "mech lair then spire for mutalisks", .mode = Z::MainHydraLurkerLing,
     .enemies = {{UnitTypes::Terran_Vulture, 4}}, .buildings = {poolDone},
     .wants = {{UnitTypes::Zerg_Lair, 1}, {UnitTypes::Zerg_Spire, 0}}},
    {.name = "protoss lair before the hydra upgrades that need it", .mode = Z::MainHydraLurkerLing,
     .enemyRace = Races::Protoss, .buildings = {poolDone, denDone}, .wants = {{UnitTypes::Zerg_Lair, 1}}},
    {.name = "protoss hydra speed then range", .mode = Z::MainHydraLurkerLing, .enemyRace = Races::Protoss,
     .buildings = {poolDone, lairDone, denDone}, .upgradesRequested = {UpgradeTypes::Muscular_Augments},
     .upgradesNotRequested = {UpgradeTypes::Grooved_Spines}},
    {.name = "protoss lurkers after both hydra upgrades", .mode = Z::MainHydraLurkerLing,
     .enemyRace = Races::Protoss, .buildings = {poolDone, lairDone, denDone},
     .upgrades = {UpgradeTypes::Muscular_Augments, UpgradeTypes::Grooved_Spines},
     .researchRequested = {TechTypes::Lurker_Aspect}},
    {.name = "protoss with lurker tech keeps four lurkers", .mode = Z::MainHydraLurkerLing,
     .enemyRace = Races::Protoss, .buildings = {poolDone, lairDone, denDone}, .techs = {TechTypes::Lurker_Aspect},
     .wantedLurkers = 4},
    {.name = "mutalisk mode lair first", .mode = Z::MainMutaHydraLurkerLing, .enemyRace = Races::Protoss,
     .buildings = {poolDone}, .wants = {{UnitTypes::Zerg_Lair, 1}}},
    {.name = "ultra ling ultralisks with lings by the ratio", .mode = Z::MainUltraLing,
     .buildings = {poolDone, {UnitTypes::Zerg_Ultralisk_Cavern, 1, 1}},
     .larva = Types{UnitTypes::Zerg_Ultralisk, UnitTypes::Zerg_Zergling}},
    {.name = "ultra ling melee upgrades", .mode = Z::MainUltraLing, .buildings = {poolDone, evolutionDone},
     .upgradesRequested = {UpgradeTypes::Zerg_Melee_Attacks}},
    {.name = "zvz mutalisks from the spire", .mode = Z::MainZvZ, .enemyRace = Races::Zerg,
     .buildings = {poolDone, lairDone, spireDone}, .units = {{UnitTypes::Zerg_Drone, 9, 9}},
     .larva = Types{UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Zergling}},
    {.name = "zvz speed before the lair", .mode = Z::MainZvZ, .enemyRace = Races::Zerg, .buildings = {poolDone},
     .wants = {{UnitTypes::Zerg_Lair, 0}}, .upgradesRequested = {UpgradeTypes::Metabolic_Boost}},
    {.name = "zvz lair after speed", .mode = Z::MainZvZ, .enemyRace = Races::Zerg, .buildings = {poolDone},
     .upgrades = {UpgradeTypes::Metabolic_Boost}, .wants = {{UnitTypes::Zerg_Lair, 1}}},
    {.name = "zvz drones below five", .mode = Z::MainZvZ, .enemyRace = Races::Zerg, .buildings = {poolDone},
     .units = {{UnitTypes::Zerg_Drone, 4, 4}}, .larva = Types{UnitTypes::Zerg_Drone}},
};

class ZergMainMode : public ZergPlanTest, public testing::WithParamInterface<MainCase>
{
};

// Applies a row, updates once and compares the requests. Zero counts in wants are checked like the
// others, so a step asked for too early fails.
TEST_P(ZergMainMode, ChoosesItsMainTypeAndTech)
{
    const auto& c = GetParam();
    strategy.mode = c.mode;
    setEnemyRace(c.enemyRace);
    setEnemies(c.enemies);
    setBuildings(c.buildings);
    // Nine Drones are the default, set before the row's own units so that a row can replace them.
    // The row with four Drones needs its lower number to stand, or the mode would not turn to
    // Drones.
    setUnits({{UnitTypes::Zerg_Drone, 9, 9}});
    setUnits(c.units);
    for (const UpgradeType upgrade : c.upgrades)
        self.upgradeLevels[upgrade] = 1;
    for (const TechType tech : c.techs)
        self.researchedTechs.insert(tech);
    // Four minerals to one gas. For Hydralisks this lies between the ratio of 3, which gives
    // Zerglings no weight, and the ratio of 5, which gives them 1.0, both covered further down.
    self.mineralCount = 400;
    self.gasCount = 100;

    strategy.update();

    for (const auto& [type, count] : c.wants)
        EXPECT_EQ(wanted(type), count) << type.getName();
    if (c.larva)
    {
        // Gathers the types with a positive weight, leaving out entries at zero, and compares the
        // set as a whole.
        Types larva;
        for (const auto& [type, weight] : training.larvaMix.weights)
            if (weight > 0)
                larva.insert(type);
        EXPECT_EQ(larva, *c.larva);
    }
    for (const UpgradeType upgrade : c.upgradesRequested)
        EXPECT_TRUE(upgradeRequested(upgrade)) << upgrade.getName();
    for (const UpgradeType upgrade : c.upgradesNotRequested)
        EXPECT_FALSE(upgradeRequested(upgrade)) << upgrade.getName();
    for (const TechType tech : c.researchRequested)
        EXPECT_TRUE(researchRequested(tech)) << tech.getName();
    if (c.nextMode != kAny)
    {
        EXPECT_EQ(strategy.mode, c.nextMode);
    }
    if (c.wantedLurkers != kAny)
    {
        EXPECT_EQ(training.wantedLurkers, c.wantedLurkers);
    }
}

// Each row becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, ZergMainMode, testing::ValuesIn(mainCases), support::CaseName());

using ZergProductionMacro = ZergPlanTest;

TEST_F(ZergProductionMacro, HatcheriesPerBaseFollowTheEnemyRace)
{
    struct Case
    {
        Race race;
        int bases;
        int hatcheries;
    };
    // The same number of bases gives different answers by race: three call for 4 Hatcheries
    // against Terran, 9 against Protoss and 6 against Zerg.
    const Case cases[] = {
        {Races::Terran, 1, 1},  {Races::Terran, 3, 4},  {Races::Terran, 4, 9},   {Races::Terran, 5, 10},
        {Races::Protoss, 2, 4}, {Races::Protoss, 3, 9}, {Races::Protoss, 4, 10}, {Races::Zerg, 3, 6},
    };
    for (const Case& c : cases)
    {
        setEnemyRace(c.race);
        EXPECT_EQ(strategy.wantedHatcheries(c.bases), c.hatcheries) << c.race.getName() << " " << c.bases;
    }
}

TEST_F(ZergProductionMacro, WeakWhenOurArmyIsBelowTwoThirdsOfTheirs)
{
    // Drones enough that the macro makes army, where the army-first flag tells weak.
    setUnits({{UnitTypes::Zerg_Drone, 10, 10}});
    // Our army is fixed at 20. Two thirds of 31 is 20.67, or 20 in whole numbers, and 20 is not
    // below that. Two thirds of 32 is 21.33, or 21, so here we count as weak. The two cases sit
    // directly on either side of the limit.
    const std::pair<int, bool> cases[] = {{31, false}, {32, true}};
    for (const auto& [enemyArmy, weak] : cases)
    {
        tactics.ownArmyAndDefence = 20;
        tactics.enemyArmySupply = enemyArmy;
        // The returned value and the armyFirst flag must agree, and the flag is read only after
        // the call that sets it.
        EXPECT_EQ(strategy.runMainMacro(UnitTypes::Zerg_Hydralisk), weak) << enemyArmy;
        EXPECT_EQ(training.armyFirst, weak);
    }
}

TEST_F(ZergProductionMacro, MineralsNoLarvaCanSpendBuyHatcheriesBeyondTheWantedCount)
{
    // One base against Terran wants one Hatchery; two stand, every Larva is taken.
    struct Case
    {
        int spendable;
        int larvae;
        int hatcheries; // completed
        int wanted;
    };
    // Wanted counts the Hatcheries asked for on top of those standing: with two completed and 1000
    // banked the answer is 1, not 3. The first two rows lie one mineral apart, at the edge of what
    // counts as a bank.
    const Case cases[] = {
        {999, 0, 2, 0},  // a small bank waits for the larvae
        {1000, 0, 2, 1}, // banked: one more Hatchery
        {1500, 1, 2, 0}, // a Larva waits, so the money has a use
        {1500, 0, 10, 0}, // never more than ten
    };
    for (const Case& c : cases)
    {
        // Requests stay in the manager between rounds. Without this, the Hatchery asked for in the
        // second row would still be counted in the third, which expects none.
        buildings.buildingRequests.clear();
        setBuildings({{UnitTypes::Zerg_Hatchery, c.hatcheries, c.hatcheries}});
        setUnits({{UnitTypes::Zerg_Drone, 20, 20}, {UnitTypes::Zerg_Larva, c.larvae, c.larvae}});
        spending.spendableMinerals = c.spendable;
        strategy.runMainMacro(UnitTypes::Zerg_Zergling);
        EXPECT_EQ(wanted(UnitTypes::Zerg_Hatchery), c.wanted) << c.spendable << " " << c.larvae << " " << c.hatcheries;
    }
}

TEST_F(ZergProductionMacro, GasWorkersFromCompletedDrones)
{
    struct Case
    {
        int drones;
        bool forHydralisks;
        int limit; // -1: nothing set
    };
    // Six Drones are the fewest here that set a limit. The Hydralisk rows agree with one worker
    // for six Drones, 30 giving 5, and the others with two for five, 6 giving 2.4 and so 2. Five
    // Drones leave the limit untouched.
    const Case cases[] = {{6, true, 1}, {6, false, 2}, {30, true, 5}, {30, false, 12}, {5, true, -1}, {5, false, -1}};
    for (const Case& c : cases)
    {
        // Both values are put back because the last two rows expect the call to change nothing.
        // Otherwise the 12 from the row before would still be there.
        workers.gasWorkerLimit = -1;
        workers.gasFirst = false;
        setUnits({{UnitTypes::Zerg_Drone, c.drones, c.drones}});
        strategy.setGasWorkers(c.forHydralisks);
        EXPECT_EQ(workers.gasWorkerLimit, c.limit) << c.drones << (c.forHydralisks ? " for Hydralisks" : "");
        EXPECT_EQ(workers.gasFirst, c.limit >= 0);
    }
}

TEST_F(ZergProductionMacro, ZerglingWeightFollowsTheMineralGasRatio)
{
    struct Case
    {
        UnitType main;
        int minerals;
        int gas;
        double zerglings;
    };
    // At three minerals to one gas the weight depends on the main type: 0 beside Hydralisks, 4
    // beside Mutalisks, 5 beside Lurkers and 8 beside Ultralisks. Hydralisks appear twice to show
    // that a richer ratio, 5 to 1, brings Zerglings in.
    const Case cases[] = {
        {UnitTypes::Zerg_Hydralisk, 300, 100, 0.0}, {UnitTypes::Zerg_Hydralisk, 500, 100, 1.0},
        {UnitTypes::Zerg_Mutalisk, 300, 100, 4.0},  {UnitTypes::Zerg_Ultralisk, 300, 100, 8.0},
        {UnitTypes::Zerg_Lurker, 300, 100, 5.0},    {UnitTypes::Zerg_Defiler, 300, 100, 0.0},
    };
    for (const Case& c : cases)
    {
        self.mineralCount = c.minerals;
        self.gasCount = c.gas;
        // A new mix for each round, so no weight from the previous main type is carried over.
        UnitMix mix(UnitTypes::Zerg_Larva);
        strategy.setMainUnitMix(mix, c.main);
        EXPECT_DOUBLE_EQ(mix.getWeight(UnitTypes::Zerg_Zergling), c.zerglings) << c.main.getName();
    }
}

TEST_F(ZergProductionMacro, RatioWithoutAnyGasIsFiniteAndNotNegative)
{
    // With neither gas nor gas income, a plain division would be 400 by 0, which is infinite in
    // floating point.
    self.mineralCount = 400;
    self.gasCount = 0;
    spending.gasIncome = 0.0;
    const double ratio = strategy.mineralGasRatio();
    EXPECT_TRUE(std::isfinite(ratio));
    EXPECT_GE(ratio, 0.0);
    UnitMix mix(UnitTypes::Zerg_Larva);
    // The ratio feeds the Zergling weight, so an infinite value would spread into the mix.
    strategy.setMainUnitMix(mix, UnitTypes::Zerg_Mutalisk);
    EXPECT_TRUE(std::isfinite(mix.getWeight(UnitTypes::Zerg_Zergling)));
    // Now both sides are zero, where a plain division would give NaN. The ratio has to be exactly
    // 0 instead.
    self.mineralCount = 0;
    EXPECT_EQ(strategy.mineralGasRatio(), 0.0);
}

TEST_F(ZergProductionMacro, UltraliskTechAsksForTheFirstMissingStepOnly)
{
    // Pool, Lair and speed are there, so the Spire is the first step missing. The Queen's Nest,
    // which comes later, must not be requested in the same call.
    setBuildings({poolDone, lairDone});
    self.upgradeLevels[UpgradeTypes::Metabolic_Boost] = 1;
    strategy.techTowardsUltralisks();
    EXPECT_EQ(wanted(UnitTypes::Zerg_Spire), 1);
    EXPECT_EQ(wanted(UnitTypes::Zerg_Queens_Nest), 0);

    // These add to the Pool and Lair set above. With the buildings up to the Defiler Mound
    // standing and Consume known, Plague is the step still missing.
    setBuildings({spireDone, {UnitTypes::Zerg_Queens_Nest, 1, 1}, {UnitTypes::Zerg_Hive, 1, 1},
                  {UnitTypes::Zerg_Defiler_Mound, 1, 1}});
    self.researchedTechs = {TechTypes::Consume};
    strategy.techTowardsUltralisks();
    EXPECT_TRUE(researchRequested(TechTypes::Plague));
    EXPECT_FALSE(strategy.hasUltraliskTech());

    // Supplies the remaining pieces: Plague, Adrenal Glands and the Ultralisk Cavern. No further
    // call to techTowardsUltralisks is needed, since hasUltraliskTech answers from the current
    // state.
    self.researchedTechs.insert(TechTypes::Plague);
    self.upgradeLevels[UpgradeTypes::Adrenal_Glands] = 1;
    setBuildings({{UnitTypes::Zerg_Ultralisk_Cavern, 1, 1}});
    EXPECT_TRUE(strategy.hasUltraliskTech());
}
} // namespace
