/*
 * Checks how enemy records are grouped into clusters, when a cannon counts as an active defence,
 * how both sides' supply is tallied, and the anti-air score and weapon range helpers. Most tests
 * place units, adjust their records, run one update method of the tactics manager and read the
 * fields it filled. Supply is in BWAPI's half units: a Zergling is 1, a worker or Marine 2, a
 * Dragoon or Mutalisk 4. Some fields carry over from one update to the next, so the order of calls
 * within a test matters.
 */
#include "combat/TacticsManager.h"

#include "combat/CombatFixture.h"
#include "core/Util.h"
#include "economy/TrainingManager.h"

#include <algorithm>
#include <concepts>

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class TacticsManagerTest : public CombatFixture
{
protected:
    // These fields would carry into the next test: activeDefences holds pointers to this test's
    // units, and maxEnemyArmySupply keeps its peak.
    ~TacticsManagerTest() override
    {
        tactics.activeDefences.clear();
        tactics.perPlayerTallies = false;
        tactics.maxEnemyArmySupply = 0;
    }

    // Sizes come in the order of the clusters, so comparing them checks that order too.
    std::vector<int> clusterSizes() const
    {
        std::vector<int> sizes;
        for (const auto& cluster : tactics.clusters)
            sizes.push_back(int(cluster.units.size()));
        return sizes;
    }
};

TEST_F(TacticsManagerTest, RecordsUpTo512PixelsApartShareACluster)
{
    place(enemy, UnitTypes::Zerg_Zergling, Position(100, 100));
    place(enemy, UnitTypes::Zerg_Zergling, Position(612, 100));  // 512 from the first
    place(enemy, UnitTypes::Zerg_Zergling, Position(1125, 100)); // 513 from the second
    tactics.updateClusters();
    EXPECT_EQ(clusterSizes(), (std::vector<int>{2, 1}));
    const auto first = information.enemyUnits[0]->unit;
    EXPECT_EQ(tactics.getCluster(first), &tactics.clusters[0]);
    EXPECT_EQ(tactics.getCluster(information.enemyUnits[2]->unit), &tactics.clusters[1]);
}

TEST_F(TacticsManagerTest, ChainsFormOneClusterGrownFirstInFirstOut)
{
    // Record order: a, c, b, d; a-b-c-d is a chain 400 px apart, and a reaches b only.
    auto& a = place(enemy, UnitTypes::Zerg_Zergling, Position(100, 100));
    auto& c = place(enemy, UnitTypes::Zerg_Zergling, Position(900, 100));
    auto& b = place(enemy, UnitTypes::Zerg_Zergling, Position(500, 100));
    auto& d = place(enemy, UnitTypes::Zerg_Zergling, Position(1300, 100));
    auto& far = place(enemy, UnitTypes::Zerg_Zergling, Position(1300, 1900));
    recordOf(far).position = BWAPI::Positions::Unknown; // positions no longer known are not clustered
    tactics.updateClusters();
    ASSERT_EQ(tactics.clusters.size(), 1u);
    // The record order is a, c, b, d, but c is 800 pixels from a and has to wait: a brings in b, b
    // brings in c at 400, and c brings in d. The units are therefore listed in the order they were
    // reached, not in record order.
    EXPECT_EQ(tactics.clusters[0].units, records({&a, &b, &c, &d}));
    EXPECT_EQ(tactics.getCluster(&far), nullptr);
}

TEST_F(TacticsManagerTest, EveryRecordFindsItsClusterWhateverTheRecordOrder)
{
    auto& a = place(enemy, UnitTypes::Zerg_Zergling, Position(100, 100));
    auto& b = place(enemy, UnitTypes::Zerg_Zergling, Position(1500, 100));
    auto& c = place(enemy, UnitTypes::Zerg_Zergling, Position(200, 100));
    auto& d = place(enemy, UnitTypes::Zerg_Zergling, Position(1600, 100));
    // The records now run d, c, b, a, so the two groups still alternate. d opens the first cluster
    // and takes b, 100 pixels away; c opens the second and takes a.
    std::reverse(information.enemyUnits.begin(), information.enemyUnits.end());
    tactics.updateClusters();
    ASSERT_EQ(tactics.clusters.size(), 2u);
    EXPECT_EQ(tactics.clusters[0].units, records({&d, &b}));
    for (auto* unit : {&a, &c})
        EXPECT_EQ(tactics.getCluster(unit), &tactics.clusters[1]);
    for (auto* unit : {&b, &d})
        EXPECT_EQ(tactics.getCluster(unit), &tactics.clusters[0]);

    // The next frame's clusters replace the last ones: a record gone has no cluster.
    information.enemyUnits.pop_back();
    // The reversal put a's record last, so it is the one popped. c now stands alone but stays in
    // the second cluster, as d still comes first.
    tactics.updateClusters();
    EXPECT_EQ(tactics.getCluster(&a), nullptr);
    EXPECT_EQ(tactics.getCluster(&c), &tactics.clusters[1]);
}

