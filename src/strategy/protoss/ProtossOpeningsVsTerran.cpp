#include "strategy/protoss/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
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

// A Barracks rush leaves no time for a second Nexus.
void cancelSecondNexus()
{
    buildings().cancelExcess(Nexus, 1, 1);
}

void releaseCombatWorkers()
{
    WorkerManager::instance().releaseCombatWorkers();
}
} // namespace

void ProtossStrategy::loadFirstIdleTransport()
{
    auto& micro = MicroManager::instance();
    constexpr int kIdle = 0;
    constexpr int kLoadForOneStrike = 3;
    for (const auto transport : micro.transports)
    {
        auto& task = micro.dropTasks[transport];
        if (task.state == kIdle)
        {
            task.state = kLoadForOneStrike;
            return;
        }
    }
}

// Two Gateways of Dragoons while the Templar Archives builds, then two Dark Templar.
void ProtossStrategy::openingPvT2GateDt()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
        want(Pylon, 1);
    if (supply() >= 10 && done(Pylon) >= 1)
    {
        want(Gateway, 1);
        if (existing(Gateway) >= 1)
            scoutOnce();
    }
    if (all(Zealot) > 0)
        zealotStarted = true;
    if (supply() >= 12)
    {
        want(Assimilator, 1);
        if (existing(Assimilator) > 0 && !zealotStarted)
            setWorkerTraining(false);
    }
    if (done(Gateway) >= 1 && all(Zealot) == 0 && !zealotStarted)
        trainFirst(Zealot, 1);
    if (supply() >= 14 && zealotStarted)
        want(Core, 1);
    if (supply() >= 15 && planned(Core) > 0)
        want(Pylon, 2);
    if (planned(Pylon) >= 2)
    {
        trainFirst(Dragoon, 1);
        if (all(Dragoon) >= 1)
            want(Citadel, 1);
        if (planned(Citadel) >= 1)
        {
            want(Gateway, 2);
            trainFirst(Dragoon, 2);
        }
        if (planned(Gateway) >= 2 && all(Dragoon) >= 2)
            want(Archives, 1);
        if (planned(Archives) >= 1)
            want(Pylon, 3);
        if (done(Archives) >= 1 && done(Gateway) >= 2)
            trainFirst(DarkTemplar, 2);
    }
    if (finished(DarkTemplar) >= 2)
    {
        attackWithDarkTemplar();
        leaveOpening(Main);
    }
}

// One Gateway to a Dark Templar, the natural taken behind it.
void ProtossStrategy::openingPvT1GateDtExpo()
{
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningReleasingWorkers(Main);
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        return leaveOpeningReleasingWorkers(Main);
    }
    if (noGasAvailable())
        return leaveOpeningReleasingWorkers(Main);

    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 14)
    {
        want(Core, 1);
        if (planned(Core) >= 1)
            trainFirst(Zealot, 1);
    }
    testChokeBlock();
    if (supply() >= 16)
        want(Pylon, 2);
    if (supply() >= 18)
    {
        // An SCV inside our territory may be building a proxy: the Dragoon comes first then.
        if (enemyWorkerInTerritory())
        {
            trainFirst(Dragoon, 1);
            if (finished(Dragoon) >= 1)
                want(Citadel, 1);
        }
        else
        {
            want(Citadel, 1);
            if (planned(Citadel) >= 1)
                trainFirst(Dragoon, 1);
        }
    }
    if (supply() >= 23)
    {
        want(Pylon, 3);
        if (finished(Dragoon) >= 1)
            releaseCombatWorkers();
    }
    if (supply() >= 24)
    {
        setWorkerTraining(false);
        want(Archives, 1);
        if (planned(Archives) >= 1)
        {
            trainFirst(DarkTemplar, 1);
            if (!buildings().expandIfFewerBases(2))
                return leaveOpeningReleasingWorkers(Main);
        }
        if (all(DarkTemplar) >= 1 && planned(Nexus) >= 2)
        {
            setWorkerTraining(true);
            chooseGatewayMix();
            addProducersByBudget(UnitTypes::Protoss_Gateway);
        }
    }
    if (enemyWorkerInTerritory() || planned(Nexus) >= 2)
        releaseCombatWorkers();
    if (finished(DarkTemplar) >= 1)
    {
        attackWithDarkTemplar();
        attackLaunched = true;
    }
    if (attackLaunched && planned(Nexus) >= 2)
        leaveOpeningReleasingWorkers(Main);
}

