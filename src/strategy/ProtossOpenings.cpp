#include "strategy/ProtossStrategy.h"
#include "strategy/ProtossTypes.h"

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
#include "strategy/BuildOrderHelpers.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"

#include <algorithm>
#include <climits>

#include <string_view>
#include <unordered_map>

using namespace BWAPI;
using namespace ProtossTypes;

void ProtossStrategy::runBuildOrder()
{
    using BuildOrder = void (ProtossStrategy::*)();
    static const std::unordered_map<std::string_view, BuildOrder> buildOrders = {
        {"PvZ_sairdt", &ProtossStrategy::openingPvZSairDt},
        {"PvZ_1basespeedzeal", &ProtossStrategy::openingPvZ1BaseSpeedZeal},
        {"PvZ_2basespeedzeal", &ProtossStrategy::openingPvZ2BaseSpeedZeal},
        {"PvZ_tarni", &ProtossStrategy::openingPvZTarni},
        {"PvZ_neotarni", &ProtossStrategy::openingPvZNeoTarni},
        {"PvZ_4gate2archon", &ProtossStrategy::openingPvZ4Gate2Archon},
        {"PvZ_5gategoon", &ProtossStrategy::openingPvZ5GateGoon},
        {"PvZ_sairgoon", &ProtossStrategy::openingPvZSairGoon},
        {"PvZ_sairreaver", &ProtossStrategy::openingPvZSairReaver},
        {"PvT_2gatedt", &ProtossStrategy::openingPvT2GateDt},
        {"PvT_1gatedtexpo", &ProtossStrategy::openingPvT1GateDtExpo},
        {"PvT_2gaterngexpo", &ProtossStrategy::openingPvT2GateRangeExpo},
        {"PvT_1gatereaver", &ProtossStrategy::openingPvT1GateReaver},
        {"PvT_10/15gate", &ProtossStrategy::openingPvT10_15Gate},
        {"PvT_bulldog", &ProtossStrategy::openingPvTBulldog},
        {"PvT_12nexus", &ProtossStrategy::openingPvT12Nexus},
        {"PvT_28nexus", &ProtossStrategy::openingPvT28Nexus},
        {"PvT_32nexus", &ProtossStrategy::openingPvT32Nexus},
        {"PvT_dtdrop", &ProtossStrategy::openingPvTDtDrop},
        {"PvP_nzcore", &ProtossStrategy::openingPvPNzCore},
        {"PvP_zcore", &ProtossStrategy::openingPvPZCore},
        {"PvP_zzcore", &ProtossStrategy::openingPvPZzCore},
        {"PvP_zcorez", &ProtossStrategy::openingPvPZCoreZ},
        {"PvP_10/12gatedt", &ProtossStrategy::openingPvP10_12GateDt},
        {"PvP_2gatedtexpo", &ProtossStrategy::openingPvP2GateDtExpo},
        {"PvP_2gatereaver", &ProtossStrategy::openingPvP2GateReaver},
        {"PvP_3gaterobo", &ProtossStrategy::openingPvP3GateRobo},
        {"PvP_3gatespeedzeal", &ProtossStrategy::openingPvP3GateSpeedZeal},
        {"PvP_12nexus", &ProtossStrategy::openingPvP12Nexus},
        {"PvZ_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvZ_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvZ_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvZ_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvT_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvT_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvT_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvT_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvP_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvP_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvP_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvP_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvU_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvU_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvU_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvU_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvU_ffe", &ProtossStrategy::openingForgeFastExpand},
    };
    const auto found = buildOrders.find(opening);
    if (found != buildOrders.end())
        (this->*found->second)();
}


namespace
{
constexpr int kProtoss = 2;
constexpr int kTerran = 1;
constexpr int kZerg = 0;

bool enemyIsProtossOrTerran()
{
    const int race = OpponentModel::instance().enemyRace;
    return race == kProtoss || race == kTerran;
}

// A frame remembered from past games, when there were enough of them to trust.
bool isKnownFrame(const std::optional<int>& frame)
{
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
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpeningClearingTiles(DefendProxyGate);
    if (enemyTerranRush())
        return leaveOpeningClearingTiles(Main);
    if (enemyOpeningIs({EnemyOpening::T_fastexpand}))
        return leaveOpeningClearingTiles(ReactiveFastExpand);
    if (enemyFastPool())
        return leaveOpeningClearingTiles(DefendFastPool);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);