TEST_F(TacticsManagerTest, ActiveDefenceJoinsInsideRangeAndLeavesBeyondIt)
{
    auto& cannon = place(self, UnitTypes::Protoss_Photon_Cannon, Position(640, 640));
    auto& zealot = place(enemy, UnitTypes::Protoss_Zealot, Position(640, 640));
    const int range = 224;
    // Moves the Zealot right until the distance between the edges, not the centres, equals the
    // gap. FAIL only leaves this lambda, so the test would go on with the Zealot at the last
    // position tried.
    const auto placeAt = [&](int gap) {
        for (int x = 640; x < 2000; ++x)
        {
            zealot.position = Position(x, 640);
            if (zealot.getDistance(&cannon) == gap)
                return;
        }
        FAIL();
    };
    placeAt(range);
    tactics.updateActiveDefences();
    EXPECT_FALSE(tactics.activeDefences.contains(&cannon));
    placeAt(range - 32);
    tactics.updateActiveDefences();
    EXPECT_TRUE(tactics.activeDefences.contains(&cannon));
    // The same gap of 224 that did not let the cannon join now keeps it in, because the set
    // remembers the last update. Joining needs a closer enemy than staying does, so one hovering
    // at the edge of range doesn't switch the defence on and off.
    placeAt(range);
    tactics.updateActiveDefences();
    EXPECT_TRUE(tactics.activeDefences.contains(&cannon));
    placeAt(range + 1);
    tactics.updateActiveDefences();
    EXPECT_FALSE(tactics.activeDefences.contains(&cannon));
}

TEST_F(TacticsManagerTest, EnemySupplyTalliesTakeTheLargestPlayerPerComponent)
{
    auto& second = addEnemy(BWAPI::PlayerTypes::Player);
    second.race = BWAPI::Races::Terran;
    for (int i = 0; i < 3; ++i)
        place(enemy, UnitTypes::Zerg_Zergling, Position(100 + 20 * i, 100));
    place(enemy, UnitTypes::Zerg_Drone, Position(100, 200));
    // The fixture lists only the first enemy's records.
    for (auto* unit : {&place(second, UnitTypes::Terran_Marine, Position(900, 900)),
                       &place(second, UnitTypes::Terran_SCV, Position(900, 1000)),
                       &place(second, UnitTypes::Terran_SCV, Position(900, 1100))})
        information.enemyUnits.push_back(&recordOf(*unit));
    for (auto* info : information.enemyUnits)
        info->borderDistance = 1000;

    // Without per-player tallies both enemies are summed: three Zerglings and a Marine make 5, a
    // Drone and two SCVs make 6.
    tactics.updateEnemySupply();
    EXPECT_EQ(tactics.enemyArmySupply, 3 + 2);
    EXPECT_EQ(tactics.enemyWorkerSupply, 2 + 4);

    // Now each figure is the largest held by a single player, and they may come from different
    // players: the army from the Zerg, the workers from the Terran. The peak stays at the 5 of the
    // first update although this one finds only 3.
    tactics.perPlayerTallies = true;
    tactics.updateEnemySupply();
    EXPECT_EQ(tactics.enemyArmySupply, 3);  // three Zerglings beat one Marine
    EXPECT_EQ(tactics.enemyWorkerSupply, 4); // two SCVs beat one Drone
    EXPECT_EQ(tactics.maxEnemyArmySupply, 5);
}