// Two Gateways of Dragoons with Range, then the natural.
void ProtossStrategy::openingPvT2GateRangeExpo()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        buildings().cancelAll(Robo);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 13)
        want(Core, 1);
    if (supply() >= 15)
        want(Pylon, 2);
    if (supply() >= 17)
    {
        upgrade(Range);
        if (hasUpgrade(Range, 1))
            WorkerManager::instance().gasWorkerLimit = 2;
    }
    if (isOutmatched())
    {
        if (done(Core) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
    }
    else
    {
        if (supply() >= 18 && hasUpgrade(Range, 1))
            want(Gateway, 2);
        if (supply() >= 20 && planned(Gateway) >= 2)
        {
            if (!buildings().expandIfFewerBases(2))
                return leaveOpening(Main);
            if (planned(Nexus) >= 2)
            {
                if (currentWorkerCount() >= 20)
                    setWorkerTraining(false);
                trainFirst(Dragoon, 2);
            }
        }
        if (supply() >= 24 && all(Dragoon) >= 2)
        {
            want(Pylon, 3);
            WorkerManager::instance().gasWorkerLimit = -1;
            setWorkerTraining(true);
        }
        if (supply() >= 25 && planned(Pylon) >= 3)
            trainFirst(Dragoon, 4);
        if (supply() >= 31 && all(Dragoon) >= 4)
        {
            want(Robo, 1);
            if (planned(Robo) >= 1)
                return leaveOpening(Main);
        }
    }
    launchWithFirst(Dragoon);
}

// One Gateway of Dragoons, Observers, the natural, then a Shuttle with a Reaver.
void ProtossStrategy::openingPvT1GateReaver()
{
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        buildings().cancelAll(Robo);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    bool dragoons = false;
    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 11)
        want(Assimilator, 1);
    if (supply() >= 13)
        want(Core, 1);
    if (supply() >= 15)
        want(Pylon, 2);
    if (supply() >= 18)
        dragoons = all(Dragoon) < 5;
    if (supply() >= 20)
        upgrade(Range);
    if (supply() >= 21)
        want(Pylon, 3);
    if (supply() >= 26)
        want(Robo, 1);
    if (supply() >= 29)
        want(Pylon, 4);
    if (supply() >= 34)
    {
        want(Observatory, 1);
        if (done(Observatory) >= 1 && all(Observer) < 1)
            train(Observer);
    }
    if (supply() >= 37)
    {
        want(Gateway, 2);
        if (!buildings().expandIfFewerBases(2))
            return leaveOpening(Main);
    }
    if (done(Gateway) >= 2)
        dragoons = true;
    if (all(Dragoon) >= 4 && all(Observer) >= 1 && existing(Nexus) >= 2 &&
        existing(Gateway) >= 2)
    {
        setAutoSupply();
        want(Bay, 1);
        if (all(Shuttle) < 1)
            train(Shuttle);
        else if (all(Reaver) < 1 && done(Bay) >= 1)
            train(Reaver);
        if (finished(Shuttle) >= 1 && finished(Reaver) >= 1)
            return leaveOpening(Main);
    }
    if (dragoons)
        train(Dragoon);
}

