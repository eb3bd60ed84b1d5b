/*
 * Drives the worker manager through its separate steps on a real map: spreading workers over
 * patches, limiting builders, drafting fighters, scouting, waiting at a spot, handling losses and
 * answering a cannon rush. The tests mostly give workers their orders directly, call one manager
 * method and then read the result from the orders and the manager's own counters. Those orders are
 * the shared state, since gather targets, building types and defending flags are all read from
 * them. Expected values are worked out in the tests where they depend on the map.
 */
#include "economy/WorkerFixture.h"
#include "host/rules/HostRules.h"
#include "support/CaseName.h"

#include "economy/orders/BuildWorkerOrder.h"
#include "economy/orders/CombatWorkerOrder.h"
#include "economy/orders/DefendCannonRushOrder.h"
#include "economy/orders/GatherWorkerOrder.h"
#include "economy/orders/IdleWorkerOrder.h"
#include "economy/orders/ScoutForProxies.h"
#include "economy/orders/ScoutWorkerOrder.h"
#include "economy/orders/WaitAtProxyLocationWorkerOrder.h"

#include <cmath>
#include <map>
#include <set>

namespace
{
using namespace BWAPI;

class WorkerManagerTest : public WorkerFixture
{
protected:
    void SetUp() override { startGame(); }

