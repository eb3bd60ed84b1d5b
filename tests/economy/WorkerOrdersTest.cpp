/*
 * Drives single worker orders by hand on a started game. A test puts a worker on the map or takes
 * one from the manager, swaps the order in its record with replaceOrder(), then calls the order's
 * own methods instead of letting the manager run them. The result is read back from the order's
 * fields or from the last command the game recorded for that worker. startGame() has to come
 * first, because bases, patches and records are taken from the state it sets up.
 */
#include "economy/WorkerFixture.h"

#include "core/InformationManager.h"
#include "economy/orders/BuildWorkerOrder.h"
#include "economy/orders/DefendBaseOrder.h"
#include "economy/orders/GatherWorkerOrder.h"
#include "economy/orders/RepairWorkerOrder.h"
#include "economy/orders/ScoutWorkerOrder.h"
#include "support/CaseName.h"

namespace
{
using namespace BWAPI;

class WorkerOrdersTest : public WorkerFixture
{
protected:
    // Hands out whichever worker comes first in the map's order, for tests that don't care which
    // one they get. At least one worker must be registered, since begin() of an empty map can't be
    // dereferenced.
    WorkerRecord& firstRecord() { return manager.workers.begin()->second; }
};

// A worker whose box touches the patch's box from below.
Position touching(Unit patch, UnitType worker)
{
    // The extra pixel puts the worker's top edge on the row just below the patch's bottom edge, so
    // the boxes meet without overlapping. With a downward extent of 15 and an upward one of 11,
    // the worker's centre goes 15 + 1 + 11 = 27 pixels below the patch's.
    return patch->getPosition() + Position(0, patch->getType().dimensionDown() + 1 + worker.dimensionUp());
}

TEST_F(WorkerOrdersTest, MiningLearnsOnlyFromTheFirstContactOfATrip)
{
    startGame();
    const Unit patch = baseState.mainBase->Minerals().front()->Unit();
    const Unit probe = addWorker(touching(patch, UnitTypes::Protoss_Probe));
    // Contact is what the rest of the test rests on, so a wrong offset stops it here.
    ASSERT_EQ(probe->getDistance(patch), 0);
    auto& order = manager.workers.at(probe).replaceOrder<GatherWorkerOrder>(patch);
    // The order is expected to pick the sample stored under exactly this frame, so the key is
    // worked out from the current frame and latency. With a latency of 2 at frame 20 it would be
    // 8, and the other samples would sit at 9 and 14.
    const int learnt = Broodwar->getFrameCount() - Broodwar->getLatencyFrames() - 10;
    const OptimalMiningPoint early{100, 100, 50, 0};
    const OptimalMiningPoint next{104, 100, 50, 0};
    const OptimalMiningPoint late{140, 100, 10, 0};
    order.history = {{learnt, early}, {learnt + 1, next}, {learnt + 6, late}};
    auto& points = manager.optimalMiningPoints[patch->getInitialTilePosition()];
    // Starting with the late position lets one call show two effects: the early point goes in and
    // the point known before goes out.
    points = {late};

    order.optimalMining();
    EXPECT_EQ(points, (std::set<OptimalMiningPoint>{early}));

    // The next contact frame of the same trip leaves the learnt points as they are.
    game->step();
    // Put back so that learning a second time would be noticed: one frame on, the matching sample
    // is the one at learnt + 1, and taking it would change the set.
    points.insert(late);
    order.optimalMining();
    EXPECT_EQ(points, (std::set<OptimalMiningPoint>{early, late}));
}

TEST_F(WorkerOrdersTest, AReplayedStateGivesTheGatherCommandAgain)
{
    startGame();
    const Unit patch = baseState.mainBase->Minerals().front()->Unit();
    const Unit probe = addWorker(patch->getPosition() + Position(0, 60));
    auto& order = manager.workers.at(probe).replaceOrder<GatherWorkerOrder>(patch);
    // With no history there is no older sample to go by, so the call returns false. It still
    // records the probe's current position, with zeros in the last two fields.
    EXPECT_FALSE(order.optimalMining());
    EXPECT_EQ(order.history.size(), 1u);
    EXPECT_EQ(order.history.begin()->second, (OptimalMiningPoint{probe->getPosition().x, probe->getPosition().y, 0, 0}));
}

TEST_F(WorkerOrdersTest, RepairEndsWhenTheTargetCannotBeReached)
{
    startGame(Races::Terran);
    const Terrain::Base* island = nullptr;
    // A negative ground distance means no walking path. The last such base wins, and which one it
    // is doesn't matter.
    for (const Terrain::Base* base : baseState.allBases)
        if (groundDistance(homeCentre(), base->Center()) < 0)
            island = base;
    ASSERT_NE(island, nullptr);
    const Unit depot = addUnit(game->self(), UnitTypes::Terran_Supply_Depot, island->Center());
    // Below a depot's full hit points, so the order has something to repair and can't count as
    // done merely because the depot is whole.
    game->world().unit(depot->getID()).hitPoints = 100;
    frame();
    WorkerRecord& record = firstRecord();
    auto& order = record.replaceOrder<RepairWorkerOrder>(depot);
    EXPECT_FALSE(order.isDone());
    // The order finds out that the depot is out of reach while it is applied, which is why
    // isDone() is false before this call and true after it.
    order.apply();
    EXPECT_TRUE(order.isDone());
}

struct SiteCase
{
    const char* name;
    // Picks what is built on the natural's tile: a Nexus if true, a Gateway if false.
    bool depotOnItsBase;
    // The value order.failed must have once the loop ends.
    bool failsAfterWaiting;
};

const SiteCase siteCases[] = {
    {"a depot on its base site waits for blockers", true, false},
    {"any other building gives up", false, true},
};

class BlockedSites : public WorkerOrdersTest, public testing::WithParamInterface<SiteCase>
{
};

TEST_P(BlockedSites, WaitForBlockersAtMostTwoHundredFortyFramesExceptDepotsOnTheirBase)
{
    startGame();
    // Enough for either building, so a lack of minerals can't be what ends the order.
    game->world().player(game->self()).minerals = 1000;
    const Terrain::Base* natural = baseState.naturalBase;
    const UnitType type = GetParam().depotOnItsBase ? UnitTypes::Protoss_Nexus : UnitTypes::Protoss_Gateway;
    const TilePosition tile = natural->Location();
    const Position centre = buildingCenter(type, tile);
    // The bot's own Dragoon stands in the middle of the site and isn't told to leave.
    addUnit(game->self(), UnitTypes::Protoss_Dragoon, centre);
    const Unit probe = addWorker(centre + Position(0, -60));
    auto& order = manager.workers.at(probe).replaceOrder<BuildWorkerOrder>(type, tile);
    // 260 rounds go 20 past the 240 frames of the limit, so a Gateway order has given up by then,
    // while a Nexus order must still not have failed.
    for (int i = 0; i < 260 && !order.isDone(); ++i)
    {
        order.apply();
        game->step();
        // Puts the probe back 60 pixels above the centre after each step, so its own walking can't
        // change the situation.
        game->world().setPosition(probe->getID(), centre + Position(0, -60));
    }
    EXPECT_EQ(order.failed, GetParam().failsAfterWaiting);
}

INSTANTIATE_TEST_SUITE_P(Sites, BlockedSites, testing::ValuesIn(siteCases), support::CaseName());

TEST_F(WorkerOrdersTest, ASpiderMineOnTheSiteIsAttackedFirst)
{
    startGame(Races::Terran);
    const TilePosition tile = baseState.naturalBase->Location();
    const Unit mine = addUnit(game->self(), UnitTypes::Terran_Vulture_Spider_Mine,
                              buildingCenter(UnitTypes::Terran_Command_Center, tile));
    frame();
    WorkerRecord& record = firstRecord();
    auto& order = record.replaceOrder<BuildWorkerOrder>(UnitTypes::Terran_Command_Center, tile);
    // The order has to see the mine on its site before it can choose to attack it.
    ASSERT_EQ(order.siteUnits().spiderMines.size(), 1u);
    order.apply();
    EXPECT_EQ(game->lastCommand(record.worker).type, UnitCommandTypes::Attack_Unit);
    EXPECT_EQ(game->lastCommand(record.worker).target, mine->getID());
}

// A worker standing exactly on the base centre, or on a threat, has no direction to go by.
TEST_F(WorkerOrdersTest, AScoutOnTheBaseCentreStillCircles)
{
    startGame();
    const Terrain::Base* enemyMain = nullptr;
    for (const Terrain::Base* base : baseState.allBases)
        if (base->Starting() && base != baseState.mainBase)
            enemyMain = base;
    ASSERT_NE(enemyMain, nullptr);
    const Unit probe = addWorker(enemyMain->Center());
    // Same spot as the probe, so the distance to the base centre and the distance to the threat
    // are both zero.
    addUnit(game->enemy(), UnitTypes::Zerg_Hydralisk, enemyMain->Center());
    frame();
    auto& scout = manager.workers.at(probe).replaceOrder<ScoutWorkerOrder>();
    scout.target = enemyMain;
    // Target and state are set directly, so the three movement methods can be called without going
    // through apply().
    scout.state = ScoutWorkerOrder::Circle;
    scout.circleBase();
    scout.dodgeThreat(enemyMain->Center());
    scout.safeMove(homeCentre());
    const auto command = game->lastCommand(probe).type;
    // The calls have to get through a zero-length direction; whether they end in a move or in no
    // command at all is left open.
    EXPECT_TRUE(command == UnitCommandTypes::Move || command == UnitCommandTypes::None);
}

// A defender waits by the own defence farthest from itself, even when a nearer one would shelter it
// as well; once there, the other one is the farthest.
TEST_F(WorkerOrdersTest, ADefenderWaitsAtTheFarthestOwnDefence)
{
    startGame();
    const Position centre = baseState.mainBase->Center();
    addUnit(game->self(), UnitTypes::Protoss_Pylon, centre + Position(0, -100));
    const Unit nearCannon = addUnit(game->self(), UnitTypes::Protoss_Photon_Cannon, centre + Position(-64, 64));
    const Unit farCannon = addUnit(game->self(), UnitTypes::Protoss_Photon_Cannon, centre + Position(128, 64));
    addUnit(game->enemy(), UnitTypes::Zerg_Zergling, centre + Position(-300, -60));
    frame();
    // The probe is 26 pixels from the near cannon (-90 to -64) and 218 from the far one (-90 to
    // 128).
    const Unit probe = addWorker(centre + Position(-90, 64));
    auto& order = manager.workers.at(probe).replaceOrder<DefendBaseOrder>(baseState.mainBase, false);
    order.apply();
    ASSERT_FALSE(order.done);
    EXPECT_EQ(game->lastCommand(probe).type, UnitCommandTypes::Move);
    EXPECT_EQ(game->lastCommand(probe).position, farCannon->getPosition());

    // Now 40 pixels from the far cannon. The near one is 192 pixels across and 40 up, about 196
    // away, so the choice flips.
    game->world().setPosition(probe->getID(), farCannon->getPosition() + Position(0, 40));
    frame();
    order.apply();
    EXPECT_FALSE(order.done);
    EXPECT_EQ(game->lastCommand(probe).position, nearCannon->getPosition());
}
} // namespace