    const int enemyRace = OpponentModel::instance().enemyRace;
    constexpr int kDefaultFrame = 7300;
    if (enemyRace == kProtoss && !expectedDarkTemplarFrame)
        expectedDarkTemplarFrame = ResultStore::instance().minOverRecent(darkTemplarFrameSelector, kDefaultFrame, 10, 15);
    if (enemyRace == kZerg && !expectedLurkerFrame)
        expectedLurkerFrame = ResultStore::instance().minOverRecent(lurkerFrameSelector, kDefaultFrame, 10, 15);

    const int supply = currentSupply();
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 10)
    {
        wantBuildings(Gateway, 1);
        if (buildingsExisting(Gateway) >= 1)
        {
            sendScout();
            findGatewayCannonTilesOnce(true);
        }
    }
    if (supply >= 12)
        wantBuildings(Pylon, 2);
    if (supply >= 13)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Assimilator, 1);
    if (supply >= 17)
        wantBuildings(Core, 1);
    if (supply >= 18)
        trainFirst(Zealot, 2);
    if (supply >= 22)
        wantBuildings(Pylon, 3);
    if (supply >= 23)
        trainFirst(Dragoon, 1);
    if (supply >= 26)
        requestUpgrade(UpgradeTypes::Singularity_Charge);
    if (supply >= 27)
        trainFirst(Dragoon, 2);
    if (currentWorkerCount() > 22)
        setWorkerTraining(false);
    if (supply >= 31)
    {
        wantBuildings(Gateway, 4);
        trainFirst(Dragoon, 3);
    }
    if (buildingsPlanned(Gateway) >= 4)
    {
        TrainingManager::instance().gatewayMix.weights.clear();
        produceAtGateway(Dragoon);
        BuildingManager::instance().autoSupply = true;
    }
    if (enemyRace == kTerran && buildingsPlanned(Gateway) >= 4 &&
        (!BuildingManager::instance().expandIfFewerBases(2) || buildingsExisting(Nexus) >= 2))
    {
        BuildingPlacementManager::instance().storedTiles.clear();
        mode = Main;
        if (enemyOpeningIs({EnemyOpening::T_wallin}))
            holdUntilFrame = 10000;
    }

    if (fourGateGoonCannonTime())
    {
        wantBuildingsFirst(Forge, 1);
        forgeReserve();
        wantBuildingsFirst(Cannon, 1);
        if (OpponentModel::instance().cloakedUnitsSeen && buildingsPlanned(Cannon) >= 1)
        {
            if (!observerTechReady())
                requestObserverTech(true);
            else if (unitsAll(Observer) == 0)
            {
                produceAtRobotics(Observer);
                TrainingManager::instance().armyFirst = true;
                TrainingManager::instance().workersLate = true;
            }
        }
    }
    if (enemyHasAir())
    {
        auto& buildings = BuildingManager::instance();
        const auto main = BaseState::instance().mainBase;
        wantBuildingsFirst(Forge, 1);
        forgeReserve();
        buildings.requestPylonAt(main);
        if (buildingsDone(Forge) >= 1 && buildings.hasPylonAt(main))
            buildings.requestCannonsAt(main, 3);
    }

    if (unitsDone(Dragoon) >= 11)
        attackLaunched = true;
    if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
        holdUntilFrame = std::max(holdUntilFrame, 10000);
    if (!attackLaunched)
        return;
    attacking = Broodwar->getFrameCount() >= holdUntilFrame;
    produceAtGateway(Dragoon);
    BuildingManager::instance().autoSupply = true;
    if (unitsEverCompleted(Dragoon) >= 27)
    {
        openingTechReady = true;
        leaveOpeningClearingTiles(Main);
    }
}

