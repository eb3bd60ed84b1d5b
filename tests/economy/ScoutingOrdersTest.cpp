/*
 * Puts the first worker of a started game under one of two scouting orders, sets the order's
 * fields by hand, calls apply() and reads back what it decided. The proxy sweep tests check how
 * often the order refills its set of unseen own tiles before it ends. The scout tests put
 * ScoutWorkerOrder straight into a state and check the one transition out of it, by frame count or
 * by what has been explored. Bot singletons, the host's world and the order share the state, so
 * each test sets the singletons first and applies the order last.
 */
#include "economy/WorkerFixture.h"

#include "economy/orders/ScoutForProxies.h"
#include "economy/orders/ScoutWorkerOrder.h"
#include "strategy/OpponentModel.h"
#include "support/CaseName.h"

namespace
{
using namespace BWAPI;

class ScoutingOrdersTest : public WorkerFixture
{
protected:
    void SetUp() override { startGame(); }

    // Needs startGame() to have filled manager.workers, since an empty map has no first element to
    // refer to.
    WorkerRecord& firstRecord() { return manager.workers.begin()->second; }
    TilePosition seenTile() const { return TilePosition(homeCentre()); }
};

struct SweepCase
{
    const char* name;
    int sweepsBefore;
    bool done;
    int sweepsAfter;
};

// Each case starts with its last tile just seen, so the set runs empty.
const SweepCase sweepCases[] = {
    {"the first sweep refills", 0, false, 1},
    {"the third sweep still refills", 2, false, 3},
    {"after three sweeps it ends though tiles stay unseen", 3, true, 3},
};

class ProxySweeps : public ScoutingOrdersTest, public testing::WithParamInterface<SweepCase>
{
};

TEST_P(ProxySweeps, RefillTheUnseenOwnTilesAtMostThreeTimes)
{
    const SweepCase& c = GetParam();
    ASSERT_TRUE(Broodwar->isVisible(seenTile()));
    auto& order = firstRecord().replaceOrder<ScoutForProxies>();
    order.sweeps = c.sweepsBefore;
    order.tiles = {seenTile()};
    // The seen tile drops out and leaves the set empty, which forces the choice: with 0 or 2
    // sweeps done the order refills and counts one more, with 3 it ends and the count stays at 3.
    order.apply();
    EXPECT_EQ(order.isDone(), c.done);
    EXPECT_EQ(order.sweeps, c.sweepsAfter);
    if (!c.done)
    {
        EXPECT_FALSE(order.tiles.empty());
        // The refill takes unseen tiles only, so the tile that is still visible must not come
        // back.
        EXPECT_FALSE(order.tiles.contains(seenTile()));
    }
}

INSTANTIATE_TEST_SUITE_P(ScoutForProxies, ProxySweeps, testing::ValuesIn(sweepCases), support::CaseName());

TEST_F(ScoutingOrdersTest, AProxySweepWithEveryOwnTileInSightEndsAtOnce)
{
    auto& order = firstRecord().replaceOrder<ScoutForProxies>();
    // Without controlled areas the refill finds no tile. The attempt still counts as a sweep, and
    // the order ends within the same apply().
    BaseState::instance().controlledAreas.clear();
    order.apply();
    EXPECT_TRUE(order.isDone());
    EXPECT_EQ(order.sweeps, 1);
}

struct NaturalCase
{
    const char* name;
    Race enemyRace;
    bool proxyPylonSeen;
    int frame; // the first frame the scout leaves the main for the natural
};

const NaturalCase naturalCases[] = {
    {"zerg", Races::Zerg, false, 2380},
    {"protoss", Races::Protoss, false, 2619},
    {"protoss with a proxy pylon seen", Races::Protoss, true, 2000},
    {"terran", Races::Terran, false, 3048},
    {"a race not known yet", Races::Unknown, false, 3048},
};

class NaturalVisits : public ScoutingOrdersTest, public testing::WithParamInterface<NaturalCase>
{
};

// While nothing notable is seen, the scout circling the enemy main looks at the natural at a
// frame set by the enemy's race.
TEST_P(NaturalVisits, TheScoutLeavesTheMainForTheNaturalAtItsRacesFrame)
{
    const NaturalCase& c = GetParam();
    const Terrain::Base* enemyMain = nullptr;
    // On a map with more than two starts the last one in allBases that is not ours is taken.
    for (const Terrain::Base* base : baseState.allBases)
        if (base->Starting() && base != baseState.mainBase)
            enemyMain = base;
    ASSERT_NE(enemyMain, nullptr);
    auto& tactics = TacticsManager::instance();
    tactics.enemyMainBase = enemyMain;
    tactics.enemyNaturalBase = baseState.naturalOf(enemyMain);
    ASSERT_NE(tactics.enemyNaturalBase, nullptr);
    auto& model = OpponentModel::instance();
    model.enemyRace = c.enemyRace.getID();
    model.proxyPylonSeen = c.proxyPylonSeen;
    model.enemyMainScouted = true;

    auto& scout = firstRecord().replaceOrder<ScoutWorkerOrder>();
    scout.target = enemyMain;
    scout.state = ScoutWorkerOrder::Circle;
    // Stops one frame short, so both sides of the limit are checked: for Zerg the scout still
    // circles at 2379 and leaves at 2380. The game must not be past that frame already, or the
    // loop does nothing and the first check comes too late.
    while (Broodwar->getFrameCount() < c.frame - 1)
        game->step();
    scout.apply();
    EXPECT_EQ(scout.state, ScoutWorkerOrder::Circle);
    game->step();
    scout.apply();
    EXPECT_EQ(scout.state, ScoutWorkerOrder::Natural);
}

INSTANTIATE_TEST_SUITE_P(ScoutWorkerOrder, NaturalVisits, testing::ValuesIn(naturalCases), support::CaseName());

struct ArrivalCase
{
    const char* name;
    bool centreSeen; // else only the site's corner tile
    ScoutWorkerOrder::State state;
};

const ArrivalCase arrivalCases[] = {
    {"a corner of the site in sight keeps the scout going", false, ScoutWorkerOrder::Travel},
    {"the whole site seen without a depot ends the trip", true, ScoutWorkerOrder::Done},
};

class ScoutArrivals : public ScoutingOrdersTest, public testing::WithParamInterface<ArrivalCase>
{
};

// The corner of a depot site comes into sight a few frames before the depot standing on it; a
// scout that gave up its target then would turn back just short of the enemy main.
TEST_P(ScoutArrivals, TheTargetIsGivenUpOnlyOnceItsDepotSiteIsSeenEmpty)
{
    const ArrivalCase& c = GetParam();
    auto& scout = firstRecord().replaceOrder<ScoutWorkerOrder>();
    scout.target = scout.chooseTarget();
    ASSERT_NE(scout.target, nullptr);
    scout.state = ScoutWorkerOrder::Travel;
    const TilePosition site = scout.target->Location();
    // Exploration is set in the host's world, and frame() must run before the bot's own records
    // can follow it.
    auto& explored = game->world().player(game->self()).explored;
    explored.set(site.x, site.y, 1);
    // Two right and one down from the corner is an inner tile of the 4 x 3 depot site.
    if (c.centreSeen)
        explored.set(site.x + 2, site.y + 1, 1);
    frame();
    // The corner alone already empties this list, so it is the same in both cases and the
    // differing states must come from how much of the site is seen.
    ASSERT_TRUE(baseState.unseenStartBases.empty());
    scout.apply();
    EXPECT_EQ(scout.state, c.state);
}

INSTANTIATE_TEST_SUITE_P(ScoutWorkerOrder, ScoutArrivals, testing::ValuesIn(arrivalCases), support::CaseName());
} // namespace
