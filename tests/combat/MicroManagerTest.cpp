/*
 * Checks how the micro manager sorts units into lists, keeps and drops its records, and picks out
 * the enemies that matter for defence. A test places fake units, sets the frame, clusters or
 * record fields by hand, runs collectUnits or the whole update, and then reads the manager's own
 * containers. Clusters have to be in place before update, since the base threats and worker scouts
 * are judged cluster by cluster. The managers' state can outlast a test, so the fixture empties
 * what the tests fill. The last tests ask single records and helpers directly, without running the
 * manager.
 */
#include "combat/MicroManager.h"

#include "combat/CombatFixture.h"
#include "combat/StaticDefence.h"
#include "core/util/Weapons.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "support/CaseName.h"

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

// An order that does nothing and never finishes, so that only its fixed answers can affect how the
// manager treats the worker.
class FixedWorkerOrder : public WorkerOrder
{
public:
    explicit FixedWorkerOrder(bool combat, bool scouting = false)
        : WorkerOrder(nullptr, nullptr), combat(combat), scouting(scouting)
    {
    }
    void apply() override {}
    bool isDone() override { return false; }
    bool isCombat() override { return combat; }
    bool isScouting() override { return scouting; }

private:
    bool combat;
    bool scouting;
};

class MicroManagerTest : public CombatFixture
{
protected:
    // The containers are keyed by the addresses of this test's fake units, so an entry left behind
    // would point at a unit that is gone. The reserved tiles go back to None because a spot still
    // reserved would put enemies near the main in a later test.
    ~MicroManagerTest() override
    {
        micro.unitRecords.clear();
        micro.stallRecords.clear();
        micro.dragoonAttackRecords.clear();
        micro.baseThreats.clear();
        micro.enemiesNearMain.clear();
        micro.workerScouts.clear();
        auto& placement = BuildingPlacementManager::instance();
        placement.reservedPylonTile = BWAPI::TilePositions::None;
        placement.reservedBarracksTiles = {BWAPI::TilePositions::None, BWAPI::TilePositions::None};
    }

    // The worker is also entered in the WorkerManager, as its order there decides whether
    // collectUnits lists it: a worker with a combat order counts as a combat unit, another one
    // does not.
    fake::FakeUnit& placeWorker(UnitType type, Position position, bool combat)
    {
        auto& worker = place(self, type, position);
        auto& record = WorkerManager::instance().workers[&worker];
        record.worker = &worker;
        record.order = std::make_unique<FixedWorkerOrder>(combat);
        return worker;
    }

    // Gives each enemy a cluster of its own, whatever the distances between them, so that a test
    // about one enemy does not depend on the real clustering.
    void clusterEveryEnemy()
    {
        tactics.clusters.clear();
        for (auto* info : information.enemyUnits)
            tactics.clusters.emplace_back(std::vector<const UnitInfo*>{info});
    }

    // The x at which the record's edge lies `distance` px from a Pylon on the tile.
    static Position atDistanceFromPylon(UnitType type, TilePosition tile, int distance)
    {
        // The centre of a building of two by two tiles lies one tile right of and below its
        // top-left corner: tile (20, 20) gives (672, 672).
        const Position pylon((tile.x + 1) * 32, (tile.y + 1) * 32);
        // Walks right from the Pylon's centre pixel by pixel and takes the first match. The edge
        // distance depends on the type's own box, so two types at the same distance can have
        // different x.
        for (int x = pylon.x; x < pylon.x + 1000; ++x)
        {
            if (edgeDistance(type, Position(x, pylon.y), UnitTypes::Protoss_Pylon, pylon) == distance)
                return Position(x, pylon.y);
        }
        return BWAPI::Positions::None;
    }
};