// Cannons go up when cloaked units are seen or due, by what past games against this opponent showed.
bool ProtossStrategy::fourGateGoonCannonTime()
{
    if (OpponentModel::instance().cloakedUnitsSeen || isDarkTemplarThreat())
        return true;
    const int frame = Broodwar->getFrameCount();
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
    return isKnownFrame(expectedLurkerFrame) &&
           frame >= *expectedLurkerFrame - completionDelay(Forge) - completionDelay(Cannon) - kLurkerLeadFrames;
}

// Two Gateways at 9 supply and Zealots at once.
void ProtossStrategy::opening9_9Gate()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpeningClearingTiles(DefendFastPool);
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false, enemyIsProtossOrTerran());

    const int supply = currentSupply();
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 9 && buildingsDone(Pylon) >= 1)
    {
        wantBuildings(Gateway, 2);
        if (buildingsExisting(Gateway) >= 2)
            sendScout();
    }
    if (supply >= 11)
    {
        produceAtGateway(Zealot);
        setWorkerTraining(false);
    }
    if (supply >= 13)
        wantBuildings(Pylon, 2);
    if (unitsDone(Zealot) >= 4)
    {
        attacking = true;
        minAttackSupply = 16;
        leaveOpeningClearingTiles(Main);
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

    if (proxyTile == TilePositions::Unknown)
        proxyTile = BuildingPlacementManager::instance().findProxyGatewayTiles();
    if (proxyTile.isValid())
    {
        Position wait = buildingCenter(Pylon, proxyTile);
        if (buildingsExisting(Pylon) >= 1)
        {
            const Position walkable = WalkabilityGrid::instance().nearestWalkable(wait, 128);
            if (walkable.isValid())
                wait = walkable;
        }
        constexpr int kWaitUntilFrame = 1200;
        if (buildingsExisting(Gateway) < 2)
            WorkerManager::instance().waitAtProxyLocation(kWaitUntilFrame, wait.x, wait.y);
    }

    const int supply = currentSupply();
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 9 && buildingsDone(Pylon) >= 1)
    {
        wantBuildings(Gateway, 1);
        if (buildingsExisting(Gateway) >= 1)
            wantBuildings(Gateway, 2);
        if (buildingsExisting(Gateway) >= 2)
            sendScout();
    }
    if (supply >= 11)
    {
        produceAtGateway(Zealot);
        setWorkerTraining(false);
    }
    if (supply >= 13)
        wantBuildings(Pylon, 2);
    if (unitsDone(Zealot) >= 2 && TacticsManager::instance().getAttackPosition(false).isValid())
    {
        attacking = true;
        minAttackSupply = 16;
        pressAttack = true;
        cannonRushDefended = true;
        leaveOpeningClearingTiles(Main);
    }
}

// Leaving the proxy opening early frees the proxy pylon tile unless our Pylon already stands there.
void ProtossStrategy::leaveProxyOpening(int nextMode)
{
    auto& placement = BuildingPlacementManager::instance();
    const bool pylonAtProxy =
        proxyTile.isValid() && UnitGrid::instance().hasOwnBuilding(Pylon, proxyTile);
    if (!pylonAtProxy)
        placement.reservedPylonTile = TilePositions::None;
    leaveOpeningClearingTiles(nextMode);
}

// Gateways at 10 and 12 supply, Zealots, then the main plan.
void ProtossStrategy::opening10_12Gate()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpeningClearingTiles(DefendFastPool);
    if (enemyOpeningIs({EnemyOpening::P_ffe}))
        return leaveOpeningClearingTiles(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpeningClearingTiles(DefendCannonRush);
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false, enemyIsProtossOrTerran());

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Gateway, 2);
    if (supply >= 13)
        trainFirst(Zealot, 1);
    if (supply >= 15)
        wantBuildings(Pylon, 2);
    if (supply >= 17)
        trainFirst(Zealot, 3);
    if (supply >= 21)
        wantBuildings(Pylon, 3);
    if (buildingsExisting(Gateway) >= 2 && buildingsExisting(Pylon) >= 3)
    {
        minAttackSupply = 16;
        leaveOpeningClearingTiles(Main);
    }
}

void ProtossStrategy::openingForgeFastExpand()
{
    forgeFastExpand();
    if (fastExpandDone)
        mode = Main;
}
