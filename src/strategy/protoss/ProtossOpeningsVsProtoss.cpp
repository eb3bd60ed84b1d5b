#include "strategy/protoss/ProtossStrategy.h"

#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossTypes.h"

using namespace BWAPI;
using namespace steps;
using namespace ProtossTypes;

namespace
{
BuildingManager& buildings()
{
    return BuildingManager::instance();
}

void trainWorkersLate()
{
    TrainingManager::instance().workersLate = true;
}
} // namespace

bool ProtossStrategy::leftCoreOpening(bool withArmyTest)
{
    if (withArmyTest && isOutmatched())
        return endedOpeningClearingTiles(Main);
    if (workersLostBeyondScout() || placementDelayed())
        return endedOpeningClearingTiles(Main);
    if (enemyProtossExpands())
        return endedOpeningClearingTiles(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return endedOpeningClearingTiles(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return endedOpeningClearingTiles(DefendCannonRush);
    if (noGasAvailable())
        return endedOpeningClearingTiles(Main);
    if (!mainGatewayTilesFound)
    {
        BuildingPlacementManager::instance().findMainGatewayTiles();
        mainGatewayTilesFound = true;
    }
    return false;
}

bool ProtossStrategy::leftForProtossThreat(bool onAnyFastExpand)
{
    const bool fastExpand = onAnyFastExpand ? enemyProtossExpands() : enemyOpeningIs({EnemyOpening::P_ffe});
    if (fastExpand)
        return endedOpening(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return endedOpening(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return endedOpening(DefendCannonRush);
    if (noGasAvailable())
        return endedOpening(Main);
    return false;
}

void ProtossStrategy::cannonsAtNaturalOrMain(int n)
{
    const auto& bases = BaseState::instance();
    if (bases.naturalEnclosed)
        want(Cannon, n);
    else if (buildings().hasPylonAt(bases.naturalBase))
        buildings().requestCannonsAt(bases.naturalBase, n);
}

// A Dragoon from one Gateway before any Zealot.
void ProtossStrategy::openingPvPNzCore()
{
    if (leftCoreOpening(false))
        return;
    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 13 && done(Gateway) >= 1)
        want(Core, 1);
    if (supply() >= 15)
        want(Pylon, 2);
    if (supply() >= 17 && done(Core) >= 1)
        trainFirst(Dragoon, 1);
    if (all(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// One Zealot, then the Core and a Dragoon.
void ProtossStrategy::openingPvPZCore()
{
    if (leftCoreOpening(true))
        return;
    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 13 && done(Gateway) >= 1)
        trainFirst(Zealot, 1);
    if (supply() >= 16)
        want(Pylon, 2);
    if (supply() >= 17)
        want(Core, 1);
    if (done(Gateway) >= 1 && done(Core) >= 1)
        trainFirst(Dragoon, 1);
    if (finished(Zealot) >= 1)
        launchAttack();
    if (all(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// Two Zealots before the Core.
void ProtossStrategy::openingPvPZzCore()
{
    if (leftCoreOpening(true))
        return;
    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Pylon, 2);
    if (supply() >= 13 && done(Gateway) >= 1)
        trainFirst(Zealot, 1);
    if (supply() >= 16)
        want(Assimilator, 1);
    if (supply() >= 17)
        trainFirst(Zealot, 2);
    if (supply() >= 20)
        want(Core, 1);
    if (supply() >= 23)
    {
        setWorkerTraining(false);
        if (done(Gateway) >= 1 && done(Core) >= 1)
            trainFirst(Dragoon, 1);
    }
    if (finished(Zealot) >= 1)
        launchAttack();
    if (all(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// A Zealot, the Core, a second Zealot.
void ProtossStrategy::openingPvPZCoreZ()
{
    if (leftCoreOpening(true))
        return;
    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 13 && done(Gateway) >= 1)
        trainFirst(Zealot, 1);
    if (supply() >= 16)
        want(Pylon, 2);
    if (supply() >= 17)
        want(Core, 1);
    if (supply() >= 18)
        trainFirst(Zealot, 2);
    if (done(Gateway) >= 1 && done(Core) >= 1)
        trainFirst(Dragoon, 1);
    if (finished(Zealot) >= 1)
        launchAttack();
    if (all(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// Two Gateways of Zealots, then Dark Templar.
void ProtossStrategy::openingPvP10_12GateDt()
{
    WorkerManager::instance().keepScouting = false;
    if (placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (workersLostBeyondScout() && done(Gateway) < 2)
        return leaveOpeningClearingTiles(Main);
    if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
    {
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        return leaveOpeningClearingTiles(Main);
    }
    if (enemyOpeningIs({EnemyOpening::P_ffe}))
        return leaveOpeningClearingTiles(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpeningClearingTiles(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpeningClearingTiles(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false);

    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Gateway, 2);
    if (isOutmatched())
    {
        if (done(Gateway) < 2)
            return leaveOpeningClearingTiles(Main);
        fightOnWithGateways();
        if (attackLaunched)
            updateAttack();
        return;
    }
    if (planned(Gateway) >= 2)
    {
        if (all(Zealot) >= 2)
            want(Assimilator, 1);
        if (all(Zealot) >= 4)
            want(Core, 1);
        if (planned(Core) >= 1)
            want(Citadel, 1);
        if (planned(Citadel) >= 1)
            want(Archives, 1);
        setAutoSupply();
        if (done(Archives) >= 1 && all(DarkTemplar) < 2)
            train(DarkTemplar);
        else
            chooseGatewayMix();
        if (finished(Zealot) >= 2)
            launchAttack();
        if (finished(DarkTemplar) >= 2)
        {
            attackWithDarkTemplar();
            return leaveOpeningClearingTiles(Main);
        }
    }
    if (attackLaunched)
        updateAttack();
}

// Dark Templar from two Gateways, then the natural under cannons.
void ProtossStrategy::openingPvP2GateDtExpo()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (leftForProtossThreat(false))
        return;

    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 13)
        trainFirst(Zealot, 1);
    if (supply() >= 16)
        want(Pylon, 2);
    if (supply() >= 18)
        want(Core, 1);
    if (supply() >= 19)
        trainFirst(Zealot, 2);
    if (supply() >= 22)
        want(Pylon, 3);
    if (supply() >= 23)
        trainFirst(Dragoon, 1);
    if (fightOnIfOutmatched(Core))
        return;

    // A Probe in our base may be placing a proxy: the Citadel waits then.
    if ((supply() >= 26 && !enemyWorkerInTerritory()) || supply() >= 32)
        want(Citadel, 1);
    if (supply() >= 27 && planned(Citadel) >= 1)
    {
        trainFirst(Dragoon, 2);
        if (currentWorkerCount() > 20)
            setWorkerTraining(false);
    }
    if (supply() >= 29)
    {
        want(Gateway, 2);
        if (planned(Gateway) >= 2)
            want(Pylon, 4);
        if (planned(Pylon) >= 4)
            want(Archives, 1);
        if (done(Gateway) >= 2)
        {
            trainFirst(Zealot, 4);
            setWorkerTraining(true);
            if (all(Zealot) >= 4)
                want(Pylon, 5);
        }
        if (done(Archives) >= 1)
            trainFirst(DarkTemplar, 2);
        if (all(DarkTemplar) >= 2)
            want(Forge, 1);
        if (planned(Forge) >= 1)
        {
            const auto& bases = BaseState::instance();
            if (!bases.naturalBase)
                return leaveOpening(Main);
            buildings().requestPylonAt(bases.naturalBase);
            if (cloakedUnitsSeen() || isDarkTemplarThreat())
            {
                // Their Dark Templar come first: cannons before the Nexus.
                if (existing(Cannon) == 0)
                    buildings().cancelExcess(Nexus, 1, 1);
                cannonsAtNaturalOrMain(2);
                if (existing(Cannon) >= 2 && !buildings().expandIfFewerBases(2))
                    return leaveOpening(Main);
            }
            else
            {
                if (!buildings().expandIfFewerBases(2))
                    return leaveOpening(Main);
                if (planned(Nexus) >= 2)
                    cannonsAtNaturalOrMain(2);
            }
        }
    }
    if (finished(DarkTemplar) >= 2)
    {
        attackLaunched = true;
        attackWithDarkTemplar();
    }
    else if (!attackLaunched)
        return;
    if (existing(Cannon) >= 2 && planned(Nexus) >= 2)
        leaveOpening(Main);
}

// Dragoons from two Gateways, Reavers and Shuttles, then the natural.
void ProtossStrategy::openingPvP2GateReaver()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (leftForProtossThreat(false))
        return;

    bool robo = false;
    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 11)
        want(Assimilator, 1);
    if (supply() >= 13)
        want(Core, 1);
    if (supply() >= 14)
        trainFirst(Zealot, 1);
    if (supply() >= 16)
        want(Pylon, 2);
    if (existing(Pylon) >= 2 && done(Core) >= 1)
        trainFirst(Dragoon, 1);
    if (fightOnIfOutmatched(Core))
        return;

    if (supply() >= 21)
        upgrade(Range);
    if (supply() >= 22)
        trainFirst(Dragoon, 2);
    if (supply() >= 24)
        want(Pylon, 3);
    if (supply() >= 25)
    {
        want(Robo, 1);
        robo = planned(Robo) >= 1;
    }
    if (supply() >= 29)
        want(Gateway, 2);
    if (supply() >= 33)
    {
        want(Pylon, 4);
        if (planned(Pylon) >= 4 && done(Robo) >= 1)
        {
            want(Observatory, 1);
            if (done(Observatory) >= 1 && all(Observer) < 1)
                train(Observer);
        }
    }
    if (supply() >= 40 && all(Observer) >= 1)
    {
        want(Bay, 1);
        if (planned(Bay) >= 1)
            want(Pylon, 5);
    }
    // The first Reaver takes all the gas.
    if (supply() >= 41 && all(Reaver) < 1)
    {
        if (currentWorkerCount() > 25)
            setWorkerTraining(false);
        train(Reaver);
        robo = false;
    }
    if (supply() >= 49)
    {
        want(Pylon, 6);
        if (all(Reaver) < 2)
            train(Reaver);
    }
    if (supply() >= 56)
    {
        want(Pylon, 7);
        if (all(Reaver) >= 2 && all(Shuttle) < 2)
            train(Shuttle);
    }
    if (planned(Pylon) >= 7)
        setAutoSupply();
    if (supply() >= 65 && !buildings().expandIfFewerBases(2))
        return leaveOpening(Main);
    if (finished(Dragoon) >= 12 && finished(Reaver) >= 2 && finished(Shuttle) >= 2)
        launchAttack();
    if (attackLaunched && existing(Nexus) >= 2)
        return leaveOpening(Main);
    if (robo)
        train(Dragoon);
}

// Three Gateways of Dragoons and a Robotics Facility for Observers.
void ProtossStrategy::openingPvP3GateRobo()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate);
    if (enemyProtossExpands())
        return leaveOpening(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(Main);

    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 14)
    {
        want(Core, 1);
        trainFirst(Zealot, 1);
    }
    if (supply() >= 16)
        want(Pylon, 2);
    if (supply() >= 18)
        trainFirst(Dragoon, 1);
    if (fightOnIfOutmatched(Core))
        return;

    if (supply() >= 20)
        upgrade(Range);
    if (supply() >= 21 && hasUpgrade(Range, 1))
        want(Pylon, 3);
    if (supply() >= 22 && planned(Pylon) >= 3)
        trainFirst(Dragoon, 2);
    if (supply() >= 26 && all(Dragoon) >= 2)
        want(Robo, 1);
    if (supply() >= 29 && planned(Robo) >= 1)
    {
        want(Gateway, 3);
        if (planned(Gateway) >= 3)
        {
            trainFirst(Dragoon, 3);
            want(Pylon, 4);
        }
    }
    if (planned(Pylon) >= 4)
        setAutoSupply();
    if (supply() >= 33 && all(Dragoon) >= 3 && planned(Pylon) >= 4)
    {
        want(Observatory, 1);
        if (existing(Observatory) >= 1)
            chooseGatewayMix();
        if (done(Observatory) >= 1 && all(Observer) == 0)
        {
            TrainingManager::instance().gatewayMix.weights.clear();
            train(Observer);
        }
    }
    if (finished(Observer) >= 1)
    {
        attacking = true;
        leaveOpening(Main);
    }
}

// Three Gateways of Zealots with their speed.
void ProtossStrategy::openingPvP3GateSpeedZeal()
{
    WorkerManager::instance().keepScouting = false;
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpeningClearingTiles(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false);

    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Gateway, 2);
    if (supply() >= 13)
        trainFirst(Zealot, 1);
    if (supply() >= 15)
        want(Pylon, 2);
    if (supply() >= 17)
        trainFirst(Zealot, 3);
    if (supply() >= 21)
        want(Pylon, 3);
    if (supply() >= 23)
        trainFirst(Zealot, 5);
    if (supply() >= 27)
    {
        want(Assimilator, 1);
        want(Core, 1);
        if (planned(Core) >= 1)
        {
            trainWorkersLate();
            train(Zealot);
            setAutoSupply();
        }
    }
    if (done(Core) >= 1)
    {
        want(Citadel, 1);
        if (planned(Citadel) >= 1 && currentWorkerCount() > 17)
            setWorkerTraining(false);
    }
    if (planned(Citadel) >= 1)
        want(Gateway, 3);
    if (planned(Gateway) >= 3)
        upgrade(Legs);
    limitGasForLegs();

    answerDarkTemplarForZealots();

    if (!attackLaunched && finished(Zealot) >= 14)
        launchAttack();
    if (!attackLaunched)
        return;
    train(Zealot);
    setWorkerTraining(true);
    trainWorkersLate();
    setAutoSupply();
    addProducersByBudget(UnitTypes::Protoss_Gateway);
    if (everCompleted(Zealot) >= 25)
        leaveOpeningClearingTiles(Main);
}

// Only the gas for Zealot speed: fewer gas workers as it comes in, none needed from 250.
void ProtossStrategy::limitGasForLegs()
{
    const int gathered = Broodwar->self()->gatheredGas();
    if (gathered <= 233)
        return;
    const int limit = (250 - gathered) / 8;
    WorkerManager::instance().gasWorkerLimit = limit < 0 ? -1 : limit;
}

void ProtossStrategy::answerDarkTemplarForZealots()
{
    const bool threat = isDarkTemplarThreat();
    const bool archivesDone =
        threat && InformationManager::instance().enemyCompletedExists(UnitTypes::Protoss_Templar_Archives);
    if (!cloakedUnitsSeen() && !threat)
        return;
    // Until detection can stand, cannons hold the base.
    if ((cloakedUnitsSeen() || archivesDone) && !darkTemplarDefenceStarted && all(Observer) == 0 &&
        planned(Robo) == 0)
    {
        wantFirst(Forge, 1);
        forgeReserve();
        if (done(Forge) >= 1)
            want(Cannon, 2);
        if (existing(Cannon) < 2)
            return;
    }
    darkTemplarDefenceStarted = true;
    if (!observerTechReady())
        return requestObserverTech(true);
    if (all(Observer) > 0)
    {
        wantFirst(Forge, 1);
        forgeReserve();
        if (done(Forge) >= 1)
            want(Cannon, 2);
    }
    else
    {
        train(Observer);
        TrainingManager::instance().armyFirst = true;
        trainWorkersLate();
    }
}

// The natural at 12, Zealots, and cannons there.
void ProtossStrategy::openingPvP12Nexus()
{
    if (endedByLossesOrPlacement(Gateway))
        return;
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(Main);

    const auto& bases = BaseState::instance();
    firstPylonThenScout(supply());
    if (supply() >= 10 && bases.nextExpansions.empty())
        return leaveOpening(Main);
    if (supply() >= 12)
    {
        if (!buildings().expandIfFewerBases(2))
            return leaveOpening(Main);
        if (planned(Nexus) >= 2)
            want(Gateway, 1);
    }
    if (isOutmatched())
    {
        if (done(Gateway) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
        attackLaunched = true;
        attacking = false;
        return;
    }
    if (supply() >= 14 && planned(Gateway) >= 1)
        want(Gateway, 2);
    if (supply() < 15 || planned(Gateway) < 2)
        return;
    if (!bases.naturalBase)
        return leaveOpening(Main);
    buildings().requestPylonAt(bases.naturalBase);
    if (planned(Pylon) >= 2)
    {
        trainFirst(Zealot, 5);
        setAutoSupply();
    }
    if (all(Zealot) >= 5)
        zealotsReady = true;
    if (zealotsReady)
    {
        // Only a one-Gateway opponent is worth the early Zealot attack.
        const bool oneGateCore = enemyOpeningIs({EnemyOpening::P_1gatecore});
        if (!attackLaunched && oneGateCore)
        {
            attackLaunched = true;
            attacking = true;
        }
        if (attackLaunched && attacking)
        {
            if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
                holdUntilFrame = std::max(holdUntilFrame, 10000);
            updateAttack();
            if (!oneGateCore)
                attacking = false;
        }
    }
    TrainingManager::instance().armyFirst = !zealotsReady;
    want(Assimilator, 1);
    if (planned(Assimilator) >= 1)
        want(Core, 1);
    if (planned(Core) >= 1)
        want(Forge, 1);
    if (planned(Forge) >= 1)
        buildings().requestCannonsAt(bases.naturalEnclosed ? bases.mainBase : bases.naturalBase, 2);
    if (existing(Cannon) >= 2 && zealotsReady)
    {
        minAttackSupply = 40;
        leaveOpening(Main);
    }
}