// A Gateway at 10, gas at 11, Dragoons from a second Gateway at 15, the natural at 29.
void ProtossStrategy::openingPvT10_15Gate()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || cloakedUnitsSeen() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        return leaveOpeningClearingTiles(Main);
    }
    findGatewayCannonTilesOnce(false);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);

    if (supply() >= 8)
        want(Pylon, 1);
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 11 && planned(Gateway) >= 1)
        want(Assimilator, 1);
    if (supply() >= 13)
    {
        want(Core, 1);
        if (existing(Core) >= 1)
            scoutOnce();
    }
    if (supply() >= 15 && existing(Core) >= 1)
    {
        want(Gateway, 2);
        if (currentWorkerCount() >= 15)
            setWorkerTraining(false);
        if (done(Core) >= 1)
        {
            upgrade(Range);
            if (!attackLaunched)
                trainFirst(Dragoon, 1);
        }
    }
    if (supply() >= 17)
    {
        want(Pylon, 2);
        if (planned(Pylon) >= 2 && !attackLaunched)
            trainFirst(Dragoon, 3);
    }
    if (finished(Dragoon) >= 3)
        launchAttack();
    if (supply() >= 21)
    {
        want(Pylon, 3);
        if (planned(Pylon) >= 3)
            train(Dragoon);
    }
    if (supply() >= 29)
    {
        if (!buildings().expandIfFewerBases(2))
            return leaveOpeningClearingTiles(Main);
        setWorkerTraining(true);
    }
    if (existing(Nexus) >= 2)
        leaveOpeningClearingTiles(Main);
}

// Dragoons and a Shuttle of Zealots that strike together.
void ProtossStrategy::openingPvTBulldog()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || cloakedUnitsSeen() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyTerranRush())
    {
        buildings().cancelAll(Robo);
        return leaveOpeningClearingTiles(Main);
    }
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false);

    if (supply() >= 8)
        want(Pylon, 1);
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (supply() >= 11 && planned(Gateway) >= 1)
        want(Assimilator, 1);
    if (supply() >= 13)
    {
        want(Core, 1);
        if (existing(Core) >= 1)
            scoutOnce();
    }
    if (supply() >= 15)
        want(Pylon, 2);
    if (supply() >= 17)
        trainFirst(Dragoon, 1);
    if (supply() >= 20)
    {
        upgrade(Range);
        want(Gateway, 2);
        trainFirst(Dragoon, 2);
    }
    if (supply() >= 22)
        want(Pylon, 3);
    if (supply() >= 24)
        trainFirst(Dragoon, 4);
    if (supply() >= 29)
    {
        want(Robo, 1);
        trainFirst(Dragoon, 6);
    }
    if (supply() >= 33)
    {
        want(Pylon, 4);
        trainFirst(Zealot, 2);
    }
    if (supply() >= 37)
        want(Pylon, 5);
    if (supply() >= 38)
    {
        TrainingManager::instance().roboticsMix.weights.clear();
        if (all(Shuttle) == 0)
        {
            train(Shuttle);
            setWorkerTraining(false);
        }
    }
    if (supply() >= 40)
        trainFirst(Zealot, 4);
    if (supply() >= 44)
        want(Observatory, 1);
    if (finished(Zealot) >= 4 && finished(Dragoon) >= 6 && finished(Shuttle) >= 1)
        loadFirstIdleTransport();
    if (loaded(Zealot) >= 4)
    {
        attacking = true;
        if (existing(Observatory) >= 1)
            return leaveOpeningClearingTiles(Main);
    }
    gatherOutOfSight(Zealot, Shuttle);
}