TEST_F(MicroManagerTest, CollectUnitsListsByKindAndGivesRecords)
{
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(200, 200));
    auto& observer = place(self, UnitTypes::Protoss_Observer, Position(300, 200));
    auto& repairer = placeWorker(UnitTypes::Terran_SCV, Position(400, 200), false);
    auto& fighter = placeWorker(UnitTypes::Terran_SCV, Position(500, 200), true);
    auto& mine = place(self, UnitTypes::Terran_Vulture_Spider_Mine, Position(600, 200));
    auto& interceptor = place(self, UnitTypes::Protoss_Interceptor, Position(700, 200));
    auto& unfinished = place(self, UnitTypes::Protoss_Zealot, Position(800, 200));
    unfinished.completed = false;
    auto& nexus = place(self, UnitTypes::Protoss_Nexus, Position(900, 400));
    micro.collectUnits();

    // The vectors are compared in order too: the Dragoon was placed before the fighting worker.
    EXPECT_EQ(micro.combatUnits, (std::vector<BWAPI::Unit>{&dragoon, &fighter}));
    EXPECT_EQ(micro.observers, (std::vector<BWAPI::Unit>{&observer}));
    EXPECT_EQ(micro.groundUnits, micro.combatUnits);
    // The loop variable points to const while the map's key is a plain unit pointer, hence the
    // cast; nothing is changed through it.
    for (const auto* unlisted : {&repairer, &mine, &interceptor, &unfinished, &nexus})
        EXPECT_FALSE(micro.unitRecords.contains(const_cast<fake::FakeUnit*>(unlisted)));
    EXPECT_EQ(micro.unitRecords.at(&fighter).lastListedFrame, 0);
    EXPECT_EQ(micro.unitRecords.at(&fighter).unit, &fighter);
}

TEST_F(MicroManagerTest, RecordOutlivesItsUnitForTwentyFourFrames)
{
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(200, 200));
    micro.collectUnits();
    // A mark on the record: finding it again later shows that the old record was kept and not
    // replaced by a fresh one.
    micro.unitRecords.at(&dragoon).attackPosition = Position(1000, 1000);
    dragoon.completed = false; // as a loaded or disabled unit, off every list
    // Last listed on frame 0, the record is 24 frames old here and stays; at frame 25 it is one
    // frame too old and goes.
    game.frame = 24;
    micro.collectUnits();
    ASSERT_TRUE(micro.unitRecords.contains(&dragoon));
    EXPECT_EQ(micro.unitRecords.at(&dragoon).attackPosition, Position(1000, 1000));
    game.frame = 25;
    micro.collectUnits();
    EXPECT_FALSE(micro.unitRecords.contains(&dragoon));
}

// Without pruning, the records of every unit ever lost would be kept, and walked, all game.
TEST_F(MicroManagerTest, StallAndDragoonRecordsLeaveWithTheUnitRecord)
{
    auto& lost = place(self, UnitTypes::Protoss_Dragoon, Position(200, 200));
    auto& kept = place(self, UnitTypes::Protoss_Dragoon, Position(400, 200));
    // A Probe without a combat order gets no unit record, so whatever is stored for it below has
    // nothing to hold on to.
    auto& unlisted = place(self, UnitTypes::Protoss_Probe, Position(600, 200));
    micro.collectUnits();
    for (fake::FakeUnit* unit : {&lost, &kept, &unlisted})
    {
        micro.stallRecords[unit].attackFrame = 0;
        micro.dragoonAttackRecords[unit].attackFrame = 0;
    }
    std::erase(information.myUnits, &recordOf(lost)); // it died
    // The lost Dragoon's unit record is still within its 24 frames, so its other records stay with
    // it, while those of the Probe go at the first collection.
    game.frame = 24;
    micro.collectUnits();
    EXPECT_TRUE(micro.stallRecords.contains(&lost));
    EXPECT_TRUE(micro.dragoonAttackRecords.contains(&lost));
    EXPECT_EQ(micro.stallRecords.at(&kept).attackFrame, 0);
    EXPECT_FALSE(micro.stallRecords.contains(&unlisted));
    EXPECT_FALSE(micro.dragoonAttackRecords.contains(&unlisted));

    // Now the lost Dragoon's unit record expires and takes the other two along. The kept one was
    // listed again on both collections, so its entries survive untouched.
    game.frame = 25;
    micro.collectUnits();
    EXPECT_FALSE(micro.stallRecords.contains(&lost));
    EXPECT_FALSE(micro.dragoonAttackRecords.contains(&lost));
    EXPECT_EQ(micro.stallRecords.at(&kept).attackFrame, 0);
    EXPECT_EQ(micro.dragoonAttackRecords.at(&kept).attackFrame, 0);
}