    // The update comes first because it sets up the patches and counts that the assignment chooses
    // from; with no controlled base there are none and the workers stay idle.
    void assignIdle()
    {
        manager.updateResourceAssignments();
        manager.assignIdleWorkers();
    }
};

TEST_F(WorkerManagerTest, NewWorkersGatherFromTheirFirstActStageOnePerPatch)
{
    ASSERT_EQ(manager.workers.size(), 4u);
    for (WorkerRecord* record : records())
        EXPECT_TRUE(record->order->isIdle());
    assignIdle();
    std::set<Unit> patches;
    for (WorkerRecord* record : records())
    {
        ASSERT_NE(record->order->gatherTarget(), nullptr);
        patches.insert(record->order->gatherTarget());
    }
    // A set drops duplicates, so four entries for four workers mean that no two share a patch.
    EXPECT_EQ(patches.size(), 4u);
    EXPECT_DOUBLE_EQ(manager.averageWorkersPerPatch(), 4.0 / static_cast<double>(manager.mineralWorkers.size()));
}

TEST_F(WorkerManagerTest, WithoutAnOwnBaseIdleWorkersStayIdle)
{
    baseState.controlledBases.clear();
    assignIdle();
    EXPECT_TRUE(manager.mineralWorkers.empty());
    // With no patch to divide by, the average is infinite instead of zero, so having no patches
    // never looks like having room for workers.
    EXPECT_TRUE(std::isinf(manager.averageWorkersPerPatch()));
    for (WorkerRecord* record : records())
        EXPECT_TRUE(record->order->isIdle());
}

TEST_F(WorkerManagerTest, APatchNeverGetsAFourthWorkerFromTheIdleAssignment)
{
    // Forty added to the four at the start make 44, enough to fill up to fourteen patches with
    // three each. With nine patches, for example, 27 would gather and 17 stay idle.
    for (int i = 0; i < 40; ++i)
        addWorker(homeCentre() + Position(0, 80));
    assignIdle();
    // Counts again from the workers' orders, so the check below does not rest on what the
    // assignment itself added up.
    manager.updateResourceAssignments();
    for (const auto& [patch, count] : manager.mineralWorkers)
        EXPECT_EQ(count, 3);
    int idle = 0;
    for (WorkerRecord* record : records())
        idle += record->order->isIdle() ? 1 : 0;
    EXPECT_EQ(idle, static_cast<int>(manager.workers.size() - 3 * manager.mineralWorkers.size()));
}

// The counts and bases a fresh walk over the controlled bases and the workers' targets gives.
struct ResourceCounts
{
    std::map<Unit, int> minerals;
    std::map<Unit, const Terrain::Base*> bases;
};

// Starts each existing patch of a controlled base at zero, then adds one for each worker whose
// target is among them. A worker with no target, or with one in a base we don't control, finds no
// entry and adds nothing.
ResourceCounts countFromScratch(const WorkerManager& manager, const BaseState& baseState)
{
    ResourceCounts expected;
    for (const Terrain::Base* base : baseState.controlledBases)
        for (const auto* mineral : base->Minerals())
        {
            // Patches that don't exist for us get no entry at all, not even a zero, so the
            // manager's map must leave them out too.
            if (!mineral->Unit()->exists())
                continue;
            expected.minerals[mineral->Unit()] = 0;
            expected.bases[mineral->Unit()] = base;
        }
    for (const auto& [unit, record] : manager.workers)
        if (const auto found = expected.minerals.find(record.order->gatherTarget()); found != expected.minerals.end())
            ++found->second;
    return expected;
}

// Copies both of the manager's maps into ordered ones, so that the comparison depends on their
// contents and not on their iteration order.
ResourceCounts countsKept(const WorkerManager& manager)
{
    return {{manager.mineralWorkers.begin(), manager.mineralWorkers.end()},
            {manager.resourceBases.begin(), manager.resourceBases.end()}};
}

TEST_F(WorkerManagerTest, ResourceCountsFollowTheBasesAndTargetsOfEachFrame)
{
    assignIdle();
    WorkerRecord& mover = *records().front();
    // In sight of an Observer, the natural's patches exist for us.
    addUnit(game->self(), UnitTypes::Protoss_Observer, baseState.naturalBase->Center());
    const Unit naturalPatch = baseState.naturalBase->Minerals().front()->Unit();
    ASSERT_TRUE(naturalPatch->exists());
    const Terrain::Base* main = baseState.mainBase;
    const Terrain::Base* natural = baseState.naturalBase;
    struct Step
    {
        const char* name;
        BaseState::BaseSet controlled;
        bool moveToNatural;
    };
    // The steps run in sequence on one manager, so each starts from the counts the previous one
    // left. That shows whether entries of a lost base go away and those of a regained one return.
    const Step steps[] = {
        {"same bases and targets", {main}, false},
        {"the natural is taken", {main, natural}, false},
        {"a worker moves to the natural", {main, natural}, true},
        {"the main is lost", {natural}, true},
        {"no base", {}, true},
        {"the main again", {main}, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        baseState.controlledBases = step.controlled;
        // The flag stays set in the later steps; checking the target first avoids giving the
        // worker the same order again.
        if (step.moveToNatural && mover.order->gatherTarget() != naturalPatch)
            mover.replaceOrder<GatherWorkerOrder>(naturalPatch);
        manager.updateResourceAssignments();
        const ResourceCounts expected = countFromScratch(manager, baseState);
        const ResourceCounts kept = countsKept(manager);
        EXPECT_EQ(kept.minerals, expected.minerals);
        EXPECT_EQ(kept.bases, expected.bases);
    }
}

struct LimitCase
{
    const char* name;
    int count;
    // How many of the three builders should still hold their order after a limit of count.
    int kept;
};

const LimitCase limitCases[] = {
    {"keep the nearest one", 1, 1},
    {"keep all when the limit is not reached", 3, 3},
    {"zero cancels all", 0, 0},
    {"negative cancels all", -2, 0},
};

class LimitBuildOrders : public WorkerManagerTest, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(LimitBuildOrders, KeepTheNearestBuildersWhoseBuildingHasNotStarted)
{
    const TilePosition site = baseState.mainBase->Location() + TilePosition(0, -6);
    auto all = records();
    for (int i = 0; i < 3; ++i)
        all[i]->replaceOrder<BuildWorkerOrder>(UnitTypes::Protoss_Pylon, site);
    manager.limitBuildOrders(UnitTypes::Protoss_Pylon, GetParam().count);
    int kept = 0;
    for (WorkerRecord* record : all)
        kept += record->order->buildingType() == UnitTypes::Protoss_Pylon ? 1 : 0;
    EXPECT_EQ(kept, GetParam().kept);
    // Only when one builder is left does it matter which; with none or all three kept, distance
    // decides nothing.
    if (GetParam().kept == 1)
    {
        int nearest = INT_MAX;
        Unit nearestWorker = nullptr;
        const Position centre(site.x * 32 + 16, site.y * 32 + 16);
        for (int i = 0; i < 3; ++i)
        {
            const int d = edgeDistance(all[i]->worker->getType(), all[i]->worker->getPosition(),
                                       UnitTypes::Protoss_Pylon, centre);
            // On equal distance the lower ID wins, so exactly one worker is expected even when two
            // stand equally near.
            if (d < nearest || (d == nearest && all[i]->worker->getID() < nearestWorker->getID()))
            {
                nearest = d;
                nearestWorker = all[i]->worker;
            }
        }
        EXPECT_EQ(manager.workers.at(nearestWorker).order->buildingType(), UnitTypes::Protoss_Pylon);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LimitBuildOrders, testing::ValuesIn(limitCases), support::CaseName());

TEST_F(WorkerManagerTest, CombatWorkersCountThoseAlreadyFightingAndTakeIdleOnesFirst)
{
    auto all = records();
    all[0]->replaceOrder<CombatWorkerOrder>();
    all[1]->replaceOrder<CombatWorkerOrder>();
    all[2]->replaceOrder<GatherWorkerOrder>(baseState.mainBase->Minerals().front()->Unit());
    // Three is the wanted total, not an addition. Two already fight, so one more is needed, and
    // the idle worker is taken before the gathering one.
    manager.setCombatWorkers(3);
    EXPECT_TRUE(all[3]->order->isCombat());
    EXPECT_FALSE(all[2]->order->isCombat());
    manager.releaseCombatWorkers();
    for (WorkerRecord* record : all)
        EXPECT_FALSE(record->order->isCombat());
}

TEST_F(WorkerManagerTest, AProxyWaitStartsOnlyWhenTheWalkWouldOtherwiseArriveLate)
{
    const Position spot = baseState.naturalBase->Center();
    int nearest = INT_MAX;
    for (WorkerRecord* record : records())
        nearest = std::min(nearest, groundDistance(spot, record->worker->getPosition()));
    // The departure time is derived from this distance, so it must be a real, positive one.
    ASSERT_GT(nearest, 0);
    const int now = Broodwar->getFrameCount();
    // Travel time in frames, cut to a whole number: a distance of 1000 gives 1150 / 4.92, so 233.
    const int walk = static_cast<int>(nearest * 1.15 / 4.92);
    // One frame more than the walk takes is still too early, so nobody is sent. At exactly the
    // walk time, below, one worker leaves.
    manager.waitAtProxyLocation(now + walk + 1, spot.x, spot.y);
    for (WorkerRecord* record : records())
        EXPECT_FALSE(record->order->targetPosition().isValid());
    manager.waitAtProxyLocation(now + walk, spot.x, spot.y);
    int waiting = 0;
    for (WorkerRecord* record : records())
        waiting += record->order->targetPosition() == spot ? 1 : 0;
    EXPECT_EQ(waiting, 1);
    // The time is long past, yet the worker already waiting is enough and no second one is sent.
    manager.waitAtProxyLocation(0, spot.x, spot.y);
    waiting = 0;
    for (WorkerRecord* record : records())
        waiting += record->order->targetPosition() == spot ? 1 : 0;
    EXPECT_EQ(waiting, 1);
}

TEST_F(WorkerManagerTest, AScoutHeadsForTheEnemyStart)
{
    // Here the test steps the game itself and expects the scout to cover ground, so the host's
    // rules go in before the order is given.
    host::HostRules::install(game->world());
    ASSERT_TRUE(manager.scout());
    const Terrain::Base* target = nullptr;
    Unit scout = nullptr;
    for (WorkerRecord* record : records())
        if (record->order->isScouting())
        {
            target = record->order->scoutTarget();
            scout = record->worker;
        }
    // Target and scout are set together above, so this check also covers the scout used below.
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->Starting());
    EXPECT_NE(target, baseState.mainBase);
    const int before = groundDistance(scout->getPosition(), target->Center());
    for (int i = 0; i < 100; ++i)
    {
        // The order is looked up again each time, so the loop holds no pointer to one that may
        // have been replaced.
        manager.workers.at(scout).order->apply();
        game->step();
    }
    // Measured along the ground, because a route around a cliff can lead away from the target in a
    // straight line.
    EXPECT_LT(groundDistance(scout->getPosition(), target->Center()), before);
}

TEST_F(WorkerManagerTest, StopScoutingLeavesProxyScoutsAndWaitingWorkersAlone)
{
    auto all = records();
    all[0]->replaceOrder<ScoutWorkerOrder>();
    all[1]->replaceOrder<ScoutForProxies>();
    all[2]->replaceOrder<WaitAtProxyLocationWorkerOrder>(homeCentre());
    // The order was given directly and not through scout(), so the flag is set by hand.
    manager.scoutSent = true;
    EXPECT_TRUE(manager.isScouting());
    manager.stopScouting();
    EXPECT_FALSE(manager.isScouting());
    EXPECT_TRUE(all[0]->order->isIdle());
    EXPECT_FALSE(all[1]->order->isIdle());
    EXPECT_EQ(all[2]->order->targetPosition(), homeCentre());
}

TEST_F(WorkerManagerTest, ALostScoutLeavesItsDeathPlaceAndMarksNearbyBasesThreatened)
{
    auto all = records();
    all[0]->replaceOrder<ScoutWorkerOrder>();
    const Unit scout = all[0]->worker;
    // Read before the loss is reported, so that it can be compared with what the manager stored.
    const Position diedAt = scout->getPosition();
    EXPECT_TRUE(manager.onWorkerLost(scout));
    EXPECT_EQ(manager.lastScoutDeathPosition, diedAt);
    EXPECT_EQ(manager.lostWorkers, 1);
    EXPECT_TRUE(manager.threatenedBases.contains(baseState.mainBase));
    // The first call removed the record, so a second report of the same unit is refused.
    EXPECT_FALSE(manager.onWorkerLost(scout));

    // Fetches the records anew, because the first pointer in all belongs to the worker just
    // removed. This worker has no scouting order, so its loss must not move the stored position.
    const Unit gatherer = records()[0]->worker;
    manager.onWorkerLost(gatherer);
    EXPECT_EQ(manager.lastScoutDeathPosition, diedAt);
}

TEST_F(WorkerManagerTest, AWorkerThatBecomesAnExtractorIsNotLost)
{
    WorkerRecord* record = records()[0];
    // The worker is a Probe, so it is the building type in its order that makes the loss count as
    // a morph. The call still returns true, but adds no lost worker and marks no base.
    record->replaceOrder<BuildWorkerOrder>(UnitTypes::Zerg_Extractor, baseState.mainBase->Geysers().front()->TopLeft());
    EXPECT_TRUE(manager.onWorkerLost(record->worker));
    EXPECT_EQ(manager.lostWorkers, 0);
    EXPECT_TRUE(manager.threatenedBases.empty());
}

// An unfinished cannon in our main with many workers at hand: never more defenders than four per cannon.
TEST_F(WorkerManagerTest, CannonRushDefenceStopsAtItsLimit)
{
    for (int i = 0; i < 8; ++i)
        addWorker(homeCentre() + Position(-40 + 10 * i, 60));
    addUnit(game->enemy(), UnitTypes::Protoss_Photon_Cannon, homeCentre() + Position(160, -96), false);
    frame();
    manager.defendCannonRush();
    int defenders = 0;
    for (WorkerRecord* record : records())
        defenders += record->order->isDefending() ? 1 : 0;
    EXPECT_EQ(defenders, 4);
    // A repeated call must count the four already defending and add nobody, although eight other
    // workers are free.
    manager.defendCannonRush();
    defenders = 0;
    for (WorkerRecord* record : records())
        defenders += record->order->isDefending() ? 1 : 0;
    EXPECT_EQ(defenders, 4);
}
} // namespace
