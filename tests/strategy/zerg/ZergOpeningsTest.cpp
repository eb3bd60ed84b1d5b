/*
 * Plays Zerg openings against a made-up game state and checks what comes of it: the buildings
 * wanted, the types the Larvae are weighted for and the mode the strategy is left in. The rows of
 * the table go through one parameterised test; cases that need several frames, extra flags or a
 * direct call are tests of their own. Both kinds stand on one fixture, which holds the main and
 * offers two bases to expand to. State set in a test carries over to its later frames, so a test
 * that has left the opening puts the mode back before it plays another.
 */
#include "strategy/zerg/ZergPlanFixture.h"

#include "support/CaseName.h"

#include <set>
#include <vector>

namespace
{
using namespace BWAPI;
using namespace BWAPI::UnitTypes;
namespace Up = BWAPI::UpgradeTypes;

// These follow BWAPI's own race ids, so a row can give the enemy race as a plain int.
constexpr int kZerg = 0;
constexpr int kTerran = 1;
constexpr int kProtoss = 2;

using Count = PlanCount;
using RowCase = OpeningRow; // its trained types: the types the Larvae are weighted for this frame

// Common ground of the table rows and the single tests. It starts on frame 5001, one past the
// frame 5000 on which the creep-tile requests run, so a test that cares about those tiles either
// presets openingCreepTiles or moves the frame back itself.
class ZergOpeningFrame : public OpeningTest<ZergStrategy>
{
protected:
    // A second place to expand to after the natural, so that an opening asking for a further base
    // finds one. The test about running out of bases empties the list again.
    Terrain::Base third{nullptr, TilePosition(40, 40), {}, {}};

    // Between the frames on which the creep-tile searches run.
    ZergOpeningFrame() : OpeningTest(Races::Zerg, 5001)
    {
        holdTheMain();
        // These are raw pointers to members of the fixture, in the order in which the bases are to
        // be taken, and they are valid only as long as the fixture lives.
        bases.nextExpansions = {&natural, &third};
        outweighEverything();
    }