// Being unfinished takes the Egg off the list but not the Spawning Pool: a building under
// construction can already be attacked.
TEST_F(MicroManagerTest, EnemyListsLeaveOutSpellsAndUnfinishedUnits)
{
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(200, 200));
    auto& sweep = place(enemy, UnitTypes::Spell_Scanner_Sweep, Position(300, 200));
    auto& egg = place(enemy, UnitTypes::Zerg_Egg, Position(400, 200));
    egg.completed = false;
    auto& pool = place(enemy, UnitTypes::Zerg_Spawning_Pool, Position(600, 400));
    pool.completed = false;
    micro.collectUnits();
    EXPECT_EQ(micro.enemyUnits, (std::vector<BWAPI::Unit>{&marine, &pool}));
    EXPECT_EQ(micro.attackableEnemyUnits, micro.enemyUnits);
    (void)sweep;
}

TEST_F(MicroManagerTest, EnemiesReachingOurBuildingsOrWorkersAreInReach)
{
    place(self, UnitTypes::Protoss_Pylon, Position(640, 640));
    placeWorker(UnitTypes::Protoss_Probe, Position(200, 1500), false);
    // The centres are 80 px apart here and 100 px for the Marine at the Probe, both under its
    // range of 128; the third Marine is more than 900 px from either target.
    auto& atPylon = place(enemy, UnitTypes::Terran_Marine, Position(720, 640));
    auto& atProbe = place(enemy, UnitTypes::Terran_Marine, Position(200, 1400));
    auto& away = place(enemy, UnitTypes::Terran_Marine, Position(1500, 200));
    micro.collectUnits();
    EXPECT_TRUE(micro.enemiesInReach.contains(&atPylon));
    EXPECT_TRUE(micro.enemiesInReach.contains(&atProbe));
    EXPECT_FALSE(micro.enemiesInReach.contains(&away));
}

// An enemy is in reach exactly as far as its weapon reaches the target, along a slant where the
// game's distance is approximate, for wide boxes, lifted buildings (air range) and the longest range.
struct ReachCase
{
    std::string name;
    UnitType enemyType;
    UnitType targetType;
    bool lifted = false;
    bool worker = false;  // workers count 32 px farther
};

const ReachCase reachCases[] = {
    {"marine_at_pylon", UnitTypes::Terran_Marine, UnitTypes::Protoss_Pylon},
    {"dragoon_at_nexus", UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_Nexus},
    {"goliath_at_lifted_barracks", UnitTypes::Terran_Goliath, UnitTypes::Terran_Barracks, true},
    {"turret_at_lifted_barracks", UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Barracks, true},
    {"sieged_tank_at_nexus", UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitTypes::Protoss_Nexus},
    {"zealot_at_probe", UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Probe, false, true},
};

class EnemyReachTest : public MicroManagerTest, public testing::WithParamInterface<ReachCase>
{
};