// The natural at 12 supply; against a Barracks rush, Zealots first.
void ProtossStrategy::openingPvT12Nexus()
{
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (isOutmatched())
    {
        cancelSecondNexus();
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
    {
        want(Pylon, 1);
        if (existing(Pylon) >= 1)
        {
            WorkerManager::instance().scoutMapCentreFirst = true;
            scoutOnce();
        }
    }
    if (supply() >= 10 && BaseState::instance().nextExpansions.empty())
        return leaveOpening(Main);

    // Proxy Barracks seen before the Nexus started: two Gateways of Zealots instead.
    if (enemyOpeningIs({EnemyOpening::T_proxyrax}) && existing(Nexus) == 1)
    {
        cancelSecondNexus();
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
        if (existing(Gateway) >= 2 && existing(Pylon) >= 3)
        {
            minAttackSupply = 16;
            leaveOpeningClearingTiles(Main);
        }
        return;
    }
    if (supply() >= 12 && !buildings().expandIfFewerBases(2))
        return leaveOpening(Main);
    if (enemyOpeningIs({EnemyOpening::T_proxyrax, EnemyOpening::T_bbs, EnemyOpening::T_2rax,
                        EnemyOpening::T_workerrush}))
    {
        if (supply() >= 14)
            want(Gateway, 1);
        if (supply() >= 15)
        {
            if (planned(Gateway) >= 1)
            {
                want(Assimilator, 1);
                if (planned(Assimilator) >= 1)
                    trainInProduction(Zealot, 1);
            }
            // The Core waits for the first Zealot; counting the one in training keeps it from
            // being cancelled while that Zealot is on its way.
            if (made(Zealot) == 0)
            {
                buildings().cancelAll(Core);
                return;
            }
        }
        if (supply() >= 17)
        {
            want(Core, 1);
            if (planned(Core) >= 1)
                want(Gateway, 2);
            if (planned(Gateway) >= 2)
                leaveOpening(Main);
        }
        return;
    }
    if (supply() >= 13)
    {
        want(Gateway, 1);
        if (planned(Gateway) >= 1)
            want(Assimilator, 1);
    }
    if (supply() >= 15)
        want(Core, 1);
    if (supply() >= 16)
    {
        if (planned(Core) >= 1)
            want(Gateway, 2);
        if (done(Core) >= 1)
            trainFirst(Dragoon, 1);
        if (all(Dragoon) >= 1)
            leaveOpening(Main);
    }
}

// One Gateway of Dragoons with Range, the natural at 28.
void ProtossStrategy::openingPvT28Nexus()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
        want(Pylon, 1);
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 11)
        want(Assimilator, 1);
    if (supply() >= 13)
    {
        want(Core, 1);
        if (planned(Core) >= 1)
            scoutOnce();
    }
    if (isOutmatched())
    {
        if (done(Core) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
    }
    else
    {
        if (supply() >= 15)
            want(Pylon, 2);
        if (supply() >= 16 && planned(Pylon) >= 2)
            trainFirst(Dragoon, 1);
        if (supply() >= 19 && all(Dragoon) >= 1)
            upgrade(Range);
        if (supply() >= 21 && hasUpgrade(Range, 1))
            trainFirst(Dragoon, 2);
        if (supply() >= 24 && all(Dragoon) >= 2)
            want(Pylon, 3);
        if (supply() >= 25 && planned(Pylon) >= 3)
            trainFirst(Dragoon, 3);
        if (supply() >= 28)
        {
            if (all(Dragoon) >= 3 && !buildings().expandIfFewerBases(2))
                return leaveOpening(Main);
            if (planned(Nexus) >= 2)
                return leaveOpening(Main);
        }
    }
    launchWithFirst(Dragoon);
}