TEST_F(TacticsManagerTest, NearOffenceCountsWorkersBeyondTwoAndArmyNearTheBorder)
{
    for (int i = 0; i < 3; ++i)
        place(enemy, UnitTypes::Zerg_Drone, Position(100 + 20 * i, 100));
    place(enemy, UnitTypes::Zerg_Zergling, Position(100, 200));
    place(enemy, UnitTypes::Zerg_Mutalisk, Position(900, 900));
    for (auto* info : information.enemyUnits)
        info->borderDistance = 320;
    // The Mutalisk was placed last, so it alone lies one pixel past the border distance of 320
    // that still counts as near. It drops out of both near figures but stays in the total air
    // supply.
    information.enemyUnits.back()->borderDistance = 321;
    tactics.updateEnemySupply();
    // Three Drones weigh 6, of which 2, one Drone's worth, is left out; the Zergling adds 1, which
    // makes 5.
    EXPECT_EQ(tactics.enemyNearOffence, (6 - 2) + 1);
    EXPECT_EQ(tactics.enemyNearAirSupply, 0);
    EXPECT_EQ(tactics.enemyAirSupply, 4);
}

TEST_F(TacticsManagerTest, EnemyArmyAheadNeedsTwentyHalfSupplyAndProduction)
{
    for (int i = 0; i < 19; ++i)
        place(enemy, UnitTypes::Zerg_Zergling, Position(100 + 10 * i, 100));
    for (auto* info : information.enemyUnits)
        info->borderDistance = 100;
    tactics.ownArmySupply = 0;
    EXPECT_FALSE(tactics.isEnemyArmyAhead(10.0));
    // The twentieth Zergling turns the answer with no call to updateEnemySupply in between, so the
    // records are counted at the time of the question.
    place(enemy, UnitTypes::Zerg_Zergling, Position(400, 100));
    information.enemyUnits.back()->borderDistance = 100;
    EXPECT_TRUE(tactics.isEnemyArmyAhead(10.0));
    EXPECT_FALSE(tactics.isEnemyArmyAhead(0.0));
    // Equal armies, 20 against 20, are not enough: the enemy has to be larger.
    tactics.ownArmySupply = 20;
    EXPECT_FALSE(tactics.isEnemyArmyAhead(10.0));
}

TEST_F(TacticsManagerTest, OwnSupplyLeavesOutUnfinishedUnits)
{
    place(self, UnitTypes::Protoss_Probe, Position(100, 100));
    place(self, UnitTypes::Protoss_Dragoon, Position(200, 100));
    place(self, UnitTypes::Protoss_Photon_Cannon, Position(300, 100));
    // Unfinished, the Zealot must not add its 4 to the army supply.
    place(self, UnitTypes::Protoss_Zealot, Position(400, 100)).completed = false;
    tactics.updateOwnSupply();
    EXPECT_EQ(tactics.ownWorkerSupply, 2);
    EXPECT_EQ(tactics.ownArmySupply, 4);
    // A Photon Cannon takes no supply, yet it weighs 6 here and in the anti-air figure; the army
    // supply above leaves it out.
    EXPECT_EQ(tactics.ownArmyAndDefence, 4 + 6);
    EXPECT_EQ(tactics.ownAntiAirSupply, 4 + 6);
}

TEST(AntiAirScoreTest, WeighsValkyriesCorsairsAndDevourers)
{
    auto& counts = TrainingManager::instance().unitCounts;
    counts[UnitTypes::Terran_Valkyrie].completed = 2;
    counts[UnitTypes::Protoss_Corsair].completed = 1;
    counts[UnitTypes::Zerg_Devourer].completed = 3;
    // A Valkyrie weighs 6, a Corsair or Devourer 4: 12 + 16 = 28. The counts belong to the shared
    // TrainingManager, so clearing them below both sets up the zero case and keeps them from later
    // tests.
    EXPECT_EQ(antiAirScore(), 6 * 2 + 4 * (1 + 3));
    counts.clear();
    EXPECT_EQ(antiAirScore(), 0);
}

// The layer and the type swapped would ask another type's range; such a call must not compile.
template <class First, class Second>
concept RangeQuery = requires(BWAPI::Player player, First first, Second second) { unitTypeRange(player, first, second); };
// Shows that the right order does compile; otherwise the next assertion could hold merely because
// no call matched at all.
static_assert(RangeQuery<UnitType, bool>);
static_assert(!RangeQuery<bool, UnitType>);

TEST_F(TacticsManagerTest, GoliathRangesTakeTheTypeBeforeTheLayer)
{
    // The Goliath suits this check because its two weapons differ: 6 tiles of 32 pixels against
    // ground and 5 against air, which true asks for.
    EXPECT_EQ(unitTypeRange(&enemy, UnitTypes::Terran_Goliath, false), 192);
    EXPECT_EQ(unitTypeRange(&enemy, UnitTypes::Terran_Goliath, true), 160);
}
}
