/*
 * Runs supply-timed Protoss build orders as functions that are called over and over and pick up
 * from where the game stands. A call first tests for reasons to give up the plan and returns
 * through leaveOpening with the next mode, then repeats its requests for whatever the current
 * supply allows, and towards the end decides about attacking. Progress is read from unit counts,
 * while members such as attackLaunched, holdUntilFrame and the expected frames carry decisions
 * from one call to the next. The exit tests come first so that an abandoned plan makes no further
 * requests in that call.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "combat/TacticsManager.h"
#include "core/UnitInfo.h"
#include "core/util/Geometry.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"

#include <algorithm>
#include <climits>


using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::UpgradeTypes;
using namespace steps;

namespace
{

bool enemyIsProtossOrTerran()
{
    // Zerg and any other value, such as a race not yet known, give false.
    const int race = OpponentModel::instance().enemyRace;
    return race == EnemyRace::Protoss || race == EnemyRace::Terran;
}

// A frame remembered from past games, when there were enough of them to trust.
bool isKnownFrame(const std::optional<int>& frame)
{
    // INT_MAX means no usable frame. Letting it through would overflow the int sum in
    // fourGateGoonCannonTime, which adds a walking time to it.
    return frame && *frame != INT_MAX;
}

// The shortest ground path from our chokepoint to a base the enemy may start at; none on an island map.
std::optional<int> groundDistanceToEnemyStart(const Terrain::ChokePoint* chokepoint)
{
    const Position from = chokepointCenter(chokepoint);
    std::optional<int> shortest;
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
    {
        const int distance = groundDistance(from, base->Center());
        // A distance of zero or less counts as no path; if it were kept, it would win the minimum.
        // Distances of 0, 3100 and 2800 give 2800.
        if (distance > 0 && (!shortest || distance < *shortest))
            shortest = distance;
    }
    return shortest;
}
} // namespace

// Four Gateways of Dragoons with Range, with cannons timed for the enemy's cloaked units.
void ProtossStrategy::opening4GateGoon()
{
    WorkerManager::instance().keepScouting = false;
    // The first exit that matches decides the next mode, so lost workers or delayed placement lead
    // to Main even when a proxy Gateway has been recognised too.
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate, kClearTiles);
    if (enemyTerranRush())
        return leaveOpening(Main, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::T_fastexpand}))
        return leaveOpening(ReactiveFastExpand, kClearTiles);
    if (enemyFastPool())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (noGasAvailable())
        return leaveOpening(Main, kClearTiles);

    const int enemyRace = OpponentModel::instance().enemyRace;
    constexpr int kDefaultFrame = 7300;
    // The stored results are read only while the member is empty, so the forecast stays fixed once
    // it holds a value and the lookup is not repeated on later calls.
    if (enemyRace == EnemyRace::Protoss && !expectedDarkTemplarFrame)
        expectedDarkTemplarFrame = ResultStore::instance().minOverRecent(darkTemplarFrameSelector, kDefaultFrame, 10, 15);
    if (enemyRace == EnemyRace::Zerg && !expectedLurkerFrame)
        expectedLurkerFrame = ResultStore::instance().minOverRecent(lurkerFrameSelector, kDefaultFrame, 10, 15);

    // The thresholds are lower bounds, not exact matches: at supply 17 the steps from 8 up to 17
    // are all asked for again, so a jump past one value skips nothing.
    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10)
    {
        gatewaysThenScout(1);
        if (existing(Protoss_Gateway) >= 1)
            findGatewayCannonTilesOnce(true);
    }
    if (supply() >= 12)
        want(Protoss_Pylon, 2);
    if (supply() >= 13)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 16)
        want(Protoss_Assimilator, 1);
    if (supply() >= 17)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 18)
        trainFirst(Protoss_Zealot, 2);
    if (supply() >= 22)
        want(Protoss_Pylon, 3);
    if (supply() >= 23)
        trainFirst(Protoss_Dragoon, 1);
    if (supply() >= 26)
        upgrade(Singularity_Charge);
    if (supply() >= 27)
        trainFirst(Protoss_Dragoon, 2);
    if (currentWorkerCount() > 22)
        setWorkerTraining(false);
    if (supply() >= 31)
    {
        want(Protoss_Gateway, 4);
        trainFirst(Protoss_Dragoon, 3);
    }
    if (planned(Protoss_Gateway) >= 4)
    {
        // The mix is emptied before Dragoons are asked for, so weights already in it do not carry
        // over.
        mixOf(Protoss_Gateway).weights.clear();
        train(Protoss_Dragoon);
        setAutoSupply();
    }
    // The order of the tests matters, because expandIfFewerBases acts as well as answers: it is
    // reached only against Terran and with four Gateways planned. Control passes to Main when it
    // returns false or when a second Nexus exists. There is no return here, so the cannon and
    // attack steps below still run in this call.
    if (enemyRace == EnemyRace::Terran && planned(Protoss_Gateway) >= 4 &&
        (!BuildingManager::instance().expandIfFewerBases(2) || existing(Protoss_Nexus) >= 2))
    {
        BuildingPlacementManager::instance().storedTiles.clear();
        mode = Main;
        if (enemyOpeningIs({EnemyOpening::T_wallin}))
            holdUntilFrame = 10000;
    }

    if (fourGateGoonCannonTime())
    {
        wantFirst(Protoss_Forge, 1);
        forgeReserve();
        wantFirst(Protoss_Photon_Cannon, 1);
        // A forecast alone brings the Forge and one cannon. Observers need cloaked units really
        // seen and the cannon already planned, so the cheaper detector comes first.
        if (OpponentModel::instance().cloakedUnitsSeen && planned(Protoss_Photon_Cannon) >= 1)
        {
            if (!observerTechReady())
                requestObserverTech(true);
            else if (all(Protoss_Observer) == 0)
            {
                train(Protoss_Observer);
                TrainingManager::instance().armyFirst = true;
                TrainingManager::instance().workersLate = true;
            }
        }
    }
    // Cannons need a finished Forge and a Pylon for power, so both are asked for first and the
    // cannon request waits until both are there.
    if (enemyHasAir())
    {
        auto& buildings = BuildingManager::instance();
        const auto main = BaseState::instance().mainBase;
        wantFirst(Protoss_Forge, 1);
        forgeReserve();
        buildings.requestPylonAt(main);
        if (done(Protoss_Forge) >= 1 && buildings.hasPylonAt(main))
            buildings.requestCannonsAt(main, 3);
    }

    // This is a latch: Dragoons lost later do not take the launch back. Whether the army attacks
    // now is worked out again below from holdUntilFrame.
    if (finished(Protoss_Dragoon) >= 11)
        attackLaunched = true;
    // Taking the maximum keeps a longer hold that was set before. With a hold of 10000, frame 9999
    // still waits and frame 10000 attacks.
    if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
        holdUntilFrame = std::max(holdUntilFrame, 10000);
    if (!attackLaunched)
        return;
    attacking = Broodwar->getFrameCount() >= holdUntilFrame;
    train(Protoss_Dragoon);
    setAutoSupply();
    if (everCompleted(Protoss_Dragoon) >= 27)
    {
        openingTechReady = true;
        leaveOpening(Main, kClearTiles);
    }
}

// Cannons go up when cloaked units are seen or due, by what past games against this opponent showed.
bool ProtossStrategy::fourGateGoonCannonTime()
{
    if (OpponentModel::instance().cloakedUnitsSeen || isDarkTemplarThreat())
        return true;
    const int frame = Broodwar->getFrameCount();
    // A known Dark Templar frame settles the answer here, so the Lurker tests below are not
    // reached. The due frame is arrival minus lead: with 7300 expected and a path of 2460 pixels,
    // the walk takes 500 frames and cannons are due from 7300 + 500 - 1614 = 6186. Without a
    // ground path the result is false, and only the test at the top can still call for cannons.
    if (isKnownFrame(expectedDarkTemplarFrame) && chokepoint)
    {
        // The enemy's Dark Templar walk to our chokepoint at their speed; the cannon takes its time to build.
        constexpr double kDarkTemplarPixelsPerFrame = 4.92;
        constexpr int kCannonLeadFrames = 1614;
        const auto distance = groundDistanceToEnemyStart(chokepoint);
        return distance && frame >= *expectedDarkTemplarFrame +
                                        static_cast<int>(*distance / kDarkTemplarPixelsPerFrame + 0.5) -
                                        kCannonLeadFrames;
    }
    if (enemyHasLurkerTech())
        return true;
    constexpr int kLurkerLeadFrames = 1470;
    // The Forge and the cannon are built one after the other, so both delays are subtracted. With
    // 7300 expected and both delays at 0 the due frame is 5830, and each frame of delay moves it
    // one frame earlier.
    return isKnownFrame(expectedLurkerFrame) &&
           frame >= *expectedLurkerFrame - completionDelay(Protoss_Forge) - completionDelay(Protoss_Photon_Cannon) - kLurkerLeadFrames;
}

// The 9/9-gate openings train nothing but Zealots from 11 supply, with a second Pylon at 13.
void ProtossStrategy::nineNineZealots()
{
    // Worker training stops here, so from 11 supply on the minerals go to Zealots and the Pylon.
    if (supply() >= 11)
    {
        train(Protoss_Zealot);
        setWorkerTraining(false);
    }
    if (supply() >= 13)
        want(Protoss_Pylon, 2);
}

// Two Gateways at 9 supply and Zealots at once.
void ProtossStrategy::opening9_9Gate()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kClearTiles);
    findGatewayCannonTilesOnce(false, enemyIsProtossOrTerran());

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    // Gateways need Pylon power, so supply alone is not enough; the Pylon must be finished.
    if (supply() >= 9 && done(Protoss_Pylon) >= 1)
        gatewaysThenScout(2);
    nineNineZealots();
    if (finished(Protoss_Zealot) >= 4)
    {
        attacking = true;
        minAttackSupply = 16;
        leaveOpening(Main, kClearTiles);
    }
}

// Two Gateways near the enemy base, Zealots pressing at once.
void ProtossStrategy::opening9_9ProxyGate()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyOpeningIs({EnemyOpening::Z_4_5pool}))
        return leaveProxyOpening(DefendFastPool);
    if (workersLostBeyondScout() || BuildingManager::instance().buildingsLost >= 1 || placementDelayed())
        return leaveProxyOpening(Main);

    // Unknown marks a search not yet made. Once the search yields another value it is not
    // repeated, and the validity test below covers a result that is no usable tile.
    if (proxyTile == TilePositions::Unknown)
        proxyTile = BuildingPlacementManager::instance().findProxyGatewayTiles();
    if (proxyTile.isValid())
    {
        Position wait = buildingCenter(Protoss_Pylon, proxyTile);
        // Before the Pylon exists the Probe waits at its future centre. Once it stands, that
        // centre is blocked, so a walkable spot within 128 pixels is used; if there is none, the
        // centre is kept.
        if (existing(Protoss_Pylon) >= 1)
        {
            const Position walkable = WalkabilityGrid::instance().nearestWalkable(wait, 128);
            if (walkable.isValid())
                wait = walkable;
        }
        constexpr int kWaitUntilFrame = 1200;
        if (existing(Protoss_Gateway) < 2)
            WorkerManager::instance().waitAtProxyLocation(kWaitUntilFrame, wait.x, wait.y);
    }

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 9 && done(Protoss_Pylon) >= 1)
    {
        // The first Gateway is asked for alone, and the step towards two, with its scouting,
        // starts only when that one exists.
        want(Protoss_Gateway, 1);
        if (existing(Protoss_Gateway) >= 1)
            gatewaysThenScout(2);
    }
    nineNineZealots();
    // Two Zealots are not enough by themselves: without a valid attack position the opening goes
    // on and tests again on the next call.
    if (finished(Protoss_Zealot) >= 2 && TacticsManager::instance().getAttackPosition(false).isValid())
    {
        attacking = true;
        minAttackSupply = 16;
        pressAttack = true;
        cannonRushDefended = true;
        leaveOpening(Main, kClearTiles);
    }
}

// Leaving the proxy opening early frees the proxy pylon tile unless our Pylon already stands there.
void ProtossStrategy::leaveProxyOpening(int nextMode)
{
    auto& placement = BuildingPlacementManager::instance();
    // An invalid tile, which includes a search not yet made, counts as no Pylon, so the
    // reservation is dropped in that case too.
    const bool pylonAtProxy =
        proxyTile.isValid() && UnitGrid::instance().hasOwnBuilding(Protoss_Pylon, proxyTile);
    if (!pylonAtProxy)
        placement.reservedPylonTile = TilePositions::None;
    leaveOpening(nextMode, kClearTiles);
}

// Gateways at 10 and 12 supply, Zealots, then the main plan.
void ProtossStrategy::opening10_12Gate()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_ffe}))
        return leaveOpening(ReactiveFastExpand, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush, kClearTiles);
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kClearTiles);
    findGatewayCannonTilesOnce(false, enemyIsProtossOrTerran());

    if (supply() >= 8)
        pylonThenScout();
    tenTwelveGateSteps(true);
    tenTwelveGateZealots();
    leaveTenTwelveGateWhenBuilt();
}

// Repeats the shared fast-expansion steps and switches to Main by setting mode directly once
// fastExpandDone is set, without going through leaveOpening.
void ProtossStrategy::openingForgeFastExpand()
{
    forgeFastExpand();
    if (fastExpandDone)
        mode = Main;
}