// Zealots, then Dragoons with Range, the natural at 32; losses do not hold the steps back.
void ProtossStrategy::openingPvT32Nexus()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (noGasAvailable())
        return leaveOpening(Main);

    firstPylonThenScout(supplyWithLosses());
    if (supplyWithLosses() >= 10)
        want(Gateway, 1);
    if (supplyWithLosses() >= 12)
        want(Pylon, 2);
    if (supplyWithLosses() >= 13)
        trainInProduction(Zealot, 1);
    if (supplyWithLosses() >= 16)
        want(Assimilator, 1);
    if (supplyWithLosses() >= 17)
        trainInProduction(Zealot, 2);
    if (supplyWithLosses() >= 20)
        want(Core, 1);
    if (isOutmatched())
    {
        if (done(Core) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
    }
    else
    {
        if (supplyWithLosses() >= 22)
            want(Pylon, 3);
        if (supplyWithLosses() >= 23 && planned(Pylon) >= 3)
            trainInProduction(Dragoon, 1);
        if (supplyWithLosses() >= 26 && all(Dragoon) >= 1)
            upgrade(Range);
        if (supplyWithLosses() >= 28 && hasUpgrade(Range, 1))
            trainInProduction(Dragoon, 2);
        if (supplyWithLosses() >= 30 && all(Dragoon) >= 2)
        {
            want(Pylon, 4);
            if (planned(Pylon) >= 4)
                trainInProduction(Dragoon, 3);
        }
        if (supplyWithLosses() >= 32)
        {
            if (made(Dragoon) >= 3 && !buildings().expandIfFewerBases(2))
                return leaveOpening(Main);
            if (planned(Nexus) >= 2)
                return leaveOpening(Main);
        }
    }
    launchWithFirst(Zealot);
}

// Two Dark Templar dropped by a Shuttle into the enemy main.
void ProtossStrategy::openingPvTDtDrop()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningReleasingWorkers(Main);
    if (enemyTerranRush())
    {
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        buildings().cancelAll(Robo);
        return leaveOpeningReleasingWorkers(Main);
    }
    if (noGasAvailable())
        return leaveOpeningReleasingWorkers(Main);

    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
        want(Gateway, 1);
    if (all(Zealot) > 0)
        zealotStarted = true;
    if (supply() >= 12)
    {
        want(Assimilator, 1);
        if (existing(Assimilator) > 0 && !zealotStarted)
            setWorkerTraining(false);
    }
    if (done(Gateway) >= 1 && all(Zealot) == 0 && !zealotStarted)
        trainFirst(Zealot, 1);
    testChokeBlock();
    if (supply() >= 14 && zealotStarted)
        want(Core, 1);
    if (supply() >= 15 && existing(Core) >= 1)
        want(Pylon, 2);
    if (done(Assimilator) >= 1 && done(Core) >= 1)
    {
        auto& training = TrainingManager::instance();
        setAutoSupply();
        if (enemyWorkerInTerritory())
        {
            trainFirst(Dragoon, 1);
            if (supply() >= 30 && finished(Dragoon) >= 1)
                want(Citadel, 1);
        }
        else
            want(Citadel, 1);
        if (planned(Citadel) >= 1)
            want(Robo, 1);
        if (done(Citadel) >= 1 && planned(Robo) >= 1)
            want(Archives, 1);
        if (planned(Archives) >= 1)
            want(Gateway, 2);
        if (done(Robo) >= 1 && all(Shuttle) < 1)
        {
            train(Shuttle);
            training.armyFirst = true;
        }
        if (done(Archives) >= 1 && all(DarkTemplar) < 2)
        {
            trainFirst(DarkTemplar, 2);
            training.armyFirst = true;
        }
        if (finished(DarkTemplar) >= 2 && finished(Shuttle) >= 1)
            MicroManager::instance().startDrop(DarkTemplar);
        if (finished(DarkTemplar) >= 2)
        {
            attackWithDarkTemplar();
            return leaveOpeningReleasingWorkers(Main);
        }
        // Other units only while the Dark Templar are not due soon.
        constexpr int kArchivesFramesLeft = 750;
        if (training.gatewayMix.getWeight(DarkTemplar) == 0 && training.roboticsMix.getWeight(Shuttle) == 0 &&
            templarArchivesRemainingTime() >= kArchivesFramesLeft)
        {
            chooseGatewayMix();
            addProducersByBudget(UnitTypes::Protoss_Gateway);
        }
    }
    if (enemyWorkerInTerritory() || all(Zealot) + all(Dragoon) >= 2)
        releaseCombatWorkers();
    gatherOutOfSight(DarkTemplar, Shuttle);
}