// Finds the edge with isInWeaponRange and then expects collectUnits to draw the line at the same
// pixel, so the two have to agree on boxes, range and rounding.
TEST_P(EnemyReachTest, EnemyIsInReachUpToItsWeaponsEdge)
{
    const ReachCase& reach = GetParam();
    const Position target(1200, 1200);
    fake::FakeUnit* own = nullptr;
    if (reach.worker)
        own = &placeWorker(reach.targetType, target, false);
    else
        own = &place(self, reach.targetType, target);
    own->lifted = reach.lifted;
    auto& attacker = place(enemy, reach.enemyType, target);
    const int margin = reach.worker ? 32 : 0;
    // Every step goes one pixel right and half a pixel down, which keeps the attacker off the
    // axes.
    const auto standAt = [&](int d) { attacker.position = target + Position(d, d / 2); };
    // The sweep keeps the last distance in range instead of stopping at the first one out of it,
    // so a gap close to the target would not end it early. It stays -1 if nothing is in range.
    int edge = -1;
    for (int d = 0; d < 800; ++d)
    {
        standAt(d);
        if (isInWeaponRange(&attacker, own, margin))
            edge = d;
    }
    ASSERT_GT(edge, 0);
    standAt(edge);
    micro.collectUnits();
    EXPECT_TRUE(micro.enemiesInReach.contains(&attacker));
    // One step farther has to drop the attacker, which also shows that the set is built anew on
    // each collection.
    standAt(edge + 1);
    micro.collectUnits();
    EXPECT_FALSE(micro.enemiesInReach.contains(&attacker));
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyReachTest, testing::ValuesIn(reachCases), support::CaseName());

// Marine range 128: border distance 128 is gap 0, 447 is gap 319, 448 is gap 320.
TEST_F(MicroManagerTest, BaseThreatsJoinAtGapZeroAndLeaveBeyond319)
{
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(640, 640));
    clusterEveryEnemy();
    // The calls below build on each other, as the threat set lives on between updates. Distance
    // 129 is gap 1 and does not join, 128 joins, 447 stays only because the Marine is already a
    // threat, and 448 drops it.
    const auto threatAtBorderDistance = [&](int distance) {
        recordOf(marine).borderDistance = distance;
        micro.update();
        return micro.baseThreats.contains(&marine);
    };
    EXPECT_FALSE(threatAtBorderDistance(129));
    EXPECT_TRUE(threatAtBorderDistance(128));
    EXPECT_TRUE(threatAtBorderDistance(128 + 319));
    EXPECT_FALSE(threatAtBorderDistance(128 + 320));
}

// A cluster of records that reach nothing has no gap at all: it neither joins nor stays.
TEST_F(MicroManagerTest, ClusterWithoutReachNeverThreatensTheBase)
{
    auto& overlord = place(enemy, UnitTypes::Zerg_Overlord, Position(640, 640));
    recordOf(overlord).borderDistance = 0;
    clusterEveryEnemy();
    // Put in by hand, so that the test covers leaving as well as joining, even at border distance
    // 0.
    micro.baseThreats.insert(&overlord);
    micro.update();
    EXPECT_FALSE(micro.baseThreats.contains(&overlord));
}

TEST_F(MicroManagerTest, ThreatsWithoutKnownPositionArePruned)
{
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(640, 640));
    recordOf(marine).borderDistance = 0;
    clusterEveryEnemy();
    micro.update();
    ASSERT_TRUE(micro.baseThreats.contains(&marine));
    recordOf(marine).position = BWAPI::Positions::Unknown;
    // With no cluster left to visit, the Marine can only leave if the threat set itself is checked
    // for lost positions.
    tactics.clusters.clear();
    micro.update();
    EXPECT_FALSE(micro.baseThreats.contains(&marine));
}

TEST_F(MicroManagerTest, CannonsNearReservedPylonSpotNeedToBeCloserThanOtherUnits)
{
    const TilePosition pylonTile(20, 20);
    BuildingPlacementManager::instance().reservedPylonTile = pylonTile;
    // Both enemies stand 250 px from the reserved Pylon, edge to edge, so only their type can make
    // the difference.
    auto& cannon = place(enemy, UnitTypes::Protoss_Photon_Cannon,
                         atDistanceFromPylon(UnitTypes::Protoss_Photon_Cannon, pylonTile, 250));
    auto& zealot = place(enemy, UnitTypes::Protoss_Zealot, atDistanceFromPylon(UnitTypes::Protoss_Zealot, pylonTile, 250));
    micro.update();
    EXPECT_FALSE(micro.enemiesNearMain.contains(&cannon));
    EXPECT_TRUE(micro.enemiesNearMain.contains(&zealot));
}