    // Reduces the Larva weights to the set of types chosen. How high a weight is does not show
    // here, and neither does the order, so a row may list an Overlord and a Drone either way
    // round.
    std::set<UnitType> larvaTypes() const { return trainedBy({&training.larvaMix}); }
};

class ZergOpeningRows : public ZergOpeningFrame, public testing::WithParamInterface<RowCase>
{
};

TEST_P(ZergOpeningRows, WantBuildingsWeightLarvaeAndChooseTheNextMode)
{
    const RowCase& c = GetParam();
    play(c);
    expectWanted(c.wanted);
    // The sets must match exactly: a type too many fails just like a missing one, and a row with
    // empty braces demands that the Larvae are weighted for nothing.
    EXPECT_EQ(larvaTypes(), c.trained);
    // A row whose mode is not Opening shows the handover itself, so its counts must satisfy the
    // last condition of that opening.
    EXPECT_EQ(strategy.mode, c.mode);
}

constexpr int None = EnemyOpening::None;
constexpr int Unknown = EnemyRace::Unknown;
constexpr auto Opening = ZergStrategy::Opening;
const Count hatchery{Zerg_Hatchery, 1};
const Count pool{Zerg_Spawning_Pool, 1};
// The third number counts what is on its way, on top of the second. {Zerg_Spawning_Pool, 0, 1} is
// a Pool ordered but not standing, and {Zerg_Hatchery, 1, 1} in the rows is the main with the
// natural ordered.
const Count poolOrdered{Zerg_Spawning_Pool, 0, 1};
const Count extractor{Zerg_Extractor, 1};
const Count extractorOrdered{Zerg_Extractor, 0, 1};
const Count oneOverlord{Zerg_Overlord, 1};
const Count twoOverlords{Zerg_Overlord, 2};

// A row reads: case name, opening, enemy race, recognised enemy opening, supply, buildings, units,
// buildings wanted, types trained, resulting mode. A wanted count of 0 asserts that the building
// is not asked for yet. Neighbouring rows often differ in one condition. With 5 Drones and no
// Extractor the 5-pool's Drone target is 6, so a Drone is trained; with the Extractor ordered the
// target is 5 and already met, so the Larvae go to Zerglings. Supply is given in whole points
// here, unlike supplyUsedCount further down, which holds BWAPI's doubled units.
const RowCase rows[] = {
    // Against Zerg.
    {"9poolspire Pool at 9 and no Drone beyond 9", "ZvZ_9poolspire", kZerg, None, 9, {hatchery},
     {{Zerg_Drone, 9}, oneOverlord}, {{Zerg_Spawning_Pool, 1}, {Zerg_Extractor, 0}}, {}, Opening},
    {"9poolspire gas once the Pool is ordered", "ZvZ_9poolspire", kZerg, None, 9, {hatchery, poolOrdered},
     {{Zerg_Drone, 8}, oneOverlord}, {{Zerg_Extractor, 1}}, {Zerg_Drone}, Opening},
    {"9gas9pool Drones up to 11 before speed", "ZvZ_9gas9pool", kZerg, None, 11, {hatchery, pool, extractor},
     {{Zerg_Drone, 9}, twoOverlords}, {{Zerg_Lair, 0}}, {Zerg_Drone}, Opening},
    {"9gas10pool Pool at 10 behind the Extractor", "ZvZ_9gas10pool", kZerg, None, 10, {hatchery, extractorOrdered},
     {{Zerg_Drone, 9}, twoOverlords}, {{Zerg_Spawning_Pool, 1}, {Zerg_Lair, 0}}, {Zerg_Drone}, Opening},
    {"9gas10pool hands over at six Mutalisks", "ZvZ_9gas10pool", kZerg, None, 30,
     {{Zerg_Hatchery, 2}, pool, extractor, {Zerg_Lair, 1}, {Zerg_Spire, 1}},
     {{Zerg_Drone, 11}, {Zerg_Overlord, 4}, {Zerg_Mutalisk, 6}}, {}, {Zerg_Zergling}, ZergStrategy::MainZvZ},
    {"overpool9gas second Overlord before the Pool", "ZvZ_overpool9gas", kZerg, None, 9, {hatchery},
     {{Zerg_Drone, 9}, oneOverlord}, {{Zerg_Spawning_Pool, 0}}, {Zerg_Overlord}, Opening},
    {"overpool9gas an Overlord egg counts", "ZvZ_overpool9gas", kZerg, None, 9, {hatchery},
     {{Zerg_Drone, 9}, {Zerg_Overlord, 1, 1}}, {{Zerg_Spawning_Pool, 1}}, {Zerg_Drone}, Opening},
    {"11gas10pool Spire planned hands over", "ZvZ_11gas10pool", kZerg, None, 18,
     {hatchery, pool, extractor, {Zerg_Lair, 1}, {Zerg_Spire, 0, 1}},
     {{Zerg_Drone, 11}, {Zerg_Overlord, 3}, {Zerg_Zergling, 6}}, {}, {Zerg_Drone}, ZergStrategy::MainZvZ},
    {"12pool fast pool ends it at once", "ZvZ_12pool", kZerg, EnemyOpening::Z_4_5pool, 12, {hatchery},
     {{Zerg_Drone, 12}, twoOverlords}, {{Zerg_Spawning_Pool, 0}}, {}, ZergStrategy::DefendFastPool},
    {"12poolmain macro Hatchery at 11 with the Pool", "ZvZ_12poolmain", kZerg, None, 12, {hatchery, poolOrdered},
     {{Zerg_Drone, 11}, twoOverlords}, {{Zerg_Hatchery, 1}, {Zerg_Extractor, 0}}, {Zerg_Drone}, Opening},

    // Against Terran.
    {"7pool Zerglings from 8", "ZvT_7pool", kTerran, None, 8, {hatchery, pool}, {{Zerg_Drone, 7}, twoOverlords},
     {}, {Zerg_Zergling}, Opening},
    {"7pool two Hatcheries and gas hand over", "ZvT_7pool", kTerran, None, 14,
     {{Zerg_Hatchery, 1, 1}, pool, extractorOrdered}, {{Zerg_Drone, 10}, twoOverlords}, {}, {Zerg_Zergling},
     ZergStrategy::MainMutaHydraLurkerLing},
    {"2hatchmuta_12hatch proxy Barracks", "ZvT_2hatchmuta_12hatch", kTerran, EnemyOpening::T_proxyrax, 12,
     {hatchery}, {{Zerg_Drone, 12}}, {}, {}, ZergStrategy::DefendProxyRax},
    {"2hatchmuta_12pool Lair once the natural is ordered", "ZvT_2hatchmuta_12pool", kTerran, None, 13,
     {{Zerg_Hatchery, 1, 1}, poolOrdered, extractorOrdered}, {{Zerg_Drone, 11}, twoOverlords},
     {{Zerg_Lair, 1}}, {Zerg_Drone}, Opening},
    {"3hatchmuta natural first at 12", "ZvT_3hatchmuta", kTerran, None, 12, {hatchery},
     {{Zerg_Drone, 12}, twoOverlords}, {{Zerg_Spawning_Pool, 0}}, {Zerg_Drone}, Opening},
    {"13poolmuta Pool at 13", "ZvT_13poolmuta", kTerran, None, 13, {hatchery}, {{Zerg_Drone, 13}, twoOverlords},
     {{Zerg_Spawning_Pool, 1}}, {Zerg_Drone}, Opening},
    {"3hatchlurker Overlord first at 22", "ZvT_3hatchlurker", kTerran, None, 22,
     {{Zerg_Hatchery, 3}, pool, extractor, {Zerg_Lair, 1}},
     {{Zerg_Drone, 18}, {Zerg_Overlord, 3}, {Zerg_Zergling, 6}}, {{Zerg_Hatchery, 0}, {Zerg_Hydralisk_Den, 0}},
     {Zerg_Overlord}, Opening},

    // Against Protoss.
    {"2hatchhydra Pool before the natural is seen", "ZvP_2hatchhydra", kProtoss, None, 9, {hatchery},
     {{Zerg_Drone, 9}, twoOverlords}, {{Zerg_Spawning_Pool, 1}}, {Zerg_Drone}, Opening},
    {"2hatchhydra two Gateways call for the one-base defence", "ZvP_2hatchhydra", kProtoss,
     EnemyOpening::P_2gate, 9, {hatchery}, {{Zerg_Drone, 9}, twoOverlords}, {{Zerg_Spawning_Pool, 0}}, {},
     ZergStrategy::DefendOneBaseProtoss},
    {"2hatchhydra Lair for the Hydralisk upgrades", "ZvP_2hatchhydra", kProtoss, EnemyOpening::P_fastexpand, 20,
     {{Zerg_Hatchery, 2}, pool, extractor, {Zerg_Hydralisk_Den, 1}},
     {{Zerg_Drone, 15}, {Zerg_Overlord, 3}, {Zerg_Zergling, 6}}, {{Zerg_Lair, 1}}, {Zerg_Hydralisk}, Opening},
    {"6hatch forge expansion goes on", "ZvP_6hatch", kProtoss, EnemyOpening::P_ffe, 9, {hatchery},
     {{Zerg_Drone, 9}, oneOverlord}, {{Zerg_Spawning_Pool, 0}}, {Zerg_Overlord, Zerg_Drone}, Opening},
    {"9734 Hydralisk Den at 17 on three Hatcheries", "ZvP_9734", kProtoss, EnemyOpening::P_fastexpand, 17,
     {{Zerg_Hatchery, 3}, pool, extractor}, {{Zerg_Drone, 15}, {Zerg_Overlord, 2}, {Zerg_Zergling, 2}},
     {{Zerg_Hydralisk_Den, 1}}, {Zerg_Drone}, Opening},

    // Shared and against an unknown race.
    {"5pool Drone target 6 before the Extractor", "ZvP_5pool", kProtoss, None, 5, {hatchery, poolOrdered},
     {{Zerg_Drone, 5}}, {}, {Zerg_Drone}, Opening},
    {"5pool Drone target 5 with the Extractor", "ZvT_5pool", kTerran, None, 5, {hatchery, pool, extractorOrdered},
     {{Zerg_Drone, 5}}, {}, {Zerg_Zergling}, Opening},
    {"5pool Drone target 4 on one of two Hatcheries", "ZvU_5pool", Unknown, None, 5, {{Zerg_Hatchery, 1, 1}, pool},
     {{Zerg_Drone, 4}}, {}, {Zerg_Zergling}, Opening},
    {"4pool Zerglings only", "ZvZ_4pool", kZerg, None, 4, {hatchery, pool}, {{Zerg_Drone, 4}},
     {{Zerg_Spawning_Pool, 0}}, {Zerg_Zergling}, Opening},
    {"3hatchling natural at 12", "ZvT_3hatchling", kTerran, None, 12, {hatchery},
     {{Zerg_Drone, 12}, twoOverlords}, {{Zerg_Hatchery, 1}, {Zerg_Spawning_Pool, 0}}, {}, Opening},
    {"3hatchling fast pool", "ZvZ_3hatchling", kZerg, EnemyOpening::Z_4_5pool, 12, {hatchery},
     {{Zerg_Drone, 12}, twoOverlords}, {{Zerg_Hatchery, 0}}, {}, ZergStrategy::DefendFastPool},
    {"9hatchling Pool and natural at 9", "ZvU_9hatchling", Unknown, None, 9, {hatchery, poolOrdered},
     {{Zerg_Drone, 8}, oneOverlord}, {{Zerg_Spawning_Pool, 0}, {Zerg_Hatchery, 1}}, {Zerg_Drone}, Opening},
    {"11pool natural Zerglings", "ZvU_11pool", Unknown, None, 12, {{Zerg_Hatchery, 1, 1}, poolOrdered, extractorOrdered},
     {{Zerg_Drone, 10}, twoOverlords}, {{Zerg_Spawning_Pool, 0}}, {Zerg_Zergling}, Opening},
};

// GoogleTest needs a distinct name for each instance, so a new row must not repeat the case name
// of another.
INSTANTIATE_TEST_SUITE_P(Zerg, ZergOpeningRows, testing::ValuesIn(rows), support::CaseName());

class ZergOpeningTest : public ZergOpeningFrame
{
protected:
    // Plays one state without checking anything; the caller looks at the strategy afterwards. The
    // opening doubles as the case name, buildings and units share the one list, and the
    // expectations stay empty because nothing reads them here. It states that no enemy opening is
    // recognised, which is why tests about a recognised one set the OpponentModel and call
    // update() directly.
    void run(const char* opening, int enemyRace, int supply, const std::vector<Count>& counts)
    {
        play({opening, opening, enemyRace, None, supply, counts, {}, {}, {}, Opening});
    }
};

TEST_F(ZergOpeningTest, FastPoolSetsTheSunkensOfTheDefenceInTheSameFrame)
{
    // A start value that neither outcome below shares, so the 0 can only come from this frame.
    strategy.sunkensAgainstFastPool = 5;
    OpponentModel::instance().enemyOpening = EnemyOpening::Z_4_5pool;
    strategy.opening = "ZvZ_9poolspire";
    strategy.update();
    EXPECT_EQ(strategy.mode, ZergStrategy::DefendFastPool);
    EXPECT_EQ(strategy.sunkensAgainstFastPool, 0);

    // The first update left the strategy in the defence; without this the second opening would not
    // be played at all.
    strategy.mode = Opening;
    strategy.opening = "ZvZ_10hatchling";
    strategy.update();
    // The number depends on the opening that was given up: the 9-pool has its Pool early and asks
    // for no Sunken, the 10-hatchling asks for one.
    EXPECT_EQ(strategy.sunkensAgainstFastPool, 1);
}

TEST_F(ZergOpeningTest, ALostDroneEndsTheOpeningOnlyBeyondTheScout)
{
    // One lost worker is put down to the scout while a scout is out, so the opening goes on.
    workers.lostWorkers = 1;
    workers.scoutSent = true;
    run("ZvZ_9poolspire", kZerg, 9, {hatchery, {Zerg_Drone, 8}, oneOverlord});
    EXPECT_EQ(strategy.mode, Opening);

    // Same counts, same loss, but no scout to explain it: now the one Drone is enough to end the
    // opening.
    workers.scoutSent = false;
    strategy.update();
    EXPECT_EQ(strategy.mode, ZergStrategy::MainZvZ);
}

TEST_F(ZergOpeningTest, NoFurtherBaseHandsTheGasOpeningsOverAtOnce)
{
    // Takes away both the natural and the third, so there is nothing left to expand to.
    bases.nextExpansions.clear();
    run("ZvZ_12pool", kZerg, 11, {hatchery, pool, extractorOrdered, {Zerg_Drone, 10}, twoOverlords});
    EXPECT_EQ(strategy.mode, ZergStrategy::MainZvZ);

    strategy.mode = Opening;
    // This opening is meant for an unknown race, so the main plan follows the race met: Terran
    // leads to Hydralisks and Lurkers, where the Zerg enemy above led to the ZvZ plan.
    run("ZvU_11pool", kTerran, 11, {});
    EXPECT_EQ(strategy.mode, ZergStrategy::MainHydraLurkerLing);
}

TEST_F(ZergOpeningTest, NinePoolSpeedHandsOverByTheEnemyRace)
{
    // Level 1 means the Zergling speed is finished. Together with the six Zerglings it completes
    // the opening, so what remains to be tested is which plan takes over.
    self.upgradeLevels[Up::Metabolic_Boost] = 1;
    run("ZvU_9poolspeed", kTerran, 12, {hatchery, pool, extractor, {Zerg_Drone, 8}, twoOverlords, {Zerg_Zergling, 6}});
    EXPECT_EQ(strategy.mode, ZergStrategy::MainHydraLurkerLing);

    strategy.mode = Opening;
    // Only the race differs from the first run; the upgrade set above is still in place.
    run("ZvU_9poolspeed", kZerg, 12, {});
    EXPECT_EQ(strategy.mode, ZergStrategy::MainZvZ);
}

TEST_F(ZergOpeningTest, SunkenBehindTheMutaliskOpeningCallsTheZerglingsHome)
{
    run("ZvT_2hatchmuta_12pool", kTerran, 14, {{Zerg_Hatchery, 2}, pool, {Zerg_Drone, 10}, {Zerg_Zergling, 6}});
    EXPECT_TRUE(strategy.attacking);

    // Adds a single finished Sunken to the state of the run, so the change in the attack is due to
    // it alone.
    have({Zerg_Sunken_Colony, 1});
    strategy.update();
    EXPECT_FALSE(strategy.attacking);
    // Asked twice on purpose: an attack that was merely toggled would be back on in the second
    // frame.
    strategy.update();
    EXPECT_FALSE(strategy.attacking);
}

TEST_F(ZergOpeningTest, SunkenHoldsTheMutaliskPlanOnlyWhileItsLairStands)
{
    // Marines in the main outfight our army and the Sunken at the natural.
    tactics.ownArmySupply = 0;
    // With no field army of our own, 6 for army and defences together stands against 40 near the
    // base. That would normally end the opening, and the Sunken and the Lair are what hold it.
    tactics.ownArmyAndDefence = 6;
    tactics.enemyNearOffence = 40;
    // The starting point for both openings: Lair standing, Sunken finished and no Spire yet.
    const std::vector<Count> state = {{Zerg_Hatchery, 2}, {Zerg_Lair, 1}, pool, extractor, {Zerg_Sunken_Colony, 1},
                                      {Zerg_Drone, 12}, {Zerg_Overlord, 3}, {Zerg_Zergling, 6}};
    for (const char* opening : {"ZvT_2hatchmuta_12hatch", "ZvT_3hatchmuta"})
    {
        strategy.mode = Opening;
        run(opening, kTerran, 16, state);
        EXPECT_EQ(strategy.mode, Opening) << opening;

        // The Lair falls with the main: no Spire can come, so nothing but Drones would.
        have({Zerg_Lair, 0});
        // The Sunken still stands here, which shows that it does not hold the plan by itself.
        strategy.update();
        EXPECT_EQ(strategy.mode, ZergStrategy::MainHydraLurkerLing) << opening;

        // A Spire on its way keeps the plan as before.
        strategy.mode = Opening;
        // One Spire on its way and none standing. The Lair is still gone, so this isolates the
        // Spire as the second reason to stay in the opening.
        have({Zerg_Spire, 0, 1});
        strategy.update();
        EXPECT_EQ(strategy.mode, Opening) << opening;
        // The list in state names no Spire, so it is taken back here; otherwise the next opening
        // could begin with one and pass its Lair checks for the wrong reason.
        have({Zerg_Spire, 0});
    }
}

TEST_F(ZergOpeningTest, ThreeHatchMutaWantsOneCreepColonyAtTwentyFiveWithoutBio)
{
    // Says that a creep tile has been granted. The search itself does not run on the fixture's
    // frame, so the result has to be given by hand.
    strategy.openingCreepTiles = 1;
    run("ZvT_3hatchmuta", kTerran, 25, {{Zerg_Hatchery, 3}, pool, extractor, {Zerg_Drone, 20}, {Zerg_Overlord, 4}});
    // The colony is asked for as a precaution at supply 25. Turning it into a Sunken is a separate
    // request, which stays at 0 as no Marines or other bio have been seen.
    EXPECT_EQ(buildings.buildingRequests[Zerg_Creep_Colony].wantedPriority, 1);
    EXPECT_EQ(wanted(Zerg_Sunken_Colony), 0);
}

TEST_F(ZergOpeningTest, ThirteenPoolMutaDronesBeforeMutalisksByItsExtractors)
{
    // No tile granted, so colonies play no part in what the Larvae do.
    strategy.openingCreepTiles = 0;
    // The 20 Drones are chosen to lie between the two targets. Two Extractors want 18, which is
    // met, so the Larvae turn to Mutalisks; three want 21, so one more Drone is due first.
    run("ZvT_13poolmuta", kTerran, 30,
        {{Zerg_Hatchery, 2}, pool, {Zerg_Extractor, 2}, {Zerg_Lair, 1}, {Zerg_Spire, 1}, {Zerg_Drone, 20},
         {Zerg_Overlord, 4}, {Zerg_Zergling, 4}});
    EXPECT_EQ(larvaTypes(), std::set<UnitType>{Zerg_Mutalisk}); // 18 Drones suffice

    have({Zerg_Extractor, 3});
    strategy.update();
    EXPECT_EQ(larvaTypes(), std::set<UnitType>{Zerg_Drone}); // 21 wanted
}

TEST_F(ZergOpeningTest, MutaHydraNinePoolStopsAddingDronesFromTwentySix)
{
    strategy.openingCreepTiles = 0;
    // Used for both runs, so the supply is the one thing that differs between them.
    const std::vector<Count> counts = {{Zerg_Hatchery, 2}, pool,          extractor,         {Zerg_Drone, 20},
                                       {Zerg_Overlord, 5}, {Zerg_Zergling, 6}, {Zerg_Hydralisk, 5}};
    run("ZvT_mutahydra_9pool", kTerran, 25, counts);
    EXPECT_EQ(larvaTypes(), std::set<UnitType>{Zerg_Drone});

    run("ZvT_mutahydra_9pool", kTerran, 26, counts);
    // Empty rather than another type: from 26 on the Drones stop and, with these counts, nothing
    // takes their place.
    EXPECT_TRUE(larvaTypes().empty());
}

TEST_F(ZergOpeningTest, UnrecognisedProtossCallsTheOneBaseDefenceOnceHisNaturalWasSeen)
{
    // Twelve supply without a Pool and no recognised opening: not knowing is no reason to defend
    // as long as the natural has not been looked at.
    run("ZvP_3hatchmuta", kProtoss, 12, {hatchery, {Zerg_Drone, 12}, twoOverlords});
    EXPECT_EQ(strategy.mode, Opening);

    // Now the missing recognition says something: the natural was scouted and still no expansion
    // was recognised, so he is taken to be on one base.
    OpponentModel::instance().naturalScouted = true;
    strategy.update();
    EXPECT_EQ(strategy.mode, ZergStrategy::DefendOneBaseProtoss);
}

TEST_F(ZergOpeningTest, SixHatchChoosesTheFirstHydraliskUpgradeByTheDragoons)
{
    OpponentModel::instance().enemyOpening = EnemyOpening::P_ffe;
    // One Dragoon is still below the limit, so speed comes first; from the second on, range does.
    InformationManager::instance().enemyUnitCounts[Protoss_Dragoon] = 1;
    strategy.opening = "ZvP_6hatch";
    strategy.update();
    EXPECT_TRUE(buildings.upgradeRequests.contains(Up::Muscular_Augments));
    EXPECT_FALSE(buildings.upgradeRequests.contains(Up::Grooved_Spines));

    // Requests stay until they are removed, so the first choice has to go before the second frame
    // can show its own.
    buildings.upgradeRequests.clear();
    InformationManager::instance().enemyUnitCounts[Protoss_Dragoon] = 2;
    strategy.update();
    EXPECT_TRUE(buildings.upgradeRequests.contains(Up::Grooved_Spines));
    EXPECT_FALSE(buildings.upgradeRequests.contains(Up::Muscular_Augments));
}

// The gas workers thin out toward the first 100 gas, and none stay after it: a negative limit
// would lift the limit instead.
TEST_F(ZergOpeningTest, HatchlingGasTrickleEndsAtNoGasWorkers)
{
    // A finished Extractor and enough Drones, so that the gas gathered is all that decides the
    // limit.
    const std::vector<Count> counts = {{Zerg_Hatchery, 2}, pool, extractor, {Zerg_Drone, 8}, twoOverlords};
    // speed tells whether Metabolic Boost is requested, gasFirst whether gas workers are filled up
    // before mineral workers.
    const struct
    {
        int gas;
        int limit;
        bool speed;
        bool gasFirst;
    } cases[] = {{84, 2, false, true}, {92, 1, false, true}, {100, 0, true, false}, {108, 0, true, false},
                 {300, 0, true, false}};
    // A trip brings 8 gas, so the limit is the number of trips still missing: (100 - 84) / 8 = 2
    // and (100 - 92) / 8 = 1. At 108 the same sum gives -1 and at 300 it gives -25, and both must
    // come out as 0.
    for (const auto& c : cases)
    {
        self.gasGathered = c.gas;
        buildings.upgradeRequests.clear();
        // -1 stands for no limit. Starting each case from it proves that the 0 is written by the
        // frame and not left over from the case before.
        workers.gasWorkerLimit = -1;
        workers.gasFirst = false;
        run("ZvZ_2hatchling", kZerg, 12, counts);
        EXPECT_EQ(workers.gasWorkerLimit, c.limit) << c.gas;
        EXPECT_EQ(buildings.upgradeRequests.contains(Up::Metabolic_Boost), c.speed) << c.gas;
        EXPECT_EQ(workers.gasFirst, c.gasFirst) << c.gas;
    }
}

TEST_F(ZergOpeningTest, FivePoolExtractorTrickCancelsAndStartsOverlords)
{
    run("ZvT_5pool", kTerran, 0, {hatchery, pool, extractorOrdered, {Zerg_Drone, 5}, {Zerg_Zergling, 6}, {Zerg_Larva, 1}});
    // BWAPI counts supply doubled, so 17 is eight and a half, one Zergling short of the 18 that
    // the next test uses as the cap.
    self.supplyUsedCount = 17;
    strategy.update();
    EXPECT_FALSE(strategy.extractorTrickDone);
    EXPECT_FALSE(training.autoOverlords);

    // A pair of Zerglings on its way is what the trick was for. Once they are under way the
    // Extractor has done its work, the trick is marked as done and Overlords may be built
    // automatically.
    have({Zerg_Zergling, 6, 2});
    strategy.update();
    EXPECT_TRUE(strategy.extractorTrickDone);
    EXPECT_TRUE(training.autoOverlords);
}

// Without a free geyser the trick cannot be played; the build must not wait for it at the supply cap.
TEST_F(ZergOpeningTest, FivePoolWithoutAFreeGeyserCountsTheTrickDone)
{
    // Nine supply in doubled units: the cap, where the build would otherwise stand still.
    self.supplyUsedCount = 18;
    strategy.opening = "ZvP_5pool";
    have(hatchery);
    have(pool);
    have({Zerg_Drone, 5});
    have({Zerg_Larva, 1});
    strategy.update();
    EXPECT_TRUE(strategy.extractorTrickDone);
    EXPECT_TRUE(training.autoOverlords);
    // No request may stay behind for an Extractor that has nowhere to go.
    EXPECT_EQ(wanted(Zerg_Extractor), 0);
}

// The 10-hatchling's trick is played once: the cancelled Extractor is not wanted again while the
// natural is still to be ordered, nor cancelled when the real one comes.
TEST_F(ZergOpeningTest, TenHatchlingExtractorTrickRunsOnce)
{
    // Nine Drones at nine supply with the Extractor ordered: the moment at which the trick is
    // played and marked as done.
    run("ZvZ_10hatchling", kZerg, 9, {hatchery, extractorOrdered, {Zerg_Drone, 9}, oneOverlord});
    EXPECT_TRUE(strategy.extractorTrickDone);

    // Plays the cancellation by hand: neither a standing nor an ordered Extractor remains.
    have({Zerg_Extractor, 0, 0});
    // Wipes what the first frame asked for, so a request seen below would have to be a new one.
    buildings.buildingRequests[Zerg_Extractor].wanted = 0;
    strategy.update();
    EXPECT_EQ(wanted(Zerg_Extractor), 0);
}

// Sunkens at the natural answer the Marine rushes and the Vultures; a Terran expanding gets none.
TEST_F(ZergOpeningTest, SunkensAgainstTerranByOpeningAndBio)
{
    // In sunkens, -1 means that the function gave back the number it was called with, so no
    // Sunkens are called for.
    struct Case
    {
        int opening;
        int marines;
        bool vulture;
        int sunkens;
    };
    // The bio limit lies between 4 and 5 Marines. A Vulture goes before the Marines: with 8 of
    // them and a Vulture the answer is 2, not 3. Against the expansion even 8 Marines leave the
    // number alone.
    const Case cases[] = {
        {EnemyOpening::T_2rax, 5, false, 3},     {EnemyOpening::T_bbs, 5, false, 3},
        {EnemyOpening::None, 5, false, 3},       {EnemyOpening::T_bbs, 4, false, -1},
        {EnemyOpening::T_1raxfe, 8, false, -1},  {EnemyOpening::T_bbs, 8, true, 2},
        {EnemyOpening::T_1fact, 0, true, 2},
    };
    auto& enemies = InformationManager::instance().enemyUnitCounts;
    for (const Case& c : cases)
    {
        OpponentModel::instance().enemyOpening = c.opening;
        enemies[Terran_Marine] = c.marines;
        enemies[Terran_Vulture] = c.vulture ? 1 : 0;
        // Called directly, without a frame. The -1 is the number to keep when no rule applies, and
        // no real answer can be mistaken for it.
        EXPECT_EQ(strategy.sunkensAgainstTerran(-1), c.sunkens)
            << "opening " << c.opening << ", " << c.marines << " Marines, Vulture " << c.vulture;
    }
}

// A map whose main has no natural: every request for tiles at the natural is skipped and grants none.
TEST_F(ZergOpeningTest, NoNaturalGrantsNoCreepTiles)
{
    game.frame = 5000; // the creep-tile requests run on this frame
    bases.naturalBase = nullptr;
    // Gives the openings a reason to want Sunkens, so the zeros below are due to the missing
    // natural and not to a missing threat.
    InformationManager::instance().enemyUnitCounts[Terran_Vulture] = 1;
    const char* openings[] = {"ZvT_2hatchmuta_12hatch", "ZvT_3hatchmuta", "ZvT_13poolmuta", "ZvT_3hatchlurker"};
    for (const char* opening : openings)
    {
        strategy.mode = Opening;
        // Not yet searched. The 0 expected below therefore shows that the request ran and granted
        // nothing.
        strategy.openingCreepTiles = -1;
        run(opening, kTerran, 30,
            {{Zerg_Hatchery, 3}, pool, extractor, {Zerg_Lair, 1}, {Zerg_Drone, 20}, {Zerg_Overlord, 7},
             {Zerg_Zergling, 12}});
        EXPECT_EQ(strategy.openingCreepTiles, 0) << opening;
        // A lookup with operator[] would add an entry for the null base, so the key itself must be
        // absent.
        EXPECT_FALSE(strategy.creepTilesByBase.contains(nullptr)) << opening;
        EXPECT_EQ(wanted(Zerg_Sunken_Colony), 0) << opening;
    }
}
} // namespace