TEST_F(MicroManagerTest, SecondReservedBarracksSpotCountsWithoutTheFirst)
{
    auto& placement = BuildingPlacementManager::instance();
    placement.reservedBarracksTiles = {BWAPI::TilePositions::None, TilePosition(30, 30)};
    // The centre of a Barracks of four by three tiles lies 64 px right of and 48 px below its
    // corner, here at (1024, 1008). The Zealot stands 100 px below that, so its edge is nearer
    // than 100.
    auto& zealot = place(enemy, UnitTypes::Protoss_Zealot, Position(30 * 32 + 64, 30 * 32 + 48 + 100));
    EXPECT_LT(distanceToReservedBuildSpots(recordOf(zealot)), 100);
    micro.update();
    EXPECT_TRUE(micro.enemiesNearMain.contains(&zealot));
}

struct ScoutCase
{
    const char* name;
    std::vector<UnitType> types;
    bool scouts;
};

const ScoutCase scoutCases[] = {
    {"two probes", {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Probe}, true},
    {"one drone", {UnitTypes::Zerg_Drone}, true},
    {"three probes", {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Probe, UnitTypes::Protoss_Probe}, false},
    {"probe with zealot", {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Zealot}, false},
};

class WorkerScoutTest : public MicroManagerTest, public testing::WithParamInterface<ScoutCase>
{
};

TEST_P(WorkerScoutTest, SmallWorkerClustersAreScouts)
{
    int x = 600;
    for (const UnitType type : GetParam().types)
        place(enemy, type, Position(x += 30, 600));
    // The real clustering runs here: the units stand 30 px apart and are meant to end up in one
    // cluster.
    tactics.updateClusters();
    micro.update();
    // It is all or nothing: a Probe beside a Zealot is no scout either, so the set stays empty.
    EXPECT_EQ(micro.workerScouts.size(), GetParam().scouts ? GetParam().types.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerScoutTest, testing::ValuesIn(scoutCases), support::CaseName());

TEST_F(MicroManagerTest, DragoonWithoutAttackIsNotAttacking)
{
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(200, 200));
    DragoonAttackRecord record;
    record.unit = &dragoon;
    // Frame 5 is within six frames of frame 0, so an unset attack frame that counted as 0 would
    // wrongly look like an attack under way.
    game.frame = 5;
    EXPECT_FALSE(record.isAttacking());
    record.attackFrame = 3;
    EXPECT_TRUE(record.isAttacking()); // two frames after the start, within six
    // Seven frames after the start at frame 3, the attack is over.
    game.frame = 10;
    EXPECT_FALSE(record.isAttacking());
}

TEST_F(MicroManagerTest, TargetChoiceRefreshesOnItsFrameParityOrWhenStale)
{
    auto& odd = place(self, UnitTypes::Protoss_Dragoon, Position(200, 200)); // id 1
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(300, 200));
    TargetChoice choice;
    choice.chosenFrame = 10;
    choice.target = &marine;
    game.frame = 11;
    EXPECT_TRUE(choice.needsRefresh(&odd)); // same parity as the id
    game.frame = 10;
    EXPECT_FALSE(choice.needsRefresh(&odd));
    // Still frame 10, whose parity does not match, so the dead target alone forces the refresh.
    marine.alive = false;
    EXPECT_TRUE(choice.needsRefresh(&odd));
    // Frame 12 is even and the id odd, so parity does not explain this refresh: there is no target
    // and the choice is two frames old.
    game.frame = 12;
    choice.target = nullptr;
    EXPECT_TRUE(choice.needsRefresh(&odd));
}

TEST_F(MicroManagerTest, NoMemberThreatensBaseReadsTheThreatSet)
{
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(300, 200));
    const UnitCluster cluster(records({&marine}));
    EXPECT_TRUE(micro.noMemberThreatensBase(cluster));
    // Inserted without an update, so the changed answer can only come from reading the set at the
    // time of the call.
    micro.baseThreats.insert(&marine);
    EXPECT_FALSE(micro.noMemberThreatensBase(cluster));
}
}
